#include "shell/CommandLine.h"

#include "settings/DataTab.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace CommandLine {

namespace {

// The options; `help` and `version` are written out rather than added by the parser, which
// would offer "--help-all" with Qt's own options, which this printing knows nothing of. Their
// descriptions are Qt's own, in Qt's translation context.
struct Options
{
    QCommandLineOption help {{QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options.")};
    QCommandLineOption version {{QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("QCommandLineParser", "Displays version information.")};
    QCommandLineOption settings {QStringLiteral("settings"), QStringLiteral("显示启动器并打开设置")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, settings});
    }
};

} // namespace

Request parse(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    // Unknown options (Qt's) make it answer false, but what it knows is still read.
    parser.parse(arguments);
    Request request;
    if (parser.isSet(options.help))
        request.action = Request::Action::PrintHelp;
    else if (parser.isSet(options.version))
        request.action = Request::Action::PrintVersion;
    request.opensSettings = parser.isSet(options.settings);
    return request;
}

QStringList arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

QString helpText()
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    return parser.helpText();
}

QString versionText(const QVariantMap &infoDictionary)
{
    return DataTab::versionTitle(infoDictionary) + u'\n';
}

} // namespace CommandLine
