#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The program's command line. Besides Qt's own options (-platform, -display, …, which the
// application object takes) it knows "--settings" and the standard "--help" and "--version".
// It is read before anything else happens: the two standard options print their text and
// end the process without a display and without a word to a running copy.
namespace CommandLine {

struct Request
{
    enum class Action {
        Run, // start, or hand over to the running copy
        PrintHelp,
        PrintVersion,
    };
    Action action = Action::Run;
    // "--settings": open the launcher with its settings panel (the desktop entry's "设置").
    bool opensSettings = false;
};

// Reads `arguments`, the program's own name first. Options it does not know are left for Qt;
// a single dash introduces a long option, as Qt's own options are written ("-platform").
Request parse(const QStringList &arguments);

// The arguments of main() as text.
QStringList arguments(int argc, char **argv);

// What "--help" prints, naming the program as the application object's arguments do.
QString helpText();

// What "--version" prints: the version line of the settings' "数据与关于" tab for the bundle
// whose information dictionary is `infoDictionary`, and a line break.
QString versionText(const QVariantMap &infoDictionary);

} // namespace CommandLine
