#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class PageThumbnail;
class QPainter;

// What the page overview's cards show, painted into a card's rectangle: a page's miniature
// framed by a rounded border with its caption "第 n 页" below, or the add card's faint
// rounded field with a plus and "新增页面". Both fit a picture of the screen's shape into
// the card (OverviewMetrics::pictureRect).
namespace PageOverviewCards {

inline constexpr qreal kCornerRadius = 18;
inline constexpr int kCaptionFontSize = 13;

// The caption of page `index` (0-based): "第 1 页" for the first.
QString pageCaption(int index);
// The add card's caption.
QString addCaption();

// The height of a caption line.
qreal captionHeight();

// The page card of page `index`: the miniature clipped to a rounded rectangle, a border
// (bright and 2 wide on the current page, faint and 1 wide elsewhere) and a soft shadow;
// below it the caption, with a dot before it and in full white on the current page.
void paintPage(QPainter &painter, const QRectF &card, const PageThumbnail &thumbnail, int index, bool current,
    QSizeF screenSize);

// The add card.
void paintAdd(QPainter &painter, const QRectF &card, QSizeF screenSize);

} // namespace PageOverviewCards
