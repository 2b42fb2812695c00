/*
 * Works out the overview's card grid from the offered width, the page count and the screen's
 * shape, and fits a picture of that shape into a card. Both are pure calculations, and sizes that
 * serve as divisors are held to at least 1.
 */
#include "views/OverviewMetrics.h"

#include "views/PageReorderSlots.h"

#include <algorithm>
#include <cmath>

OverviewMetrics OverviewMetrics::of(QSizeF size, int pageCount, QSizeF screenSize)
{
    OverviewMetrics m;
    // Never below a point: a window narrower than the side room must not turn the cards
    // inside out.
    m.gridWidth = std::max<qreal>(std::min(size.width() - kSideRoom, kMaxGridWidth), 1);
    // A size 1000 wide leaves a grid of 900, and 900 / 270 rounds down to 3 columns.
    m.columns = std::clamp(int(std::floor(m.gridWidth / kMinColumnWidth)), 1, kMaxColumns);
    const qreal cardWidth = (m.gridWidth - PageReorderSlots::kColumnGap * (m.columns - 1)) / m.columns;
    const qreal cardHeight
        = screenSize.height() * cardWidth / std::max<qreal>(screenSize.width(), 1) + kCaptionRoom;
    m.cardSize = QSizeF(cardWidth, cardHeight);
    const int n = std::max(pageCount, 0);
    // Rounds up with the add card counted: in 4 columns, 7 pages give 11 / 4 = 2 rows, and 8 pages
    // give 12 / 4 = 3.
    m.rows = (n + m.columns) / m.columns;
    m.gridHeight = m.rows * cardHeight + (m.rows - 1) * PageReorderSlots::kRowGap;
    return m;
}

QRectF OverviewMetrics::pictureRect(const QRectF &card, QSizeF screenSize, qreal captionHeight)
{
    const qreal aspect = std::max<qreal>(screenSize.width(), 1) / std::max<qreal>(screenSize.height(), 1);
    const qreal room = std::max<qreal>(card.height() - kCaptionSpacing - captionHeight, 0);
    qreal width = card.width();
    qreal height = width / aspect;
    if (height > room) {
        height = room;
        width = height * aspect;
    }
    const qreal block = height + kCaptionSpacing + captionHeight;
    return QRectF(card.center().x() - width / 2, card.center().y() - block / 2, width, height);
}
