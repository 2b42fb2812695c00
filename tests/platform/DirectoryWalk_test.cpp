/*
 * Runs directory walks over temporary trees and checks which entries are reported, in what order,
 * and where the walk refuses to go. A callback receives each entry and answers whether a folder
 * may be entered, while the walk keeps limits of its own for hidden entries, packages, links and
 * virtual file systems. The closing tests check the path and name rules behind those limits
 * directly.
 */
#include "FixtureFiles.h"
#include "platform/DirectoryWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes an empty file, relying on writeFixtureFile to create the parent folders. A failing ASSERT
// leaves only this helper, not the calling test.
void touch(const QString &path)
{
    ASSERT_TRUE(writeFixtureFile(path, {})) << qPrintable(path);
}

struct Visit
{
    QString relativePath;
    DirectoryWalk::Kind kind;
};

// Answers Enter for every entry, so anything absent from the result was held back by the walk
// itself and not by the callback.
QList<Visit> walkAll(const QString &root, bool *ok = nullptr)
{
    QList<Visit> visits;
    const bool walked = DirectoryWalk::walk(root, [&visits](const DirectoryWalk::Entry &entry) {
        visits.append({entry.relativePath, entry.kind});
        return DirectoryWalk::Step::Enter;
    });
    if (ok)
        *ok = walked;
    return visits;
}

QStringList paths(const QList<Visit> &visits)
{
    QStringList result;
    for (const Visit &visit : visits)
        result.append(visit.relativePath);
    return result;
}

TEST(DirectoryWalk, ReportsEntriesInNameOrderDepthFirstAndFollowsNoLinks)
{
    QTemporaryDir dir;
    touch(dir.filePath("tree/b/inner.txt"));
    touch(dir.filePath("tree/a.txt"));
    touch(dir.filePath("tree/c/d/deep.txt"));
    touch(dir.filePath("tree/.hidden/secret.txt"));
    touch(dir.filePath("tree/.dotfile"));
    touch(dir.filePath("tree/Thing.app/Contents/Info.plist"));
    touch(dir.filePath("tree/Kit.Framework/Headers/kit.h"));
    touch(dir.filePath("other/outside.txt"));
    ASSERT_TRUE(QFile::link(dir.filePath("other"), dir.filePath("tree/e-link")));

    bool ok = false;
    const QList<Visit> visits = walkAll(dir.filePath("tree"), &ok);

    EXPECT_TRUE(ok);
    // Upper-case names come first because the order goes by character code: "K" and "T" sort
    // before "a". Both packages are listed without their contents although the callback allowed
    // entering, and "Kit.Framework" shows that letter case does not matter. Names starting with a
    // dot are missing, and the link is listed without "outside.txt" behind it.
    EXPECT_EQ(paths(visits),
        (QStringList {"Kit.Framework", "Thing.app", "a.txt", "b", "b/inner.txt", "c", "c/d", "c/d/deep.txt",
            "e-link"}));
    EXPECT_EQ(visits.last().kind, DirectoryWalk::Kind::SymbolicLink);
    EXPECT_EQ(visits.first().kind, DirectoryWalk::Kind::Folder);
    EXPECT_EQ(visits.at(2).kind, DirectoryWalk::Kind::File);
}

TEST(DirectoryWalk, SkippedFoldersAreNotEntered)
{
    QTemporaryDir dir;
    touch(dir.filePath("keep/file"));
    touch(dir.filePath("skip/file"));

    QStringList seen;
    DirectoryWalk::walk(dir.path(), [&seen](const DirectoryWalk::Entry &entry) {
        seen.append(entry.relativePath);
        // Skip only prevents the descent: the folder "skip" itself is still reported, but
        // "skip/file" is not.
        return entry.name == QStringLiteral("skip") ? DirectoryWalk::Step::Skip : DirectoryWalk::Step::Enter;
    });

    EXPECT_EQ(seen, (QStringList {"keep", "keep/file", "skip"}));
}

TEST(DirectoryWalk, PathsStartFromTheResolvedRoot)
{
    QTemporaryDir dir;
    touch(dir.filePath("real/file"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("alias")));

    QString path;
    // A link given as the root is resolved, unlike links met during the walk. The expected path is
    // canonical because the temporary folder may itself lie behind a link.
    DirectoryWalk::walk(dir.filePath("alias/"), [&path](const DirectoryWalk::Entry &entry) {
        path = entry.path;
        return DirectoryWalk::Step::Enter;
    });

    EXPECT_EQ(path, QFileInfo(dir.filePath("real")).canonicalFilePath() + "/file");
}

TEST(DirectoryWalk, RootsThatAreNoFoldersAreRefused)
{
    QTemporaryDir dir;
    touch(dir.filePath("file"));
    // The last three are real folders on a running system but belong to virtual file systems, so
    // they are refused like a missing path or a plain file.
    for (const QString &root : {QString(), dir.filePath("missing"), dir.filePath("file"),
             QStringLiteral("/proc"), QStringLiteral("/sys/kernel"), QStringLiteral("/dev")}) {
        // Starts as true so that the check below fails if the walk's answer never arrives.
        bool ok = true;
        EXPECT_TRUE(walkAll(root, &ok).isEmpty()) << qPrintable(root);
        EXPECT_FALSE(ok) << qPrintable(root);
    }
}

// An extra application folder of "/" is walked on every refresh: the kernel's virtual file
// systems must stay out of it.
TEST(DirectoryWalk, NeverEntersVirtualFileSystems)
{
    QStringList entered;
    // Top-level entries have no slash in their relative path. "proc" is offered for entering, so a
    // walk that did enter it would report something like "proc/1", whose slash puts it on the
    // list.
    DirectoryWalk::walk(QStringLiteral("/"), [&entered](const DirectoryWalk::Entry &entry) {
        if (entry.relativePath.contains(u'/'))
            entered.append(entry.path);
        // Offer only the virtual folders for entering; the rest of the machine is not walked.
        return DirectoryWalk::isVirtualFileSystemPath(entry.path) ? DirectoryWalk::Step::Enter
                                                                  : DirectoryWalk::Step::Skip;
    });
    // The message shows at most five paths, as a walk gone wrong could collect a huge number.
    EXPECT_TRUE(entered.isEmpty()) << qPrintable(entered.mid(0, 5).join(", "));
}

TEST(DirectoryWalk, VirtualFileSystemPaths)
{
    // A match needs whole path components starting at the root: "/proc/self/root" lies below
    // "/proc", while "/processes" merely begins with the same letters and "/opt/proc" has the name
    // further down.
    const struct
    {
        const char *path;
        bool expected;
    } rows[] = {
        {"/proc", true},
        {"/proc/self/root", true},
        {"/sys", true},
        {"/sys/fs/cgroup", true},
        {"/dev", true},
        {"/dev/shm", true},
        {"/run", true},
        {"/run/user/1000", true},
        {"/", false},
        {"/processes", false},
        {"/device", false},
        {"/runner/apps", false},
        {"/home/run", false},
        {"/opt/proc", false},
        {"/system", false},
        {"", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DirectoryWalk::isVirtualFileSystemPath(QString::fromUtf8(row.path)), row.expected)
            << row.path;
}

TEST(DirectoryWalk, PackageNames)
{
    for (const char *name :
        {"Mail.app", "Mail.APP", "Kit.framework", "Thing.bundle", "Ext.appex", "Pane.prefPane"})
        EXPECT_TRUE(DirectoryWalk::isPackageName(QString::fromUtf8(name))) << name;
    // A package name needs something before the dot, so ".app" does not count, and the extension
    // has to match in full, which rules out "Mail.apps".
    for (const char *name :
        {"app", ".app", "Mail.apps", "Applications", "folder", "archive.tar", "my.application"})
        EXPECT_FALSE(DirectoryWalk::isPackageName(QString::fromUtf8(name))) << name;
}

// The embedded-bundle search of the uninstaller shares the package list but enters frameworks.
TEST(DirectoryWalk, FrameworksAreSkippedByTheWalkButAreNoPackages)
{
    // Extensions are compared without regard to letter case and given without their dot.
    for (const char *extension : {"app", "XPC", "docset", "rtfd", "pkg"})
        EXPECT_TRUE(DirectoryWalk::isPackageExtension(QString::fromUtf8(extension))) << extension;
    for (const char *extension : {"framework", "Framework", "", "apps", "application"})
        EXPECT_FALSE(DirectoryWalk::isPackageExtension(QString::fromUtf8(extension))) << extension;
    // The same extension that isPackageExtension() rejects still makes a package name, which is
    // what keeps the walk out of frameworks.
    EXPECT_TRUE(DirectoryWalk::isPackageName(u"Kit.Framework"));
}

} // namespace
