#pragma once

#include <QRectF>
#include <QSizeF>

// The grid of the page overview for the space it is offered, its page count and the
// screen's shape: up to four columns of cards 270 points or more wide in a grid at most
// 1100 wide, each card a picture of the screen's shape at the card's width with 28 points
// below it for its caption.
struct OverviewMetrics
{
    qreal gridWidth = 1; // min(offered width − 100, 1100), at least 1
    int columns = 1; // whole 270-point columns in the grid width, 1 to 4
    QSizeF cardSize; // every card, the add card included
    int rows = 1; // rows for the page cards and the add card
    qreal gridHeight = 0;

    // The space left and right of the grid, the room under a card's picture, and the
    // gap between its picture and caption.
    static constexpr qreal kSideRoom = 100;
    static constexpr qreal kMaxGridWidth = 1100;
    static constexpr qreal kMinColumnWidth = 270;
    static constexpr int kMaxColumns = 4;
    static constexpr qreal kCaptionRoom = 28;
    static constexpr qreal kCaptionSpacing = 12;

    // The grid for an offered `size`, `pageCount` pages and a screen of `screenSize` (a
    // screen without width counts as 1 point wide).
    static OverviewMetrics of(QSizeF size, int pageCount, QSizeF screenSize);

    // Where a card's picture lies in `card`: the screen's shape fitted into the card's width
    // and the height left over by a caption line of `captionHeight` points and the gap
    // above it, centred across, with picture and caption centred as one block down the card.
    static QRectF pictureRect(const QRectF &card, QSizeF screenSize, qreal captionHeight);
};
