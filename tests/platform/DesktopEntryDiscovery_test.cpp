/*
 * Builds small folder trees in a temporary directory, runs the discovery over them and compares
 * the entries found, their order included. The fixture's find() makes the folder names absolute on
 * the way in and relative to the temporary directory on the way out, so the expected lists do not
 * depend on where that directory lies. Only the test about links also calls the discovery
 * directly, since the resolved path is not part of that text form. The order of the folders passed
 * in matters: an earlier one wins an id.
 */
#include "platform/DesktopEntryDiscovery.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace TestFiles;

// Found entries as "<desktop-file id> <path relative to the test folder>", in the found order.
class DesktopEntryDiscoveryTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so nothing is written when the
    // directory could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Takes relative names only: QTemporaryDir::filePath warns and returns an empty string for an
    // absolute one. It checks nothing on disk, so names that do not exist work too.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    QStringList find(const QStringList &folders) const
    {
        QStringList absolute;
        for (const QString &folder : folders)
            absolute.append(path(folder));
        QStringList found;
        // relativeFilePath compares text and follows no links, so an entry reached through a link
        // keeps the link's name in the result.
        for (const DesktopEntryDiscovery::Found &entry : DesktopEntryDiscovery::find(absolute))
            found.append(entry.desktopFileId + u' ' + QDir(m_dir.path()).relativeFilePath(entry.path));
        return found;
    }

    QTemporaryDir m_dir;
};

TEST_F(DesktopEntryDiscoveryTest, ReadsNamesAsGLibDoes)
{
    // Written before a.desktop but expected after it, so the result cannot follow the order of
    // creation.
    writeFile(path("apps/b.desktop"));
    writeFile(path("apps/a.desktop"));
    writeFile(path("apps/.dot.desktop"));
    writeFile(path("apps/.desktop"));
    writeFile(path("apps/.hidden/inside.desktop"));
    writeFile(path("apps/vendor/sub/tool.desktop"));
    writeFile(path("apps/notes.txt"));
    writeFile(path("apps/x.desktop.bak"));
    writeFile(path("apps/Thing.app/Contents/in-package.desktop"));
    // A folder named like an entry is an entry to GLib: never entered.
    writeFile(path("apps/folder.desktop/inside-entry-folder.desktop"));

    // The ids come out sorted by character code: names starting with a dot first, then "Thing",
    // then the lower-case ones.
    EXPECT_EQ(find({"apps"}),
        (QStringList {".desktop apps/.desktop", ".dot.desktop apps/.dot.desktop",
            ".hidden-inside.desktop apps/.hidden/inside.desktop",
            "Thing.app-Contents-in-package.desktop "
            "apps/Thing.app/Contents/in-package.desktop",
            "a.desktop apps/a.desktop", "b.desktop apps/b.desktop", "folder.desktop apps/folder.desktop",
            "vendor-sub-tool.desktop apps/vendor/sub/tool.desktop"}));
}

TEST_F(DesktopEntryDiscoveryTest, FollowsLinkedFoldersAndEntriesResolvingOnlyPlainFiles)
{
    writeFile(path("store/pkg/share/applications/editor.desktop"));
    writeFile(path("store/pkg/share/applications/kde/viewer.desktop"));
    writeFile(path("store/one/single.desktop"));
    makeLink(path("store/pkg/share/applications"), path("profile/apps/pkg"));
    // The id comes from the link's own name, linked.desktop, not from its target single.desktop.
    makeLink(path("store/one/single.desktop"), path("profile/apps/linked.desktop"));
    // A dangling link whose name ends in .desktop is still reported, while dangling-folder below
    // has no such ending and yields nothing.
    makeLink(path("nowhere/gone.desktop"), path("profile/apps/dangling.desktop"));
    makeLink(path("nowhere"), path("profile/apps/dangling-folder"));
    // The applications folder itself reached through a link.
    makeLink(path("profile"), path("current"));
    writeFile(path("profile/apps/plain.desktop"));

    EXPECT_EQ(find({"current/apps"}),
        (QStringList {"dangling.desktop current/apps/dangling.desktop",
            "linked.desktop current/apps/linked.desktop",
            "pkg-editor.desktop current/apps/pkg/editor.desktop",
            "pkg-kde-viewer.desktop current/apps/pkg/kde/viewer.desktop",
            "plain.desktop current/apps/plain.desktop"}));

    // A plain file's resolved path comes along (its folder resolved once); a link's is left
    // to the reader.
    QMap<QString, QString> resolved;
    for (const DesktopEntryDiscovery::Found &entry : DesktopEntryDiscovery::find({path("current/apps")}))
        resolved.insert(entry.desktopFileId, entry.resolvedPath);
    // The temporary directory may itself lie behind a link, so its canonical path is needed to
    // match resolved paths. The entry found as current/apps/pkg/editor.desktop, for example,
    // resolves into store/pkg/share/applications.
    const QString real = QFileInfo(m_dir.path()).canonicalFilePath() + u'/';
    EXPECT_EQ(resolved,
        (QMap<QString, QString> {{"dangling.desktop", QString()}, {"linked.desktop", QString()},
            {"pkg-editor.desktop", real + "store/pkg/share/applications/editor.desktop"},
            {"pkg-kde-viewer.desktop", real + "store/pkg/share/applications/kde/viewer.desktop"},
            {"plain.desktop", real + "profile/apps/plain.desktop"}}));
}

TEST_F(DesktopEntryDiscoveryTest, TheFirstFolderWithAnIdDecides)
{
    writeFile(path("user/mail.desktop"));
    writeFile(path("system/mail.desktop"));
    // Masks "org-tool.desktop" of the system, though it is no entry at all.
    makeLink(path("nowhere"), path("user/org-tool.desktop"));
    // The slash becomes a dash, so this file gets the same id as user/org-tool.desktop and loses
    // to it.
    writeFile(path("system/org/tool.desktop"));
    writeFile(path("system/only.desktop"));
    writeFile(path("late/only.desktop"));

    // The missing folder adds nothing and does not stop the search. Sorting holds within one
    // folder only: "only" comes after "org-tool" because its folder is listed later.
    EXPECT_EQ(find({"user", "missing", "system", "late"}),
        (QStringList {"mail.desktop user/mail.desktop", "org-tool.desktop user/org-tool.desktop",
            "only.desktop system/only.desktop"}));
}

TEST_F(DesktopEntryDiscoveryTest, EntersEachFolderOnceSoLinkLoopsEnd)
{
    writeFile(path("apps/a.desktop"));
    writeFile(path("apps/sub/b.desktop"));
    writeFile(path("shared/c.desktop"));
    // Followed again, this link would give ids such as sub-back-to-top-a.desktop, and so on
    // without end.
    makeLink(path("apps"), path("apps/sub/back-to-top"));
    makeLink(".", path("apps/self"));
    makeLink(path("shared"), path("apps/first"));
    // Both links lead to the same folder. "first" sorts before "second", so c.desktop appears
    // once, as first-c.desktop.
    makeLink(path("shared"), path("apps/second"));
    makeLink(path("apps/loop-b"), path("apps/loop-a"));
    makeLink(path("apps/loop-a"), path("apps/loop-b"));

    // Listed again as a root, the folder adds nothing either.
    EXPECT_EQ(find({"apps", "apps/sub/back-to-top", "shared"}),
        (QStringList {"a.desktop apps/a.desktop", "first-c.desktop apps/first/c.desktop",
            "sub-b.desktop apps/sub/b.desktop"}));
}

TEST_F(DesktopEntryDiscoveryTest, StopsAtTheDepthCap)
{
    QString deepest = QStringLiteral("apps");
    // Nests one folder more than the cap allows, with one file in each. With a cap of 3 there
    // would be files at levels 1 to 4, and levels 1 to 3 would be found.
    for (int level = 1; level <= DesktopEntryDiscovery::kMaxDepth + 1; ++level) {
        deepest += QStringLiteral("/d");
        writeFile(path(deepest + QStringLiteral("/level%1.desktop").arg(level)));
    }

    const QStringList found = find({"apps"});

    // The trailing space ties the match to the end of the id, as the path after it ends without
    // one.
    const QString atTheCap = QStringLiteral("level%1.desktop ").arg(DesktopEntryDiscovery::kMaxDepth);
    const QString belowTheCap = QStringLiteral("level%1.desktop ").arg(DesktopEntryDiscovery::kMaxDepth + 1);
    EXPECT_EQ(found.size(), DesktopEntryDiscovery::kMaxDepth);
    EXPECT_EQ(found.filter(atTheCap).size(), 1) << qPrintable(found.join(u'\n'));
    EXPECT_TRUE(found.filter(belowTheCap).isEmpty());
}

// QTemporaryDir creates its folder for the owner alone, so it is opened to others first; otherwise
// another user could not reach even the readable folders.
TEST_F(DesktopEntryDiscoveryTest, PassesOverWhatCannotBeRead)
{
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    writeFile(path("apps/a.desktop"));
    writeFile(path("apps/locked/hidden.desktop"));
    writeFile(path("apps/open/b.desktop"));
    writeFile(path("closed/c.desktop"));
    writeFile(path("system/d.desktop"));
    ::chmod(QFile::encodeName(path("apps/locked")).constData(), 0);
    ::chmod(QFile::encodeName(path("closed")).constData(), 0);
    writeFile(path("not-a-folder"));

    QStringList found;
    // Mode bits do not hold back root, so the search itself has to run without those rights. The
    // modes are put back afterwards so that the temporary directory can be emptied and removed.
    runAsNobody([&] { found = find({"apps", "closed", "not-a-folder", "missing", "system"}); });
    ::chmod(QFile::encodeName(path("apps/locked")).constData(), 0755);
    ::chmod(QFile::encodeName(path("closed")).constData(), 0755);

    EXPECT_EQ(found,
        (QStringList {
            "a.desktop apps/a.desktop", "open-b.desktop apps/open/b.desktop", "d.desktop system/d.desktop"}));
}

} // namespace
