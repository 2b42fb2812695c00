/*
 * Pins down the stored names, the displayed texts and the opacity curves of the page transition
 * styles. Each test walks a table of rows and names the current row in a trace, so that a failure
 * inside the loop tells which input was wrong. The curve rows sit at the bends, between them and
 * outside the valid range.
 */
#include "model/PageTransitionStyle.h"

#include <gtest/gtest.h>

namespace {

using PageTransitionStyles::CubeFace;

struct StyleRow
{
    PageTransitionStyle style;
    const char *name;
    const char *title;
    const char *detail;
};

TEST(PageTransitionStyle, HasANameTitleAndDetailPerStyleInListOrder)
{
    const StyleRow rows[] = {
        {PageTransitionStyle::Standard, "standard", "默认", "横向滑动，弹性回位"},
        {PageTransitionStyle::Fade, "fade", "轻盈淡入", "旧页淡出，新页轻微放大淡入"},
        {PageTransitionStyle::Flip, "flip", "立体翻转", "相邻页面共用立方体棱，转动 90°"},
        {PageTransitionStyle::Depth, "depth", "景深推拉", "旧页后退，新页向前展开"},
        {PageTransitionStyle::Magic, "magic", "爱的魔力转圈圈", "弹性翻页时，图标各转一圈"},
    };
    // An assertion, since the loop indexes both lists by the same number and must not run past the
    // shorter one.
    ASSERT_EQ(std::size(rows), PageTransitionStyles::all.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const StyleRow &row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PageTransitionStyles::all[i], row.style);
        EXPECT_EQ(PageTransitionStyles::toString(row.style), QString::fromUtf8(row.name));
        EXPECT_EQ(PageTransitionStyles::fromString(QString::fromUtf8(row.name)), row.style);
        EXPECT_EQ(PageTransitionStyles::title(row.style), QString::fromUtf8(row.title));
        EXPECT_EQ(PageTransitionStyles::detail(row.style), QString::fromUtf8(row.detail));
    }
}

TEST(PageTransitionStyle, ReadsOnlyTheExactStoredNames)
{
    for (const char *name : {"Fade", "MAGIC", " flip", "", "默认"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PageTransitionStyles::fromString(QString::fromUtf8(name)), std::nullopt);
    }
}

struct OpacityRow
{
    const char *label;
    double value;
    double opacity;
};

TEST(PageTransitionStyle, FadeOpacityVanishesBeyondThreeQuartersOfAPage)
{
    // The rows fit 1 - 1.35 * value with a floor of 0: half a page gives 1 - 0.675 = 0.325, and
    // the line reaches 0 at 1 / 1.35, about 0.741.
    const OpacityRow rows[] = {
        {"at the page", 0, 1},
        {"half a page", 0.5, 0.325},
        {"just inside", 0.74, 0.001},
        {"where it vanishes", 1 / 1.35, 0},
        {"beyond", 0.8, 0},
        {"further than a page", 3, 0},
    };
    for (const OpacityRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(PageTransitionStyles::fadeOpacity(row.value), row.opacity, 1e-12);
    }
}

TEST(PageTransitionStyle, CubeSourceFadesAndIsCutBeforeTheEnd)
{
    // The lower of two curves counts: 1 minus the fourth power, and a line falling from 1 at 0.72
    // to 0 at 0.9. At 0.81 the power gives about 0.57 but the line (0.9 - 0.81) / 0.18 = 0.5.
    // Unclamped, an input of -1 would give 0 instead of 1.
    const OpacityRow rows[] = {
        {"start", 0, 1},
        {"half way: the fourth power", 0.5, 1 - 0.0625},
        {"where the cut begins", 0.72, 1 - 0.72 * 0.72 * 0.72 * 0.72},
        {"half cut, below the power", 0.81, 0.5},
        {"cut through", 0.9, 0},
        {"end", 1, 0},
        {"before the start: clamped", -1, 1},
    };
    for (const OpacityRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(PageTransitionStyles::cubeOpacity(row.value, CubeFace::Source), row.opacity, 1e-12);
    }
}

TEST(PageTransitionStyle, CubeTargetAppearsBetweenAQuarterAndTwoFifths)
{
    // A straight ramp from 0.23 to 0.42, so 0.325 gives (0.325 - 0.23) / 0.19 = 0.5. The source
    // face is still visible during the whole ramp.
    const OpacityRow rows[] = {
        {"start", 0, 0},
        {"still invisible", 0.23, 0},
        {"half way in", 0.325, 0.5},
        {"fully in", 0.42, 1},
        {"end", 1, 1},
        {"past the end: clamped", 2, 1},
    };
    for (const OpacityRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(PageTransitionStyles::cubeOpacity(row.value, CubeFace::Target), row.opacity, 1e-12);
    }
}

} // namespace
