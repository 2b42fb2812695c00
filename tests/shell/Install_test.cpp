#include "support/TestDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <glib.h>

namespace {

// Runs `program` with `arguments`; answers its exit code (-1 when it did not finish) and
// leaves what it printed in `output`.
int run(const QString &program, const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000))
        return -1;
    output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// One key of one group of a desktop entry, as GLib reads it (unescaped, unquoted not).
QString entryValue(const QString &file, const char *group, const char *key)
{
    GKeyFile *keys = g_key_file_new();
    QString value;
    if (g_key_file_load_from_file(keys, QFile::encodeName(file).constData(), G_KEY_FILE_NONE, nullptr)) {
        gchar *text = g_key_file_get_string(keys, group, key, nullptr);
        value = QString::fromUtf8(text);
        g_free(text);
    }
    g_key_file_free(keys);
    return value;
}

// The arguments of an Exec value, as a desktop splits them.
QStringList execArguments(const QString &exec)
{
    gchar **argv = nullptr;
    gint argc = 0;
    QStringList arguments;
    if (g_shell_parse_argv(exec.toUtf8().constData(), &argc, &argv, nullptr)) {
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromUtf8(argv[i]));
        g_strfreev(argv);
    }
    return arguments;
}

TEST(Install, PutsTheProgramItsDesktopEntryWithTheSettingsActionAndItsIconUnderThePrefix)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (cmake.isEmpty() || validator.isEmpty())
        GTEST_SKIP() << "cmake or desktop-file-validate is missing (scripts/install-deps installs them)";
    if (!QFileInfo(TestDesktop::programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    // <build>/Tilvane.app/Contents/MacOS/tilvane
    const QString build = QDir::cleanPath(TestDesktop::programPath() + QStringLiteral("/../../../.."));
    // A prefix as a user's ~/.local: no administrator rights, a space in the path.
    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("my home/.local"));

    QString output;
    ASSERT_EQ(run(cmake, {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix}, output), 0)
        << output.toStdString();

    const QString entry = prefix + QStringLiteral("/share/applications/local.vantor.tilvane.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry)) << output.toStdString();
    EXPECT_EQ(run(validator, {entry}, output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("error"))) << output.toStdString();

    // The entry starts the installed program, and its action opens the settings.
    const QStringList exec = execArguments(entryValue(entry, "Desktop Entry", "Exec"));
    ASSERT_EQ(exec.size(), 1) << exec.join(u'|').toStdString();
    EXPECT_EQ(exec.constFirst(), prefix + QStringLiteral("/bin/tilvane"));
    const QFileInfo program(exec.constFirst());
    EXPECT_TRUE(program.isExecutable());
    // The link leads into the installed bundle, whose resources the program reads.
    EXPECT_TRUE(program.canonicalFilePath().endsWith(QStringLiteral("/Tilvane.app/Contents/MacOS/tilvane")));
    EXPECT_TRUE(program.canonicalFilePath().startsWith(QFileInfo(prefix).canonicalFilePath()));
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(program.canonicalFilePath()).absolutePath()
        + QStringLiteral("/../Resources/VantorCorvelLight.png")));
    EXPECT_EQ(entryValue(entry, "Desktop Entry", "Actions"), QStringLiteral("Settings;"));
    EXPECT_EQ(entryValue(entry, "Desktop Action Settings", "Name"), QStringLiteral("设置"));
    EXPECT_EQ(execArguments(entryValue(entry, "Desktop Action Settings", "Exec")),
        (QStringList {exec.constFirst(), QStringLiteral("--settings")}));
    // No entry of the build folder is installed beside the bundle's resources.
    QDirIterator entries(prefix, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList desktopFiles;
    while (entries.hasNext())
        desktopFiles.append(entries.next());
    EXPECT_EQ(desktopFiles, QStringList {entry});

    // The icon the entry names is in the hicolor theme.
    const QString icon = entryValue(entry, "Desktop Entry", "Icon");
    EXPECT_EQ(icon, QStringLiteral("local.vantor.tilvane"));
    QDirIterator icons(prefix + QStringLiteral("/share/icons/hicolor"), {icon + QStringLiteral(".png")},
        QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(icons.hasNext());
    EXPECT_FALSE(QImage(icons.next()).isNull());
}

} // namespace
