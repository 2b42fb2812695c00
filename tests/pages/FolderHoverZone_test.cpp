/*
 * Checks how a pointer position over a folder becomes a hover zone, and how that zone becomes a
 * drop position. The first two tests pass a point and three rectangles to the static locate, which
 * settles overlaps by precedence: hit area first, then merge area, then band. The last test builds
 * a zone directly and asks where an item would land, so it needs no geometry.
 */
#include "pages/FolderHoverZone.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ZoneRow
{
    const char *label;
    QPointF point;
    FolderHoverZone::Case zone;
};

// A folder icon at (100, 100) of 80 × 80: its band runs from y 92 to 188.
const QRectF icon(100, 100, 80, 80);
// Spans x 80 to 200 and y 70 to 210, so it leaves strips above and below the band where a point is
// only approaching.
const QRectF hit(80, 70, 120, 140);
const QRectF merge(114, 114, 52, 52);

TEST(FolderHoverZone, LocatesThePointAroundTheFolderIcon)
{
    // The band includes both its edges, while the rectangles exclude their maximum edges. The
    // middle, x = 140, belongs to the right side.
    const ZoneRow rows[] = {
        {"on the band's top edge, left of the middle", {120, 92}, FolderHoverZone::LeftSide},
        {"just above the band", {120, 91.9}, FolderHoverZone::Approach},
        {"on the band's bottom edge", {120, 188}, FolderHoverZone::LeftSide},
        {"just below the band", {120, 188.1}, FolderHoverZone::Approach},
        {"on the middle", {140, 100}, FolderHoverZone::RightSide},
        {"right of the middle", {190, 130}, FolderHoverZone::RightSide},
        {"in the merge area", {140, 140}, FolderHoverZone::Merge},
        {"merge area's minimum corner counts", {114, 114}, FolderHoverZone::Merge},
        {"merge area's maximum edge does not", {166, 140}, FolderHoverZone::RightSide},
        {"hit area's minimum corner counts", {80, 70}, FolderHoverZone::Approach},
        {"hit area's maximum edge does not", {200, 140}, FolderHoverZone::Outside},
        {"far away", {500, 500}, FolderHoverZone::Outside},
    };
    for (const ZoneRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(FolderHoverZone::locate(row.point, icon, hit, merge), row.zone);
    }
}

TEST(FolderHoverZone, MergeWinsOverTheBandButNotOverTheHitArea)
{
    // A merge area that reaches into the approach rows still merges there.
    const QRectF tallMerge(110, 60, 60, 160);
    EXPECT_EQ(FolderHoverZone::locate({140, 75}, icon, hit, tallMerge), FolderHoverZone::Merge);
    // Outside the hit area nothing counts, not even the merge area.
    const QRectF smallHit(120, 120, 10, 10);
    EXPECT_EQ(FolderHoverZone::locate({140, 140}, icon, smallHit, merge), FolderHoverZone::Outside);
}

TEST(FolderHoverZone, OnlyTheSidesPlaceTheItemBesideTheFolder)
{
    // An empty optional means no insertion at all, which must stay distinct from false, meaning
    // before the folder.
    const std::pair<FolderHoverZone::Case, std::optional<bool>> rows[] = {
        {FolderHoverZone::LeftSide, false},
        {FolderHoverZone::RightSide, true},
        {FolderHoverZone::Outside, std::nullopt},
        {FolderHoverZone::Approach, std::nullopt},
        {FolderHoverZone::Merge, std::nullopt},
    };
    for (const auto &[zone, after] : rows) {
        SCOPED_TRACE(int(zone));
        EXPECT_EQ(FolderHoverZone(zone).insertionAfterFolder(), after);
    }
}

} // namespace
