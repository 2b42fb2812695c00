/*
 * Tests AppScanner by building application bundles and desktop entries in temporary folders,
 * scanning them, and comparing the resulting records with what was written. The fixture fixes the
 * roots, the locale and the desktop, and its scan helper calls AppScanner's scan and then
 * watchUnchanged, the order the rescan tests build on. AppScanner is called without an object and
 * remembers earlier scans, so the tests that go through a table of changes give each row its own
 * root folder, and they read this process's inotify descriptors to learn what is being watched.
 * The last group sets up XDG data folders and compares a scan with the output of a separate GLib
 * tool, run anew for each environment.
 */
#include "FixtureFiles.h"
#include "SampleApps.h"
#include "model/AppScanner.h"
#include "platform/FileBirthTime.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using SampleApps::BundleSpec;
using SampleApps::DesktopEntrySpec;

// The path is relative to whatever root the spec is later written under. With no info given the
// dictionary stays empty, so the tests that use this form decide exactly which name keys a bundle
// has, if any.
BundleSpec bundle(const QString &path, const QVariantMap &info = {})
{
    BundleSpec spec;
    spec.path = path;
    spec.info = info;
    spec.icon = SampleApps::IconFormat::None;
    return spec;
}

// The identifier is derived from the name in lower case: "Top" gives "org.example.top". Use this
// form where the displayed name has to be known, and bundle() where the absence or the type of a
// key is what matters.
BundleSpec named(const QString &path, const QString &name)
{
    return bundle(path, SampleApps::standardInfo(name, QStringLiteral("org.example.") + name.toLower()));
}

DesktopEntrySpec entry(const QString &fileName, const QString &name)
{
    DesktopEntrySpec spec;
    spec.fileName = fileName;
    spec.name = name;
    return spec;
}

// Keeps the order and the duplicates of the records, so comparing the result with a literal list
// checks the sorting and catches an application listed twice, not just membership.
QStringList names(const QList<AppRecord> &records)
{
    QStringList result;
    for (const AppRecord &record : records)
        result.append(record.name);
    return result;
}

// The pointer leads into the caller's list, so the list has to be a named variable that outlives
// it; a temporary scan result would leave it dangling. The first of several equal names wins, and
// a missing name gives null, which callers check first where the list's contents are not already
// settled.
const AppRecord *find(const QList<AppRecord> &records, const QString &name)
{
    for (const AppRecord &record : records) {
        if (record.name == name)
            return &record;
    }
    return nullptr;
}

// canonicalFilePath resolves links and "..", and gives an empty string for a path that does not
// exist. Call it while the file is still there, or the comparison is made with an empty id.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A temporary machine: bundle roots and XDG application folders inside one folder, with the
// locale and desktop fixed so that results do not depend on the machine running the tests.
class AppScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // through a temporary folder that was never created.
        ASSERT_TRUE(m_dir.isValid());
        // LC_ALL and LC_MESSAGES are removed rather than set because either would take precedence
        // over LANG. LANGUAGE is the list gettext-style lookups consult first. GNOME as the
        // desktop decides which OnlyShowIn and NotShowIn entries count as shown.
        m_environment.set("LANGUAGE", QByteArray("en"))
            .set("LC_ALL", std::nullopt)
            .set("LC_MESSAGES", std::nullopt)
            .set("LANG", QByteArray("C.UTF-8"))
            .set("XDG_CURRENT_DESKTOP", QByteArray("GNOME"))
            .setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The order of the roots matters: an application reachable from several of them is
        // recorded as the first one finds it. Nothing is created here, so in most tests some of
        // these folders are missing, and a scan has to cope with that.
        m_roots.bundleFolders
            = {path("Applications"), path("System/Applications"), path("home/Applications")};
        m_roots.desktopEntryFolders
            = {path("home/.local/share/applications"), path("usr/share/applications")};
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Gives back the path of the written bundle, which tests use as a link target and as the
    // prefix for paths inside it. The check is EXPECT and not ASSERT because a fatal assertion can
    // only stand in a function returning void; on failure the test goes on with an empty path.
    QString write(const QString &root, const BundleSpec &spec)
    {
        const QString written = SampleApps::writeBundle(path(root), spec);
        EXPECT_FALSE(written.isEmpty()) << qPrintable(spec.path);
        return written;
    }

    QString write(const QString &folder, const DesktopEntrySpec &spec)
    {
        const QString written = SampleApps::writeDesktopEntry(path(folder), spec);
        EXPECT_FALSE(written.isEmpty()) << qPrintable(spec.fileName);
        return written;
    }

    // The two arguments are treated differently: the target is stored exactly as given, while the
    // link's own place is relative to the temporary folder. The target need not exist, which is
    // how dangling links are made. Creating a link fails where something already has that name, so
    // replacing one means removing it first. A failed assertion leaves this helper, not the
    // calling test.
    void link(const QString &target, const QString &linkRelative)
    {
        QDir().mkpath(QFileInfo(path(linkRelative)).absolutePath());
        ASSERT_TRUE(QFile::link(target, path(linkRelative))) << qPrintable(linkRelative);
    }

    // A scan as the program makes it: the watches follow.
    QList<AppRecord> scan(const QStringList &custom = {}) const
    {
        // The list is taken before the watches are set up and returned unchanged. Tests that need
        // something to happen between the two steps call AppScanner::scan and
        // AppScanner::watchUnchanged themselves.
        QList<AppRecord> found = AppScanner::scan(m_roots, custom);
        AppScanner::watchUnchanged();
        return found;
    }

    QTemporaryDir m_dir;
    ScopedEnvironment m_environment;
    AppScanner::Roots m_roots;
};

// Each bundle that must be left out carries a name of its own, so a failure shows at once which
// rule let it through. The comparison is with the whole list, so it also proves that nothing else
// was found.
TEST_F(AppScannerTest, WalksOrdinaryFoldersButNoPackagesHiddenEntriesOrLinkedFolders)
{
    write("Applications", named("Top.app", "Top"));
    write("Applications", named("Vendor/Suite/Deep/Nested.app", "Nested"));
    write("Applications", named("Top.app/Contents/Helpers/InsideBundle.app", "InsideBundle"));
    write("Applications", named("Tools.framework/Versions/InsideFramework.app", "InsideFramework"));
    // The upper-case extension shows that packages are recognized without regard to case, just as
    // "Upper.APP" and "Mixed.aPp" below must still count as bundles.
    write("Applications", named("Plugins.BUNDLE/InsidePackage.app", "InsidePackage"));
    write("Applications", named(".hidden/InHiddenFolder.app", "InHiddenFolder"));
    write("Applications", named(".HiddenBundle.app", "HiddenBundle"));
    write("Applications", named("Upper.APP", "Upper"));
    write("Applications", named("Mixed.aPp", "Mixed"));
    // "elsewhere" lies outside the roots, so this bundle could only turn up if the walk followed
    // the linked folder. A link to a bundle itself is another matter: that one is followed, as the
    // next test shows.
    write("elsewhere", named("Behind/LinkedFolderApp.app", "LinkedFolderApp"));
    link(path("elsewhere/Behind"), "Applications/LinkedFolder");
    // Not bundles: a plain file named like one, a link that leads nowhere, a folder whose
    // name only contains "app".
    QFile file(path("Applications/Plain.app"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    link(path("missing/Gone.app"), "Applications/Dangling.app");
    write("Applications", named("Apps.application/Notapp.appx", "Notapp"));

    EXPECT_EQ(names(scan()), (QStringList {"Mixed", "Nested", "Top", "Upper"}));
}

TEST_F(AppScannerTest, LinkedBundleIsFoundOnceUnderItsResolvedPath)
{
    // The bundle has no name keys, so its name comes from a file name and reveals which path found
    // it. It can be reached four ways: by two links in the first root, as itself in the second,
    // and again through the custom folder. One record must come out, with the id of the real
    // folder.
    const QString real = write("System/Applications", bundle("Real.app"));
    link(real, "Applications/Linked.app");
    link(real, "Applications/Again.app");

    const QList<AppRecord> records = scan({path("System/Applications")});

    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].id, canonical(real));
    // Found first through the links in the earlier root, enumerated in name order: the first
    // link's own name names it.
    EXPECT_EQ(records[0].name, "Again");
}

TEST_F(AppScannerTest, AnApplicationReachedThroughALinkIsListedUnderTheLinkItsIdFollowsTheTarget)
{
    // Flatpak's layout: the exported entry leads through "current" and "active" into the
    // deployment, which every update of the application replaces by another.
    const QString app = QStringLiteral("home/.local/share/flatpak/app/org.foo.App");
    const QString inDeployment = QStringLiteral("/export/share/applications");
    const QString exports = QStringLiteral("home/.local/share/flatpak/exports/share/applications");
    const QString deployed
        = write(app + "/x86_64/stable/5f1a" + inDeployment, entry("org.foo.App.desktop", "Foo"));
    // The chain resolves in steps: the exported file points into "current/active", "current" leads
    // to "x86_64/stable", and "active" there leads to "5f1a". The id is the end of that chain,
    // while listedPath keeps the exported name at its beginning, which stays the same across
    // updates.
    link(path(app + "/x86_64/stable"), app + "/current");
    link(path(app + "/x86_64/stable/5f1a"), app + "/x86_64/stable/active");
    link(path(app + "/current/active" + inDeployment + "/org.foo.App.desktop"),
        exports + "/org.foo.App.desktop");
    // Inserted between the user's folder and the system's, so the exported entry is found before
    // anything in usr/share/applications.
    m_roots.desktopEntryFolders.insert(1, path(exports));
    const QString plain = write("usr/share/applications", entry("org.example.Plain.desktop", "Plain"));
    link(write("System/Applications", named("Real.app", "Real")), "Applications/Linked.app");

    QList<AppRecord> records = scan();
    ASSERT_EQ(names(records), (QStringList {"Foo", "Plain", "Real"}));
    EXPECT_EQ(records[0].id, canonical(deployed));
    EXPECT_EQ(records[0].listedPath, path(exports + "/org.foo.App.desktop"));
    EXPECT_EQ(records[1].id, canonical(plain));
    EXPECT_EQ(records[1].listedPath, QString()) << "found as itself";
    EXPECT_EQ(records[2].listedPath, path("Applications/Linked.app"));

    // The update: a new deployment becomes the active one.
    const QString updated
        = write(app + "/x86_64/stable/7c2b" + inDeployment, entry("org.foo.App.desktop", "Foo"));
    // Removing the link leaves the folder it points to alone. The old deployment therefore stays
    // on disk with its entry intact, and the new target of "active" is the one sign that the
    // application has changed. A scan that trusted the earlier file would keep reporting the old
    // id.
    ASSERT_TRUE(QFile::remove(path(app + "/x86_64/stable/active")));
    link(path(app + "/x86_64/stable/7c2b"), app + "/x86_64/stable/active");
    records = scan();
    ASSERT_EQ(names(records), (QStringList {"Foo", "Plain", "Real"}));
    EXPECT_EQ(records[0].id, canonical(updated));
    EXPECT_EQ(records[0].listedPath, path(exports + "/org.foo.App.desktop"));
}

TEST_F(AppScannerTest, IdIsTheResolvedPathWhenTheRootItselfIsALink)
{
    const QString real = write("real-apps", named("Mail.app", "Mail"));
    // The name must be free before the link can take it. Removing a folder that does not exist
    // counts as success, so the line works whether or not the root is there.
    QDir(path("Applications")).removeRecursively();
    link(path("real-apps"), "Applications");

    const QList<AppRecord> records = scan();

    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].id, canonical(real));
    EXPECT_EQ(records[0].url().toLocalFile(), canonical(real));
}

TEST_F(AppScannerTest, RepeatedOrNestedCustomFoldersAddNoSecondRecord)
{
    write("Applications", named("Vendor/One.app", "One"));
    write("home/Applications", named("Two.app", "Two"));

    // The custom folders name the standard root itself, a folder below it, and the same root
    // spelled with "..". One.app is met by way of all of them and must still give a single record,
    // so repeats have to be recognized by resolved path and not by the text of the folder.
    const QList<AppRecord> records
        = scan({path("Applications"), path("Applications/Vendor"), path("Applications/../Applications")});

    EXPECT_EQ(names(records), (QStringList {"One", "Two"}));
}

TEST_F(AppScannerTest, MissingRootsAndRelativeCustomFoldersContributeNothing)
{
    QDir(path("home/Applications")).removeRecursively();
    write("work", named("relative/Here.app", "Here"));
    write("work", named("Absolute.app", "Absolute"));
    // The working folder belongs to the whole process, so it is remembered here and put back
    // directly after the scan, before any check is made. Later tests, and the removal of the
    // temporary folder, then do not run from inside it.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("work")));

    // Both relative spellings name a folder that does exist from the current working folder, so it
    // is their being relative that rules them out. The empty and the missing path add nothing
    // either. Here.app is still expected because the walk of the absolute "work" folder reaches it
    // in "relative".
    const QList<AppRecord> records = scan(
        {QStringLiteral("relative"), QStringLiteral("./relative"), QString(), path("nowhere"), path("work")});
    QDir::setCurrent(previous);

    // "relative" resolves against whatever folder the launcher was started from: ignored.
    EXPECT_EQ(names(records), (QStringList {"Absolute", "Here"}));
    // The slash at the end of the prefix keeps a sibling whose name merely begins with "work" from
    // passing, and an id left relative fails the check as well.
    for (const AppRecord &record : records)
        EXPECT_TRUE(record.id.startsWith(canonical(path("work")) + u'/')) << qPrintable(record.id);
}

TEST_F(AppScannerTest, NamesFollowDisplayNameThenBundleNameThenFileName)
{
    const QString displayName = QStringLiteral("CFBundleDisplayName");
    const QString bundleName = QStringLiteral("CFBundleName");
    // A value of the wrong type is passed over, but an empty string is taken as the answer and
    // hides the bundle. So A3, with 42 as display name, goes on to "Numbered", while A4, with an
    // empty display name, is left out although its bundle name is "Hidden".
    const struct
    {
        const char *name;
        BundleSpec spec;
        const char *expected; // nullptr: left out
    } rows[] = {
        {"display name first", bundle("A1.app", {{displayName, "Display"}, {bundleName, "Bundle"}}),
            "Display"},
        {"bundle name next", bundle("A2.app", {{bundleName, "Bundle Only"}}), "Bundle Only"},
        {"numeric display name falls through",
            bundle("A3.app", {{displayName, qint64(42)}, {bundleName, "Numbered"}}), "Numbered"},
        {"boolean display name and numeric bundle name",
            bundle("Fallback.app", {{displayName, true}, {bundleName, 7.5}}), "Fallback"},
        {"no keys", bundle("Plain Name.app", {{"CFBundleIdentifier", "org.example.plain"}}), "Plain Name"},
        {"only the last extension goes", bundle("Dotted.Name.app"), "Dotted.Name"},
        {"empty display name does not fall through",
            bundle("A4.app", {{displayName, ""}, {bundleName, "Hidden"}}), nullptr},
        {"empty bundle name does not fall through", bundle("A5.app", {{bundleName, ""}}), nullptr},
        {"nameless file name", bundle(".app"), nullptr},
    };
    for (const auto &row : rows)
        write("Applications", row.spec);
    // The bundles from here on lack a usable dictionary, apart from the binary one: the list is
    // missing, cut off, an array at its root, or too long. They must still be listed, under their
    // file names, because a bad list does not make the application disappear.
    BundleSpec missing = bundle("No Plist.app");
    missing.withoutInfoPlist = true;
    write("Applications", missing);
    BundleSpec broken = bundle("Broken Plist.app");
    broken.rawInfoPlist = QByteArray("<?xml version=\"1.0\"?><plist><dict><key>CFBundleName</key>");
    write("Applications", broken);
    BundleSpec array = bundle("Array Plist.app");
    // Serializing an empty dictionary and swapping its element gives a well-formed property list
    // whose root has the wrong type, which is a different case from the broken XML above.
    array.rawInfoPlist
        = PropertyList::serialize({}, PropertyList::Format::Xml).replace("<dict/>", "<array/>");
    write("Applications", array);
    BundleSpec binary = bundle("Binary.app", {{displayName, "二进制"}});
    binary.format = PropertyList::Format::Binary;
    write("Applications", binary);
    BundleSpec oversized = bundle("Oversized.app");
    // Ten bytes beyond the parser's default limit. The content is nothing but spaces, so no name
    // could come from it in any case, and the bundle must appear as "Oversized".
    oversized.rawInfoPlist = QByteArray(PropertyList::kDefaultMaxBytes + 10, ' ');
    write("Applications", oversized);

    const QList<AppRecord> records = scan();

    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Rows are matched by id and not by name, since some of them must have no record at all
        // and a wrong name should be reported as such. The ASSERT below has to come before the
        // iterator is dereferenced.
        const QString id = canonical(path("Applications/") + row.spec.path);
        const auto it
            = std::find_if(records.begin(), records.end(), [&](const AppRecord &r) { return r.id == id; });
        if (!row.expected) {
            EXPECT_EQ(it, records.end());
        } else {
            ASSERT_NE(it, records.end());
            EXPECT_EQ(it->name, QString::fromUtf8(row.expected));
        }
    }
    for (const char *name : {"No Plist", "Broken Plist", "Array Plist", "二进制", "Oversized"})
        EXPECT_NE(find(records, QString::fromUtf8(name)), nullptr) << name;
}

TEST_F(AppScannerTest, LocalizedInformationIsLaidOverTheBundlesOwn)
{
    // LANGUAGE keeps the "en" from SetUp and only the locale changes, yet the zh-Hans strings are
    // expected to win over the English ones that the calculator also carries.
    m_environment.setLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    BundleSpec localized = named("Calculator.app", "Calculator");
    localized.localizedInfo.insert("en", {{"CFBundleDisplayName", "Calculator (English)"}});
    localized.localizedInfo.insert("zh-Hans", {{"CFBundleDisplayName", "计算器"}});
    write("Applications", localized);
    // A localized bundle name does not beat the bundle's own display name: the display name
    // is looked for first, in the merged dictionary.
    BundleSpec both = bundle("Both.app", {{"CFBundleDisplayName", "Own Display"}});
    both.localizedInfo.insert("zh_CN", {{"CFBundleName", "本地名"}});
    write("Applications", both);
    // Only the development region's strings exist.
    BundleSpec region
        = bundle("Region.app", {{"CFBundleName", "Region"}, {"CFBundleDevelopmentRegion", "de"}});
    // Neither "de" nor "fr" suits the Chinese locale. "Regionsname" must come from the region
    // named in the bundle's own list; the French strings are there to show that the choice is not
    // simply whichever localization exists.
    region.localizedInfo.insert("de", {{"CFBundleName", "Regionsname"}});
    region.localizedInfo.insert("fr", {{"CFBundleName", "Nom"}});
    write("Applications", region);
    // Text strings in UTF-16, as bundles often ship them.
    const QString text = write("Applications", bundle("Text.app", {{"CFBundleName", "Text"}}));
    QDir().mkpath(text + "/Contents/Resources/zh-Hans.lproj");
    QFile strings(text + "/Contents/Resources/zh-Hans.lproj/InfoPlist.strings");
    ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
    const QString content = QStringLiteral("/* 本地化 */\nCFBundleDisplayName = \"文本\";\n");
    // These two bytes are the byte order mark for little-endian UTF-16. utf16() hands out the
    // units in the machine's own order, so mark and text agree on a little-endian machine. Each
    // unit takes two bytes, hence the doubled size in the next write.
    strings.write("\xff\xfe");
    strings.write(reinterpret_cast<const char *>(content.utf16()), content.size() * 2);
    strings.close();

    const QStringList found = names(scan());

    // Membership is checked one name at a time because the list is sorted by Chinese rules here,
    // and that order is the subject of another test.
    EXPECT_TRUE(found.contains("计算器")) << qPrintable(found.join(", "));
    EXPECT_TRUE(found.contains("Own Display"));
    EXPECT_TRUE(found.contains("Regionsname"));
    EXPECT_TRUE(found.contains("文本"));
}

// The names of the files opened under the watched folders since the last call.
class OpenWatch
{
public:
    // A watch on a folder reports the opening of its direct children by name, but nothing deeper,
    // so each folder of interest has to be passed in. Non-blocking mode makes the read in opened()
    // fail once the queue is empty instead of waiting, and that is what ends its loop.
    explicit OpenWatch(const QStringList &folders)
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
        for (const QString &folder : folders)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { close(m_fd); }

    QStringList opened()
    {
        QStringList names;
        // One read can deliver several events of different lengths, so the buffer is aligned for
        // the event header and far larger than a single event with the longest file name; read
        // refuses a buffer too small for the next event.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t length; (length = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // An event about the watched folder itself has no name and a length of zero, and
                // is skipped. Where there is a name, len counts its padding of zero bytes too, so
                // adding it to the header size lands on the next event.
                if (event->len > 0)
                    names.append(QString::fromUtf8(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

TEST_F(AppScannerTest, ARescanReadsOnlyTheApplicationsWhoseFilesChanged)
{
    const QString kept = write("Applications", named("Kept.app", "Kept"));
    const QString renamed = write("Applications", named("Renamed.app", "Before"));
    write("usr/share/applications", entry("files.desktop", "Files"));
    ASSERT_EQ(names(scan()), QStringList({"Before", "Files", "Kept"}));

    // Created after the first scan, so the openings made by that scan are not recorded. It covers
    // the Contents folders, where the lists are, and the folder that holds the entry.
    OpenWatch watch({kept + "/Contents", renamed + "/Contents", path("usr/share/applications")});
    EXPECT_EQ(names(scan()), QStringList({"Before", "Files", "Kept"}));
    // Filtering by a dot keeps names such as "Info.plist" or "files.desktop" and drops subfolders
    // such as "Resources". Looking into a folder is allowed here; opening an application's file is
    // not.
    EXPECT_EQ(watch.opened().filter(QStringLiteral(".")), QStringList());

    // A new Info.plist, a strings file added to a bundle, an entry written anew: each is read.
    write("Applications", named("Renamed.app", "After"));
    QDir().mkpath(kept + "/Contents/Resources/en.lproj");
    QFile strings(kept + "/Contents/Resources/en.lproj/InfoPlist.strings");
    ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
    strings.write("CFBundleDisplayName = \"Kept in English\";\n");
    strings.close();
    write("usr/share/applications", entry("files.desktop", "Dateien"));
    EXPECT_EQ(names(scan()), QStringList({"After", "Dateien", "Kept in English"}));

    // A bundle whose list went away is still found under its file name, at once.
    ASSERT_TRUE(QFile::remove(renamed + "/Contents/Info.plist"));
    EXPECT_EQ(names(scan()), QStringList({"Dateien", "Kept in English", "Renamed"}));
}

// The inodes of the folders this process watches for changes, from its inotify descriptors.
QSet<quint64> watchedInodes()
{
    QSet<quint64> inodes;
    // The descriptors show up as links whose targets are not real paths. QDir counts such broken
    // links as system files, so without QDir::System they would be missing from the listing.
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        // readlink does not terminate what it writes. The zeroed array and the size reduced by one
        // make sure the comparison below reads a proper string even when the target is cut off.
        char target[64] = {};
        const ssize_t length
            = readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target, sizeof target - 1);
        if (length <= 0 || qstrcmp(target, "anon_inode:inotify") != 0)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            // A line looks like "inotify wd:1 ino:2f sdev:…". The number starts five characters
            // after the space before "ino:" and runs to the next space; it is hexadecimal without
            // a prefix, so "2f" becomes 47.
            const qsizetype at = line.indexOf(" ino:");
            if (!line.startsWith("inotify wd:") || at < 0)
                continue;
            const QByteArray inode = line.mid(at + 5, line.indexOf(' ', at + 5) - at - 5);
            inodes.insert(inode.toULongLong(nullptr, 16));
        }
    }
    return inodes;
}

// lstat does not follow a link at the end of the path. When Contents is itself a link this gives
// the link's own inode, not that of the folder behind it. A path that cannot be read gives zero.
quint64 inodeOf(const QString &path)
{
    struct stat info = {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// Between scans, a bundle reached as itself is known unchanged from the kernel's word on its
// folders, without a stat of its files; whatever way its files change, the next scan reads
// it again. Bundles whose files can change without a word to those folders (through a second
// link, behind a linked file or folder) are stamped at every scan instead.
TEST_F(AppScannerTest, ARescanSeesEveryWayABundlesFilesChange)
{
    const QString scratch = path("scratch");
    // Writes a bundle of the given name into the scratch folder and returns the bytes of its list.
    // The bundle stays behind as "After.app", which the rows that swap in a whole folder depend
    // on.
    const auto listOf = [&](const QString &name) {
        return readFixtureFile(write("scratch", named(name + ".app", name)) + "/Contents/Info.plist");
    };
    const QByteArray after = listOf("After");
    // The system call replaces an existing file in one step, where QFile::rename would refuse. It
    // does not replace a folder that has content, so rows that swap folders first move the old one
    // out of the way.
    const auto rename = [](const QString &from, const QString &to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    const auto strings = [](const QString &name) -> QByteArray {
        return QByteArray("CFBundleDisplayName = \"") + name.toUtf8() + "\";\n";
    };
    // An empty prepare means that the plain bundle will do. The watched flag tells whether the
    // bundle's Contents folder should be among the inotify watches before the change; the new name
    // must be found whichever it is.
    struct Row
    {
        const char *change;
        std::function<void(const QString &app)> prepare; // before the first scan
        std::function<void(const QString &app)> apply;
        bool watched;
    };
    const QList<Row> rows {
        {"the list rewritten in place", {},
            [&](const QString &app) { ASSERT_TRUE(writeFixtureFile(app + "/Contents/Info.plist", after)); },
            true},
        {"the list replaced by a rename", {},
            [&](const QString &app) {
                ASSERT_TRUE(writeFixtureFile(scratch + "/new.plist", after));
                rename(scratch + "/new.plist", app + "/Contents/Info.plist");
            },
            true},
        {"a strings file added to a localization",
            [](const QString &app) { ASSERT_TRUE(QDir().mkpath(app + "/Contents/Resources/en.lproj")); },
            [&](const QString &app) {
                ASSERT_TRUE(writeFixtureFile(
                    app + "/Contents/Resources/en.lproj/InfoPlist.strings", strings("After")));
            },
            true},
        {"a strings file rewritten in place",
            [&](const QString &app) {
                ASSERT_TRUE(writeFixtureFile(
                    app + "/Contents/Resources/en.lproj/InfoPlist.strings", strings("Before")));
            },
            [&](const QString &app) {
                ASSERT_TRUE(writeFixtureFile(
                    app + "/Contents/Resources/en.lproj/InfoPlist.strings", strings("After")));
            },
            true},
        {"the bundle replaced while the old one lives on elsewhere", {},
            [&](const QString &app) {
                // A watch belongs to the inode and not to the path, so watches on the old folders
                // follow them into the scratch folder, where nothing more happens to them. The
                // change has to be noticed from the move itself; waiting for an event on the files
                // would leave the old name standing.
                rename(app, scratch + "/Old.app");
                rename(scratch + "/After.app", app);
            },
            true},
        {"its contents replaced while the old ones live on elsewhere", {},
            [&](const QString &app) {
                rename(app + "/Contents", scratch + "/Contents.old");
                rename(scratch + "/After.app/Contents", app + "/Contents");
            },
            true},
        {"the list edited through a second link",
            [&](const QString &app) {
                // With a hard link the same file has two names, and a write through the second is
                // reported to the folder holding that name, not to Contents. That is why this row
                // expects no watch and relies on the file's stamp.
                ASSERT_EQ(::link(QFile::encodeName(app + "/Contents/Info.plist").constData(),
                              QFile::encodeName(scratch + "/second").constData()),
                    0);
            },
            [&](const QString &) { ASSERT_TRUE(writeFixtureFile(scratch + "/second", after)); }, false},
        {"the list a link to a file edited elsewhere",
            [&](const QString &app) {
                rename(app + "/Contents/Info.plist", scratch + "/real.plist");
                ASSERT_TRUE(QFile::link(scratch + "/real.plist", app + "/Contents/Info.plist"));
            },
            [&](const QString &) { ASSERT_TRUE(writeFixtureFile(scratch + "/real.plist", after)); }, false},
        {"its contents a link pointed elsewhere",
            [&](const QString &app) {
                // Contents becomes a link to a folder outside the bundle. The change later points
                // the link at another folder without touching a file in either, so the stamp has
                // to reflect where the path leads now.
                rename(app + "/Contents", scratch + "/Contents.real");
                ASSERT_TRUE(QFile::link(scratch + "/Contents.real", app + "/Contents"));
            },
            [&](const QString &app) {
                ASSERT_TRUE(QFile::remove(app + "/Contents"));
                ASSERT_TRUE(QFile::link(scratch + "/After.app/Contents", app + "/Contents"));
            },
            false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(QDir(scratch).removeRecursively());
        // The scratch folder was just emptied, so After.app is written again for the rows that
        // move it or part of it away. The bytes kept in "after" do not depend on it.
        listOf("After");
        // Each row gets a folder named after its description, for example
        // "the-list-rewritten-in-place". What the scanner remembers from the row before is about
        // other paths and cannot answer for this one.
        const QString root = QString::fromLatin1(row.change).replace(u' ', u'-');
        m_roots.bundleFolders = {path(root)};
        const QString app = write(root, named("App.app", "Before"));
        if (row.prepare)
            row.prepare(app);
        // The scan that reads a bundle sets up no watch, nor does the next one that finds it
        // unchanged: its watches follow that scan, which waits for none of them.
        ASSERT_EQ(names(scan()), QStringList {"Before"});
        EXPECT_FALSE(watchedInodes().contains(inodeOf(app + "/Contents")));
        ASSERT_EQ(names(AppScanner::scan(m_roots, {})), QStringList {"Before"});
        EXPECT_FALSE(watchedInodes().contains(inodeOf(app + "/Contents")));
        AppScanner::watchUnchanged();
        const QSet<quint64> watched = watchedInodes();
        // No watch at all, where one is expected, points to the file system and not to the
        // scanner, so the test is skipped. Rows that expect no watch go on, since stamps must work
        // there too.
        if (watched.isEmpty() && row.watched)
            GTEST_SKIP() << "the temporary folder is on a file system that is not watched";
        EXPECT_EQ(watched.contains(inodeOf(app + "/Contents")), row.watched);

        row.apply(app);

        // The first scan has to notice the change. The second shows that the new name was also
        // remembered and that no older answer comes back once the bundle counts as unchanged
        // again.
        EXPECT_EQ(names(scan()), QStringList {"After"});
        EXPECT_EQ(names(scan()), QStringList {"After"});
    }
}

// The watches begin after the scan that found a bundle unchanged, with a look at its files: a
// change made in between shows there, the next scan reads the bundle again, and the one after
// it sets up the watches.
TEST_F(AppScannerTest, AChangeJustBeforeTheWatchesBeginIsReadAtOnce)
{
    const QString scratch = path("scratch");
    const auto rename = [](const QString &from, const QString &to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    struct Row
    {
        const char *change;
        std::function<void(const QString &app)> apply;
    };
    // The scratch bundle is written as part of the change itself, so it also creates the scratch
    // folder that was removed at the start of the row. In the last row it is moved to New.app
    // before the old bundle is moved out, because the place has to be free before the new one can
    // take it.
    const QList<Row> rows {
        {"the list rewritten in place",
            [&](const QString &app) {
                ASSERT_TRUE(writeFixtureFile(app + "/Contents/Info.plist",
                    readFixtureFile(write("scratch", named("After.app", "After")) + "/Contents/Info.plist")));
            }},
        {"a localization added",
            [&](const QString &app) {
                ASSERT_TRUE(writeFixtureFile(app + "/Contents/Resources/en.lproj/InfoPlist.strings",
                    "CFBundleDisplayName = \"After\";\n"));
            }},
        {"the bundle replaced",
            [&](const QString &app) {
                rename(write("scratch", named("After.app", "After")), scratch + "/New.app");
                rename(app, scratch + "/Old.app");
                rename(scratch + "/New.app", app);
            }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(QDir(scratch).removeRecursively());
        const QString root = QString::fromLatin1(row.change).replace(u' ', u'-');
        m_roots.bundleFolders = {path(root)};
        const QString app = write(root, named("App.app", "Before"));
        ASSERT_EQ(names(scan()), QStringList {"Before"});
        // Called directly and not through the fixture's helper, which would set up the watches at
        // once and close the gap being tested. At this point the bundle has been found unchanged
        // but nothing watches it yet.
        ASSERT_EQ(names(AppScanner::scan(m_roots, {})), QStringList {"Before"});

        row.apply(app);
        AppScanner::watchUnchanged();

        // The two scans do different work: the first reads the changed bundle, the second finds it
        // unchanged and only then lets the watches begin, which is what the check below looks for.
        // Without watches on this file system the names still have to be right.
        EXPECT_EQ(names(scan()), QStringList {"After"});
        EXPECT_EQ(names(scan()), QStringList {"After"});
        const QSet<quint64> watched = watchedInodes();
        if (!watched.isEmpty()) {
            EXPECT_TRUE(watched.contains(inodeOf(app + "/Contents")));
        }
    }
}

// Desktop entries are known unchanged from their folder's watch in the same way, one watch
// serving every entry of the folder (here the other entry beside the one that changes).
TEST_F(AppScannerTest, ARescanSeesEveryWayADesktopEntryChanges)
{
    const QString scratch = path("scratch");
    const auto rename = [](const QString &from, const QString &to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    // Writes the changed entry under the same file name in a separate folder and returns its
    // bytes, so writing them over the original changes the content and nothing else about the
    // path.
    const auto changed
        = [this] { return readFixtureFile(write("scratch/new", entry("app.desktop", "After"))); };
    // Each step gets the applications folder, relative to the test's folder.
    struct Row
    {
        const char *change;
        std::function<void(const QString &folder)> prepare; // before the first scan
        std::function<void(const QString &folder)> apply;
    };
    const QList<Row> rows {
        {"rewritten in place", {},
            [&](const QString &folder) {
                ASSERT_TRUE(writeFixtureFile(path(folder + "/app.desktop"), changed()));
            }},
        {"replaced by a rename", {},
            [&](const QString &folder) {
                rename(write("scratch/new", entry("app.desktop", "After")), path(folder + "/app.desktop"));
            }},
        {"its folder's parent replaced while the old one lives on", {},
            [&](const QString &folder) {
                // Moves the whole "share" folder away, so the watched applications folder lives on
                // under another path with its content unchanged. Both entries are then written
                // again in a new folder, because the unchanged one went away with the old.
                rename(QFileInfo(path(folder)).absolutePath(), scratch + "/share.old");
                write(folder, entry("app.desktop", "After"));
                write(folder, entry("other.desktop", "Other"));
            }},
        {"edited through a second link",
            [&](const QString &folder) {
                ASSERT_EQ(::link(QFile::encodeName(path(folder + "/app.desktop")).constData(),
                              QFile::encodeName(scratch + "/second").constData()),
                    0);
            },
            [&](const QString &) { ASSERT_TRUE(writeFixtureFile(scratch + "/second", changed())); }},
        {"a link to a file edited elsewhere",
            [&](const QString &folder) {
                rename(path(folder + "/app.desktop"), scratch + "/real.desktop");
                ASSERT_TRUE(QFile::link(scratch + "/real.desktop", path(folder + "/app.desktop")));
            },
            [&](const QString &) { ASSERT_TRUE(writeFixtureFile(scratch + "/real.desktop", changed())); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(QDir(scratch).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(scratch));
        // The two levels below the row's own folder are what allow a row to replace the parent of
        // the applications folder and not just the folder itself.
        const QString folder = QString::fromLatin1(row.change).replace(u' ', u'-') + "/share/applications";
        m_roots.bundleFolders = {};
        m_roots.desktopEntryFolders = {path(folder)};
        write(folder, entry("app.desktop", "Before"));
        write(folder, entry("other.desktop", "Other"));
        if (row.prepare)
            row.prepare(folder);
        // The first scan reads the entries, the second finds them unchanged and is followed by the
        // watches, and the third runs with the watches already in place.
        for (int scans = 0; scans < 3; ++scans)
            ASSERT_EQ(names(scan()), (QStringList {"Before", "Other"}));
        const QSet<quint64> watched = watchedInodes();
        if (watched.isEmpty())
            GTEST_SKIP() << "the temporary folder is on a file system that is not watched";
        // Holds for the linked rows as well: other.desktop is an ordinary file in the same folder,
        // so the folder is watched on its account even where app.desktop has to be checked in
        // another way.
        EXPECT_TRUE(watched.contains(inodeOf(path(folder))));

        row.apply(folder);

        EXPECT_EQ(names(scan()), (QStringList {"After", "Other"}));
        EXPECT_EQ(names(scan()), (QStringList {"After", "Other"}));
    }
}

// A bundle that does not show may be reached twice in one scan (here a custom folder repeats a
// standard root): it is one application, so a rescan that reaches it twice and finds one bundle
// fewer still sees the removal.
TEST_F(AppScannerTest, ARescanSeesARemovalBesideAHiddenBundleReachedTwice)
{
    // The empty display name keeps this bundle out of the list, though the walk still meets it.
    // The first scan finds three bundles: Quiet, Gone and Kept. If the next one counted Quiet
    // twice, it would again arrive at three and could take the old list, Gone included, for
    // current.
    write("Applications", bundle("Quiet.app", {{"CFBundleDisplayName", ""}}));
    const QString gone = write("Applications", named("Gone.app", "Gone"));
    write("Applications", named("Kept.app", "Kept"));
    const QStringList custom {path("Applications")};
    ASSERT_EQ(names(scan(custom)), (QStringList {"Gone", "Kept"}));

    ASSERT_TRUE(QDir(gone).removeRecursively());

    EXPECT_EQ(names(scan(custom)), (QStringList {"Kept"}));
}

// A rescan that finds every application as it was hands back the last scan's list itself, not
// sorted again; any change, or a new locale to sort in, gives a freshly sorted list.
TEST_F(AppScannerTest, ARescanSortsAgainOnlyWhenWhatItFoundOrTheLocaleChanged)
{
    struct Row
    {
        const char *change;
        std::function<void(const QString &root)> apply;
        // Empty also means that the second scan must hand back the very same list, not an equal
        // copy; any other value means a new list with these names in this order.
        QStringList expected; // empty: the first scan's names
    };
    const QList<Row> rows {
        {"nothing", [](const QString &) {}, {}},
        {"a bundle added", [this](const QString &root) { write(root, named("Delta.app", "Delta")); },
            {"Beta", "Delta", "QQ音乐", "微信", "阿里旺旺"}},
        {"a bundle removed",
            [this](const QString &root) { ASSERT_TRUE(QDir(path(root + "/Beta.app")).removeRecursively()); },
            {"QQ音乐", "微信", "阿里旺旺"}},
        {"a name changed", [this](const QString &root) { write(root, named("Beta.app", "Zulu")); },
            {"QQ音乐", "Zulu", "微信", "阿里旺旺"}},
        {"the locale changed",
            [this](const QString &) { m_environment.setLocale(QLocale(QLocale::Chinese, QLocale::China)); },
            {"阿里旺旺", "微信", "Beta", "QQ音乐"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        const QString root = QString::fromLatin1(row.change).replace(u' ', u'-');
        m_roots.bundleFolders = {path(root)};
        // The last row switches to Chinese, so the locale is set at the start of each row to keep
        // the rows independent of their order.
        m_environment.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const QString name : {"微信", "Beta", "阿里旺旺", "QQ音乐"})
            write(root, named(name + ".app", name));
        const QList<AppRecord> first = scan();
        ASSERT_EQ(names(first), (QStringList {"Beta", "QQ音乐", "微信", "阿里旺旺"}));

        row.apply(root);
        const QList<AppRecord> again = scan();

        EXPECT_EQ(names(again), row.expected.isEmpty() ? names(first) : row.expected);
        // isSharedWith compares the underlying storage, so two equal lists built separately do not
        // pass. "first" is kept unmodified for the whole row, since changing it would detach it
        // and break the comparison.
        EXPECT_EQ(again.isSharedWith(first), row.expected.isEmpty());
    }
}

// Once the folders a scan lists are watched and every application found is watched or
// stamped, a rescan that the kernel tells of no change lists no folder and gives the last
// answer; any change it is told of, or cannot be told of, makes it walk.
TEST_F(AppScannerTest, ARescanWalksOnlyWhenAWatchSawAChangeOrCannotSeeOne)
{
    const QString scratch = path("scratch");
    struct Row
    {
        const char *change;
        std::function<void(const QString &root)> prepare; // before the first scan
        std::function<void(const QString &root)> apply;
        QStringList expected; // empty: no walk, the names of the scans before
    };
    // Takes the list of a freshly written bundle and writes it over the one in place, so that the
    // bundle folder itself and its other files stay as they were. The first argument is an
    // absolute path.
    const auto rewriteName = [this](const QString &app, const QString &name) {
        ASSERT_TRUE(writeFixtureFile(app + "/Contents/Info.plist",
            readFixtureFile(write("scratch", named("Other.app", name)) + "/Contents/Info.plist")));
    };
    const auto twoFiles = [this](const QString &root) {
        for (const char *name : {"/a", "/b"})
            ASSERT_TRUE(writeFixtureFile(path(root + name), "x"));
    };
    // The queue runs over before a bundle's list is rewritten: that news is lost.
    const auto overflowThenRewrite = [&](const QString &root) {
        QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
        ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
        // Sixteen more events than the kernel will queue for one inotify instance; a limit of
        // 16384 gives 16400 touches. The files lie directly in the watched root, so the touches
        // land in the scanner's queue.
        const int events = limit.readAll().trimmed().toInt() + 16;
        // Two files touched in turn: the kernel folds only repeats of one event into one.
        const QByteArray files[]
            = {QFile::encodeName(path(root + "/a")), QFile::encodeName(path(root + "/b"))};
        // The index picks file and mode so that neighbouring events differ: a and b get 0644, then
        // a and b get 0600, and so on. Repeats of one event would be merged and the queue would
        // never fill.
        for (int event = 0; event < events; ++event)
            ASSERT_EQ(::chmod(files[event % 2].constData(), event % 4 < 2 ? 0644 : 0600), 0);
        // Must come last. With the queue already full, the event for this rewrite is dropped, and
        // the kernel's note that the queue overflowed is all that tells the scanner to look again.
        rewriteName(path(root + "/Beta.app"), "Zulu");
    };
    const QList<Row> rows {
        {"nothing", {}, {}, {}},
        {"a bundle added", {}, [this](const QString &root) { write(root, named("Delta.app", "Delta")); },
            {"Alpha", "Beta", "Delta", "Gamma"}},
        {"a bundle removed from a subfolder", {},
            [this](const QString &root) {
                ASSERT_TRUE(QDir(path(root + "/Sub/Gamma.app")).removeRecursively());
            },
            {"Alpha", "Beta"}},
        {"a bundle's list rewritten", {},
            [&](const QString &root) { rewriteName(path(root + "/Alpha.app"), "Zulu"); },
            {"Beta", "Gamma", "Zulu"}},
        {"a desktop entry added", {},
            [this](const QString &root) { write(root + "-entries", entry("new.desktop", "Entry")); },
            {"Alpha", "Beta", "Entry", "Gamma"}},
        {"the root replaced while the old one lives on", {},
            [&](const QString &root) {
                // The watches on the old root move away with it and see nothing of the new folder
                // of the same name. Beta and Gamma are not written again, which is why Alpha alone
                // is expected.
                ASSERT_EQ(::rename(QFile::encodeName(path(root)).constData(),
                              QFile::encodeName(scratch + "/old-root").constData()),
                    0);
                write(root, named("Alpha.app", "Alpha"));
            },
            {"Alpha"}},
        {"the kernel's queue overflowed", twoFiles, overflowThenRewrite, {"Alpha", "Gamma", "Zulu"}},
        {"a linked bundle, stamped, unchanged",
            [&](const QString &root) {
                // The real bundle lies in the scratch folder, outside the roots. It is checked by
                // stamp at each scan, and this row shows that such a check does not by itself
                // force a walk.
                link(write("scratch", named("Linked.app", "Linked")), root + "/Linked.app");
            },
            {}, {}},
        {"a linked bundle, stamped, changed",
            [&](const QString &root) {
                link(write("scratch", named("Linked.app", "Linked")), root + "/Linked.app");
            },
            [&](const QString &) { rewriteName(scratch + "/Linked.app", "Relinked"); },
            {"Alpha", "Beta", "Gamma", "Relinked"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(QDir(scratch).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(scratch));
        const QString root = QString::fromLatin1(row.change).replace(u' ', u'-');
        m_roots.bundleFolders = {path(root)};
        m_roots.desktopEntryFolders = {path(root + "-entries")};
        write(root, named("Alpha.app", "Alpha"));
        write(root, named("Beta.app", "Beta"));
        write(root + "/Sub", named("Gamma.app", "Gamma"));
        if (row.prepare)
            row.prepare(root);
        // The first scan reads every bundle, the second finds them unchanged and watches them.
        const QList<AppRecord> before = scan();
        // This scan still lists folders, as the next line checks, and the watches that follow it
        // are what make the third scan quiet.
        ASSERT_EQ(names(scan()), names(before));
        ASSERT_GT(AppScanner::foldersListedByLastScan(), 0);
        if (watchedInodes().isEmpty())
            GTEST_SKIP() << "the temporary folder is on a file system that is not watched";
        const QList<AppRecord> quiet = scan();
        ASSERT_EQ(AppScanner::foldersListedByLastScan(), 0);
        EXPECT_TRUE(quiet.isSharedWith(before) || names(quiet) == names(before));

        if (row.apply)
            row.apply(root);
        const QList<AppRecord> after = scan();

        // The two sides have to agree: folders were listed exactly when the row names an expected
        // result. A needless walk fails the test just as a missed change does.
        EXPECT_EQ(AppScanner::foldersListedByLastScan() > 0, !row.expected.isEmpty());
        EXPECT_EQ(names(after), row.expected.isEmpty() ? names(before) : row.expected);
        // What the walk found is the next quiet scan's answer.
        EXPECT_EQ(names(scan()), names(after));
        EXPECT_EQ(names(scan()), names(after));
        EXPECT_EQ(AppScanner::foldersListedByLastScan(), 0);
    }
}

// A root that is there but cannot be listed and watched (here a file where a folder is
// expected) may become a folder unseen: every scan walks.
TEST_F(AppScannerTest, ARescanWalksEveryTimeWhereAFolderCannotBeWatched)
{
    ASSERT_TRUE(writeFixtureFile(path("not-a-folder"), "x"));
    m_roots.bundleFolders = {path("Applications"), path("not-a-folder")};
    write("Applications", named("Alpha.app", "Alpha"));
    // By the third round a scan of folders that can all be watched would have gone quiet, as the
    // test before this one shows. Four rounds make sure the walking does not stop.
    for (int scans = 0; scans < 4; ++scans) {
        SCOPED_TRACE(scans);
        EXPECT_EQ(names(scan()), QStringList {"Alpha"});
        EXPECT_GT(AppScanner::foldersListedByLastScan(), 0);
    }
    // The path changes from a file into a folder that holds a bundle. One scan must be enough to
    // find it, which works because the scanner never relied on a watch there.
    ASSERT_TRUE(QFile::remove(path("not-a-folder")));
    write("not-a-folder", named("Beta.app", "Beta"));
    EXPECT_EQ(names(scan()), (QStringList {"Alpha", "Beta"}));
}

TEST_F(AppScannerTest, BundleIdentifierIsTheStringIdentifierOrEmpty)
{
    write("Applications", bundle("Text.app", {{"CFBundleIdentifier", "org.example.text"}}));
    // An identifier that is not a string is treated like a missing one: the number 5 gives an
    // empty bundleID and not "5", and the application is listed all the same.
    write("Applications", bundle("Number.app", {{"CFBundleIdentifier", qint64(5)}}));
    write("Applications", bundle("None.app"));

    const QList<AppRecord> records = scan();

    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(find(records, "Text")->bundleID, "org.example.text");
    EXPECT_EQ(find(records, "Number")->bundleID, "");
    EXPECT_EQ(find(records, "None")->bundleID, "");
}

TEST_F(AppScannerTest, DateAddedIsTheEntrysCreationDate)
{
    // Two seconds of slack on either side allow for file system times that are coarser than the
    // clock read here.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    const QString real = write("Applications", named("Dated.app", "Dated"));
    // The link is in a later root, so the bundle is found as itself first. The date has to be that
    // of the bundle's own folder, which is the one read for the comparison.
    link(real, "home/Applications/Linked.app");
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(2);
    if (!FileBirthTime::read(real))
        GTEST_SKIP() << "the file system here records no creation dates";

    const QList<AppRecord> records = scan();

    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].added, *FileBirthTime::read(real));
    EXPECT_GE(records[0].added, before);
    EXPECT_LE(records[0].added, after);
}

TEST_F(AppScannerTest, SortsLikeAFileBrowser)
{
    // The names are chosen so that a plain comparison of characters gives another order: 2 comes
    // before 10, "app" and "App" sort together, and "ärger" falls between "App" and "Beta" instead
    // of after "Zed".
    for (const QString name : {"App 10", "app 2", "App 1", "Zed", "ärger", "Beta"})
        write("Applications", named(name + ".app", name));

    EXPECT_EQ(names(scan()), (QStringList {"App 1", "app 2", "App 10", "ärger", "Beta", "Zed"}));
}

// A session under LANG=C (or C.UTF-8) still lists names the way a file browser does.
TEST_F(AppScannerTest, SortsLikeAFileBrowserUnderTheCLocale)
{
    // Ordered by character codes, as the C locale would have it, these would come out as "App 1",
    // "App 10", "Beta", "Zed", "app 2".
    for (const QString name : {"App 10", "app 2", "App 1", "Zed", "Beta"})
        write("Applications", named(name + ".app", name));

    m_environment.setLocale(QLocale::c());
    EXPECT_EQ(names(scan()), (QStringList {"App 1", "app 2", "App 10", "Beta", "Zed"}));
}

TEST_F(AppScannerTest, SortsChineseNamesInTheUsersLocale)
{
    for (const QString name : {"微信", "百度网盘", "阿里旺旺", "QQ音乐"})
        write("Applications", named(name + ".app", name));

    m_environment.setLocale(QLocale(QLocale::Chinese, QLocale::China));
    // Pinyin order (ā, bǎi, wēi); Chinese collation puts Han characters before Latin ones.
    EXPECT_EQ(names(scan()), (QStringList {"阿里旺旺", "百度网盘", "微信", "QQ音乐"}));
}

TEST_F(AppScannerTest, FindsShownDesktopEntriesAfterBundlesAndBeforeCustomFolders)
{
    const QString editor = write("usr/share/applications", entry("org.example.Editor.desktop", "Editor"));
    // An entry's id is its path below the applications folder with each slash turned into a dash,
    // so "vendor/sub/tool.desktop" becomes "vendor-sub-tool.desktop".
    const QString nested = write("usr/share/applications", entry("vendor/sub/tool.desktop", "Tool"));
    DesktopEntrySpec noDisplay = entry("nodisplay.desktop", "No Display");
    noDisplay.noDisplay = true;
    write("usr/share/applications", noDisplay);
    DesktopEntrySpec webLink = entry("link.desktop", "Web Link");
    webLink.type = "Link";
    webLink.extraLines = "URL=https://example.org\n";
    write("usr/share/applications", webLink);
    DesktopEntrySpec kdeOnly = entry("kde.desktop", "KDE Only");
    kdeOnly.onlyShowIn = {"KDE"};
    write("usr/share/applications", kdeOnly);
    DesktopEntrySpec gnomeOnly = entry("gnome.desktop", "GNOME Only");
    gnomeOnly.onlyShowIn = {"GNOME"};
    write("usr/share/applications", gnomeOnly);
    // Names beginning with a dot are entries like any other, as GLib reads them.
    write("usr/share/applications", entry(".hidden.desktop", "Dot File"));
    write("usr/share/applications", entry("README.txt", "Not An Entry"));
    // The same file through a link under another id and a link in a custom folder's way.
    link(editor, "home/.local/share/applications/editor-link.desktop");
    // A bundle in a custom folder that also holds a desktop entry: only bundles are looked for.
    write("custom", named("Custom.app", "Custom"));
    write("custom", entry("custom.desktop", "Custom Entry"));

    const QList<AppRecord> records = scan({path("custom")});

    // The list is sorted by name, so the order in which folders were searched does not show here.
    // It shows in the fields of a record, such as the id Editor takes from the link in the user's
    // folder, which is searched before the system's.
    EXPECT_EQ(names(records), (QStringList {"Custom", "Dot File", "Editor", "GNOME Only", "Tool"}));
    const AppRecord *editorRecord = find(records, "Editor");
    ASSERT_NE(editorRecord, nullptr);
    EXPECT_EQ(editorRecord->id, canonical(editor));
    // Found first through the link in the user's folder: its desktop-file id.
    EXPECT_EQ(editorRecord->bundleID, "editor-link.desktop");
    const AppRecord *toolRecord = find(records, "Tool");
    ASSERT_NE(toolRecord, nullptr);
    EXPECT_EQ(toolRecord->id, canonical(nested));
    EXPECT_EQ(toolRecord->bundleID, "vendor-sub-tool.desktop");
}

TEST_F(AppScannerTest, UsersDesktopEntryShadowsTheSystemsWithTheSameId)
{
    write("usr/share/applications", entry("org.example.Mail.desktop", "System Mail"));
    const QString user
        = write("home/.local/share/applications", entry("org.example.Mail.desktop", "My Mail"));
    write("usr/share/applications", entry("org.example.Gone.desktop", "Gone"));
    DesktopEntrySpec removed = entry("org.example.Gone.desktop", "Gone");
    // A hidden entry is not shown, but it still claims its id. The system's entry of the same id
    // is therefore passed over and "Gone" does not appear at all.
    removed.hidden = true; // the user's way of deleting a system entry
    write("home/.local/share/applications", removed);
    // A subfolder makes the same id as a dashed name.
    write("usr/share/applications", entry("org/example-Sub.desktop", "System Sub"));
    write("home/.local/share/applications", entry("org-example-Sub.desktop", "User Sub"));

    const QList<AppRecord> records = scan();

    EXPECT_EQ(names(records), (QStringList {"My Mail", "User Sub"}));
    EXPECT_EQ(records[0].id, canonical(user));
    EXPECT_EQ(records[0].bundleID, "org.example.Mail.desktop");
}

TEST_F(AppScannerTest, DesktopEntryNamesAreLocalized)
{
    DesktopEntrySpec localized = entry("files.desktop", "Files");
    localized.localizedNames = {{"zh_CN", "文件"}, {"de", "Dateien"}};
    write("usr/share/applications", localized);

    // A null language removes LANGUAGE, so that LANG decides. The French row has no matching name
    // in the entry and falls back to the unlocalized "Files".
    const struct
    {
        const char *language;
        const char *lang;
        const char *expected;
    } rows[] = {
        {"zh_CN", "zh_CN.UTF-8", "文件"},
        {"de:en", "de_DE.UTF-8", "Dateien"},
        {nullptr, "zh_CN.UTF-8", "文件"},
        {"fr", "fr_FR.UTF-8", "Files"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.lang);
        // Lives for one round of the loop, on top of the fixture's own settings. The entry file is
        // the same throughout, so a name remembered from one language must not be given out under
        // the next.
        ScopedEnvironment environment;
        environment.set("LANGUAGE", row.language ? std::optional(QByteArray(row.language)) : std::nullopt)
            .set("LANG", QByteArray(row.lang));
        EXPECT_EQ(names(scan()), QStringList {QString::fromUtf8(row.expected)});
    }
}

TEST(AppScannerRoots, StandardRootsFollowTheEnvironment)
{
    QTemporaryDir home;
    ScopedEnvironment environment;
    // The value for XDG_DATA_DIRS holds four parts: a plain absolute folder, a relative one, an
    // empty one, and one with a slash at the end. The relative and the empty part are dropped, and
    // the last must give "/usr/share/applications" without a doubled slash.
    environment.set("HOME", home.path().toLocal8Bit())
        .set("XDG_DATA_HOME", QByteArray("/data/home"))
        .set("XDG_DATA_DIRS", QByteArray("/opt/share:relative/share::/usr/share/"));

    const AppScanner::Roots roots = AppScanner::standardRoots();

    EXPECT_EQ(roots.bundleFolders,
        (QStringList {"/Applications", "/System/Applications", "/System/Library/CoreServices/Applications",
            home.path() + "/Applications"}));
    EXPECT_EQ(roots.desktopEntryFolders,
        (QStringList {"/data/home/applications", "/opt/share/applications", "/usr/share/applications"}));

    // With both variables gone, the folders come from the defaults of the XDG base directory
    // rules: ".local/share" in the home folder, then "/usr/local/share" before "/usr/share".
    environment.set("XDG_DATA_HOME", std::nullopt).set("XDG_DATA_DIRS", std::nullopt);
    EXPECT_EQ(AppScanner::standardRoots().desktopEntryFolders,
        (QStringList {home.path() + "/.local/share/applications", "/usr/local/share/applications",
            "/usr/share/applications"}));
}

TEST(AppScannerUtilities, PathRuleAtItsEdges)
{
    // The rule compares whole path components after ".." is resolved, and with regard to case. So
    // "Other/../Utilities/Console.app" is inside, while "UtilitiesExtra" fails although its text
    // begins with the same characters. These paths are only compared as text and need not exist.
    const struct
    {
        const char *id;
        bool expected;
    } rows[] = {
        {"/System/Applications/Utilities", true},
        {"/System/Applications/Utilities/", true},
        {"/System/Applications/Utilities/Terminal.app", true},
        {"/System/Applications/Utilities/Deeper/Still/Tool.app", true},
        {"/System/Applications/Other/../Utilities/Console.app", true},
        {"/System/Library/CoreServices/Applications", true},
        {"/System/Library/CoreServices/Applications/Deep/Network Utility.app", true},
        {"/System/Applications/UtilitiesExtra/Tool.app", false},
        {"/System/Applications/Utilities.app", false},
        {"/System/Library/CoreServices/ApplicationsOld/Tool.app", false},
        {"/System/Applications/Calculator.app", false},
        {"/System/Applications", false},
        {"/Applications/Utilities/Tool.app", false},
        {"/system/applications/utilities/Tool.app", false},
        {"", false},
    };
    for (const auto &row : rows) {
        // The record is given no categories, so the result can come from its path alone.
        const AppRecord record(
            QString::fromUtf8(row.id), QStringLiteral("Tool"), QString(), AppRecord::distantPast());
        EXPECT_EQ(AppScanner::isSystemUtility(record), row.expected) << row.id;
    }
}

TEST_F(AppScannerTest, DesktopEntriesInTheSystemCategoryAreUtilities)
{
    DesktopEntrySpec monitor = entry("monitor.desktop", "Monitor");
    monitor.categories = {"System", "Monitor"};
    DesktopEntrySpec editor = entry("editor.desktop", "Editor");
    // "SystemSettings" begins with "System" but is a different category, so categories have to be
    // compared as whole words and this entry must not count as a utility.
    editor.categories = {"Utility", "SystemSettings", "TextEditor"};
    write("usr/share/applications", monitor);
    write("usr/share/applications", editor);
    const QList<AppRecord> records = scan();

    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(AppScanner::isSystemUtility(*find(records, "Monitor")));
    EXPECT_FALSE(AppScanner::isSystemUtility(*find(records, "Editor")));
    // The rule asks the record alone, never a file or what an earlier scan saw.
    EXPECT_TRUE(AppScanner::isSystemUtility(AppRecord(
        path("elsewhere/unscanned.desktop"), "Unscanned", "", AppRecord::distantPast(), {"GTK", "System"})));
    // The id is the one just scanned with the System category, but this record carries no
    // categories itself. A true result would mean that the rule looked up the file or an earlier
    // scan.
    EXPECT_FALSE(AppScanner::isSystemUtility(
        AppRecord(find(records, "Monitor")->id, "Monitor", "", AppRecord::distantPast())));
}

// The data folders of one comparison with GLib: XDG_DATA_HOME and two XDG_DATA_DIRS inside a
// temporary folder, the locale and the desktop fixed.
class DataFolders
{
public:
    DataFolders()
    {
        m_environment.set("LANGUAGE", QByteArray("en"))
            .set("LC_ALL", std::nullopt)
            .set("LC_MESSAGES", std::nullopt)
            .set("LANG", QByteArray("C.UTF-8"))
            .set("XDG_CURRENT_DESKTOP", QByteArray("GNOME"));
        // The defaults are only stored here. They reach the environment when apply() is called, so
        // a test can first append to this list or replace it.
        dataDirs = {path("usr/local/share"), path("usr/share")};
    }

    bool valid() const { return m_dir.isValid(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString home() const { return path("home/.local/share"); }

    // `folder` is relative to the temporary folder unless absolute.
    QString write(const QString &folder, const DesktopEntrySpec &spec) const
    {
        const QString written
            = SampleApps::writeDesktopEntry(QDir::isAbsolutePath(folder) ? folder : path(folder), spec);
        EXPECT_FALSE(written.isEmpty()) << qPrintable(spec.fileName);
        return written;
    }

    // As in write(), the place of the link may be absolute, which the folders below "/run" need
    // because they lie outside the temporary folder. The target is stored as given and may be
    // missing.
    void link(const QString &target, const QString &linkPath) const
    {
        const QString absolute = QDir::isAbsolutePath(linkPath) ? linkPath : path(linkPath);
        QDir().mkpath(QFileInfo(absolute).absolutePath());
        EXPECT_TRUE(QFile::link(target, absolute)) << qPrintable(linkPath);
    }

    // A new temporary folder below "/run" (the user's runtime folder, or "/run" itself when
    // writable), else below "/dev/shm": places the bundle walk refuses to enter.
    QString runFolder()
    {
        QStringList bases = {QStringLiteral("/run"), QStringLiteral("/dev/shm")};
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // The user's runtime folder goes to the front because it is the one an ordinary account
        // can usually write to. It qualifies only when it lies below "/run".
        if (runtime.startsWith(QStringLiteral("/run/")))
            bases.prepend(runtime);
        for (const QString &base : std::as_const(bases)) {
            // A folder that could not be created is dropped at the end of the round. The one that
            // works moves into the member, so it stays until this object is destroyed; calling
            // runFolder() a second time would replace it and delete the first.
            auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tilvane-test-XXXXXX"));
            if (dir->isValid()) {
                m_runDir = std::move(dir);
                return m_runDir->path();
            }
        }
        // The failure is recorded, and a path inside the temporary folder is returned so that the
        // caller can go on building its tree.
        ADD_FAILURE() << "no folder below /run or /dev/shm can be written";
        return path("run");
    }

    // Sets XDG_DATA_HOME and XDG_DATA_DIRS from `home()` and `dataDirs`.
    void apply() { m_environment.set("XDG_DATA_HOME", home()).set("XDG_DATA_DIRS", dataDirs.join(u':')); }

    QStringList dataDirs;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_runDir;
    ScopedEnvironment m_environment;
};

// What GLib shows, from the tool next to the build's test folders; GLib keeps the data
// folders and its index for the life of a process, so every environment needs a new one.
struct GLibShown
{
    // One file can be known by several ids when links give it more than one name, so this map
    // keeps them all. The name belongs to the file, and one value is enough.
    QMultiMap<QString, QString> idsByFile; // resolved entry file → desktop-file ids
    QMap<QString, QString> nameByFile;
};

GLibShown glibShown()
{
    GLibShown shown;
    const QString tool
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../glib-shown-apps"));
    QProcess process;
    // The child inherits the environment of this process, including the data folders set by
    // apply(). It has up to a minute to finish; a timeout, a crash or an exit code other than zero
    // is reported together with its error output.
    process.start(tool, {});
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << qPrintable(tool) << ": " << process.readAllStandardError().constData();
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // A useful line has three fields separated by tabs: the file, its id and its name. The
        // empty piece after the last line break has just one field and is skipped here, like any
        // line of another form.
        if (fields.size() != 3)
            continue;
        const QString file = QFile::decodeName(fields[0]);
        shown.idsByFile.insert(file, QString::fromUtf8(fields[1]));
        shown.nameByFile.insert(file, QString::fromUtf8(fields[2]));
    }
    return shown;
}

TEST(AppScannerDesktopEntries, ShowsWhatGLibShows)
{
    const struct
    {
        // Each row builds a tree of its own and lists the names the scan must give. The same tree
        // is then shown to GLib, so a wrong expectation in the table and a difference from GLib
        // fail separate checks.
        const char *name;
        void (*build)(DataFolders &);
        QStringList shown; // by name, in the scan's order
    } rows[] = {
        {"entry whose name begins with a dot",
            [](DataFolders &data) {
                data.write("usr/share/applications", entry(".dotted.desktop", "Dotted"));
                data.write("home/.local/share/applications", entry(".desktop", "Bare"));
            },
            {"Bare", "Dotted"}},
        {"entry in a folder whose name begins with a dot",
            [](DataFolders &data) {
                data.write("home/.local/share/applications", entry(".wine/Programs/Game.desktop", "Game"));
            },
            {"Game"}},
        {"linked subfolder and linked folders on the way",
            [](DataFolders &data) {
                data.write("store/pkg/share/applications", entry("tool.desktop", "Tool"));
                data.write("store/pkg/share/applications", entry("sub/deep.desktop", "Deep"));
                data.link(data.path("store/pkg/share/applications"), "usr/share/applications/pkg");
                data.write("store/profile/share/applications", entry("profiled.desktop", "Profiled"));
                data.link(data.path("store/profile"), "profile");
                data.dataDirs.append(data.path("profile/share"));
                // ".." after a link leads to the link target's parent, not back up the text.
                data.write("store/dotted/share/applications", entry("dotted.desktop", "Through Dots"));
                QDir().mkpath(data.path("store/dotted/share/bin"));
                data.link(data.path("store/dotted/share/bin"), "bin-link");
                // Read as text, "bin-link/.." is the temporary folder itself. Followed through the
                // file system it is "store/dotted/share", whose applications folder holds the
                // entry, so cleaning the path before use would lose "Through Dots".
                data.dataDirs.append(data.path("bin-link/.."));
            },
            {"Deep", "Profiled", "Through Dots", "Tool"}},
        {"linked entry file",
            [](DataFolders &data) {
                const QString editor = data.write("store", entry("org.example.Editor.desktop", "Editor"));
                // The one file gets two ids, from the system's folder and from the user's, and
                // must still give one record. The dangling link in the same folder must not add
                // another or stop the scan.
                data.link(editor, "usr/share/applications/org.example.Editor.desktop");
                data.link(editor, "home/.local/share/applications/another-name.desktop");
                data.link(data.path("store/missing.desktop"), "usr/share/applications/dangling.desktop");
            },
            {"Editor"}},
        {"data folder below /run, as on NixOS",
            [](DataFolders &data) {
                const QString run = data.runFolder();
                const QString firefox
                    = data.write("store/firefox/share/applications", entry("firefox.desktop", "Firefox"));
                data.write(run + "/current-system/sw/share/applications", entry("system.desktop", "System"));
                data.link(firefox, run + "/current-system/sw/share/applications/firefox.desktop");
                data.link(data.path("store/firefox/share"), run + "/user-profile/share");
                // Replaces the default folders. Firefox is reached twice, once through a linked
                // share folder and once through a link to the file, and both lead to one file
                // under the same id.
                data.dataDirs = QStringList {run + "/user-profile/share", run + "/current-system/sw/share"};
            },
            {"Firefox", "System"}},
        {"link loops",
            [](DataFolders &data) {
                data.write("usr/share/applications", entry("looped.desktop", "Looped"));
                data.write("usr/share/applications", entry("sub/inner.desktop", "Inner"));
                // One loop only: GLib follows each lap until the kernel refuses the path, and
                // two loops in one tree would take it an exponential time.
                data.link(data.path("usr/share/applications"), "usr/share/applications/sub/up");
                // These two links point at each other and never reach a file, while "sub/up" above
                // leads back to a real folder. The first kind has to be given up on; the second
                // must not list the entries again.
                data.link(data.path("usr/share/applications/b"), "usr/share/applications/a");
                data.link(data.path("usr/share/applications/a"), "usr/share/applications/b");
            },
            {"Inner", "Looped"}},
        {"user's entries mask the system's",
            [](DataFolders &data) {
                data.write("usr/share/applications", entry("org.example.Mail.desktop", "System Mail"));
                data.write("home/.local/share/applications", entry("org.example.Mail.desktop", "My Mail"));
                data.write("usr/share/applications", entry("gone.desktop", "Gone"));
                DesktopEntrySpec removed = entry("gone.desktop", "Gone");
                removed.hidden = true;
                data.write("home/.local/share/applications", removed);
                // Both files make the id "vendor-app.desktop". "usr/local/share" comes first in
                // the data folders, so "Nested" is kept and "Dashed" is masked.
                data.write("usr/share/applications", entry("vendor-app.desktop", "Dashed"));
                data.write("usr/local/share/applications", entry("vendor/app.desktop", "Nested"));
                data.write("usr/share/applications", entry("folder.desktop", "Masked By A Folder"));
                // A folder with the name of an entry also takes that id: it can show nothing
                // itself, and the system's file of the same name stays hidden behind it.
                QDir().mkpath(data.path("usr/local/share/applications/folder.desktop"));
                // A user's entry that GLib cannot load still masks the system's.
                data.write("usr/share/applications", entry("broken.desktop", "System Broken"));
                DesktopEntrySpec broken = entry("broken.desktop", "Broken");
                broken.extraLines = "TryExec=/nonexistent/program\n";
                data.write("home/.local/share/applications", broken);
            },
            {"My Mail", "Nested"}},
        {"rules for showing stay",
            [](DataFolders &data) {
                data.write("usr/share/applications", entry("plain.desktop", "Plain"));
                DesktopEntrySpec noDisplay = entry("nodisplay.desktop", "No Display");
                noDisplay.noDisplay = true;
                DesktopEntrySpec kde = entry("kde.desktop", "KDE Only");
                kde.onlyShowIn = {"KDE"};
                DesktopEntrySpec notGnome = entry("notgnome.desktop", "Not GNOME");
                notGnome.notShowIn = {"GNOME"};
                DesktopEntrySpec tryExec = entry("tryexec.desktop", "Installed");
                // "sh" is looked up on the program path and found, so this entry stays. The broken
                // entry in the row above names a program that does not exist and is not shown.
                tryExec.extraLines = "TryExec=sh\n";
                DesktopEntrySpec webLink = entry("link.desktop", "Web Link");
                webLink.type = "Link";
                webLink.extraLines = "URL=https://example.org\n";
                for (const DesktopEntrySpec &spec : {noDisplay, kde, notGnome, tryExec, webLink})
                    data.write("usr/share/applications", spec);
            },
            {"Installed", "Plain"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DataFolders data;
        ASSERT_TRUE(data.valid());
        row.build(data);
        data.apply();

        // The bundle folders are left empty, so the records come from desktop entries alone and
        // can be compared with GLib, which knows nothing of bundles. Taking the entry folders from
        // standardRoots() makes the reading of the environment part of the comparison.
        AppScanner::Roots roots;
        roots.desktopEntryFolders = AppScanner::standardRoots().desktopEntryFolders;
        const QList<AppRecord> records = AppScanner::scan(roots, {});
        const GLibShown glib = glibShown();

        EXPECT_EQ(names(records), row.shown);
        QStringList files;
        for (const AppRecord &record : records) {
            files.append(record.id);
            EXPECT_EQ(glib.nameByFile.value(record.id), record.name) << qPrintable(record.id);
            // With several ids for one file it is enough that the scan's id is among those GLib
            // reports for it.
            EXPECT_TRUE(glib.idsByFile.values(record.id).contains(record.bundleID))
                << qPrintable(record.bundleID) << " is not among GLib's ids for " << qPrintable(record.id);
        }
        // The map returns its keys in ascending order, so the scan's files are sorted to match.
        // Comparing the full lists catches files that only one side shows, and also a file the
        // scan lists twice, because a key appears once.
        files.sort();
        EXPECT_EQ(files, glib.nameByFile.keys());
    }
}

} // namespace
