/*
 * Writes entry files from a DesktopEntrySpec and reads them back, telling apart entries that are
 * refused, entries that are read but not shown, and the names chosen for a language. entry()
 * supplies a minimal spec, a test changes the fields it is about, and the fixture's read() writes
 * the file and parses it. SetUp pins the language variables first, because the name depends on the
 * environment. The last two tests need no entry files and check the id, file name and desktop list
 * helpers directly.
 */
#include "SampleApps.h"
#include "platform/DesktopEntry.h"
#include "support/ScopedEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using SampleApps::DesktopEntrySpec;

// The fixed file name matches the id that the fixture's read() hands on.
DesktopEntrySpec entry(const QString &name)
{
    DesktopEntrySpec spec;
    spec.fileName = QStringLiteral("entry.desktop");
    spec.name = name;
    return spec;
}

class DesktopEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // LANGUAGE outranks LC_ALL, which outranks LANG, so the first two are removed to let LANG
        // alone decide. C.UTF-8 selects no translation.
        m_environment.set("LANGUAGE", std::nullopt)
            .set("LC_ALL", std::nullopt)
            .set("LANG", QByteArray("C.UTF-8"));
    }

    std::optional<DesktopEntry> read(const DesktopEntrySpec &spec, const QStringList &desktops = {"GNOME"})
    {
        const QString path = SampleApps::writeDesktopEntry(m_dir.path(), spec);
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function
        // returning void.
        EXPECT_FALSE(path.isEmpty());
        return DesktopEntry::read(path, QStringLiteral("entry.desktop"), desktops);
    }

    QTemporaryDir m_dir;
    ScopedEnvironment m_environment;
};

TEST_F(DesktopEntryTest, ReadsAnApplication)
{
    DesktopEntrySpec spec = entry("Editor");
    spec.categories = {"Utility", "TextEditor"};
    // The new variable hides the method of the same name even in its own initializer, hence
    // this->.
    const auto read = this->read(spec);

    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, "Editor");
    EXPECT_EQ(read->desktopFileId, "entry.desktop");
    EXPECT_EQ(read->categories, (QStringList {"Utility", "TextEditor"}));
    EXPECT_TRUE(read->shown);
}

// A refused entry gives no value at all, whether for its type, a TryExec program that is not
// there, a missing file or unreadable content.
TEST_F(DesktopEntryTest, WhatIsNoApplicationIsNotRead)
{
    DesktopEntrySpec link = entry("Link");
    link.type = "Link";
    link.extraLines = "URL=https://example.org\n";
    DesktopEntrySpec directory = entry("Directory");
    directory.type = "Directory";
    DesktopEntrySpec missingProgram = entry("Missing Program");
    missingProgram.extraLines = "TryExec=/nonexistent/program\n";
    for (const auto &spec : {link, directory, missingProgram})
        EXPECT_FALSE(read(spec).has_value()) << qPrintable(spec.name);

    EXPECT_FALSE(DesktopEntry::read(m_dir.filePath("missing.desktop"), "missing.desktop", {}).has_value());
    QFile garbage(m_dir.filePath("garbage.desktop"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The length has to be given: the text begins with a NUL byte and would otherwise count as
    // empty.
    garbage.write("\x00\xff not a key file [", 20);
    // Closing flushes the buffered bytes, so the read below sees them.
    garbage.close();
    EXPECT_FALSE(DesktopEntry::read(garbage.fileName(), "garbage.desktop", {}).has_value());
}

// These entries still yield a value, with shown set to false, so a caller can tell them from files
// that are no application.
TEST_F(DesktopEntryTest, NoDisplayAndHiddenEntriesAreNotShown)
{
    DesktopEntrySpec noDisplay = entry("No Display");
    noDisplay.noDisplay = true;
    DesktopEntrySpec hidden = entry("Hidden");
    hidden.hidden = true;
    for (const auto &spec : {noDisplay, hidden}) {
        const auto read = this->read(spec);
        ASSERT_TRUE(read.has_value()) << qPrintable(spec.name);
        EXPECT_FALSE(read->shown) << qPrintable(spec.name);
    }
}

// The desktops are tried in order and the first one named in either list decides. With
// "ubuntu:GNOME", ubuntu in NotShowIn hides the entry before GNOME in OnlyShowIn is looked at. If
// none is named, the entry is shown only when it has no OnlyShowIn list.
TEST_F(DesktopEntryTest, OnlyShowInAndNotShowInFollowTheCurrentDesktops)
{
    const struct
    {
        const char *name;
        QStringList onlyShowIn;
        QStringList notShowIn;
        QStringList desktops;
        bool shown;
    } rows[] = {
        {"no restriction", {}, {}, {"GNOME"}, true},
        {"no restriction, no desktop", {}, {}, {}, true},
        {"only here", {"GNOME"}, {}, {"GNOME"}, true},
        {"only elsewhere", {"KDE"}, {}, {"GNOME"}, false},
        {"only somewhere, no desktop", {"KDE"}, {}, {}, false},
        {"not here", {}, {"GNOME"}, {"GNOME"}, false},
        {"not elsewhere", {}, {"KDE"}, {"GNOME"}, true},
        {"second desktop listed", {"GNOME"}, {}, {"ubuntu", "GNOME"}, true},
        {"first desktop decides", {"GNOME"}, {"ubuntu"}, {"ubuntu", "GNOME"}, false},
    };
    for (const auto &row : rows) {
        DesktopEntrySpec spec = entry(row.name);
        spec.onlyShowIn = row.onlyShowIn;
        spec.notShowIn = row.notShowIn;
        const auto read = this->read(spec, row.desktops);
        ASSERT_TRUE(read.has_value()) << row.name;
        EXPECT_EQ(read->shown, row.shown) << row.name;
    }
}

// A region without its own name falls back to its language: zh_TW takes the "zh" name. LANGUAGE is
// a list tried in order, so "fr:de" passes over French, which has no name here, and takes German.
// With no match left, the plain name is used.
TEST_F(DesktopEntryTest, NameFollowsTheLanguageSettings)
{
    DesktopEntrySpec spec = entry("Files");
    spec.localizedNames = {{"zh_CN", "文件"}, {"zh", "文件夹"}, {"de", "Dateien"}};
    const struct
    {
        const char *language;
        const char *lang;
        const char *expected;
    } rows[] = {
        {nullptr, "C.UTF-8", "Files"},
        {"zh_CN", "C.UTF-8", "文件"},
        {nullptr, "zh_CN.UTF-8", "文件"},
        {nullptr, "zh_TW.UTF-8", "文件夹"},
        {"fr:de", "C.UTF-8", "Dateien"},
        {"fr", "fr_FR.UTF-8", "Files"},
    };
    for (const auto &row : rows) {
        ScopedEnvironment environment;
        // A null language removes the variable, which differs from setting it to an empty text.
        environment.set("LANGUAGE", row.language ? std::optional(QByteArray(row.language)) : std::nullopt)
            .set("LANG", QByteArray(row.lang));
        const auto read = this->read(spec);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->name, QString::fromUtf8(row.expected)) << row.lang;
    }
}

// A missing name is no reason to refuse an entry, so callers must expect an empty one.
TEST_F(DesktopEntryTest, EntryWithoutNameHasAnEmptyName)
{
    const auto read = this->read(entry(QString()));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->name.isEmpty());
}

// Only slashes change; dots and existing dashes stay, so kde4/dolphin.desktop and a file named
// kde4-dolphin.desktop share one id. The file name check looks at the ending alone, so ".desktop"
// passes.
TEST(DesktopEntryIds, SubfoldersJoinWithDashes)
{
    EXPECT_EQ(DesktopEntry::desktopFileIdFor("org.gnome.Files.desktop"), "org.gnome.Files.desktop");
    EXPECT_EQ(DesktopEntry::desktopFileIdFor("kde4/dolphin.desktop"), "kde4-dolphin.desktop");
    EXPECT_EQ(DesktopEntry::desktopFileIdFor("a/b/c.desktop"), "a-b-c.desktop");
    EXPECT_TRUE(DesktopEntry::isEntryFileName(u"x.desktop"));
    EXPECT_TRUE(DesktopEntry::isEntryFileName(u".desktop"));
    EXPECT_TRUE(DesktopEntry::isEntryFileName(u".hidden.desktop"));
    EXPECT_FALSE(DesktopEntry::isEntryFileName(u"x.desktop.bak"));
}

TEST(DesktopEntryIds, CurrentDesktopsSplitAtColons)
{
    ScopedEnvironment environment;
    environment.set("XDG_CURRENT_DESKTOP", QByteArray("ubuntu:GNOME"));
    EXPECT_EQ(DesktopEntry::currentDesktops(), (QStringList {"ubuntu", "GNOME"}));
    // An unset variable must give an empty list, not a list holding one empty name.
    environment.set("XDG_CURRENT_DESKTOP", std::nullopt);
    EXPECT_TRUE(DesktopEntry::currentDesktops().isEmpty());
}

} // namespace
