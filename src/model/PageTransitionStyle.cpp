/*
 * Gives each transition style its stored name, title and description, and computes page opacities
 * for the fading and cube transitions. fromString() compares a name with what toString() returns
 * for each style in `all`, so reading and writing share one set of names.
 */
#include "model/PageTransitionStyle.h"

#include <algorithm>
#include <cmath>

namespace PageTransitionStyles {

QString toString(PageTransitionStyle style)
{
    switch (style) {
    case PageTransitionStyle::Standard:
        return QStringLiteral("standard");
    case PageTransitionStyle::Fade:
        return QStringLiteral("fade");
    case PageTransitionStyle::Flip:
        return QStringLiteral("flip");
    case PageTransitionStyle::Depth:
        return QStringLiteral("depth");
    case PageTransitionStyle::Magic:
        return QStringLiteral("magic");
    }
    // Reached only by a value outside the enumeration, which is then treated as Standard, as in
    // title() and detail().
    return QStringLiteral("standard");
}

std::optional<PageTransitionStyle> fromString(const QString &name)
{
    for (PageTransitionStyle style : all) {
        // A style left out of `all` would still be written by toString() but not recognised here.
        if (name == toString(style))
            return style;
    }
    return std::nullopt;
}

QString title(PageTransitionStyle style)
{
    switch (style) {
    case PageTransitionStyle::Standard:
        return QStringLiteral("默认");
    case PageTransitionStyle::Fade:
        return QStringLiteral("轻盈淡入");
    case PageTransitionStyle::Flip:
        return QStringLiteral("立体翻转");
    case PageTransitionStyle::Depth:
        return QStringLiteral("景深推拉");
    case PageTransitionStyle::Magic:
        return QStringLiteral("爱的魔力转圈圈");
    }
    return title(PageTransitionStyle::Standard);
}

QString detail(PageTransitionStyle style)
{
    switch (style) {
    case PageTransitionStyle::Standard:
        return QStringLiteral("横向滑动，弹性回位");
    case PageTransitionStyle::Fade:
        return QStringLiteral("旧页淡出，新页轻微放大淡入");
    case PageTransitionStyle::Flip:
        return QStringLiteral("相邻页面共用立方体棱，转动 90°");
    case PageTransitionStyle::Depth:
        return QStringLiteral("旧页后退，新页向前展开");
    case PageTransitionStyle::Magic:
        return QStringLiteral("弹性翻页时，图标各转一圈");
    }
    return detail(PageTransitionStyle::Standard);
}

double fadeOpacity(double distance)
{
    // Half a page away gives 1 - 0.675 = 0.325; a whole page gives -0.35, which is raised to 0.
    return std::max(0.0, 1 - 1.35 * std::min(distance, 1.0));
}

double cubeOpacity(double progress, CubeFace face)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    // The lower of the two curves wins: at 0.5 the power curve gives 0.9375, while at 0.81 the
    // linear cut gives 0.5.
    if (face == CubeFace::Source)
        return std::min(std::clamp((0.9 - p) / 0.18, 0.0, 1.0), 1 - std::pow(p, 4));
    // Halfway through the fade, at 0.325, this gives 0.095 / 0.19 = 0.5.
    return std::clamp((p - 0.23) / 0.19, 0.0, 1.0);
}

} // namespace PageTransitionStyles
