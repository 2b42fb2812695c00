/*
 * Places dots at a step of 20 points; three make a control 66 wide: 54 of frames, 4 of gaps, 8 of
 * sides.
 */
#include "views/PageDotMetrics.h"

#include <algorithm>

namespace PageDotMetrics {

QSizeF controlSize(int count)
{
    const int dots = std::max(count, 0);
    return QSizeF(kDotFrame * dots + kSpacing * std::max(dots - 1, 0) + 2 * kSideSpace, kHeight);
}

QRectF dotFrame(int index)
{
    return QRectF(kSideSpace + index * (kDotFrame + kSpacing), kVerticalSpace, kDotFrame, kDotFrame);
}

QString label(const QString &prefix, int index)
{
    // Widened before adding, so the largest index cannot overflow.
    return prefix + QStringLiteral("第 ") + QString::number(qlonglong(index) + 1) + QStringLiteral(" 页");
}

QString value(bool selected)
{
    return selected ? QStringLiteral("当前页") : QString();
}

} // namespace PageDotMetrics
