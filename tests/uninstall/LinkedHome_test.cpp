/*
 * Runs scan, removal and purge against a home whose path contains a link, and checks that both
 * spellings of the path lead to the same files. The fixture sets up the tree, the environment and
 * the Trash locations; a test then makes a plan, picks entry ids from it and passes both to
 * executeCleanup, whose report feeds the purge. The second test draws the limit: a link above the
 * home is accepted, one inside it is not.
 */
#include "RemovalTestSupport.h"
#include "platform/Trash.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"
#include "uninstall/FileUrls.h"
#include "uninstall/RemovalEnvironment.h"
#include "uninstall/RemovalExecutor.h"
#include "uninstall/RemovalPlan.h"
#include "uninstall/TrashPurge.h"

using RemovalTestSupport::offMainThread;

namespace {

// The identifier equals the one given to removalPlan and the names of the support files, such as
// Library/Caches/com.example.paint, which is how the scan ties them to the bundle.
const QByteArray kInfo = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                         "<string>com.example.paint</string></dict></plist>";

// A home reached through a link, as on systems where /home points to /var/home: the user's
// files, the cache folder and the Trash all sit behind it.
class LinkedHomeTest : public ::testing::Test
{
protected:
    // The order matters: the real folder and the link exist before HOME names them, and HOME and
    // XDG_DATA_HOME are set before the Trash locations are taken, so that those belong to this
    // home and not to the one set up for the whole test binary.
    LinkedHomeTest()
    {
        tree.folder(QStringLiteral("var/home/u"));
        tree.link(QStringLiteral("var/home"), QStringLiteral("home"));
        environment.set("HOME", home())
            .set("XDG_DATA_HOME", QString(home() + QStringLiteral("/.local/share")));
        removal.trash = Trash::Locations::forCurrentUser();
        removal.scanLocations = AppManagement::ScanLocations {
            tree.folder(QStringLiteral("system")), home() + QStringLiteral("/.cache")};
    }

    QString home() const { return tree.path(QStringLiteral("home/u")); }
    QString realHome() const { return tree.path(QStringLiteral("var/home/u")); }
    // The application as the catalogue names it: by its real path.
    QString application() const
    {
        return makeFakeBundle(
            realHome() + QStringLiteral("/Applications"), QStringLiteral("Paint.app"), kInfo);
    }

    // The bundle comes by its real path while the home is given through the link, so the plan has
    // to bring both to one spelling before it can compare them.
    UninstallPlan plan(const QString &bundle) const
    {
        return AppManagement::removalPlan(QUrl::fromLocalFile(bundle), QStringLiteral("Paint"),
            QStringLiteral("com.example.paint"), QUrl::fromLocalFile(home()), QSet<QString>(),
            removal.scanLocations);
    }

    // Entry ids are paths, so this set can be compared with expected paths and handed on as the
    // choice of what to remove.
    static QSet<QString> selectable(const UninstallPlan &plan)
    {
        QSet<QString> ids;
        for (const RemovalEntry &entry : plan.entries) {
            if (entry.selectable)
                ids.insert(entry.id());
        }
        return ids;
    }

    FixtureTree tree;
    ScopedEnvironment environment;
    RemovalEnvironment removal;
};

TEST_F(LinkedHomeTest, AnApplicationOfAHomeBehindALinkIsUninstalledAndPurged)
{
    const QString bundle = application();
    // These files are created through the link, yet the ids expected below start with var/home/u,
    // the real path.
    tree.file(QStringLiteral("home/u/Library/Caches/com.example.paint/data"), 10);
    tree.file(QStringLiteral("home/u/Library/Preferences/com.example.paint.plist"), 10);
    tree.file(QStringLiteral("home/u/.cache/com.example.paint/blob"), 10);

    const UninstallPlan scanned = plan(bundle);
    EXPECT_EQ(scanned.home.toLocalFile(), realHome());
    const QSet<QString> chosen = selectable(scanned);
    EXPECT_EQ(RemovalTestSupport::sorted(chosen),
        (QStringList {realHome() + QStringLiteral("/.cache/com.example.paint"),
            realHome() + QStringLiteral("/Applications/Paint.app"),
            realHome() + QStringLiteral("/Library/Caches/com.example.paint"),
            realHome() + QStringLiteral("/Library/Preferences/com.example.paint.plist")}));

    const RemovalReport report = offMainThread([&] {
        return AppManagement::executeCleanup(
            scanned, chosen, AppManagement::RemovalOption::IncludeDiscovered, removal);
    });
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(report.removed, chosen);
    EXPECT_TRUE(report.remaining.isEmpty());
    // Stops the test on a mismatch, because with too few items the loops below would pass without
    // having checked everything that was removed.
    ASSERT_EQ(report.trashedItems.size(), chosen.size());
    for (const TrashedRemoval &item : report.trashedItems) {
        SCOPED_TRACE(item.id().toStdString());
        EXPECT_TRUE(item.id().startsWith(realHome() + QStringLiteral("/.local/share/Trash/files/")));
        EXPECT_TRUE(TestFiles::exists(item.id()));
    }

    // The purge works on the items' places in the Trash, not on their original paths, so it needs
    // the report of the removal before it.
    const TrashPurgeResult purged = offMainThread(
        [&] { return AppManagement::purgeTrashedItems(report.trashedItems, false, removal); });
    EXPECT_TRUE(purged.failures.isEmpty()) << purged.failures.join(u'\n').toStdString();
    EXPECT_TRUE(purged.remaining.isEmpty());
    for (const TrashedRemoval &item : report.trashedItems)
        EXPECT_FALSE(TestFiles::exists(item.id()));
}

TEST_F(LinkedHomeTest, ALinkInsideTheHomeStillStopsTheRemoval)
{
    const QString bundle = application();
    // The cache folder itself is a link to another disk.
    const QString elsewhere = tree.file(QStringLiteral("disk/cache/com.example.paint/blob"), 10);
    // The link is made at the real home, so the cache folder set in the fixture, home/u/.cache,
    // now leads to disk/cache.
    tree.link(QStringLiteral("disk/cache"), QStringLiteral("var/home/u/.cache"));

    UninstallPlan scanned = plan(bundle);
    const QString linked = realHome() + QStringLiteral("/.cache/com.example.paint");
    // The scan does not go behind the link...
    QSet<QString> chosen = selectable(scanned);
    EXPECT_FALSE(chosen.contains(linked));
    // ...and an entry that names a path through it (an older plan's) is refused.
    scanned.entries.append(RemovalTestSupport::entryFor(linked));
    // The parent folder joins the allowed roots, so the entry is not refused merely for lying
    // outside them and the link in its path is left to stop it.
    scanned.allowedRoots.insert(FileUrls::parentPath(linked));
    chosen.insert(linked);

    const RemovalReport report = offMainThread([&] {
        return AppManagement::executeCleanup(scanned, chosen, AppManagement::RemovalOptions(), removal);
    });
    EXPECT_TRUE(report.failures.contains(
        linked + QStringLiteral("：路径不在允许范围、含符号链接或已变化，请重新扫描")))
        << report.failures.join(u'\n').toStdString();
    EXPECT_FALSE(report.removed.contains(linked));
    EXPECT_TRUE(TestFiles::exists(elsewhere));
    // One refused entry does not end the run: the bundle chosen beside it is still removed, while
    // the file behind the link stays.
    EXPECT_TRUE(report.removed.contains(FileUrls::standardizedPath(bundle)));
}

} // namespace
