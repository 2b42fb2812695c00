/*
 * Works out the frames and widths that depend on a given size, purely from the header's constants.
 */
#include "settings/SettingsPanelMetrics.h"

namespace SettingsPanelMetrics {

QRectF closeButtonFrame(QSizeF panel)
{
    return QRectF(panel.width() - kCloseButtonInset - kCloseButtonSize, kCloseButtonInset, kCloseButtonSize,
        kCloseButtonSize);
}

qreal cardColumnWidth(qreal contentWidth)
{
    // The gaps come off first: 568 points give (568 - 10) / 2 = 279.
    return (contentWidth - (kCardColumns - 1) * kCardSpacing) / kCardColumns;
}

QRectF checkmarkFrame(QSizeF card)
{
    return QRectF(card.width() - kCardPadding - kCheckmarkSide, card.height() - kCardPadding - kCheckmarkSide,
        kCheckmarkSide, kCheckmarkSide);
}

} // namespace SettingsPanelMetrics
