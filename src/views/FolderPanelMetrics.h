#pragma once

#include "model/LayoutItem.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

class LauncherModel;

// The size of the open-folder panel, computed afresh for the launcher's size and the number
// of icons the folder shows: a square at most 900 points, its icons at most 116, its grid
// three by three a page, with fixed room for the title, the grid's margins and, from two
// pages on, the page dots.
struct FolderPanelMetrics
{
    static constexpr int kColumns = 3;
    static constexpr int kRows = 3;
    static constexpr int kPageSize = kColumns * kRows;
    // The panel's fixed heights: the space above (24), the title row (34), the space above
    // the grid (8), the grid beyond its icons (158) and the space below (24); with dots,
    // the space above them (12) and their row (24).
    static constexpr qreal kTopSpace = 24;
    static constexpr qreal kTitleHeight = 34;
    static constexpr qreal kGridSpace = 8;
    static constexpr qreal kBottomSpace = 24;
    static constexpr qreal kDotsSpace = 12;
    static constexpr qreal kDotsHeight = 24;
    static constexpr qreal kMaxSide = 900;
    static constexpr qreal kMaxIcon = 116;

    int shownCount = 0; // members with a catalogue record that are not hidden
    int pageCount = 1; // nine icons a page, at least one page
    qreal chrome = 248; // 248 for one page, 284 with dots
    qreal side = 1; // max(1, min(900, W − 32, H − 40))
    qreal inset = 0; // min(0.06 × side, 36)
    qreal cellLimit = 0; // max(1, (side − 2 × inset − 48) / 3) − 24
    qreal rowLimit = 0; // (side − chrome) / 3
    qreal iconSize = 1; // max(1, min(116, rowLimit, cellLimit))
    qreal panelWidth = 1; // min(chrome + 3 × iconSize, side): the square's side
    qreal gridHeight = 0; // the grid's page: 3 × iconSize + 158
    qreal cornerRadius = 0; // min(0.125 × panelWidth, 40)

    // The metrics for a launcher of `available` size and `shownCount` shown icons.
    static FolderPanelMetrics of(QSizeF available, int shownCount);

    // The page a folder of `pageCount` pages shows for the `stored` page: clamped into
    // 0 … pageCount − 1, so a folder that shrank shows its last page.
    static int clampedPage(int stored, int pageCount);

    // The folder's members that show: those with a catalogue record that are not hidden, in
    // order. Members without a record are skipped silently.
    static QStringList shownMembers(const LauncherModel &model, const LayoutItem &folder);

    // The grid of a folder page in a panel `panelWidth` wide with icons of `iconSize`: the
    // leading inset, the cell width (at least 1), and the centre of position k (0 … 8) of a
    // page, with the first row 24 below the grid's top and rows iconSize + 50 apart.
    static qreal gridInset(qreal panelWidth);
    static qreal cellWidth(qreal panelWidth);
    static QPointF cellCentre(int position, qreal panelWidth, qreal iconSize);
    static qreal gridHeightFor(qreal iconSize);
};
