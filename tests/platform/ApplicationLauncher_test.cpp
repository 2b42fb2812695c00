/*
 * Builds real bundles and desktop entries in a temporary folder, opens them, and checks both what
 * is reported and what ran. The scripts leave a marker file behind, so a launch is proved by
 * waiting for the marker and a refusal by its absence. The helpers feed one another: touchScript
 * and infoNaming supply the contents for makeBundle, and execArgument the Exec line for
 * makeDesktopEntry. launchFailure turns the error thrown by a launch into plain text, with an
 * empty string for success, so that the tests can compare outcomes directly.
 */
#include "FixtureFiles.h"
#include "platform/ApplicationLauncher.h"
#include "platform/PropertyList.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Starting a process is asynchronous; its marker file shows up well within this.
constexpr int kStartTimeoutMs = TestWait::kDeadlineMs;

// `permissions`, when given, replace the file's own.
void writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions = {})
{
    // A fatal assertion returns only from the function it stands in, and that function must return
    // void. A failed write therefore marks the test as failed while the calling helper still
    // carries on.
    ASSERT_TRUE(writeFixtureFile(path, data)) << path.toStdString();
    if (permissions)
        QFile::setPermissions(path, permissions);
}

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Single-quoted for the test's own shell scripts.
QString shellQuoted(QString text)
{
    // Nothing can be escaped inside single quotes, so each quote in the text closes the string,
    // adds an escaped quote and opens the string again: it's becomes 'it'\''s'. The text is taken
    // by value because replace() edits it in place.
    return u'\'' + text.replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

// A shell script that creates `marker`.
QByteArray touchScript(const QString &marker)
{
    // The colon is a shell builtin that does nothing; the redirection alone creates the empty
    // file, so the script depends on no program besides the shell.
    return "#!/bin/sh\n: > " + shellQuoted(marker).toUtf8() + "\n";
}

// A bundle whose Info.plist names `executable`; the script is written under that name
// only when `script` is not empty.
QString makeBundle(const QString &folder, const QString &name, const QVariantMap &info,
    const QString &executable = {}, const QByteArray &script = {},
    QFile::Permissions permissions = kExecutable)
{
    const QString bundle = folder + QLatin1Char('/') + name;
    // The folders leading to this file do not exist yet, so the bundle takes shape only because
    // the fixture write creates them on the way.
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
        PropertyList::serialize(info, PropertyList::Format::Xml));
    if (!script.isEmpty())
        writeFile(bundle + QStringLiteral("/Contents/MacOS/") + executable, script, permissions);
    return bundle;
}

QVariantMap infoNaming(const QString &executable)
{
    return {{QStringLiteral("CFBundleExecutable"), executable}};
}

// One argument of a desktop entry's Exec key: double-quoted with the characters the
// Desktop Entry standard reserves inside quotes escaped, then escaped again as a key-file string,
// with '%' doubled so that it is not read as a field code.
QString execArgument(const QString &argument)
{
    // Three layers are added from the inside out. For a$b the loop gives a\$b, the quotes make it
    // "a\$b", and doubling the backslashes gives "a\\$b" as the text in the file. A single
    // backslash in the argument ends up as four.
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The enclosing quotes go on after the loop, which would otherwise escape them too, and before
    // the backslashes are doubled, which leaves quotes alone.
    quoted = u'"' + quoted + u'"';
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    // A path holding 100% is written as 100%%. This step touches no backslashes, so it does not
    // disturb the escaping done before it.
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted;
}

QString makeDesktopEntry(const QString &folder, const QString &fileName, const QString &exec)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    writeFile(
        path, "[Desktop Entry]\nType=Application\nName=Marker\nExec=" + exec.toUtf8() + "\nTerminal=false\n");
    return path;
}

// An empty result means that open() returned without throwing. Only ApplicationLaunchError is
// turned into text; an exception of another type passes through and fails the test.
QString launchFailure(const QString &path)
{
    try {
        ApplicationLauncher::open(path);
    } catch (const ApplicationLaunchError &error) {
        return error.localizedDescription();
    }
    return {};
}

class ApplicationLauncherTest : public ::testing::Test
{
protected:
    // QTemporaryDir reports a failed creation only through isValid(). A fatal failure in SetUp
    // keeps the test body from running, so nothing is written to a path that does not exist.
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }
    QString path(const QString &name) const { return directory.filePath(name); }

    // Awkward characters on purpose: the launch must not pass paths through a shell.
    QTemporaryDir directory {QDir::tempPath() + QStringLiteral("/launch $HOME 100% 'q' \"d\"-XXXXXX")};
};

// --- Bundles ------------------------------------------------------------------------------

TEST_F(ApplicationLauncherTest, ABundleStartsTheExecutableItsInfoPlistNames)
{
    const QString marker = path(QStringLiteral("bundle-ran"));
    // The upper-case suffix and the spaces are part of the check: the folder must still count as a
    // bundle, and its executable must be found under a name with a space in it.
    const QString bundle = makeBundle(directory.path(), QStringLiteral("Marker Tool.APP"),
        infoNaming(QStringLiteral("marker tool")), QStringLiteral("marker tool"), touchScript(marker));

    EXPECT_EQ(ApplicationLauncher::bundleExecutable(bundle),
        bundle + QStringLiteral("/Contents/MacOS/marker tool"));
    // Without a successful launch the marker could never appear, so stopping here avoids sitting
    // out the whole timeout below.
    ASSERT_EQ(launchFailure(bundle), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, kStartTimeoutMs));
}

TEST_F(ApplicationLauncherTest, ABundleThatCannotStartSaysWhyAndRunsNothing)
{
    // A program outside Contents/MacOS that an escaping executable name would reach.
    const QString marker = path(QStringLiteral("escaped"));
    writeFile(path(QStringLiteral("Broken.app/outside")), touchScript(marker), kExecutable);

    struct Row
    {
        const char *name;
        // Each bundle is built only when its row is reached, so a failure while building it is
        // reported under that row's trace.
        std::function<QString()> make;
        QString expected;
    };
    const QString folder = directory.path();
    const QList<Row> rows {
        {"missing bundle", [&] { return path(QStringLiteral("Gone.app")); },
            QStringLiteral("应用程序已不存在。")},
        {"no Info.plist",
            [&] {
                QDir().mkpath(path(QStringLiteral("Bare.app/Contents/MacOS")));
                return path(QStringLiteral("Bare.app"));
            },
            QStringLiteral("应用程序包的信息文件缺失或无法读取。")},
        {"no executable key",
            [&] {
                // The property list is valid and not empty, so it is the absent key that must be
                // reported and not an unreadable file.
                return makeBundle(folder, QStringLiteral("NoKey.app"), {{QStringLiteral("CFBundleName"), 1}});
            },
            QStringLiteral("应用程序包没有指定可执行文件。")},
        {"executable key of another type",
            [&] {
                // A number must not be converted into the file name "7"; it counts as no name at
                // all and gets the same message as a missing key.
                return makeBundle(
                    folder, QStringLiteral("Typed.app"), {{QStringLiteral("CFBundleExecutable"), 7}});
            },
            QStringLiteral("应用程序包没有指定可执行文件。")},
        {"name climbing out of the bundle",
            [&] {
                // Names are resolved from Contents/MacOS, so two steps up lead to Broken.app and
                // the whole name to Broken.app/outside, the runnable script written at the start
                // of the test.
                return makeBundle(
                    folder, QStringLiteral("Broken.app"), infoNaming(QStringLiteral("../../outside")));
            },
            QStringLiteral("应用程序包指定的可执行文件名称无效。")},
        {"name with a folder",
            [&] {
                // This path would stay inside the bundle and is refused all the same. No such file
                // is created either, yet the message is about the name, so the name has to be
                // judged before the file is looked for.
                return makeBundle(folder, QStringLiteral("Sub.app"), infoNaming(QStringLiteral("bin/tool")));
            },
            QStringLiteral("应用程序包指定的可执行文件名称无效。")},
        {"name ..",
            [&] { return makeBundle(folder, QStringLiteral("Dots.app"), infoNaming(QStringLiteral(".."))); },
            QStringLiteral("应用程序包指定的可执行文件名称无效。")},
        {"executable missing",
            [&] {
                // With no script passed, makeBundle writes only the Info.plist. The name itself is
                // valid, which leaves the absent file as the reason.
                return makeBundle(folder, QStringLiteral("Lost.app"), infoNaming(QStringLiteral("lost")));
            },
            QStringLiteral("应用程序包中的可执行文件不存在或不可执行。")},
        {"executable without execute permission",
            [&] {
                // The script is there but has no execute bit. It would create the same marker as
                // the escaping program, so the check after the loop covers this row too.
                return makeBundle(folder, QStringLiteral("Plain.app"), infoNaming(QStringLiteral("tool")),
                    QStringLiteral("tool"), touchScript(marker), QFile::ReadOwner | QFile::WriteOwner);
            },
            QStringLiteral("应用程序包中的可执行文件不存在或不可执行。")},
        {"a plain folder",
            [&] {
                // Bare.app above is also a folder without an Info.plist. Only the suffix differs,
                // and it decides between the message about a broken bundle and this one.
                QDir().mkpath(path(QStringLiteral("Folder")));
                return path(QStringLiteral("Folder"));
            },
            QStringLiteral("这不是可以打开的应用程序。")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(launchFailure(row.make()), row.expected);
    }
    // Every failure above is found before anything is started.
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// --- Desktop entries ----------------------------------------------------------------------

TEST_F(ApplicationLauncherTest, ADesktopEntryLaunchesThroughGioWithoutAShell)
{
    const QString marker = path(QStringLiteral("entry ran"));
    // The marker's path is quoted twice, first for the shell that the entry itself names and then
    // as one Exec argument. The file appears under the right name only if each layer undoes
    // exactly its own quoting.
    const QString script = QStringLiteral("touch ") + shellQuoted(marker);
    const QString entry = makeDesktopEntry(directory.path(), QStringLiteral("marker.desktop"),
        QStringLiteral("/bin/sh -c ") + execArgument(script));

    ASSERT_EQ(launchFailure(entry), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, kStartTimeoutMs));
}

TEST_F(ApplicationLauncherTest, ADesktopEntryThatCannotStartReportsGiosReason)
{
    const QString entry = makeDesktopEntry(directory.path(), QStringLiteral("missing.desktop"),
        execArgument(path(QStringLiteral("no such program"))));
    const QString failure = launchFailure(entry);
    // The wording comes from GIO and is not pinned down here. It is enough that there is some text
    // and that it is not the general message that the application cannot be started.
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_NE(failure, QStringLiteral("无法启动应用程序。"));
}

TEST_F(ApplicationLauncherTest, AnUnreadableDesktopEntryIsReportedInChinese)
{
    const QString entry = path(QStringLiteral("broken.desktop"));
    // The file exists and can be opened, but has no group header, so it fails as a key file. The
    // message for this case is fixed and is compared in full.
    writeFile(entry, "this is not a key file\n");
    EXPECT_EQ(launchFailure(entry), QStringLiteral("无法读取应用程序的桌面条目。"));
}

} // namespace
