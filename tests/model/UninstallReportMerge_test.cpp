/*
 * Checks the pure report merging that follows a clean-up, a clean-up that could not start, and a
 * purge of trashed items. Each test builds a remembered report by hand, passes it through one
 * merge function with the new outcome, and compares the merged fields with literal expectations.
 * Nothing touches the disk, so the paths are only keys that tie failure lines, denied paths and
 * entries together. A failure line is a path, a full-width colon and a sentence, and the merges
 * find the lines to drop by that path.
 */
#include "model/UninstallReportMerge.h"

#include <gtest/gtest.h>

namespace {

RemovalEntry entry(const QString &path, bool selectable = true)
{
    RemovalEntry entry;
    entry.url = QUrl::fromLocalFile(path);
    entry.selectable = selectable;
    return entry;
}

// The second member is derived from the path length, so "/t/files/a" and "/t/files/b" both get {1,
// 10} and differ by URL alone.
TrashedRemoval trashed(const QString &path)
{
    return TrashedRemoval {QUrl::fromLocalFile(path), {1, quint64(path.size())}};
}

TEST(UninstallReportMergeTest, ACleanUpReplacesTheLinesAboutTheCleanedIdsOnly)
{
    RemovalReport old;
    old.applicationName = QStringLiteral("Paint");
    old.removed = {QStringLiteral("/a")};
    // Only the first line is about the cleaned "/c". "/c/inner" and "/cc" merely begin with the
    // same characters and must survive, so a plain prefix match would fail here.
    old.failures = {QStringLiteral("/c：denied"), QStringLiteral("/c/inner：denied"),
        QStringLiteral("/cc：other"), QStringLiteral("/d：kept")};
    old.remaining = {entry(QStringLiteral("/c")), entry(QStringLiteral("/d"))};
    old.permanentlyDeleted = true;
    old.trashedItems = {trashed(QStringLiteral("/t/files/a"))};
    old.accessDeniedPaths = {QStringLiteral("/c"), QStringLiteral("/d"), QStringLiteral("/e")};

    RemovalReport result;
    // Differs from the old name to show that the remembered one wins.
    result.applicationName = QStringLiteral("ignored");
    result.removed = {QStringLiteral("/c"), QStringLiteral("/e")};
    result.failures = {QStringLiteral("/x：new")};
    result.remaining = {entry(QStringLiteral("/d"))};
    result.trashedItems = {trashed(QStringLiteral("/t/files/c"))};
    result.accessDeniedPaths = {QStringLiteral("/x")};

    const RemovalReport merged = UninstallReportMerge::afterCleanup(old, result, {QStringLiteral("/c")});
    EXPECT_EQ(merged.applicationName, QStringLiteral("Paint"));
    EXPECT_EQ(
        merged.removed, (QSet<QString> {QStringLiteral("/a"), QStringLiteral("/c"), QStringLiteral("/e")}));
    EXPECT_EQ(merged.failures,
        (QStringList {QStringLiteral("/c/inner：denied"), QStringLiteral("/cc：other"),
            QStringLiteral("/d：kept"), QStringLiteral("/x：new")}));
    // The new list replaces the old one instead of joining it, which is how "/c" disappears.
    EXPECT_EQ(merged.remaining, result.remaining);
    EXPECT_TRUE(merged.permanentlyDeleted);
    EXPECT_EQ(merged.trashedItems, old.trashedItems + result.trashedItems);
    // /c cleaned, /e removed by this clean-up, /x denied anew.
    EXPECT_EQ(merged.accessDeniedPaths, (QSet<QString> {QStringLiteral("/d"), QStringLiteral("/x")}));
}

TEST(UninstallReportMergeTest, ACleanUpThatCannotStartAppendsSortedLines)
{
    RemovalReport old;
    old.failures = {QStringLiteral("/z：old")};
    old.accessDeniedPaths = {QStringLiteral("/b")};
    const RemovalReport merged = UninstallReportMerge::afterFailedCleanup(
        old, {QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/B")}, QStringLiteral("不行"));
    // Old lines keep their place and only the new ones are sorted, by code unit: "/B" comes before
    // "/a" because capitals precede small letters.
    EXPECT_EQ(merged.failures,
        (QStringList {QStringLiteral("/z：old"), QStringLiteral("/B：不行"), QStringLiteral("/a：不行"),
            QStringLiteral("/b：不行")}));
    EXPECT_EQ(merged.accessDeniedPaths, old.accessDeniedPaths);
}

TEST(UninstallReportMergeTest, APurgeCountsAsPermanentOnlyWhenNothingIsLeftAnywhere)
{
    const QString itemA = QStringLiteral("/t/files/a");
    const QString itemB = QStringLiteral("/t/files/b");
    struct Row
    {
        const char *name;
        bool wasPermanent;
        QList<RemovalEntry> remaining;
        QList<TrashedRemoval> left;
        bool permanentlyDeleted;
    };
    const Row rows[] = {
        {"all purged, nothing to clean", false, {entry(QStringLiteral("/r"), false)}, {}, true},
        {"all purged, a residual to clean", false, {entry(QStringLiteral("/r"))}, {}, false},
        {"one item stayed", false, {}, {trashed(itemB)}, false},
        {"already permanent", true, {entry(QStringLiteral("/r"))}, {trashed(itemB)}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RemovalReport remembered;
        remembered.applicationName = QStringLiteral("Paint");
        remembered.removed = {QStringLiteral("/gone")};
        remembered.remaining = row.remaining;
        remembered.permanentlyDeleted = row.wasPermanent;
        remembered.trashedItems = {trashed(itemA), trashed(itemB)};
        remembered.failures = {itemA + QStringLiteral("：old"), QStringLiteral("/other：kept")};
        remembered.accessDeniedPaths = {itemA, QStringLiteral("/other")};
        QStringList purgeLines;
        QSet<QString> purgeDenied;
        // An item that stayed brings its own new line and denied path.
        if (!row.left.isEmpty()) {
            purgeLines = {itemB + QStringLiteral("：refused")};
            purgeDenied = {itemB};
        }
        const RemovalReport purged = UninstallReportMerge::afterPurge(
            remembered, TrashPurgeResult {row.left, purgeLines, purgeDenied});
        EXPECT_EQ(purged.permanentlyDeleted, row.permanentlyDeleted);
        EXPECT_EQ(purged.trashedItems, row.left);
        // The old line about itemA goes in every row, while the unrelated one stays ahead of the
        // purge's lines.
        EXPECT_EQ(purged.failures, QStringList {QStringLiteral("/other：kept")} + purgeLines);
        EXPECT_EQ(purged.accessDeniedPaths, QSet<QString> {QStringLiteral("/other")} | purgeDenied);
        EXPECT_EQ(purged.removed, remembered.removed);
        EXPECT_EQ(purged.remaining, remembered.remaining);
    }
}

} // namespace
