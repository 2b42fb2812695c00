/*
 * Feeds hand-built layout backups to the importer and checks what it refuses, what it adjusts and
 * what it keeps. The helpers paste raw JSON fragments together, so a test can produce malformed or
 * contradictory files as easily as good ones. Refusals are compared by their localized message,
 * and accepted files by the decoded state. The remaining tests go through disk for the size limit
 * and through an export and second import for ids that are hard to encode.
 */
#include "model/LayoutDocument.h"
#include "model/LayoutImport.h"
#include "platform/FileError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same id serves as JSON text and, read as Latin-1, as part of the expected message for nested
// folders.
const QByteArray kFolder = "8E1F0C5A-0000-4000-8000-000000000001";

// A backup with `items` (raw JSON), `preferences` (raw JSON) and, when given, a page map.
QByteArray backup(const QByteArray &items, const QByteArray &preferences = "{}", const QByteArray &pages = "")
{
    // Nothing is escaped here, so the fragments must already be valid JSON unless a test wants a
    // refusal. An empty `pages` leaves the "itemPages" key out altogether, which is a different
    // input from an empty map.
    return R"({"items": )" + items + R"(, "hidden": ["/A.app"], "aliases": {}, "preferences": )" + preferences
        + (pages.isEmpty() ? QByteArray() : R"(, "itemPages": )" + pages) + "}";
}

QByteArray app(const QByteArray &id)
{
    return R"({"id": ")" + id + R"(", "kind": "app", "title": "", "apps": []})";
}

// `members` is a complete JSON array rather than a list of names, which lets a test put another
// folder's id among the applications.
QByteArray folder(const QByteArray &id, const QByteArray &members)
{
    return R"({"id": ")" + id + R"(", "kind": "folder", "title": "F", "apps": )" + members + "}";
}

// The message the user reads after "导入失败：", or empty when the bytes are taken over.
QString refusal(const QByteArray &data)
{
    // Only LocalizedError is turned into text; an exception of another type leaves the helper and
    // fails the test.
    try {
        (void)LayoutImport::fromBytes(data);
    } catch (const LocalizedError &error) {
        return error.localizedDescription();
    }
    return QString();
}

TEST(LayoutImport, RefusesWhatTheLayoutCannotTakeOverUnchanged)
{
    const struct
    {
        const char *name;
        QByteArray data;
        // Just the beginning of the message is compared, so further detail may follow it. An
        // accepted layout yields an empty string, which starts with none of these texts and
        // therefore fails its row.
        QString message;
    } rows[] = {
        {"not JSON", "this is not a layout", QStringLiteral("布局文件格式不正确")},
        {"JSON of another shape", R"(["items", "hidden"])", QStringLiteral("布局文件格式不正确")},
        {"an item without its kind", backup(R"([{"id": "/B.app", "title": "", "apps": []}])"),
            QStringLiteral("布局文件格式不正确")},
        {"an application twice at top level", backup("[" + app("/B.app") + "," + app("/B.app") + "]"),
            QStringLiteral("布局中“/B.app”出现了不止一次")},
        {"an application on top and in a folder",
            backup("[" + app("/B.app") + "," + folder(kFolder, R"(["/B.app"])") + "]"),
            QStringLiteral("布局中“/B.app”出现了不止一次")},
        {"a member in two folders",
            backup("[" + folder(kFolder, R"(["/B.app"])") + ","
                + folder("8E1F0C5A-0000-4000-8000-000000000002", R"(["/B.app"])") + "]"),
            QStringLiteral("布局中“/B.app”出现了不止一次")},
        {"a folder inside a folder",
            backup("[" + folder(kFolder, R"(["/B.app"])") + ","
                + folder("8E1F0C5A-0000-4000-8000-000000000002", "[\"" + kFolder + "\"]") + "]"),
            QStringLiteral("文件夹中含有文件夹“") + QString::fromLatin1(kFolder) + u'”'},
        {"a negative page", backup("[" + app("/B.app") + "]", "{}", R"({"/B.app": -1})"),
            QStringLiteral("“/B.app”的页码为负数")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(refusal(row.data).startsWith(row.message)) << refusal(row.data).toStdString();
    }
}

TEST(LayoutImport, BringsTheGridIntoTheSettingsRangeAndPlacesAPageMapForIt)
{
    const struct
    {
        const char *name;
        QByteArray preferences;
        // The grid expected after clamping: 0 columns become 4, -3 rows become 3, and two maximal
        // values become 11 by 8.
        int columns;
        int rows;
    } rows[] = {
        {"in range", R"({"columns": 6, "rows": 5})", 6, 5},
        {"no columns", R"({"columns": 0, "rows": 5})", 4, 5},
        {"negative rows", R"({"columns": 6, "rows": -3})", 6, 3},
        {"beyond every screen", R"({"columns": 2147483647, "rows": 2147483647})", 11, 8},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray items = "[";
        // A hundred items exceed the largest expected page, 11 * 8 = 88 cells, so each row fills
        // at least one page and starts another.
        for (int i = 0; i < 100; ++i)
            items += (i ? "," : "") + app("/A" + QByteArray::number(i) + ".app");
        const SavedState state = LayoutImport::fromBytes(backup(items + "]", row.preferences));
        EXPECT_EQ(state.preferences.columns, row.columns);
        EXPECT_EQ(state.preferences.rows, row.rows);
        ASSERT_TRUE(state.itemPages.has_value());
        // With 6 by 5 the capacity is 30: item 29 is the last on page 0, item 30 opens page 1 and
        // item 99 lands on 99 / 30 = 3.
        const int capacity = row.columns * row.rows;
        // Without a page map, each item's page is its position divided by the page's cells.
        for (int i : {0, capacity - 1, capacity, 99}) {
            // value() answers 0 for an unknown id, so a position beyond the hundred items would
            // compare a default instead of a page.
            if (i < 100)
                EXPECT_EQ(state.itemPages->value("/A" + QString::number(i) + ".app"), i / capacity) << i;
        }
    }
}

TEST(LayoutImport, KeepsAGivenPageMapAndEverythingElseAsDecoded)
{
    // B.app sits on page 3 while the folder sits on page 0; the gap between them has to survive
    // the import.
    const QByteArray data = backup("[" + app("/B.app") + "," + folder(kFolder, R"(["/C.app"])") + "]",
        R"({"columns": 8, "rows": 4, "shortcut": "f4"})", R"({"/B.app": 3, ")" + kFolder + R"(": 0})");
    const SavedState state = LayoutImport::fromBytes(data);
    // Comparing with the plain decoder shows that the import step itself leaves the items alone.
    EXPECT_EQ(state.items, LayoutDocument::decodeOrThrow(data).items);
    EXPECT_EQ(state.hidden, QStringList {QStringLiteral("/A.app")});
    EXPECT_EQ(state.preferences.shortcut, Shortcut::F4);
    EXPECT_EQ(state.itemPages->value(QStringLiteral("/B.app")), 3);
}

TEST(LayoutImport, AFileLargerThanAnyBackupIsNotRead)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.json"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 100 MB without writing them: a sparse file of that length.
    ASSERT_TRUE(file.resize(100 * 1024 * 1024));
    file.close();
    try {
        (void)LayoutImport::readFile(huge);
        FAIL() << "a 100 MB file was read";
    } catch (const FileError &error) {
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("文件过大")))
            << error.localizedDescription().toStdString();
    }
    // A file within the limit is read.
    const QString small = dir.filePath(QStringLiteral("small.json"));
    QFile smallFile(small);
    ASSERT_TRUE(smallFile.open(QIODevice::WriteOnly));
    smallFile.write(backup("[" + app("/B.app") + "]"));
    smallFile.close();
    EXPECT_EQ(LayoutImport::readFile(small).items.size(), 1);
}

// Two ids that differ only in a lone surrogate are two applications: the import takes both,
// and what it exports is taken again unchanged.
TEST(LayoutImport, IdsThatDifferOnlyInALoneSurrogateSurviveExportAndImport)
{
    // The raw strings keep the backslash, so the JSON parser receives the escapes. Converted to
    // UTF-8, a lone surrogate becomes a replacement character; both ids would then be equal and
    // the layout would count as having a duplicate.
    const SavedState imported
        = LayoutImport::fromBytes(backup("[" + app(R"(a\udc00)") + ", " + app(R"(a\udc01)") + "]"));
    ASSERT_EQ(imported.items.size(), 2);
    EXPECT_NE(imported.items[0].id, imported.items[1].id);
    const QByteArray exported = LayoutDocument::encode(imported);
    EXPECT_EQ(refusal(exported), QString());
    EXPECT_EQ(LayoutImport::fromBytes(exported).items, imported.items);
}

} // namespace
