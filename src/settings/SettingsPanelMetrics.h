#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// The geometry of the settings panel, in points, for its widgets to lay out with and for
// tests to check without a window.
namespace SettingsPanelMetrics {

// The panel: a fixed frame with glass corners of this radius.
inline constexpr QSizeF kPanelSize {620, 560};
inline constexpr qreal kCornerRadius = 24;

// The close button in the top-trailing corner.
inline constexpr qreal kCloseButtonSize = 36;
inline constexpr qreal kCloseButtonInset = 8;
// The close button's square in a panel of `panel` size.
QRectF closeButtonFrame(QSizeF panel = kPanelSize);

// The header with the title "设置".
inline constexpr QMarginsF kHeaderMargins {26, 24, 26, 18};
inline constexpr int kTitleSize = 23;

// The tab bar and its buttons.
inline constexpr QMarginsF kTabBarMargins {22, 0, 22, 14};
inline constexpr qreal kTabSpacing = 8;
inline constexpr QMarginsF kTabButtonPadding {14, 9, 14, 9};
inline constexpr qreal kTabButtonMinimumHeight = 38;
inline constexpr qreal kTabButtonRadius = 9;
inline constexpr qreal kTabSelectedOpacity = 0.22;
inline constexpr int kTabTitleSize = 13;
// The side of a tab's symbol.
inline constexpr qreal kTabSymbolSide = 14;
inline constexpr qreal kTabSymbolSpacing = 6;

// The empty gap between the tab bar and the scrolling content.
inline constexpr qreal kTabBarGap = 4;

// The scrolling content: its inset on every side, and the spacing of each tab's rows.
inline constexpr qreal kContentInset = 26;
inline constexpr qreal kAppearanceSpacing = 17;
inline constexpr qreal kListSpacing = 16;
// The empty element that ends a section.
inline constexpr qreal kSectionGap = 4;

// The transition cards: two columns of this spacing.
inline constexpr int kCardColumns = 2;
inline constexpr qreal kCardSpacing = 10;
inline constexpr qreal kCardPadding = 9;
inline constexpr qreal kCardInnerSpacing = 5;
inline constexpr qreal kCardRadius = 11;
inline constexpr qreal kCardPreviewHeight = 66;
inline constexpr qreal kCardSelectedFill = 0.16;
inline constexpr qreal kCardFill = 0.06;
inline constexpr qreal kCardSelectedStroke = 0.55;
inline constexpr int kCardTitleSize = 13;
inline constexpr qreal kCheckmarkSide = 14;
// The card's detail may shrink to this share of its size before it is cut.
inline constexpr qreal kDetailMinimumScale = 0.8;

// The width of one card column when the content is `contentWidth` wide.
qreal cardColumnWidth(qreal contentWidth);
// The square of the check mark in a card of `size`: inset from its bottom-trailing corner.
QRectF checkmarkFrame(QSizeF card);

// The rows of the applications tab: the folder rows' text size and the hidden rows' icon.
inline constexpr int kFolderRowTextSize = 12;
inline constexpr qreal kHiddenIconSide = 24;

} // namespace SettingsPanelMetrics
