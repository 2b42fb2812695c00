/*
 * Checks which files and folders AppManagement::scanEntries offers for removal when an application
 * is uninstalled, and how it labels them. The scan tests build a throwaway folder tree, set the
 * fixture's identifiers, names and groups, run a scan and compare the entries by their path in the
 * tree. Those sets are handed over at the call, so a test has to change them before it scans. The
 * set of roots goes in as well, gains the folders of the entries found and keeps what it held
 * before, so a test that scans repeatedly has to clear it. One test at the end of the Linux cases
 * needs no tree and checks how ScanLocations::standard() derives its folders from environment
 * variables.
 */
#include "support/ScopedEnvironment.h"
#include "uninstall/FileStatus.h"
#include "uninstall/FileUrls.h"
#include "uninstall/FixtureTree.h"
#include "uninstall/RelatedFileScan.h"

#include <QLocale>

#include <gtest/gtest.h>

using AppManagement::FileSize;
using Category = RemovalEntry::Category;

namespace {

// One expected entry. A row fails when a single field differs, so an empty note claims that the
// entry carries no note at all, not that the note does not matter.
struct Expected
{
    const char *path; // relative to the fixture root
    Category category;
    bool needsReview;
    bool selectable;
    std::optional<QString> note;
};

// Holds the inputs of a scan with defaults that suit most macOS-style cases; a test replaces only
// the sets it is about. The tree gives every entry an absolute path, which the helpers translate
// to and from paths relative to its root.
class ScanTest : public ::testing::Test
{
protected:
    FixtureTree tree;
    QSet<QString> identifiers {QStringLiteral("com.example.app")};
    QSet<QString> names {QStringLiteral("example tool")};
    QSet<QString> groups;
    // Both an input and a result: the scan adds the parent folder of what it finds. Two scans in
    // one test share it, so leftovers of the first could satisfy a check meant for the second.
    QSet<QString> roots;

    // Points the system root and the user's cache folder into the tree. The Linux base directories
    // keep what a default ScanLocations holds; tests about those fill them in themselves.
    AppManagement::ScanLocations locations() const
    {
        AppManagement::ScanLocations where;
        where.systemRoot = tree.path(QStringLiteral("sys"));
        where.userCacheFolder = tree.path(QStringLiteral("home/.cache"));
        return where;
    }

    // Runs the scan for the example bundle with whatever the sets hold at this moment. It cannot
    // be const, because the scan writes to the roots.
    QList<RemovalEntry> scan()
    {
        return AppManagement::scanEntries(
            QUrl::fromLocalFile(tree.path(QStringLiteral("Applications/Example Tool.app"))), names,
            identifiers, groups, QUrl::fromLocalFile(tree.path(QStringLiteral("home"))), roots, locations());
    }

    // Looks an entry up by its exact path, letter case included, and gives nullptr when there is
    // none. The pointer leads into the caller's list, so that list must outlive it and stay
    // unchanged. With a path listed twice it returns the first and hides the second.
    const RemovalEntry *find(const QList<RemovalEntry> &entries, const QString &relative) const
    {
        for (const RemovalEntry &entry : entries) {
            if (entry.id() == tree.path(relative))
                return &entry;
        }
        return nullptr;
    }

    // Checks only the rows given: further entries go unnoticed, which is why tests pair it with
    // expectAbsent or a count. The order of the entries does not matter here.
    void expectEntries(const QList<RemovalEntry> &entries, std::initializer_list<Expected> expected) const
    {
        for (const Expected &row : expected) {
            const RemovalEntry *entry = find(entries, QString::fromUtf8(row.path));
            // The fatal check protects the dereferences below. It leaves only this helper, so the
            // remaining rows are skipped while the calling test goes on.
            ASSERT_NE(entry, nullptr) << row.path;
            EXPECT_EQ(entry->category, row.category) << row.path;
            EXPECT_EQ(entry->needsReview, row.needsReview) << row.path;
            EXPECT_EQ(entry->selectable, row.selectable) << row.path;
            EXPECT_EQ(entry->note, row.note) << row.path;
        }
    }

    // The counterpart of expectEntries: each path listed must have no entry. A misspelled path
    // would pass, so the paths should repeat those the test created.
    void expectAbsent(const QList<RemovalEntry> &entries, std::initializer_list<const char *> paths) const
    {
        for (const char *path : paths)
            EXPECT_EQ(find(entries, QString::fromUtf8(path)), nullptr) << path;
    }

    // Every entry as "<path relative to the root> <category>", marked "chosen" when the
    // uninstall flow chooses it in advance, sorted, one a line.
    std::string described(const QList<RemovalEntry> &entries) const
    {
        QStringList lines;
        for (const RemovalEntry &entry : entries) {
            // The extra 1 drops the slash after the root: with the root "/t/x", "/t/x/home/a"
            // becomes "home/a". An entry counts as chosen only if it is selectable and needs no
            // review.
            lines.append(entry.id().mid(tree.root().size() + 1) + u' ' + toString(entry.category)
                + (entry.selectable && !entry.needsReview ? QStringLiteral(" chosen") : QString()));
        }
        // Sorting makes the text independent of the scan's own order. Expected lines have to be
        // sorted in the same way, as QStringList does it, before they are joined and compared.
        lines.sort();
        return lines.join(u'\n').toStdString();
    }

    // The scan of the fixture's home with these Linux places, relative to the home folder.
    QList<RemovalEntry> scanLinuxPlaces(const char *config, const char *cache, const char *data,
        const char *state, const char *flatpak = ".var/app")
    {
        // Plain joining keeps spellings such as ".local/state/../state" as they are, so a test can
        // hand the scan a path that still has to be normalised.
        const auto place = [this](const char *relative) {
            return tree.path(QStringLiteral("home/") + QString::fromUtf8(relative));
        };
        AppManagement::ScanLocations where;
        where.systemRoot = tree.path(QStringLiteral("sys"));
        where.configHome = place(config);
        where.userCacheFolder = place(cache);
        where.dataHome = place(data);
        where.stateHome = place(state);
        where.flatpakApplications = place(flatpak);
        // An empty application URL keeps the bundle out of the result, so described() lists
        // nothing but files found in the places above. The roots are not cleared here.
        return AppManagement::scanEntries(QUrl(), names, identifiers, groups,
            QUrl::fromLocalFile(tree.path(QStringLiteral("home"))), roots, where);
    }
};

// The note of an entry that was found by its name alone. Where an identifier matches too, the
// tests expect no note.
const QString kByName = QStringLiteral("按应用名称匹配，请检查路径");

} // namespace

// An identifier alone or followed by a dot is a strong match and needs no review, as with
// "com.example.app.shipit". Followed by "-" or "_" it is weak and needs one. Followed by a letter,
// as in "com.example.application", it is no match, and neither is a folder name shorter than the
// identifier.
TEST_F(ScanTest, IdentifierMatchesAreStrongOrWeak)
{
    tree.folder("Applications/Example Tool.app/Contents");
    tree.folder("home/Library/Caches/com.example.app");
    tree.folder("home/Library/Caches/com.example.app.shipit");
    tree.folder("home/Library/Caches/com.example.app-updates");
    tree.folder("home/Library/Caches/com.example.app_x");
    tree.folder("home/Library/Caches/com.example.application");
    tree.folder("home/Library/Caches/com.example.ap");
    tree.file("home/Library/Preferences/com.example.app.plist", 10);
    // Differs from the identifier in letter case only, and is still expected as a strong match.
    tree.file("home/Library/Preferences/Com.Example.App", 10);
    tree.file("home/Library/Logs/com.example.app-2024.log", 10);
    tree.folder("home/Library/Logs/com.example.app-2024.log.d"); // a folder: only its full name counts

    const QList<RemovalEntry> entries = scan();
    expectEntries(entries,
        {
            {"Applications/Example Tool.app", Category::Application, false, true, {}},
            {"home/Library/Caches/com.example.app", Category::Cache, false, true, {}},
            {"home/Library/Caches/com.example.app.shipit", Category::Cache, false, true, {}},
            {"home/Library/Caches/com.example.app-updates", Category::Cache, true, true, {}},
            {"home/Library/Caches/com.example.app_x", Category::Cache, true, true, {}},
            {"home/Library/Preferences/com.example.app.plist", Category::Preferences, false, true, {}},
            {"home/Library/Preferences/Com.Example.App", Category::Preferences, false, true, {}},
            {"home/Library/Logs/com.example.app-2024.log", Category::Cache, true, true, {}},
            {"home/Library/Logs/com.example.app-2024.log.d", Category::Cache, true, true, {}},
        });
    expectAbsent(
        entries, {"home/Library/Caches/com.example.application", "home/Library/Caches/com.example.ap"});
    // Nine rows are expected above and nine entries in all, so nothing beyond them was found.
    EXPECT_EQ(entries.size(), 9);
}

// A name match skips the review only if the whole name agrees and is at least eight characters
// long: the eight Chinese characters pass, while "Notes" with five does not. A name followed by
// "." or "-" needs review whatever its length, and "Example Toolbox" does not match at all.
TEST_F(ScanTest, NameMatchesNeedReviewUnlessExactAndLong)
{
    tree.folder("home/Library/Application Support/Example Tool");
    tree.file("home/Library/Application Support/Example Tool.log", 3);
    tree.file("home/Library/Application Support/example tool-backup", 3);
    tree.folder("home/Library/Application Support/Example Toolbox");
    tree.folder("home/Library/Saved Application State/Notes");
    tree.folder("home/Library/Containers/八个字的应用名称");
    tree.folder("home/Library/Containers/Cafe\u0301 Helper"); // decomposed é
    tree.folder("sys/Library/Application Support/Example Tool"); // names are not matched in /Library
    tree.folder("home/Library/Containers/abcdefe\u0301"); // eight code units, seven characters
    // The accented helper is given here with a composed é while its folder has the decomposed
    // form, so the two agree only after normalisation. Letter case is ignored as well: "notes" has
    // to find "Notes".
    names = {QStringLiteral("example tool"), QStringLiteral("notes"), QStringLiteral("八个字的应用名称"),
        QStringLiteral("abcdefe\u0301"), QStringLiteral("caf\u00e9 helper")};

    const QList<RemovalEntry> entries = scan();
    // The paths repeat the spelling on disk, decomposed accents included, since find() compares
    // strings exactly. An entry therefore keeps the name the folder really has, not the normalised
    // one used for matching.
    expectEntries(entries,
        {
            {"home/Library/Application Support/Example Tool", Category::Support, false, true, kByName},
            {"home/Library/Application Support/Example Tool.log", Category::Support, true, true, kByName},
            {"home/Library/Application Support/example tool-backup", Category::Support, true, true, kByName},
            {"home/Library/Saved Application State/Notes", Category::State, true, true, kByName},
            {"home/Library/Containers/八个字的应用名称", Category::Container, false, true, kByName},
            {"home/Library/Containers/Cafe\u0301 Helper", Category::Container, false, true, kByName},
            {"home/Library/Containers/abcdefe\u0301", Category::Container, true, true, kByName},
        });
    expectAbsent(entries,
        {"home/Library/Application Support/Example Toolbox", "sys/Library/Application Support/Example Tool"});
}

// An identifier and a name can support each other. For "exampletool_helper" the identifier is only
// a weak match, but the exact long name removes the need for review; the note stays empty because
// an identifier matched.
TEST_F(ScanTest, WeakIdentifierWithANameMatch)
{
    identifiers = {QStringLiteral("exampletool")};
    names = {QStringLiteral("exampletool_helper"), QStringLiteral("tool")};
    tree.folder("home/Library/Caches/exampletool_helper"); // weak + exact name of 18 characters
    tree.folder("home/Library/Caches/exampletool-cache"); // weak, no name
    // The identifier stands at the end, where it does not count. Only the short name "tool" at the
    // beginning matches, so the entry needs review and carries the note about names.
    tree.folder("home/Library/Caches/tool-exampletool"); // name prefix only
    const QList<RemovalEntry> entries = scan();
    expectEntries(entries,
        {
            {"home/Library/Caches/exampletool_helper", Category::Cache, false, true, {}},
            {"home/Library/Caches/exampletool-cache", Category::Cache, true, true, {}},
            {"home/Library/Caches/tool-exampletool", Category::Cache, true, true, kByName},
        });
}

// To "com.example.app" the rest of the folder name is ".agent-data", which would be strong; to
// "com.example.app.agent" it is "-data", which is weak. The longer identifier decides, so review
// is needed. A QSet has no fixed order, so the answer must not depend on which identifier is tried
// first.
TEST_F(ScanTest, TheMoreSpecificIdentifierJudgesANameBothBeginWith)
{
    identifiers = {QStringLiteral("com.example.app"), QStringLiteral("com.example.app.agent")};
    tree.folder("home/Library/Caches/com.example.app.agent-data");
    const QList<RemovalEntry> entries = scan();
    expectEntries(
        entries, {{"home/Library/Caches/com.example.app.agent-data", Category::Cache, true, true, {}}});
}

// Counted from the scanned folder, Vendor/Suite/com.example.app lies on the third level and is
// found, while A/B/C/com.example.app lies on the fourth and is not.
TEST_F(ScanTest, FolderScansStopThreeLevelsDown)
{
    tree.folder("home/Library/Application Support/Vendor/Suite/com.example.app");
    tree.folder("home/Library/Application Support/A/B/C/com.example.app");
    tree.folder("home/Library/Caches/com.example.app/com.example.app.inner"); // a match is not looked into
    const QList<RemovalEntry> entries = scan();
    expectEntries(entries,
        {{"home/Library/Application Support/Vendor/Suite/com.example.app", Category::Support, false, true,
            {}}});
    expectAbsent(entries,
        {"home/Library/Application Support/A/B/C/com.example.app",
            "home/Library/Caches/com.example.app/com.example.app.inner"});
    // The root recorded is the folder directly above the entry, not the place where the scan
    // began. Recording the upper folder would let a removal act on its other children.
    EXPECT_TRUE(roots.contains(tree.path("home/Library/Application Support/Vendor/Suite")));
    EXPECT_FALSE(roots.contains(tree.path("home/Library/Application Support")));
}

// Matches below the system's Library need review even when the identifier is exact, and their note
// mentions administrator rights. The user's cache folder follows the ordinary strong and weak
// rules and gives no such note.
TEST_F(ScanTest, SystemFoldersReceiptsAndTheUserCache)
{
    tree.folder("sys/Library/Application Support/com.example.app");
    tree.file("sys/Library/LaunchDaemons/com.example.app.helper.plist", 5);
    tree.file("sys/private/var/db/receipts/com.example.app.pkg.bom", 5);
    // Receipts are matched more loosely than other files: a bare prefix is enough, so
    // "com.example.application.plist" is listed here although the same beginning is no match in
    // Caches. That costs nothing, because receipts cannot be selected.
    tree.file("sys/private/var/db/receipts/com.example.application.plist", 5);
    tree.file("sys/private/var/db/receipts/com.other.pkg.bom", 5);
    tree.folder("home/.cache/com.example.app");
    tree.folder("home/.cache/com.example.app-shared");
    const QString system = QStringLiteral("系统级项目可能需要管理员权限");
    const QString receipt = QStringLiteral("安装器记录仅供检查，不能从这里删除");
    const QList<RemovalEntry> entries = scan();
    expectEntries(entries,
        {
            {"sys/Library/Application Support/com.example.app", Category::System, true, true, system},
            {"sys/Library/LaunchDaemons/com.example.app.helper.plist", Category::System, true, true, system},
            {"sys/private/var/db/receipts/com.example.app.pkg.bom", Category::Receipts, true, false, receipt},
            {"sys/private/var/db/receipts/com.example.application.plist", Category::Receipts, true, false,
                receipt},
            {"home/.cache/com.example.app", Category::Cache, false, true, {}},
            {"home/.cache/com.example.app-shared", Category::Cache, true, true, {}},
        });
    expectAbsent(entries, {"sys/private/var/db/receipts/com.other.pkg.bom"});
}

// The identifier of a desktop entry ends in ".desktop", but the folders carry the name without it,
// so the suffix has to be dropped before matching. Each base directory gives its entries a
// category of its own, such as Preferences for the config home.
TEST_F(ScanTest, TheFreedesktopBaseDirectoriesAndFlatpakFoldersOfADesktopEntryAreFoundButNeverSharedOnes)
{
    identifiers = {QStringLiteral("org.example.Tool.desktop")};
    // "Fonts" is included on purpose: it would match the shared fonts folder by name if shared
    // folders were not left out before names are compared.
    names = {QStringLiteral("Example Tool"), QStringLiteral("Fonts")};
    tree.folder("home/.config/org.example.Tool");
    tree.file("home/.config/Example Tool.conf", 3);
    tree.folder("home/.config/example tool-backup");
    tree.folder("home/.cache/org.example.Tool");
    tree.folder("home/.cache/Example Tool");
    tree.folder("home/.local/share/org.example.Tool");
    tree.file("home/.local/share/vendor/org.example.Tool.db", 3); // searched below unmatched folders
    tree.folder("home/.local/state/Example Tool");
    // Offered as one entry. The folder "config" inside it must not turn up separately, as the list
    // of absent paths checks.
    tree.folder("home/.var/app/org.example.Tool/config");
    // Shared by many programs: neither matched nor searched, whatever they hold.
    tree.file("home/.config/autostart/org.example.Tool.desktop", 3);
    tree.file("home/.config/mimeapps.list", 3);
    tree.file("home/.local/share/applications/org.example.Tool.desktop", 3);
    tree.folder("home/.local/share/fonts");
    tree.folder("home/.local/share/Trash/files/Example Tool");
    tree.folder("home/.cache/thumbnails/org.example.Tool");
    // Another Flatpak's folder is its own.
    tree.folder("home/.var/app/org.other.App/config/org.example.Tool");
    tree.folder("home/.var/app/org.example.Toolbox");

    // Starts from the fixture's system root and cache folder and adds the four Linux places, so
    // both kinds of places are searched in one scan.
    AppManagement::ScanLocations where = locations();
    where.configHome = tree.path(QStringLiteral("home/.config"));
    where.dataHome = tree.path(QStringLiteral("home/.local/share"));
    where.stateHome = tree.path(QStringLiteral("home/.local/state"));
    where.flatpakApplications = tree.path(QStringLiteral("home/.var/app"));
    const QList<RemovalEntry> entries = AppManagement::scanEntries(
        QUrl::fromLocalFile(tree.path(QStringLiteral("Applications/Example Tool.app"))), names, identifiers,
        groups, QUrl::fromLocalFile(tree.path(QStringLiteral("home"))), roots, where);
    expectEntries(entries,
        {
            {"home/.config/org.example.Tool", Category::Preferences, false, true, {}},
            {"home/.config/Example Tool.conf", Category::Preferences, true, true, kByName},
            {"home/.config/example tool-backup", Category::Preferences, true, true, kByName},
            {"home/.cache/org.example.Tool", Category::Cache, false, true, {}},
            {"home/.cache/Example Tool", Category::Cache, false, true, kByName},
            {"home/.local/share/org.example.Tool", Category::Support, false, true, {}},
            {"home/.local/share/vendor/org.example.Tool.db", Category::Support, false, true, {}},
            {"home/.local/state/Example Tool", Category::State, false, true, kByName},
            {"home/.var/app/org.example.Tool", Category::Container, false, true, {}},
        });
    // The shared folders themselves are listed along with their contents, since a folder offered
    // as a whole would take the files of other programs with it.
    expectAbsent(entries,
        {"home/.config/autostart", "home/.config/autostart/org.example.Tool.desktop",
            "home/.config/mimeapps.list", "home/.local/share/applications",
            "home/.local/share/applications/org.example.Tool.desktop", "home/.local/share/fonts",
            "home/.local/share/Trash/files/Example Tool", "home/.cache/thumbnails/org.example.Tool",
            "home/.var/app/org.other.App/config/org.example.Tool", "home/.var/app/org.example.Toolbox",
            "home/.var/app/org.example.Tool/config"});
    // Every entry's folder is among the roots the removal may act in.
    EXPECT_TRUE(roots.contains(tree.path(QStringLiteral("home/.var/app"))));
    EXPECT_TRUE(roots.contains(tree.path(QStringLiteral("home/.config"))));
}

// If a base directory is the home folder or lies above it, its direct children are the user's own
// files, and an ordinary name match would offer them. Such a place must yield neither entries nor
// roots.
TEST_F(ScanTest, ABaseDirectoryAtOrAboveTheHomeFolderIsNotSearched)
{
    names = {QStringLiteral("Example Tool")};
    // The user's own files, which no place of any application may offer.
    tree.folder("home/Example Tool");
    // These names would be strong or weak identifier matches in any accepted place, so an empty
    // result shows that the place was refused and not that nothing fitted.
    tree.folder("home/com.example.app");
    tree.file("home/com.example.app.json", 2);
    tree.file("home/com.example.app-export.csv", 2);
    tree.file("home/Documents/com.example.app.txt", 2);
    using Place = std::optional<QString> AppManagement::ScanLocations::*;
    // Pointers to members let one loop set each of the five places in turn. The text beside each
    // serves only the failure message.
    const std::pair<const char *, Place> places[] = {
        {"config", &AppManagement::ScanLocations::configHome},
        {"cache", &AppManagement::ScanLocations::userCacheFolder},
        {"data", &AppManagement::ScanLocations::dataHome},
        {"state", &AppManagement::ScanLocations::stateHome},
        {"flatpak", &AppManagement::ScanLocations::flatpakApplications},
    };
    // Home in three spellings, then the folder above it and the root of the file system. The one
    // with a trailing slash and the one through ".." are caught only if the path is normalised
    // before it is compared with home.
    const QString bases[] = {tree.path(QStringLiteral("home")), tree.path(QStringLiteral("home/")),
        tree.path(QStringLiteral("home/.cache/..")), tree.root(), QStringLiteral("/")};
    for (const auto &[name, place] : places) {
        for (const QString &base : bases) {
            SCOPED_TRACE(qPrintable(QString(name + QStringLiteral(" at ") + base)));
            // A new object for each round, so that exactly one place is set on top of the system
            // root and a result can be traced to it.
            AppManagement::ScanLocations where;
            where.systemRoot = tree.path(QStringLiteral("sys"));
            where.*place = base;
            // Without this, a root added in an earlier round would make every later round fail
            // too.
            roots.clear();
            const QList<RemovalEntry> entries = AppManagement::scanEntries(QUrl(), names, identifiers, groups,
                QUrl::fromLocalFile(tree.path(QStringLiteral("home"))), roots, where);
            // Comparing text rather than a count makes a failure show the paths that were offered.
            EXPECT_EQ(described(entries), "");
            EXPECT_TRUE(roots.isEmpty()) << "no folder of the user's becomes one a removal may enter";
        }
    }
}

// Flatpak folders follow a stricter rule than the others: the whole name must equal an identifier,
// letter case included, once ".desktop" is dropped. No prefixes and no application names count, so
// builds such as "org.foo.App.Devel" stay apart from "org.foo.App".
TEST_F(ScanTest, AFlatpakFolderIsTakenOnlyWhenAnIdentifierNamesItExactly)
{
    // Both names equal a folder made below. They would match by name elsewhere, so their absence
    // from the results shows that names are not consulted here.
    names = {QStringLiteral("org.foo.App"), QStringLiteral("Foo")};
    for (const char *folder : {"org.foo.App", "org.foo.App.Devel", "org.foo.App-beta", "org.foo.App_data",
             "org.foo.app", "org.foo.Apple", "Foo"})
        tree.file(
            QStringLiteral("home/.var/app/") + QString::fromUtf8(folder) + QStringLiteral("/config/x"), 1);
    const QString container = u' ' + toString(Category::Container) + QStringLiteral(" chosen");
    // The rows expect nothing for an identifier that differs in letter case, for a shorter one,
    // and for ".desktop" alone, which is empty once the suffix is gone.
    const struct
    {
        const char *name;
        QSet<QString> identifiers;
        QStringList found; // below home/.var/app
    } rows[] = {
        {"a desktop entry's id", {"org.foo.App.desktop"}, {"org.foo.App"}},
        {"a bundle's identifier", {"org.foo.App"}, {"org.foo.App"}},
        {"the development build is another application", {"org.foo.App.Devel.desktop"},
            {"org.foo.App.Devel"}},
        {"an application with both ids", {"org.foo.App", "org.foo.App.Devel"},
            {"org.foo.App", "org.foo.App.Devel"}},
        {"ids differ in letter case", {"org.foo.APP.desktop"}, {}},
        {"a shorter id is not a prefix", {"org.foo"}, {}},
        {"nothing but the suffix", {".desktop"}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        identifiers = row.identifiers;
        QStringList expected;
        for (const QString &folder : row.found)
            expected.append(QStringLiteral("home/.var/app/") + folder + container);
        // Needed for the row with two folders: described() sorts its lines, so the expected ones
        // must have the same order.
        expected.sort();
        const std::string lines = expected.join(u'\n').toStdString();
        // The ordinary layout comes first. The next two must give the same text, so a folder
        // reached through the data or cache home is neither listed twice nor judged by the looser
        // rules.
        EXPECT_EQ(described(scanLinuxPlaces(".config", ".cache", ".local/share", ".local/state")), lines);
        // A base directory that holds Flatpak's folder, or is it, leaves it to its own rule.
        EXPECT_EQ(described(scanLinuxPlaces(".config", ".cache", ".var", ".local/state")), lines);
        EXPECT_EQ(described(scanLinuxPlaces(".config", ".var/app", ".local/share", ".local/state")), lines);
    }
}

// Base directories may contain one another. The most specific one decides the category of an item,
// and what all programs share stays out even when the walk starts further up, for example in
// ~/.local.
TEST_F(ScanTest, SharedItemsStaySharedAndABaseDirectoryIsWalkedOnceWhereverItLies)
{
    identifiers = {QStringLiteral("org.example.Tool.desktop")};
    names = {QStringLiteral("Example Tool"), QStringLiteral("Fonts")};
    // Every program's: never offered, whichever base directory the walk began in.
    for (const char *shared : {"home/.local/applications/org.example.Tool.desktop",
             "home/.local/share/applications/org.example.Tool.desktop",
             "home/.local/share/fonts/org.example.Tool.ttf", "home/.local/share/icons/org.example.Tool.png",
             "home/.local/share/mime/packages/org.example.Tool.xml",
             "home/.local/share/Trash/files/org.example.Tool", "home/.local/share/flatpak/org.example.Tool",
             "home/.local/bin/org.example.Tool", "home/.config/autostart/org.example.Tool.desktop",
             "home/.cache/thumbnails/org.example.Tool"})
        tree.file(QString::fromUtf8(shared), 1);
    // Differs from the shared "fonts" folder in letter case and equals a searched name. No row
    // lists it, so the shared names have to be compared without regard to case.
    tree.folder("home/.local/share/Fonts");
    // The application's own.
    tree.file("home/.config/org.example.Tool/settings.ini", 1);
    tree.file("home/.local/share/org.example.Tool/data.db", 1);
    // A folder named "cfg" inside the data home. One row makes it the config home, and then the
    // same item changes from support to preferences.
    tree.file("home/.local/share/cfg/org.example.Tool/settings.ini", 1);
    tree.file("home/.local/state/org.example.Tool/history", 1);

    const QString preferences = u' ' + toString(Category::Preferences) + QStringLiteral(" chosen");
    const QString support = u' ' + toString(Category::Support) + QStringLiteral(" chosen");
    const QString state = u' ' + toString(Category::State) + QStringLiteral(" chosen");
    // Each row sets three base directories and names the entries expected. If config and data home
    // are the same folder, the items count as preferences. If one lies inside another, the inner
    // one claims its own part: with the config home at ~/.local, items in ~/.local/share remain
    // support and those in ~/.local/state remain state.
    const struct
    {
        const char *name;
        const char *config;
        const char *data;
        const char *state;
        QStringList found;
    } rows[] = {
        {"the defaults", ".config", ".local/share", ".local/state",
            {"home/.config/org.example.Tool" + preferences,
                "home/.local/share/cfg/org.example.Tool" + support,
                "home/.local/share/org.example.Tool" + support,
                "home/.local/state/org.example.Tool" + state}},
        // ~/.local/state is walked as the state home, not as data found in ~/.local.
        {"data home ~/.local", ".config", ".local", ".local/state",
            {"home/.config/org.example.Tool" + preferences,
                "home/.local/share/cfg/org.example.Tool" + support,
                "home/.local/share/org.example.Tool" + support,
                "home/.local/state/org.example.Tool" + state}},
        {"config home ~/.local", ".local", ".local/share", ".local/state",
            {"home/.local/share/cfg/org.example.Tool" + support,
                "home/.local/share/org.example.Tool" + support,
                "home/.local/state/org.example.Tool" + state}},
        {"config and data home both ~/.local", ".local", ".local", ".local/state",
            {"home/.local/share/cfg/org.example.Tool" + preferences,
                "home/.local/share/org.example.Tool" + preferences,
                "home/.local/state/org.example.Tool" + state}},
        {"config home inside the data home", ".local/share/cfg", ".local/share", ".local/state",
            {"home/.local/share/cfg/org.example.Tool" + preferences,
                "home/.local/share/org.example.Tool" + support,
                "home/.local/state/org.example.Tool" + state}},
        {"state home, spelled another way, inside the config home", ".local", ".local/share",
            ".local/state/../state",
            {"home/.local/share/cfg/org.example.Tool" + support,
                "home/.local/share/org.example.Tool" + support,
                "home/.local/state/org.example.Tool" + state}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Keeps the check of the roots below honest, since a folder recorded for an earlier row
        // could stand in for one missing now.
        roots.clear();
        const QList<RemovalEntry> entries = scanLinuxPlaces(row.config, ".cache", row.data, row.state);
        QStringList expected = row.found;
        expected.sort();
        EXPECT_EQ(described(entries), expected.join(u'\n').toStdString());
        // A removal is allowed only directly inside a root, so an entry whose parent is not
        // recorded could be offered but not removed.
        for (const RemovalEntry &entry : entries)
            EXPECT_TRUE(roots.contains(FileUrls::parentPath(entry.id()))) << qPrintable(entry.id());
    }
}

// An absolute value is taken as it is. A relative one, here for the cache, counts as unset, so the
// default below HOME applies, just as for the data home, which gets no value. The Flatpak folder
// is derived from HOME.
TEST(ScanLocations, TheUserFoldersFollowTheBaseDirectoryVariablesAndTheirDefaults)
{
    ScopedEnvironment environment;
    environment.set("HOME", QStringLiteral("/home/u"))
        .set("XDG_CONFIG_HOME", QStringLiteral("/cfg"))
        .set("XDG_CACHE_HOME", QStringLiteral("relative/cache")) // ignored, as the rules ask
        .set("XDG_DATA_HOME", std::nullopt)
        .set("XDG_STATE_HOME", QStringLiteral("/st"));
    // Has to come after the variables are set, because the folders are worked out during this
    // call.
    const AppManagement::ScanLocations where = AppManagement::ScanLocations::standard();
    EXPECT_EQ(where.configHome, QStringLiteral("/cfg"));
    EXPECT_EQ(where.userCacheFolder, QStringLiteral("/home/u/.cache"));
    EXPECT_EQ(where.dataHome, QStringLiteral("/home/u/.local/share"));
    EXPECT_EQ(where.stateHome, QStringLiteral("/st"));
    EXPECT_EQ(where.flatpakApplications, QStringLiteral("/home/u/.var/app"));
}

// The container of a group is listed for viewing only. Single items inside can be selected but
// need review even when the identifier is exact, and they get the note about sharing instead of
// the one about names. Below the group's folder a/b/c/com.example.app is the fourth level and
// found; one level further is not.
TEST_F(ScanTest, GroupContainersAreViewOnlyAndSearchedFourLevelsDeep)
{
    groups = {QStringLiteral("group.com.example")};
    const QString shared = QStringLiteral("此项目位于共享 App Group；请确认没有其他应用仍在使用");
    tree.folder("home/Library/Group Containers/group.com.example/a/b/c/com.example.app");
    tree.folder("home/Library/Group Containers/group.com.example/a/b/c/d/com.example.app");
    tree.file("home/Library/Group Containers/group.com.example/Library/Example Tool.db", 4);
    // This group is not among the application's groups, so its folder is not opened, although the
    // item inside has a matching name.
    tree.folder("home/Library/Group Containers/group.com.other/com.example.app");
    const QList<RemovalEntry> entries = scan();
    expectEntries(entries,
        {
            {"home/Library/Group Containers/group.com.example", Category::Container, true, false,
                QStringLiteral("共享 App Group 容器可能供其他应用使用；仅供查看，不会整体移除")},
            {"home/Library/Group Containers/group.com.example/a/b/c/com.example.app", Category::Container,
                true, true, shared},
            {"home/Library/Group Containers/group.com.example/Library/Example Tool.db", Category::Container,
                true, true, shared},
        });
    expectAbsent(entries,
        {"home/Library/Group Containers/group.com.example/a/b/c/d/com.example.app",
            "home/Library/Group Containers/group.com.other/com.example.app"});
    EXPECT_TRUE(roots.contains(tree.path("home/Library/Group Containers")));
}

// A group identifier becomes part of a path, so it has to be a single folder name. From Group
// Containers, ".." and "x/../.." both lead to Library, "." leads to the folder itself, and an
// empty text would do the same.
TEST_F(ScanTest, GroupIdentifiersThatAreNotOneFolderNameAreIgnored)
{
    groups = {
        QStringLiteral(".."), QStringLiteral("."), QString(), QStringLiteral("x/../.."), QStringLiteral("/")};
    tree.folder("home/Library/Group Containers/x");
    // Would be swept along if one of the identifiers above led the scan to Library as a whole.
    tree.file("home/Library/unrelated", 1);
    identifiers = {QString()}; // an empty identifier would match every dot-file
    // An empty name is as dangerous as an empty identifier, since every file name begins with it;
    // both have to be ignored.
    names = {QString()};
    tree.file("home/Library/Caches/.hidden", 1);
    tree.file("home/Library/Caches/-dash", 1);
    const QList<RemovalEntry> entries = scan();
    // value(0) gives a default entry for an empty list, so the message can be built whether or not
    // anything was found.
    EXPECT_TRUE(entries.isEmpty()) << qPrintable(entries.value(0).id());
    EXPECT_TRUE(roots.isEmpty());
}

// Covers links at every step of a scan: as a matching item, as a scanned folder, on the way down,
// as a group container, inside a matched folder, and as the Library of a home.
TEST_F(ScanTest, SymbolicLinksAreNeverFollowedOrEntered)
{
    // A second tree outside the scanned home. Its contents match the identifier, so following any
    // link would produce an additional entry.
    FixtureTree elsewhere;
    elsewhere.folder("com.example.app");
    elsewhere.folder("Caches/com.example.app");
    elsewhere.file("Library/Preferences/com.example.app.plist", 1);
    elsewhere.folder("group/com.example.app");

    tree.link(elsewhere.path("com.example.app"), "home/Library/Application Support/com.example.app");
    tree.link(elsewhere.path("Caches"), "home/Library/Caches");
    tree.folder("home/Library/Logs/Vendor");
    tree.link(elsewhere.path(""), "home/Library/Logs/Vendor/Linked"); // not entered while looking deeper
    tree.link(elsewhere.path("group"), "home/Library/Group Containers/group.com.example");
    tree.folder("home/Library/HTTPStorages/com.example.app");
    tree.link(elsewhere.path("com.example.app"), "home/Library/HTTPStorages/com.example.app/link");
    groups = {QStringLiteral("group.com.example")};

    FixtureTree linkedHome;
    linkedHome.link(elsewhere.path("Library"), "Library");

    const QList<RemovalEntry> entries = scan();
    // Must be fatal, as the first entry is read next. Only the real folder in HTTPStorages may
    // remain.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id(), tree.path("home/Library/HTTPStorages/com.example.app"));
    EXPECT_EQ(entries[0].bytes, 0);
    EXPECT_FALSE(entries[0].approximate) << "a link inside counts nothing";

    // The second home gets a set of its own, so its scan does not mix with the roots of the first.
    QSet<QString> otherRoots;
    // Here the Library folder itself is the link. The check must cover the start of each scanned
    // path and not only what lies below it.
    const QList<RemovalEntry> fromLinkedLibrary = AppManagement::scanEntries(
        QUrl(), names, identifiers, groups, QUrl::fromLocalFile(linkedHome.root()), otherRoots, locations());
    EXPECT_TRUE(fromLinkedLibrary.isEmpty());
}

// ByHost lies inside Preferences, so its files can be met both as contents of Preferences and as
// contents of ByHost.
TEST_F(ScanTest, AnItemReachedTwiceIsListedOnce)
{
    tree.file("home/Library/Preferences/ByHost/com.example.app.0A1B.plist", 7);
    tree.file("home/Library/Preferences/ByHost/com.example.app-x.plist", 7);
    const QList<RemovalEntry> entries = scan();
    // Counted by hand, because find() stops at the first match and could not show a duplicate.
    // Each comparison adds 0 or 1.
    qsizetype count = 0;
    for (const RemovalEntry &entry : entries)
        count += entry.id() == tree.path("home/Library/Preferences/ByHost/com.example.app.0A1B.plist");
    EXPECT_EQ(count, 1);
    expectEntries(entries,
        {
            {"home/Library/Preferences/ByHost/com.example.app.0A1B.plist", Category::Preferences, false, true,
                {}},
            {"home/Library/Preferences/ByHost/com.example.app-x.plist", Category::Preferences, true, true,
                {}},
        });
}

// A folder holding files only gets an exact size, here 1 + 2 + 3 = 6. The one with folders inside
// gets 1 + 2 + 3 + 4 = 10 and is marked approximate.
TEST_F(ScanTest, SizesAndIdentities)
{
    tree.file("home/Library/Caches/com.example.app.one", 120);
    tree.file("home/Library/Caches/com.example.app.three/a", 1);
    tree.file("home/Library/Caches/com.example.app.three/b", 2);
    tree.file("home/Library/Caches/com.example.app.three/c", 3);
    tree.file("home/Library/Logs/com.example.app.nested/a", 1);
    tree.file("home/Library/Logs/com.example.app.nested/b", 2);
    tree.file("home/Library/Logs/com.example.app.nested/c", 3);
    tree.folder("home/Library/Logs/com.example.app.nested/empty");
    // The path steps through "empty" and back, so the file lands in "deeper" beside it and "empty"
    // stays empty.
    tree.file("home/Library/Logs/com.example.app.nested/empty/../deeper/d", 4);
    const QList<RemovalEntry> entries = scan();
    const RemovalEntry *one = find(entries, "home/Library/Caches/com.example.app.one");
    const RemovalEntry *three = find(entries, "home/Library/Caches/com.example.app.three");
    const RemovalEntry *nested = find(entries, "home/Library/Logs/com.example.app.nested");
    // Fatal, since all three pointers are dereferenced below.
    ASSERT_TRUE(one && three && nested);
    EXPECT_EQ((FileSize {one->bytes, one->approximate}), (FileSize {120, false}));
    EXPECT_EQ((FileSize {three->bytes, three->approximate}), (FileSize {6, false}));
    EXPECT_EQ((FileSize {nested->bytes, nested->approximate}), (FileSize {10, true}));
    // The identity stored with an entry must equal one read afresh from the same path, because the
    // removal later compares the two to notice a replaced item.
    EXPECT_EQ(one->identity, AppManagement::fileIdentity(one->id()).value());
    // A missing path gives zero bytes marked approximate, so it can be told apart from an empty
    // file, whose zero is exact.
    EXPECT_EQ(AppManagement::fileSize(tree.path("missing")), (FileSize {0, true}));
}

// Entries are ordered by the text of their category and then by name as people expect it: numbers
// by value, so 9 comes before 10, and letters without regard to case, so "a" comes before "B".
TEST_F(ScanTest, SortedByCategoryTextThenFinderOrder)
{
    tree.folder("Applications/Example Tool.app");
    tree.file("home/Library/Caches/com.example.app.10", 1);
    tree.file("home/Library/Caches/com.example.app.9", 1);
    tree.file("home/Library/Caches/COM.EXAMPLE.APP.B", 1);
    tree.file("home/Library/Caches/com.example.app.a", 1);
    tree.file("home/Library/Preferences/com.example.app.plist", 1);
    tree.file("home/Library/LaunchAgents/com.example.app.agent.plist", 1);
    tree.file("home/Library/Application Support/com.example.app", 1);
    tree.file("home/Library/Containers/com.example.app", 1);
    tree.file("home/Library/Saved Application State/com.example.app.savedState", 1);
    tree.file("sys/Library/Caches/com.example.app", 1);
    tree.file("sys/private/var/db/receipts/com.example.app.bom", 1);
    const QList<RemovalEntry> entries = scan();
    QStringList order;
    for (const RemovalEntry &entry : entries)
        order.append(entry.id().mid(tree.root().size() + 1));
    // The remarks give the category texts. They follow the order of their character codes, not a
    // Chinese dictionary order, which would put 安 before 偏.
    const QStringList expected = {
        "home/Library/Preferences/com.example.app.plist", // 偏好设置
        "home/Library/LaunchAgents/com.example.app.agent.plist", // 后台组件
        "sys/private/var/db/receipts/com.example.app.bom", // 安装记录（仅提示）
        "home/Library/Application Support/com.example.app", // 应用支持文件
        "Applications/Example Tool.app", // 应用程序
        "home/Library/Containers/com.example.app", // 沙盒与应用组
        "home/Library/Saved Application State/com.example.app.savedState", // 窗口与恢复状态
        "sys/Library/Caches/com.example.app", // 系统级关联文件
        "home/Library/Caches/com.example.app.9", // 缓存与临时数据
        "home/Library/Caches/com.example.app.10",
        "home/Library/Caches/com.example.app.a",
        "home/Library/Caches/COM.EXAMPLE.APP.B",
    };
    EXPECT_EQ(order, expected);
}

// A scan without results must leave the roots as they were, and one with results must add to them
// without dropping earlier ones.
TEST_F(ScanTest, RootsGrowOnlyWithEntries)
{
    roots = {QStringLiteral("/kept")};
    tree.folder("home/Library/Caches/unrelated");
    EXPECT_TRUE(scan().isEmpty());
    EXPECT_EQ(roots, QSet<QString> {QStringLiteral("/kept")});

    tree.folder("Applications/Example Tool.app");
    tree.file("home/Library/Caches/unrelated/com.example.app.x", 1);
    const QList<RemovalEntry> entries = scan();
    ASSERT_EQ(entries.size(), 2);
    for (const RemovalEntry &entry : entries)
        EXPECT_TRUE(roots.contains(FileUrls::parentPath(entry.id()))) << qPrintable(entry.id());
    // The root kept from before, the Applications folder and the "unrelated" folder make three.
    // Caches itself is not added, as the entry lies one level deeper.
    EXPECT_EQ(roots.size(), 3);
}
