/*
 * Pins down the records an uninstall keeps and their JSON form: categories, entries, reports, and
 * the PendingUninstall document that joins a plan to its report. The small types are tested first,
 * since the document is built from them. awkwardDocument supplies values that are easily damaged
 * by encoding, and its output serves the round trip, the check of the written text and the
 * rejection table. Reading is tolerant of layout and unknown keys but strict about each known
 * field it is tested with.
 */
#include "uninstall/PendingUninstall.h"
#include "uninstall/RemovalBatchResult.h"
#include "uninstall/TrashPurgeResult.h"

#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The fixed size of 4096 and the first flag, approximate, appear literally in the rejection
// table's search texts, so changing them here means changing those rows too.
RemovalEntry entry(const QString &path, RemovalEntry::Category category, std::optional<QString> note = {},
    FileIdentity identity = {1, 2})
{
    return RemovalEntry {QUrl::fromLocalFile(path), category, 4096, true, false, true, note, identity};
}

// Paths that an encoder must escape or percent-encode, and identities past what a double holds.
PendingUninstall awkwardDocument()
{
    // 2^53 + 1 = 9007199254740993 is the first whole number a double cannot hold; it would come
    // back as 9007199254740992.
    const quint64 big = (quint64(1) << 53) + 1;
    UninstallPlan plan;
    plan.application = QUrl::fromLocalFile(QStringLiteral("/Applications/Ex ample%#工具\n.app"));
    // Covers a leading space, a tab, a control character, a quote, both slashes, U+2028 and an
    // emoji that takes two UTF-16 units.
    plan.applicationName = QStringLiteral(" Ex ample 工具 \t\x01\"\\/\u2028😀");
    plan.matchingNames = {QStringLiteral("ex ample 工具"), QStringLiteral("ex ample%#工具\n")};
    plan.bundleIdentifiers = {QStringLiteral("com.example.app"), QStringLiteral("com.example.app.agent")};
    plan.groupIdentifiers = {QStringLiteral("group.com.example")};
    plan.home = QUrl::fromLocalFile(QStringLiteral("/home/用户 one"));
    // One entry without a note and one with, so that both forms are written. The identities are
    // given as device, then inode.
    plan.entries = {
        entry(QStringLiteral("/Applications/Ex ample%#工具\n.app"), RemovalEntry::Category::Application, {},
            {big, std::numeric_limits<quint64>::max()}),
        entry(QStringLiteral("/home/用户 one/Library/Caches/a\"b\\c"), RemovalEntry::Category::Cache,
            QStringLiteral("按应用名称匹配，请检查路径"), {std::numeric_limits<quint64>::max() - 1, big + 2}),
    };
    plan.allowedRoots = {QStringLiteral("/Applications"), QStringLiteral("/home/用户 one/Library/Caches")};

    RemovalReport report;
    report.applicationName = plan.applicationName;
    report.removed = {plan.entries[0].id()};
    report.failures = {plan.entries[1].id() + QStringLiteral("：权限不足")};
    // The noted entry is stored a second time here, which is why the written text holds two notes.
    report.remaining = {plan.entries[1]};
    report.permanentlyDeleted = false;
    report.trashedItems = {TrashedRemoval {
        QUrl::fromLocalFile(QStringLiteral("/home/用户 one/.local/share/Trash/files/x #1")), {big, big + 1}}};
    report.accessDeniedPaths = {plan.entries[1].id()};
    return PendingUninstall {plan, report};
}

} // namespace

TEST(RemovalCategory, RawValuesAreTheChineseTextsInDeclarationOrder)
{
    // These texts are also what the JSON stores as the category, so rewording one would make
    // documents saved with the old text unreadable.
    const QStringList expected = {"应用程序", "缓存与临时数据", "偏好设置", "应用支持文件", "窗口与恢复状态",
        "沙盒与应用组", "后台组件", "系统级关联文件", "安装记录（仅提示）"};
    const QList<RemovalEntry::Category> all = allRemovalCategories();
    ASSERT_EQ(all.size(), expected.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(toString(all[i]), expected[i]);
        EXPECT_EQ(removalCategoryFromString(expected[i]), all[i]);
    }
    // Lookup is by the exact text: a mere beginning, an English name and a trailing space all give
    // no category.
    EXPECT_EQ(removalCategoryFromString(QStringLiteral("缓存")), std::nullopt);
    EXPECT_EQ(removalCategoryFromString(QStringLiteral("cache")), std::nullopt);
    EXPECT_EQ(removalCategoryFromString(QStringLiteral("应用程序 ")), std::nullopt);
}

TEST(RemovalEntry, IdIsTheStandardisedPath)
{
    // In the second row "." goes, "//" becomes "/" and "Caches/.." cancels out, leaving
    // /Users/a/Library/Caches/x. In the third, ".." cannot climb above the root.
    struct Row
    {
        const char *url;
        const char *id;
    } rows[] = {
        {"file:///Users/a/Library/Caches/x/", "/Users/a/Library/Caches/x"},
        {"file:///Users/a/./Library//Caches/../Caches/x", "/Users/a/Library/Caches/x"},
        {"file:///../x", "/x"},
        {"file:///", "/"},
    };
    for (const Row &row : rows) {
        RemovalEntry e;
        e.url = QUrl(QString::fromUtf8(row.url));
        EXPECT_EQ(e.id(), QString::fromUtf8(row.id)) << row.url;
    }
    RemovalEntry a = entry("/x/y", RemovalEntry::Category::Cache);
    RemovalEntry b = a;
    b.url = QUrl(QStringLiteral("file:///x/./y/"));
    EXPECT_EQ(a.id(), b.id());
    // Equality compares the URL as stored, so two entries can share an id and still be unequal.
    EXPECT_NE(a, b);
}

TEST(RemovalEntry, EqualityCoversEveryFieldAndAnAbsentNote)
{
    const RemovalEntry base = entry("/x", RemovalEntry::Category::Cache);
    EXPECT_EQ(base, base);
    // Equal entries must hash alike, or sets and hashes keyed by them would miss a copy.
    EXPECT_EQ(qHash(base), qHash(RemovalEntry(base)));
    RemovalEntry withNote = base;
    // Assigning a null QString still gives the optional a value, which differs from having none.
    withNote.note = QString();
    EXPECT_NE(base, withNote) << "an empty note is still a note";
    RemovalEntry other = base;
    other.identity.inode += 1;
    EXPECT_NE(base, other);
    other = base;
    other.selectable = !other.selectable;
    EXPECT_NE(base, other);
}

TEST(RemovalEntry, SizeText)
{
    // A default-constructed QLocale copies the current default, which the last line puts back. In
    // between, the C locale fixes the decimal point that "1.2" relies on.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    RemovalEntry receipt = entry("/r", RemovalEntry::Category::Receipts);
    receipt.bytes = 123456789;
    receipt.approximate = true;
    // For a receipt the fixed text replaces the size, whatever bytes and approximate say.
    EXPECT_EQ(receipt.sizeText(), QStringLiteral("仅提示"));

    RemovalEntry cache = entry("/c", RemovalEntry::Category::Cache);
    cache.bytes = 1234567;
    cache.approximate = false;
    const QString exact = cache.sizeText();
    // 1234567 bytes is about 1.23 million. Only the leading digits are checked, so the unit's
    // spelling is left open.
    EXPECT_TRUE(exact.contains(QStringLiteral("1.2"))) << qPrintable(exact);
    EXPECT_FALSE(exact.endsWith(QStringLiteral(" 约")));
    cache.approximate = true;
    EXPECT_EQ(cache.sizeText(), exact + QStringLiteral(" 约"));
    QLocale::setDefault(saved);
}

TEST(RemovalReport, ActionableRemainingKeepsOnlySelectableEntries)
{
    RemovalReport report;
    RemovalEntry viewOnly = entry("/a", RemovalEntry::Category::Receipts);
    viewOnly.selectable = false;
    report.remaining = {viewOnly};
    EXPECT_TRUE(report.actionableRemaining().isEmpty());
    // An entry that can only be viewed is no failure when it remains.
    EXPECT_FALSE(report.hasFailures());

    report.failures = {QStringLiteral("/a：失败")};
    EXPECT_TRUE(report.hasFailures());

    report.failures.clear();
    const RemovalEntry first = entry("/b", RemovalEntry::Category::Cache);
    const RemovalEntry second = entry("/c", RemovalEntry::Category::Support);
    report.remaining = {first, viewOnly, second};
    EXPECT_EQ(report.actionableRemaining(), (QList<RemovalEntry> {first, second}));
    // The failure texts were cleared above, so the selectable entries left over are enough to
    // count as failures.
    EXPECT_TRUE(report.hasFailures());
}

TEST(RemovalBatchResult, DefaultIsEmpty)
{
    const RemovalBatchResult batch;
    EXPECT_TRUE(batch.removed.isEmpty() && batch.failures.isEmpty() && batch.trashedItems.isEmpty()
        && batch.accessDeniedPaths.isEmpty());
    const TrashPurgeResult purge;
    EXPECT_TRUE(purge.remaining.isEmpty() && purge.failures.isEmpty() && purge.accessDeniedPaths.isEmpty());
}

TEST(PendingUninstallJson, RoundTripIsExact)
{
    const PendingUninstall document = awkwardDocument();
    const QByteArray data = document.toJsonData();
    const std::optional<PendingUninstall> read = PendingUninstall::fromJsonData(data);
    ASSERT_TRUE(read.has_value()) << data.constData();
    EXPECT_EQ(read->plan, document.plan);
    EXPECT_EQ(read->report, document.report);
    // Spelled out because these are the values a reader going through double would round: 2^64 - 1
    // would become 2^64.
    EXPECT_EQ(read->plan.entries[0].identity.inode, std::numeric_limits<quint64>::max());
    EXPECT_EQ(read->plan.entries[0].identity.device, (quint64(1) << 53) + 1);
    EXPECT_FALSE(read->plan.entries[0].note.has_value());
    EXPECT_EQ(read->plan.entries[0].id(), QStringLiteral("/Applications/Ex ample%#工具\n.app"));
}

TEST(PendingUninstallJson, WritesTheEncodersForm)
{
    const QByteArray data = awkwardDocument().toJsonData();
    // Qt's own parser acts as an independent reader of the output.
    QJsonParseError error;
    const QJsonDocument standard = QJsonDocument::fromJson(data, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << "other JSON readers accept it";
    EXPECT_EQ(standard["plan"]["applicationName"].toString(), awkwardDocument().plan.applicationName);
    EXPECT_FALSE(data.contains('\n')) << "compact output";
    EXPECT_TRUE(data.contains("\"category\":\"缓存与临时数据\"")) << "Chinese stays unescaped";
    // The path's space, "%" and "#" become %20, %25 and %23; a bare "#" would start a fragment and
    // cut the path short. JSON then escapes each slash as "\/".
    EXPECT_TRUE(data.contains("\"application\":\"file:\\/\\/\\/Applications\\/Ex%20ample%25%23"));
    EXPECT_TRUE(data.contains("\"inode\":18446744073709551615")) << "an exact integer, not a double";
    EXPECT_TRUE(data.contains("\"note\":\"按应用名称匹配，请检查路径\""));
    EXPECT_FALSE(data.contains("null")) << "no null for an absent note";
    // Three entries are written, two in the plan and one in the report. The one without a note
    // leaves the key out altogether.
    EXPECT_EQ(data.count("\"note\""), 2) << "the noted entry in the plan and in the report";
    EXPECT_TRUE(data.startsWith("{\"plan\":{"));
}

TEST(PendingUninstallJson, ReadsForeignLayoutNullNoteAndExtraKeys)
{
    // Keys come in another order, unknown ones hold nested values to be skipped, and the inode is
    // 2^53 + 1, so exact integers matter in reading as well. A size of -1 is accepted because
    // bytes is signed.
    const QByteArray text = R"( {
      "report": {"accessDeniedPaths": [], "trashedItems": [], "permanentlyDeleted": true, "remaining": [],
                 "failures": [], "removed": ["\/a"], "applicationName": "A", "extra": {"deep": [1, 2.5e3]}},
      "plan": {"allowedRoots": ["\/x"], "entries": [
                 {"identity": {"inode": 9007199254740993, "device": 0, "more": null},
                  "note": null, "selectable": true, "needsReview": false, "approximate": false,
                  "bytes": -1, "category": "偏好设置", "url": "file:\/\/\/x\/a%20b.plist", "what": "ever"}],
               "home": "file:\/\/\/home\/u\/", "groupIdentifiers": [], "bundleIdentifiers": ["a.b"],
               "matchingNames": ["a"], "applicationName": "A", "application": "file:\/\/\/Applications\/A.app"},
      "version": 3 } )";
    const std::optional<PendingUninstall> read = PendingUninstall::fromJsonData(text);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->plan.entries.size(), 1);
    const RemovalEntry &e = read->plan.entries[0];
    EXPECT_EQ(e.identity.inode, 9007199254740993ULL);
    EXPECT_FALSE(e.note.has_value());
    EXPECT_EQ(e.bytes, -1);
    EXPECT_EQ(e.id(), QStringLiteral("/x/a b.plist"));
    EXPECT_EQ(e.category, RemovalEntry::Category::Preferences);
    EXPECT_EQ(read->report.removed, QSet<QString> {QStringLiteral("/a")});
    EXPECT_TRUE(read->report.permanentlyDeleted);
}

TEST(PendingUninstallJson, AnyBadFieldMakesTheDocumentUnreadable)
{
    const QByteArray good = awkwardDocument().toJsonData();
    // The unchanged document must be readable, so that each rejection below can only come from its
    // row's change.
    ASSERT_TRUE(PendingUninstall::fromJsonData(good));
    // Each row swaps one piece of the encoder's text. Since unknown keys are ignored, renaming a
    // key amounts to leaving it out. The number rows go just past a limit: 18446744073709551616 is
    // 2^64, and 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. Dropping
    // the three slashes turns the home URL into file:home/..., a relative path.
    struct Row
    {
        const char *name;
        QByteArray from;
        QByteArray to;
    } rows[] = {
        {"unknown category", "\"category\":\"缓存与临时数据\"", "\"category\":\"缓存\""},
        {"missing report key", "\"accessDeniedPaths\":", "\"accessDenied\":"},
        {"missing identity", "\"identity\":", "\"identityX\":"},
        {"bool as number", "\"approximate\":true", "\"approximate\":1"},
        {"inode above 2^64-1", "\"inode\":18446744073709551615", "\"inode\":18446744073709551616"},
        {"negative device", "\"device\":9007199254740993", "\"device\":-9007199254740993"},
        {"fractional inode", "\"inode\":18446744073709551615", "\"inode\":1.5"},
        {"inode as string", "\"inode\":18446744073709551615", "\"inode\":\"1\""},
        {"bytes above int64", "\"bytes\":4096", "\"bytes\":9223372036854775808"},
        {"note of wrong type", "\"note\":\"按应用名称匹配，请检查路径\"", "\"note\":7"},
        {"url that is not a file url", "\"home\":\"file:", "\"home\":\"http:"},
        {"url that does not parse", "\"home\":\"file:", "\"home\":\"file:%zz"},
        {"file url with a host", "\"home\":\"file:\\/\\/\\/", "\"home\":\"file:\\/\\/server\\/"},
        {"relative file url", "\"home\":\"file:\\/\\/\\/", "\"home\":\"file:"},
        {"file url with a NUL", "\"home\":\"file:\\/\\/\\/", "\"home\":\"file:\\/\\/\\/x\\/..%00\\/"},
        {"set with a number", "\"groupIdentifiers\":[", "\"groupIdentifiers\":[1,"},
        {"trailing garbage", "", ""},
    };
    for (const Row &row : rows) {
        QByteArray bad = good;
        if (row.from.isEmpty()) {
            bad += "x";
        } else {
            // Without this check a change in the encoder's output could leave a row with nothing
            // to replace, and the document would stay valid.
            ASSERT_TRUE(bad.contains(row.from)) << row.name;
            // Replaces every occurrence, so a field that is in both the plan and the report is
            // spoiled in both.
            bad.replace(row.from, row.to);
        }
        EXPECT_FALSE(PendingUninstall::fromJsonData(bad).has_value()) << row.name;
    }
}
