/*
 * Fixes the JSON form of a saved layout: which documents decode, which are refused as a whole, and
 * the exact bytes that encode writes. Text goes through LayoutDocument::decode into a SavedState
 * and back through encode, and many tests follow that path in both directions. decode answers a
 * bad document with an empty optional, while decodeOrThrow raises a LayoutDocumentError that says
 * where the fault is. Small helpers splice raw JSON into a minimal document, so a case shows
 * little more than the part it is about.
 */
#include "model/LayoutDocument.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

// A readable document with every key set away from its default, written by hand the
// way another writer might (unsorted keys, unescaped slashes).
const char *const kFullDocument = R"({
  "items": [
    {"id": "/Applications/Safari.app", "kind": "app", "title": "", "apps": []},
    {"id": "8E1F0C5A-0000-4000-8000-000000000001", "kind": "folder", "title": "工具",
     "apps": ["/Applications/A.app", "\/Applications\/B.app"]}
  ],
  "hidden": ["/Applications/Chess.app"],
  "aliases": {"/Applications/Safari.app": "浏览器"},
  "itemPages": {"/Applications/Safari.app": 0, "8E1F0C5A-0000-4000-8000-000000000001": 2},
  "preferences": {
    "columns": 8, "rows": 4, "showNames": false, "useWallpaper": false,
    "returnToFirstPage": true, "customDirectories": ["/opt/apps"], "sortMode": "name",
    "shortcut": "f4", "hotCorner": "topLeft", "trackpadPinch": false,
    "appIconStyle": "native15", "pageTransition": "magic", "didApplySystemToolsFolder": true
  }
})";

// A minimal document; `preferences` and `extra` are spliced in as raw JSON.
QByteArray document(
    const QByteArray &preferences = "{}", const QByteArray &extra = "", const QByteArray &items = "[]")
{
    // The comma is added only when there is an extra member, since a trailing comma would make the
    // JSON invalid. For example, an extra of "itemPages": {} ends up as the last member, after the
    // preferences.
    return R"({"items": )" + items + R"(, "hidden": [], "aliases": {}, "preferences": )" + preferences
        + (extra.isEmpty() ? QByteArray() : ", " + extra) + "}";
}

// Wraps the body of one object into a list, so a fault in it is reported for items[0].
QByteArray itemsWith(const QByteArray &itemBody)
{
    return "[{" + itemBody + "}]";
}

TEST(LayoutDocument, ReadsEveryFieldOfAFullDocument)
{
    const auto state = LayoutDocument::decode(kFullDocument);
    // Later lines dereference the optional, which is undefined when it is empty, so the test has
    // to stop here on failure.
    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(state->items.size(), 2);
    // Equal to an item made from the id alone: the empty title and the empty list in the document
    // add nothing.
    EXPECT_EQ(state->items[0], LayoutItem::app(QStringLiteral("/Applications/Safari.app")));
    EXPECT_EQ(state->items[1].kind, LayoutItem::Kind::Folder);
    EXPECT_EQ(state->items[1].title, QStringLiteral("工具"));
    // The first path was written with plain slashes and the second with escaped ones; both read as
    // the same character.
    EXPECT_EQ(state->items[1].apps,
        QStringList({QStringLiteral("/Applications/A.app"), QStringLiteral("/Applications/B.app")}));
    EXPECT_EQ(state->hidden, QStringList {QStringLiteral("/Applications/Chess.app")});
    EXPECT_EQ(state->aliases.value(QStringLiteral("/Applications/Safari.app")), QStringLiteral("浏览器"));
    ASSERT_TRUE(state->itemPages.has_value());
    EXPECT_EQ(state->itemPages->value(QStringLiteral("8E1F0C5A-0000-4000-8000-000000000001")), 2);
    const Preferences &p = state->preferences;
    EXPECT_EQ(p.columns, 8);
    EXPECT_EQ(p.rows, 4);
    EXPECT_FALSE(p.showNames);
    EXPECT_FALSE(p.useWallpaper);
    EXPECT_TRUE(p.returnToFirstPage);
    EXPECT_EQ(p.customDirectories, QStringList {QStringLiteral("/opt/apps")});
    EXPECT_EQ(p.sortMode, SortMode::Name);
    EXPECT_EQ(p.shortcut, Shortcut::F4);
    EXPECT_EQ(p.hotCorner, HotCorner::TopLeft);
    EXPECT_FALSE(p.trackpadPinch);
    EXPECT_EQ(p.appIconStyle, AppIconStyle::Native15);
    EXPECT_EQ(p.pageTransition, PageTransitionStyle::Magic);
    EXPECT_TRUE(p.didApplySystemToolsFolder);
}

// The preferences object itself is required, but every key checked here may be missing. The values
// below are also what the test of the empty state expects to be written.
TEST(LayoutDocument, EmptyPreferencesObjectReadsAsDefaults)
{
    const auto state = LayoutDocument::decode(document("{}"));
    ASSERT_TRUE(state.has_value());
    const Preferences &p = state->preferences;
    EXPECT_EQ(p.columns, 6);
    EXPECT_EQ(p.rows, 5);
    EXPECT_TRUE(p.showNames);
    EXPECT_TRUE(p.useWallpaper);
    EXPECT_FALSE(p.returnToFirstPage);
    EXPECT_TRUE(p.customDirectories.isEmpty());
    EXPECT_EQ(p.sortMode, SortMode::Manual);
    EXPECT_EQ(p.shortcut, Shortcut::CommandShiftSpace);
    EXPECT_EQ(p.hotCorner, HotCorner::None);
    EXPECT_TRUE(p.trackpadPinch);
    EXPECT_EQ(p.appIconStyle, AppIconStyle::Corvel);
    EXPECT_EQ(p.pageTransition, PageTransitionStyle::Standard);
    EXPECT_FALSE(p.didApplySystemToolsFolder);
    // A page map that isn't in the document stays unset, which is different from a map without
    // entries.
    EXPECT_FALSE(state->itemPages.has_value());
}

// Inside the preferences a null counts as a missing key, and an unknown key such as "future" is
// passed over. Neither one makes the document unreadable, unlike a value of the wrong type.
TEST(LayoutDocument, EachPreferenceKeyIsReadOnItsOwn)
{
    // A null key keeps its default while its neighbours are still read.
    const auto state = LayoutDocument::decode(
        document(R"({"columns": null, "rows": 7, "sortMode": null, "shortcut": "none", "future": 1})"));
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->preferences.columns, 6);
    EXPECT_EQ(state->preferences.rows, 7);
    EXPECT_EQ(state->preferences.sortMode, SortMode::Manual);
    // The text "none" is a value of its own and replaces the default hot key, whereas a null would
    // have kept it.
    EXPECT_EQ(state->preferences.shortcut, Shortcut::None);
}

// The settings stored as names: each known name reads as its value; any other text reads as
// what the settings' users make of it and is written back unchanged until the setting changes.
TEST(LayoutDocument, NamedPreferencesKeepTextsThatNameNoKnownValue)
{
    struct Row
    {
        const char *name;
        QByteArray key;
        QByteArray stored;
        // What the decoded setting has to count as. For an unknown text this is either a separate
        // Unrecognized value or one of the ordinary values.
        std::function<bool(const Preferences &)> meaning;
        std::function<void(Preferences &)> change; // sets the field to another value
        // The text expected once the field has been changed, which must replace the stored one
        // even when that was unknown.
        QByteArray writtenAfterChange;
    };
    // An unknown corner is still placed by parts of its text: "topMiddle" becomes the top right
    // and "sideLeft" the bottom left. Sort mode and icon style have a value for unknown texts,
    // while the hot key and the transition fall back to their defaults.
    const Row rows[] = {
        {"a known sort mode", "sortMode", "added",
            [](const Preferences &p) { return p.sortMode == SortMode::Added; },
            [](Preferences &p) { p.sortMode = SortMode::Name; }, "name"},
        {"an unknown sort mode", "sortMode", "colour",
            [](const Preferences &p) { return p.sortMode == SortMode::Unrecognized; },
            [](Preferences &p) { p.sortMode = SortMode::Manual; }, "manual"},
        {"an unknown hot key is Ctrl+Shift+Space", "shortcut", "f5",
            [](const Preferences &p) { return p.shortcut == Shortcut::CommandShiftSpace; },
            [](Preferences &p) { p.shortcut = Shortcut::F4; }, "f4"},
        {"an unknown corner at the top", "hotCorner", "topMiddle",
            [](const Preferences &p) { return p.hotCorner == HotCorner::TopRight; },
            [](Preferences &p) { p.hotCorner = HotCorner::None; }, "none"},
        {"an unknown corner on the left", "hotCorner", "sideLeft",
            [](const Preferences &p) { return p.hotCorner == HotCorner::BottomLeft; },
            [](Preferences &p) { p.hotCorner = HotCorner::TopLeft; }, "topLeft"},
        {"an empty corner", "hotCorner", "",
            [](const Preferences &p) { return p.hotCorner == HotCorner::BottomRight; },
            [](Preferences &p) { p.hotCorner = HotCorner::TopLeft; }, "topLeft"},
        {"an unknown icon style", "appIconStyle", "sparkly",
            [](const Preferences &p) { return p.appIconStyle == AppIconStyle::Unrecognized; },
            [](Preferences &p) { p.appIconStyle = AppIconStyle::Corvel; }, "corvel"},
        {"an unknown transition is the standard one", "pageTransition", "cube",
            [](const Preferences &p) { return p.pageTransition == PageTransitionStyle::Standard; },
            [](Preferences &p) { p.pageTransition = PageTransitionStyle::Fade; }, "fade"},
    };
    for (const Row &row : rows) {
        // Adds the name of the row to each failure message, since the checks below are the same
        // lines for every row.
        SCOPED_TRACE(row.name);
        // The whole member as the writer puts it: "key" : "text"
        const auto member
            = [&](const QByteArray &text) -> QByteArray { return '"' + row.key + R"(" : ")" + text + '"'; };
        // For the second row this decodes {"sortMode": "colour"}. The state isn't const because
        // the field is changed further down.
        std::optional<SavedState> state
            = LayoutDocument::decode(document("{\"" + row.key + R"(": ")" + row.stored + "\"}"));
        ASSERT_TRUE(state.has_value());
        EXPECT_TRUE(row.meaning(state->preferences));
        // The enum value alone couldn't give this text back: "f5" reads as the default hot key,
        // whose own name is commandShiftSpace. The stored text therefore has to travel with the
        // preferences until the field changes.
        EXPECT_TRUE(LayoutDocument::encode(*state).contains(member(row.stored)));

        // Assigning another value is all it takes; the old text must not win over it. With "f5"
        // stored, setting F4 has to write "f4".
        row.change(state->preferences);
        EXPECT_TRUE(LayoutDocument::encode(*state).contains(member(row.writtenAfterChange)));
    }
}

TEST(LayoutDocument, PreferencesCompareEveryField)
{
    EXPECT_EQ(Preferences(), Preferences());
    // Decodes twice, so two separate objects far from the defaults are compared rather than one
    // object with itself.
    EXPECT_EQ(LayoutDocument::decode(kFullDocument)->preferences,
        LayoutDocument::decode(kFullDocument)->preferences);
    // Each change moves one field away from its default, for instance rows from 5 to 6. A field
    // left out of the comparison would make its row compare equal and fail the test.
    const std::function<void(Preferences &)> changes[] = {
        [](Preferences &p) { p.rows = 6; },
        [](Preferences &p) { p.customDirectories = {QStringLiteral("/opt")}; },
        [](Preferences &p) { p.sortMode = SortMode::Added; },
        [](Preferences &p) { p.pageTransition = PageTransitionStyle::Flip; },
        [](Preferences &p) { p.didApplySystemToolsFolder = true; },
    };
    for (const auto &change : changes) {
        // Starts from fresh defaults on every pass, so the differences don't add up and hide a
        // field that isn't compared.
        Preferences changed;
        change(changed);
        EXPECT_NE(changed, Preferences());
    }
}

// A number is judged by its value and not by its spelling: 6.0 and 1e1 are whole and read as 6 and
// 10, while 6.5 is refused. The range is that of a 32-bit int, so 2147483647 passes and the next
// number does not.
TEST(LayoutDocument, IntegerFields)
{
    const struct
    {
        const char *name;
        QByteArray columns;
        std::optional<int> expected; // none: the document is unreadable
    } rows[] = {
        {"plain", "9", 9},
        {"negative (the commit clamps it later)", "-3", -3},
        {"whole number written with a fraction", "6.0", 6},
        {"exponent form of a whole number", "1e1", 10},
        {"fraction", "6.5", std::nullopt},
        {"largest int", "2147483647", 2147483647},
        {"beyond int", "2147483648", std::nullopt},
        {"below int", "-2147483649", std::nullopt},
        {"beyond 64 bits", "1e300", std::nullopt},
        {"text", "\"6\"", std::nullopt},
        {"boolean", "true", std::nullopt},
    };
    for (const auto &row : rows) {
        // The text of the row goes in as raw JSON, so the row with quotes around the 6 arrives as
        // a string and not as a number.
        const auto state = LayoutDocument::decode(document("{\"columns\": " + row.columns + "}"));
        if (row.expected) {
            ASSERT_TRUE(state.has_value()) << row.name;
            EXPECT_EQ(state->preferences.columns, *row.expected) << row.name;
        } else {
            // A bad number spoils the whole document; it isn't replaced by the default of 6 as a
            // null would be.
            EXPECT_FALSE(state.has_value()) << row.name;
        }
    }
}

// Nothing is repaired or read in part. The four top-level members items, hidden, aliases and
// preferences must be present with the right type, and a null doesn't do for items or preferences,
// although it is accepted for a single preference and for the page map.
TEST(LayoutDocument, UnreadableDocuments)
{
    const struct
    {
        const char *name;
        QByteArray json;
    } rows[] = {
        {"empty input", ""},
        {"not JSON", "layout"},
        {"truncated", QByteArray(kFullDocument).chopped(2)},
        {"array at the top", "[]"},
        {"items missing", R"({"hidden": [], "aliases": {}, "preferences": {}})"},
        {"hidden missing", R"({"items": [], "aliases": {}, "preferences": {}})"},
        {"aliases missing", R"({"items": [], "hidden": [], "preferences": {}})"},
        {"preferences missing", R"({"items": [], "hidden": [], "aliases": {}})"},
        {"items null", R"({"items": null, "hidden": [], "aliases": {}, "preferences": {}})"},
        {"preferences null", R"({"items": [], "hidden": [], "aliases": {}, "preferences": null})"},
        {"hidden holds a number", R"({"items": [], "hidden": [1], "aliases": {}, "preferences": {}})"},
        {"alias is not a text", R"({"items": [], "hidden": [], "aliases": {"a": 1}, "preferences": {}})"},
        {"items is an object", R"({"items": {}, "hidden": [], "aliases": {}, "preferences": {}})"},
        {"columns is a text", document(R"({"columns": "6"})")},
        {"showNames is a number", document(R"({"showNames": 1})")},
        {"customDirectories holds a number", document(R"({"customDirectories": ["/a", 2]})")},
        {"preferences is an array", document("[]")},
        {"itemPages is an array", document("{}", R"("itemPages": [])")},
        {"page is a text", document("{}", R"("itemPages": {"a": "1"})")},
        {"item is not an object", document("{}", "", "[\"a\"]")},
        {"kind is another text",
            document("{}", "", itemsWith(R"("id": "a", "kind": "widget", "title": "", "apps": [])"))},
        {"kind in another case",
            document("{}", "", itemsWith(R"("id": "a", "kind": "App", "title": "", "apps": [])"))},
        {"application item without title",
            document("{}", "", itemsWith(R"("id": "a", "kind": "app", "apps": [])"))},
        {"item without apps", document("{}", "", itemsWith(R"("id": "a", "kind": "app", "title": ""})"))},
        {"item without id", document("{}", "", itemsWith(R"("kind": "app", "title": "", "apps": [])"))},
        {"item id null",
            document("{}", "", itemsWith(R"("id": null, "kind": "app", "title": "", "apps": [])"))},
        {"member is a number",
            document("{}", "", itemsWith(R"("id": "f", "kind": "folder", "title": "", "apps": [3])"))},
    };
    for (const auto &row : rows) {
        EXPECT_FALSE(LayoutDocument::decode(row.json).has_value()) << row.name;
        // Both ways of reading have to agree on every row: the one gives an empty optional, the
        // other throws.
        EXPECT_THROW(LayoutDocument::decodeOrThrow(row.json), LayoutDocumentError) << row.name;
    }
}

TEST(LayoutDocument, ErrorNamesThePlaceOfTheFault)
{
    // Caught by hand instead of with EXPECT_THROW, because the text of the error is looked at as
    // well.
    try {
        LayoutDocument::decodeOrThrow(
            document("{}", "", itemsWith(R"("id": "a", "kind": "x", "title": "", "apps": [])")));
        // Reached only if the unknown kind was accepted without an exception.
        FAIL() << "decoded";
    } catch (const LayoutDocumentError &error) {
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("布局文件格式不正确：")));
        // The path gives the index in the list and the key, which lets a user find the fault in a
        // long file.
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("items[0].kind")));
    }
}

// Absent and null both mean that no pages are stored, and the member is then left out when
// writing. An empty object is kept as an empty map and written as one, so the difference survives
// a round trip.
TEST(LayoutDocument, PageMap)
{
    const auto absent = LayoutDocument::decode(document());
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(absent->itemPages.has_value());
    EXPECT_FALSE(LayoutDocument::encode(*absent).contains("itemPages"));

    const auto null = LayoutDocument::decode(document("{}", R"("itemPages": null)"));
    ASSERT_TRUE(null.has_value());
    EXPECT_FALSE(null->itemPages.has_value());

    const auto empty = LayoutDocument::decode(document("{}", R"("itemPages": {})"));
    ASSERT_TRUE(empty.has_value());
    ASSERT_TRUE(empty->itemPages.has_value());
    EXPECT_TRUE(empty->itemPages->isEmpty());
    EXPECT_TRUE(LayoutDocument::encode(*empty).contains("\"itemPages\" : {}"));
}

TEST(LayoutDocument, UnknownKeysAreDroppedOnTheNextWrite)
{
    // Places one unknown key at each level: version at the top, laterSetting in the preferences
    // and badge in an item.
    const auto state = LayoutDocument::decode(document(R"({"columns": 7, "laterSetting": true})",
        R"("version": 3)", itemsWith(R"("id": "a", "kind": "app", "title": "", "apps": [], "badge": 1)")));
    ASSERT_TRUE(state.has_value());
    const QByteArray written = LayoutDocument::encode(*state);
    // The state has no place for unknown keys, so reading and saving a document loses them. Only
    // an unknown text in a known preference is kept.
    EXPECT_FALSE(written.contains("version"));
    EXPECT_FALSE(written.contains("laterSetting"));
    EXPECT_FALSE(written.contains("badge"));
    EXPECT_TRUE(written.contains("\"columns\" : 7"));
}

TEST(LayoutDocument, WritesTheEmptyStateWithSortedKeys)
{
    // Compared byte for byte: two spaces of indent, a space on both sides of the colon, empty
    // lists and objects on one line and no newline at the end. There is no itemPages member
    // because the map is unset.
    const QByteArray expected = R"({
  "aliases" : {},
  "hidden" : [],
  "items" : [],
  "preferences" : {
    "appIconStyle" : "corvel",
    "columns" : 6,
    "customDirectories" : [],
    "didApplySystemToolsFolder" : false,
    "hotCorner" : "none",
    "pageTransition" : "standard",
    "returnToFirstPage" : false,
    "rows" : 5,
    "shortcut" : "commandShiftSpace",
    "showNames" : true,
    "sortMode" : "manual",
    "trackpadPinch" : true,
    "useWallpaper" : true
  }
})";
    EXPECT_EQ(LayoutDocument::encode(SavedState()), expected);
}

TEST(LayoutDocument, WritesItemsAndMapsSortedWithEscapedSlashes)
{
    SavedState state;
    // The members of the folder are given as B before A and must stay that way. Only keys are
    // sorted; the order of items and members is the user's layout.
    state.items = {LayoutItem::app(QStringLiteral("/Applications/Z.app")),
        LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, QStringLiteral("a/b \"q\"\n"),
            {QStringLiteral("/Applications/B.app"), QStringLiteral("/Applications/A.app")}}};
    // Given with /b first, so the sorted output below can't come from the order of insertion.
    state.aliases
        = {{QStringLiteral("/b"), QStringLiteral("乙")}, {QStringLiteral("/a"), QStringLiteral("甲")}};
    state.itemPages
        = QMap<QString, int> {{QStringLiteral("F"), 1}, {QStringLiteral("/Applications/Z.app"), 0}};
    const QByteArray written = LayoutDocument::encode(state);

    const QByteArray expectedItems = R"(  "items" : [
    {
      "apps" : [],
      "id" : "\/Applications\/Z.app",
      "kind" : "app",
      "title" : ""
    },
    {
      "apps" : [
        "\/Applications\/B.app",
        "\/Applications\/A.app"
      ],
      "id" : "F",
      "kind" : "folder",
      "title" : "a\/b \"q\"\n"
    }
  ],)";
    // The document is printed when the check fails, as a plain containment check wouldn't show
    // where the text differs.
    EXPECT_TRUE(written.contains(expectedItems)) << written.constData();
    EXPECT_TRUE(written.contains(R"(  "aliases" : {
    "\/a" : "甲",
    "\/b" : "乙"
  },)")) << written.constData();
    // The path comes before F because a slash has a lower character code than a capital letter.
    EXPECT_TRUE(written.contains(R"(  "itemPages" : {
    "\/Applications\/Z.app" : 0,
    "F" : 1
  },)")) << written.constData();
    // Top-level order: aliases, hidden, itemPages, items, preferences.
    const qsizetype positions[] = {written.indexOf("\"aliases\""), written.indexOf("\"hidden\""),
        written.indexOf("\"itemPages\""), written.indexOf("\"items\""), written.indexOf("\"preferences\"")};
    EXPECT_TRUE(std::is_sorted(std::begin(positions), std::end(positions)));
    // Every slash in the output stands inside a string, so none may be left unescaped.
    EXPECT_EQ(written.count('/'), written.count("\\/"));
}

// The first output can't be compared with the source, which has unsorted keys and other spacing.
// Instead the decoded states are compared, and then the output with a second output.
TEST(LayoutDocument, RoundTripKeepsEverything)
{
    const auto first = LayoutDocument::decode(kFullDocument);
    ASSERT_TRUE(first.has_value());
    const QByteArray written = LayoutDocument::encode(*first);
    const auto second = LayoutDocument::decode(written);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->items, first->items);
    EXPECT_EQ(second->hidden, first->hidden);
    EXPECT_EQ(second->aliases, first->aliases);
    EXPECT_EQ(second->itemPages, first->itemPages);
    // Also covers the preferences, which have no comparison of their own above. It shows that
    // writing settles at once: a document that was written and read gives the same bytes again.
    EXPECT_EQ(LayoutDocument::encode(*second), written);
}

// Documents are written in buffers kept from one to the next: one still held must not be
// written over by the next, nor by one written on another thread.
TEST(LayoutDocument, AWrittenDocumentStaysAsItWasWhileItIsHeld)
{
    const auto full = LayoutDocument::decode(kFullDocument);
    ASSERT_TRUE(full.has_value());
    // Kept alive through all the writes below; a writer that reused its buffer too early would
    // change these bytes.
    const QByteArray held = LayoutDocument::encode(*full);
    // Built from pointer and length, because plain copying of a QByteArray only shares the data
    // and would change along with it.
    const QByteArray copy(held.constData(), held.size()); // a deep copy to compare with

    // Written on the same thread while the first document is still held, which is the case where a
    // kept buffer is most likely to be taken again.
    EXPECT_NE(LayoutDocument::encode(SavedState()), held);
    QByteArray other;
    // The join comes before other is read, so there is no race. It also means the result is used
    // after its thread has ended and must not depend on a buffer that went with it.
    std::thread([&other] { other = LayoutDocument::encode(SavedState()); }).join();
    EXPECT_EQ(other, LayoutDocument::encode(SavedState()));
    EXPECT_EQ(held, copy);
    // Writing the full document again after the others must give the same bytes, so nothing of the
    // shorter documents may be left in the buffer.
    EXPECT_EQ(LayoutDocument::encode(*full), copy);
}

TEST(LayoutDocument, TextsWithControlCharactersAndNonBmpRoundTrip)
{
    SavedState state;
    // The zero character stands in the middle, so any step that takes the text as zero-terminated
    // would cut it short there. The emoji takes two UTF-16 units and has to come back as one pair.
    const QString title = QStringLiteral("tab\there \\ nul") + QChar(0) + QStringLiteral(" 😀 \x01");
    state.items = {LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, title, {}}};
    const auto back = LayoutDocument::decode(LayoutDocument::encode(state));
    ASSERT_TRUE(back.has_value());
    // value(0) gives a default item when the list is empty, so a lost item shows up as a failed
    // comparison and not as a crash.
    EXPECT_EQ(back->items.value(0).title, title);
}

// Found by fuzzing: the writer wrote both ids as "a?", and an import of the document passed
// its check for ids laid out twice while its export was refused by the import. An escape
// keeps what UTF-8 cannot hold, wherever a text stands in the document.
TEST(LayoutDocument, IdsThatDifferOnlyInALoneSurrogateStayApart)
{
    const QByteArray fuzzed = R"({"items":[{"apps":[],"id":"a\udc00","kind":"app","title":""},)"
                              R"({"apps":[],"id":"a\udc01","kind":"app","title":""}],)"
                              R"("hidden":[],"aliases":{},"preferences":{}})";
    const auto read = LayoutDocument::decode(fuzzed);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->items.size(), 2);
    // Put together from a QChar, since a C++ string literal can't name a surrogate by its code
    // point.
    const QString first = QStringLiteral("a") + QChar(0xdc00);
    const QString second = QStringLiteral("a") + QChar(0xdc01);
    EXPECT_EQ(read->items[0].id, first);
    EXPECT_EQ(read->items[1].id, second);
    const QByteArray written = LayoutDocument::encode(*read);
    EXPECT_TRUE(written.contains(R"("id" : "a\udc00")")) << written.constData();
    EXPECT_TRUE(written.contains(R"("id" : "a\udc01")")) << written.constData();
    // A lossy conversion would put a question mark in place of each surrogate, and both ids would
    // become the same text. None of the texts here contains one of its own.
    EXPECT_FALSE(written.contains('?'));

    // Every kind of text: high and low alone, at the end, before ASCII, reversed, beside a pair.
    const QString high(QChar(0xd83d));
    const QString low(QChar(0xde00));
    const QString pair = QStringLiteral("😀");
    SavedState state = *read;
    // In the title the halves stand in the wrong order, so they must not be joined into a
    // character, and the high one is followed by a slash that needs its own escape. The complete
    // pair after it is ordinary text.
    state.items.append(LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, low + high + u'/' + pair,
        {first + high, pair + low + QStringLiteral("版")}});
    state.hidden = {high + QStringLiteral("x"), second};
    // Lone halves stand in keys as well as in values here. If the two keys were written alike, one
    // alias would be lost on reading.
    state.aliases = {{first, QStringLiteral("甲") + low}, {second, high}};
    // The same two ids serve as keys of the page map, so they have to stay apart there too.
    state.itemPages = QMap<QString, int> {{first, 0}, {second, 1}, {QStringLiteral("F"), 2}};
    const QByteArray stored = LayoutDocument::encode(state);
    EXPECT_FALSE(stored.contains('?'));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Turning the result into a QString is what runs the decoder, so hasError() means something
    // only after this line.
    const QString decoded = utf8.decode(stored);
    EXPECT_FALSE(utf8.hasError()) << "still UTF-8 throughout";
    const auto back = LayoutDocument::decode(stored);
    ASSERT_TRUE(back.has_value());
    // Compared part by part, so a failure shows which kind of text was damaged.
    EXPECT_EQ(back->items, state.items);
    EXPECT_EQ(back->hidden, state.hidden);
    EXPECT_EQ(back->aliases, state.aliases);
    EXPECT_EQ(back->itemPages, state.itemPages);
    // What was read back writes the same bytes, so the escapes don't change or pile up from one
    // save to the next.
    EXPECT_EQ(LayoutDocument::encode(*back), stored);
}

} // namespace
