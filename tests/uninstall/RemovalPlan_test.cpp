/*
 * Builds application bundles and home folders in a fixture tree and checks the uninstall plan
 * derived from them. A test writes bundles with their information dictionaries and, where wanted,
 * an executable that carries group entitlements, then lets removalPlan read them back together
 * with home() and locations(). The plan combines identifiers, groups, matching names, found
 * entries and the folders in which removal is allowed. The last test works on plan values alone
 * and merges new entries into an existing plan by path.
 */
#include "platform/MachOFixture.h"
#include "platform/PropertyList.h"
#include "uninstall/FileUrls.h"
#include "uninstall/FixtureTree.h"
#include "uninstall/RemovalPlan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace AppManagement;

namespace {

// Everything a plan can look at lies below `tree`, so the results do not depend on what is
// installed on the machine.
class PlanTest : public ::testing::Test
{
protected:
    FixtureTree tree;

    // Redirects the system folders: a receipt normally in `/private/var/db/receipts` is looked for
    // in `sys/private/var/db/receipts` of the tree.
    ScanLocations locations() const
    {
        ScanLocations where;
        where.systemRoot = tree.path(QStringLiteral("sys"));
        where.userCacheFolder = tree.path(QStringLiteral("home/.cache"));
        return where;
    }

    // The folder is not created here; tests that expect no files in it still get a plan.
    QUrl home() const { return QUrl::fromLocalFile(tree.path(QStringLiteral("home"))); }

    // A bundle at `relative` with an information dictionary and, when `groups` is given, a
    // signed executable carrying them.
    QUrl bundle(const QString &relative, const QVariantMap &info,
        const std::optional<QStringList> &groups = std::nullopt) const
    {
        tree.folder(relative + QStringLiteral("/Contents/MacOS"));
        // A copy, because the executable's name is added only for bundles that get one.
        QVariantMap dictionary = info;
        // Tests for presence, not content: an empty list would still write a signed executable,
        // just without groups.
        if (groups) {
            // Has to match the file name written next, since the executable is found through this
            // key.
            dictionary.insert(QStringLiteral("CFBundleExecutable"), QStringLiteral("exe"));
            tree.file(relative + QStringLiteral("/Contents/MacOS/exe"), 0,
                MachOFixture::thin(MachOFixture::groupsXml(*groups)));
        }
        // An empty dictionary writes no Info.plist at all, which is how a test gets a bundle
        // without information.
        if (!dictionary.isEmpty())
            tree.file(relative + QStringLiteral("/Contents/Info.plist"), 0,
                PropertyList::serialize(dictionary, PropertyList::Format::Xml));
        return QUrl::fromLocalFile(tree.path(relative));
    }

    static QVariantMap identified(const QString &identifier)
    {
        return {{QStringLiteral("CFBundleIdentifier"), identifier}};
    }

    // Cuts off the root and the slash after it: with root `/tmp/x`, `/tmp/x/A/App.app` becomes
    // `A/App.app`. The URLs must therefore lie below the root.
    QStringList relative(const QList<QUrl> &urls) const
    {
        QStringList paths;
        for (const QUrl &url : urls)
            paths.append(url.toLocalFile().mid(tree.root().size() + 1));
        return paths;
    }
};

// Reads the texts as UTF-8, which the test with non-ASCII names relies on.
QSet<QString> set(std::initializer_list<const char *> texts)
{
    QSet<QString> result;
    for (const char *text : texts)
        result.insert(QString::fromUtf8(text));
    return result;
}

} // namespace

// One application with a bundle for each rule: which embedded bundles are found, and which of
// those belong to the application and may add identifiers and groups.
TEST_F(PlanTest, IdentifiersGroupsAndEmbeddedBundles)
{
    const QUrl app = bundle(
        "Applications/Example.app", identified("com.example.app"), QStringList {"group.com.example"});
    // The identifier extends the application's by a dot and a further part, so it belongs. Of its
    // groups only the first can serve as a single folder name; the empty one, the one with a slash
    // and the dot names are dropped.
    bundle("Applications/Example.app/Contents/PlugIns/Share.appex", identified("com.example.app.share"),
        QStringList {"group.com.example.share", "", "a/b", "..", "."});
    // Lies inside another embedded bundle. The search does not descend into a bundle it has found,
    // so this one appears nowhere.
    bundle("Applications/Example.app/Contents/PlugIns/Share.appex/Contents/PlugIns/Nested.appex",
        identified("com.example.app.nested"));
    bundle("Applications/Example.app/Contents/Library/LoginItems/Agent.app",
        identified("com.example.app.agent"));
    // Starts with the same letters but without a dot after them, so it counts as foreign and its
    // group is ignored as well.
    bundle("Applications/Example.app/Contents/Helpers/Joined.app", identified("com.example.appagent"),
        QStringList {"group.joined"});
    // A dash is no separator either: `com.example.app-agent` is not a part of `com.example.app`.
    bundle("Applications/Example.app/Contents/Helpers/Dashed.xpc", identified("com.example.app-agent"));
    bundle("Applications/Example.app/Contents/XPCServices/Other.xpc", identified("com.other.tool"),
        QStringList {"group.other"});
    // The identifier would fit, but the leading dot in the folder name keeps it out of the search.
    bundle("Applications/Example.app/Contents/XPCServices/.Hidden.xpc", identified("com.example.app.hidden"));
    bundle("Applications/Example.app/Contents/Frameworks/Kit.framework/Versions/A/Helpers/Tool.app",
        identified("com.example.app.tool"));

    // Foreign bundles are still listed here, because the identifiers are compared only when the
    // plan is made. The order is part of the check.
    EXPECT_EQ(relative(embeddedBundles(app)),
        (QStringList {"Applications/Example.app/Contents/PlugIns/Share.appex",
            "Applications/Example.app/Contents/XPCServices/Other.xpc",
            "Applications/Example.app/Contents/Helpers/Dashed.xpc",
            "Applications/Example.app/Contents/Helpers/Joined.app",
            "Applications/Example.app/Contents/Library/LoginItems/Agent.app",
            "Applications/Example.app/Contents/Frameworks/Kit.framework/Versions/A/Helpers/Tool.app"}));

    // The empty identifier and the missing groups make the plan read both from the bundle itself.
    const UninstallPlan plan
        = removalPlan(app, QStringLiteral("Example"), QString(), home(), std::nullopt, locations());
    // Accepted are the application's own identifier and those beginning with it plus a dot: four,
    // out of the application and six listed bundles.
    EXPECT_EQ(plan.bundleIdentifiers,
        set({"com.example.app", "com.example.app.share", "com.example.app.agent", "com.example.app.tool"}));
    EXPECT_EQ(plan.groupIdentifiers, set({"group.com.example", "group.com.example.share"}));
    EXPECT_EQ(plan.application, FileUrls::standardized(app));
    EXPECT_EQ(plan.home, home());
}

// Groups passed by the caller replace those in the application's signature, while embedded bundles
// are still read and add theirs.
TEST_F(PlanTest, GivenGroupsSkipTheApplicationsSignatureButNotItsBundles)
{
    const QUrl app
        = bundle("A/Example.app", identified("com.example.app"), QStringList {"group.from.signature"});
    bundle("A/Example.app/Contents/PlugIns/P.appex", identified("com.example.app.p"),
        QStringList {"group.plugin"});
    const UninstallPlan plan = removalPlan(app, QStringLiteral("Example"), QStringLiteral("com.example.app"),
        home(), QSet<QString> {QStringLiteral("group.given")}, locations());
    EXPECT_EQ(plan.groupIdentifiers, set({"group.given", "group.plugin"}));
}

// Shows the order of sources for the main identifier: the one given, then the information
// dictionary, then a name.
TEST_F(PlanTest, APrimaryIdentifierIsNeverEmpty)
{
    // Has no Info.plist, so only a name is left; "Tool" is both the name passed in and the file
    // name of the bundle.
    const QUrl tool = bundle("A/Tool.app", {});
    UninstallPlan plan
        = removalPlan(tool, QStringLiteral("Tool"), QString(), home(), std::nullopt, locations());
    EXPECT_EQ(plan.bundleIdentifiers, set({"Tool"}));

    const QUrl info = bundle("A/Info.app", identified("com.info.app"));
    plan = removalPlan(info, QStringLiteral("Info"), QString(), home(), std::nullopt, locations());
    EXPECT_EQ(plan.bundleIdentifiers, set({"com.info.app"}));
    // The same bundle again: a given identifier wins, and the one in the dictionary is not added
    // next to it.
    plan = removalPlan(
        info, QStringLiteral("Info"), QStringLiteral("given.id"), home(), std::nullopt, locations());
    EXPECT_EQ(plan.bundleIdentifiers, set({"given.id"}));
}

// Names come from the caller, the bundle's file name and two dictionary keys, and are made
// comparable before they enter the set.
TEST_F(PlanTest, MatchingNamesAreTrimmedLowerCasedAndDeduplicated)
{
    // All usable sources yield "example tool" and collapse into one. The display name is blank
    // after trimming and is dropped, as an empty name would be no useful match.
    const QUrl app = bundle("A/Example Tool.app",
        {{QStringLiteral("CFBundleName"), QStringLiteral("Example Tool")},
            {QStringLiteral("CFBundleDisplayName"), QStringLiteral(" \n\t")}});
    UninstallPlan plan
        = removalPlan(app, QStringLiteral("  Example Tool \n"), QString(), home(), std::nullopt, locations());
    EXPECT_EQ(plan.matchingNames, set({"example tool"}));
    // Only the matching names are normalised; the application name stays as it was passed.
    EXPECT_EQ(plan.applicationName, QStringLiteral("  Example Tool \n"));

    // Here the sources differ, so three names remain. The number 42 is not a text and is skipped,
    // not turned into "42".
    const QUrl other = bundle("A/Other.app",
        {{QStringLiteral("CFBundleName"), QStringLiteral("Andere")},
            {QStringLiteral("CFBundleDisplayName"), 42}});
    plan = removalPlan(other, QStringLiteral("其他"), QString(), home(), std::nullopt, locations());
    EXPECT_EQ(plan.matchingNames, set({"其他", "other", "andere"}));
}

// Places one item in each of several locations and follows it into the entries and the allowed
// roots.
TEST_F(PlanTest, ThePlanCarriesTheScanAndItsAllowedRoots)
{
    const QUrl app = bundle(
        "Applications/Example.app", identified("com.example.app"), QStringList {"group.com.example"});
    tree.folder("home/Library/Caches/com.example.app");
    tree.file("home/Library/Preferences/com.example.app.plist", 3);
    tree.folder("home/Library/Group Containers/group.com.example/Library");
    // Two levels below Application Support: the entry is the `Example` folder, neither the file in
    // it nor the vendor's folder, which may hold other products.
    tree.file("home/Library/Application Support/Vendor/Example/state", 3);
    tree.file("sys/private/var/db/receipts/com.example.app.bom", 3);

    // Written with `./` and a trailing slash to show that the plan stores a normalised path; the
    // last check expects the plain form.
    const UninstallPlan plan = removalPlan(QUrl::fromLocalFile(tree.path("Applications/./Example.app/")),
        QStringLiteral("Example"), QString(), home(), std::nullopt, locations());
    QStringList ids;
    for (const RemovalEntry &entry : plan.entries)
        ids.append(entry.id().mid(tree.root().size() + 1));
    // Compared as a list, so the order of the entries matters, not just which ones were found.
    EXPECT_EQ(ids,
        (QStringList {"home/Library/Preferences/com.example.app.plist",
            "sys/private/var/db/receipts/com.example.app.bom",
            "home/Library/Application Support/Vendor/Example", "Applications/Example.app",
            "home/Library/Group Containers/group.com.example", "home/Library/Caches/com.example.app"}));
    // The roots are the parent folders of the entries. For the vendor case that is `Vendor`, not
    // the whole of Application Support.
    QSet<QString> expectedRoots;
    for (const char *folder : {"home/Library/Preferences", "sys/private/var/db/receipts", "Applications",
             "home/Library/Application Support/Vendor", "home/Library/Group Containers",
             "home/Library/Caches"})
        expectedRoots.insert(tree.path(QString::fromUtf8(folder)));
    EXPECT_EQ(plan.allowedRoots, expectedRoots);
    EXPECT_EQ(plan.application.toLocalFile(), tree.path("Applications/Example.app"));
}

// Links inside a bundle are not followed, whether the link replaces a folder to be searched or is
// itself named like a bundle.
TEST_F(PlanTest, ALinkedPlugInsFolderIsNotWalked)
{
    // The identifier would count as part of the application, so nothing but the link keeps it and
    // its group out.
    bundle("Elsewhere/Evil.appex", identified("com.example.app.evil"), QStringList {"group.evil"});
    const QUrl app = bundle("A/Example.app", identified("com.example.app"));
    tree.link(tree.path("Elsewhere"), "A/Example.app/Contents/PlugIns");
    // A real folder this time, so the search can enter it and meets the linked bundle inside.
    tree.folder("A/Example.app/Contents/Helpers");
    tree.link(tree.path("Elsewhere/Evil.appex"), "A/Example.app/Contents/Helpers/Linked.appex");
    EXPECT_TRUE(embeddedBundles(app).isEmpty());
    const UninstallPlan plan
        = removalPlan(app, QStringLiteral("Example"), QString(), home(), std::nullopt, locations());
    EXPECT_EQ(plan.bundleIdentifiers, set({"com.example.app"}));
    EXPECT_TRUE(plan.groupIdentifiers.isEmpty());
}

// The executable's name comes from the bundle's own dictionary, so it is accepted only as a plain
// file name; otherwise no groups are read.
TEST_F(PlanTest, ExecutableNamesThatLeaveTheBundleAreRefused)
{
    tree.file("Outside/exe", 0, MachOFixture::thin(MachOFixture::groupsXml({"group.outside"})));
    for (const char *executable : {"../../../Outside/exe", "/etc/passwd", "..", ".", ""}) {
        const QUrl app
            = bundle("B/App.app", {{QStringLiteral("CFBundleExecutable"), QString::fromUtf8(executable)}});
        EXPECT_TRUE(appGroupIdentifiers(app).isEmpty()) << executable;
    }
    // The counter-check: with an ordinary name the groups are read, so the empty results above are
    // not due to a reader that finds nothing.
    const QUrl app = bundle("C/App.app", {}, QStringList {"group.inside"});
    EXPECT_EQ(appGroupIdentifiers(app), set({"group.inside"}));
}

TEST_F(PlanTest, EntitlementListsThatAreNotListsOfStringsGiveNoGroups)
{
    // Made without the groups argument because that takes only texts; the executable is written
    // separately so that its list can also hold a number.
    const QUrl mixed = bundle("M/App.app", {{QStringLiteral("CFBundleExecutable"), QStringLiteral("exe")}});
    tree.file("M/App.app/Contents/MacOS/exe", 0,
        MachOFixture::thin(MachOFixture::entitlementsXml({QStringLiteral("group.a"), 7})));
    // One element of the wrong type discards the whole list, including the valid `group.a`.
    EXPECT_TRUE(appGroupIdentifiers(mixed).isEmpty());

    tree.folder("F/App.app/Contents");
    const QUrl fifoPlist = QUrl::fromLocalFile(tree.path("F/App.app"));
    // Opening a FIFO for reading normally waits for a writer, so code that opened it would hang
    // here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path("F/App.app/Contents/Info.plist")).constData(), 0600), 0);
    EXPECT_FALSE(bundleInfo(fifoPlist).has_value()) << "a FIFO is never opened";
    const UninstallPlan plan
        = removalPlan(fifoPlist, QStringLiteral("App"), QString(), home(), std::nullopt, locations());
    // An unreadable dictionary does not stop the plan; it falls back to the name as if there were
    // none.
    EXPECT_EQ(plan.bundleIdentifiers, set({"App"}));
}

TEST(RefreshedPlan, ReplacesEntriesByPathAndWidensTheRoots)
{
    // The byte count also goes into the identity, so a fresh entry differs from the one it
    // replaces in more than its size.
    const auto entry = [](const char *path, qint64 bytes) {
        return RemovalEntry {QUrl::fromLocalFile(QString::fromUtf8(path)), RemovalEntry::Category::Cache,
            bytes, false, false, true, std::nullopt, FileIdentity {1, quint64(bytes)}};
    };
    UninstallPlan plan;
    plan.applicationName = QStringLiteral("Example");
    plan.entries
        = {entry("/h/Library/Caches/a", 1), entry("/h/Library/Caches/b", 2), entry("/h/Library/Logs/c", 3)};
    plan.allowedRoots = {QStringLiteral("/h/Library/Caches"), QStringLiteral("/h/Library/Logs")};

    // Without fresh entries the plan must come back equal in every compared part.
    EXPECT_EQ(refreshedPlan(plan, {}), plan);

    // Spelled differently from the old `b`, so it replaces that entry only if paths are normalised
    // before they are compared.
    const RemovalEntry freshB = entry("/h/Library/Caches/./b/", 20);
    const RemovalEntry fresh = entry("/h/Library/Application Support/Vendor/d", 4);
    const UninstallPlan refreshed = refreshedPlan(plan, {freshB, fresh});
    // The outdated entry is dropped, the rest keep their order and the fresh ones follow at the
    // end, so `b` does not return to its old position.
    EXPECT_EQ(refreshed.entries, (QList<RemovalEntry> {plan.entries[0], plan.entries[2], freshB, fresh}));
    // Roots are only added. `Vendor` comes with the new entry, and `Caches` appears once despite
    // the different spelling.
    EXPECT_EQ(refreshed.allowedRoots,
        (QSet<QString> {QStringLiteral("/h/Library/Caches"), QStringLiteral("/h/Library/Logs"),
            QStringLiteral("/h/Library/Application Support/Vendor")}));
    EXPECT_EQ(refreshed.applicationName, plan.applicationName);
}
