/*
 * Computes the layout of a folder page and picks the members it shows. Hidden or unknown members
 * are filtered out before the list is cut into pages, so they leave no gaps. The struct refers to
 * the model without owning it, so the model must outlive it.
 */
#include "pages/FolderGrid.h"

#include "model/LauncherModel.h"
#include "pages/FolderGridSurface.h"

#include <algorithm>

double FolderGrid::height(double iconSize)
{
    // Two gaps of 16, three cells of iconSize + 34 and 24 on top: 350 for icons of 64.
    // cellCentre() uses the same numbers, so change them together.
    return (rowsPerPage - 1) * 16 + rowsPerPage * (iconSize + 34) + 24;
}

double FolderGrid::leadingInset(double panelWidth)
{
    return std::min(0.06 * panelWidth, 36.0);
}

double FolderGrid::cellWidth(double panelWidth)
{
    // A panel 600 wide gives (600 − 72 − 48) / 3 = 160. The floor of 1 keeps the width positive in
    // very narrow panels.
    return std::max((panelWidth - 2 * leadingInset(panelWidth) - 2 * columnGap) / columns, 1.0);
}

QPointF FolderGrid::cellCentre(int position, double panelWidth, double iconSize)
{
    const double width = cellWidth(panelWidth);
    // For position 4, a panel of 600 and icons of 64, this is (300, 187).
    return QPointF(leadingInset(panelWidth) + (columnGap + width) * (position % columns) + width / 2,
        24 + (iconSize + 50) * (position / columns) + (iconSize + 34) / 2);
}

QStringList FolderGrid::shownMembers(const LauncherModel &model, const QString &folderID)
{
    QStringList members;
    const QList<LayoutItem> &items = model.items();
    const auto folder = std::find_if(
        items.cbegin(), items.cend(), [&](const LayoutItem &item) { return item.id == folderID; });
    if (folder == items.cend())
        return members;
    for (const QString &id : folder->apps) {
        if (model.records().contains(id) && !model.hidden().contains(id))
            members.append(id);
    }
    return members;
}

QStringList FolderGrid::allIDs() const
{
    return shownMembers(model, folderID);
}

QStringList FolderGrid::ids() const
{
    const QStringList all = allIDs();
    // Widened before multiplying, so a large page index cannot overflow int. With 11 members, page
    // 1 starts at 9 and holds two.
    const qsizetype start = qsizetype(pageIndex) * pageSize;
    if (pageIndex < 0 || start >= all.size())
        return {};
    return all.mid(start, pageSize);
}

FolderGridSurface *FolderGrid::makeView(TileContext &context, QWidget *parent) const
{
    auto *surface = new FolderGridSurface(context, parent);
    updateView(*surface);
    return surface;
}

void FolderGrid::updateView(FolderGridSurface &surface) const
{
    surface.configure(model, folderID, ids(), iconSize, panelWidth, pageIndex);
}
