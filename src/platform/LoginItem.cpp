#include "platform/LoginItem.h"

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/HomeDirectory.h"
#include "platform/ProgramCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <glib.h>
#include <unistd.h>

#include <cerrno>

namespace LoginItem {

QString autostartFile()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome = HomeDirectory::path() + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/autostart/local.vantor.tilvane.desktop"));
}

namespace {

// The Boolean `key` of the entry's group; `otherwise` when it is missing or no Boolean.
bool booleanOr(GKeyFile *keys, const char *key, bool otherwise)
{
    GError *error = nullptr;
    const bool value = g_key_file_get_boolean(keys, G_KEY_FILE_DESKTOP_GROUP, key, &error);
    if (!error)
        return value;
    g_error_free(error);
    return otherwise;
}

// The program the entry's Exec starts, unquoted as the Desktop Entry Specification asks;
// empty when there is none.
QString execProgram(GKeyFile *keys)
{
    gchar *exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    if (!exec)
        return {};
    gchar **argv = nullptr;
    QString program;
    if (g_shell_parse_argv(exec, nullptr, &argv, nullptr) && argv && argv[0])
        program = QFile::decodeName(argv[0]).replace(QStringLiteral("%%"), QStringLiteral("%"));
    g_strfreev(argv);
    g_free(exec);
    return program;
}

// What an autostart entry says.
struct Entry
{
    bool readable = false; // a key file with a desktop entry group
    bool switchedOff = false;
    QString program; // the executable file its Exec starts; empty when none exists
};

Entry readEntry(const QString &file)
{
    Entry entry;
    const QByteArray path = QFile::encodeName(file);
    GKeyFile *keys = g_key_file_new();
    entry.readable = g_key_file_load_from_file(keys, path.constData(), G_KEY_FILE_NONE, nullptr)
        && g_key_file_has_group(keys, G_KEY_FILE_DESKTOP_GROUP);
    if (entry.readable) {
        // A missing or unreadable value leaves the entry in force.
        entry.switchedOff = booleanOr(keys, G_KEY_FILE_DESKTOP_KEY_HIDDEN, false)
            || !booleanOr(keys, "X-GNOME-Autostart-enabled", true);
        const QString program = execProgram(keys);
        if (!program.isEmpty()) {
            entry.program = QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
            const QFileInfo info(entry.program);
            if (!entry.program.isEmpty() && !(info.isFile() && info.isExecutable()))
                entry.program.clear();
        }
    }
    g_key_file_free(keys);
    return entry;
}

bool sameProgram(const QString &program, const QString &executable)
{
    const QString real = QFileInfo(program).canonicalFilePath();
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    if (!real.isEmpty() && !wanted.isEmpty())
        return real == wanted;
    return QDir::cleanPath(program) == QDir::cleanPath(executable);
}

} // namespace

bool isEnabled(const QString &file)
{
    const Entry entry = readEntry(file);
    return entry.readable && !entry.switchedOff && !entry.program.isEmpty();
}

bool isSwitchedOff(const QString &file)
{
    const Entry entry = readEntry(file);
    return entry.readable && entry.switchedOff;
}

bool needsRewriteFor(const QString &executable, const QString &file)
{
    const Entry entry = readEntry(file);
    if (!entry.readable || entry.switchedOff)
        return false;
    if (entry.program.isEmpty())
        return true;
    return !sameProgram(entry.program, executable)
        && ProgramCopy::kindOf(entry.program) == ProgramCopy::Kind::BuildFolder
        && ProgramCopy::kindOf(executable) == ProgramCopy::Kind::Installed;
}

namespace {

// One argument of an Exec value, quoted so that the desktop's unquoting gives it back.
QString quotedArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // Field codes are expanded after the unquoting, so a literal % is doubled in any case.
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

// The string escapes of a key file: a backslash is written as two. Line breaks, carriage
// returns and tabs would need their own escapes, which a desktop need not undo before it
// unquotes, so paths holding the first two are refused and a tab is written as it stands.
QString keyFileString(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

} // namespace

QByteArray entryText(const QString &executable)
{
    if (!QDir::isAbsolutePath(executable))
        throw LoginItemError(QStringLiteral("程序路径不是绝对路径：") + executable);
    if (executable.contains(u'\n') || executable.contains(u'\r') || executable.contains(QChar(u'\0')))
        throw LoginItemError(QStringLiteral("程序路径含有换行符或空字符，无法写入自动启动项"));
    const QString exec = keyFileString(quotedArgument(executable));
    // The action "设置" is the one the installed entry offers (the Dock menu's item): a
    // desktop that lists running programs by their autostart entry shows it there too.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tilvane\n"
                                        "Exec=")
        + exec
        + QStringLiteral("\n"
                         "X-GNOME-Autostart-enabled=true\n"
                         "Actions=Settings;\n"
                         "\n"
                         "[Desktop Action Settings]\n"
                         "Name=设置\n"
                         "Exec=")
        + exec + QStringLiteral(" --settings\n");
    return text.toUtf8();
}

void enable(const QString &executable, const QString &file)
{
    const QByteArray text = entryText(executable);
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError::fromErrno(FileError::Operation::CreateFolder, folder, errno);
    AtomicFile::write(file, text);
}

void disable(const QString &file)
{
    if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
        throw FileError::fromErrno(FileError::Operation::Remove, file, errno);
}

} // namespace LoginItem
