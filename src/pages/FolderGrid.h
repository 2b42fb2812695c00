#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

class FolderGridSurface;
class LauncherModel;
class QWidget;
class TileContext;

// One page of an open folder's applications, three by three, as the folder's pager hosts
// it: a value holding what the page is shown with, which makes its FolderGridSurface and
// brings it up to date. The folder page's geometry lives here as pure functions (Qt
// coordinates of the page, origin top-left).
struct FolderGrid
{
    LauncherModel &model;
    QString folderID;
    double iconSize;
    // The width of the folder panel.
    double panelWidth;
    // The folder page shown.
    int pageIndex;

    static constexpr int columns = 3;
    static constexpr int rowsPerPage = 3;
    static constexpr int pageSize = columns * rowsPerPage;
    static constexpr double columnGap = 24;

    // The height of one folder page: 3 × iconSize + 158.
    static double height(double iconSize);
    // min(0.06 × panelWidth, 36).
    static double leadingInset(double panelWidth);
    // max((panelWidth − 2 × leading inset − 48) / 3, 1).
    static double cellWidth(double panelWidth);
    // The centre of position `position` (0 … 8) of a page.
    static QPointF cellCentre(int position, double panelWidth, double iconSize);
    // The shown members of `folderID`: the members of the first top-level item of that id
    // that have a catalogue record and are not hidden, in order; none without such an item.
    static QStringList shownMembers(const LauncherModel &model, const QString &folderID);

    // All shown members of the folder.
    QStringList allIDs() const;
    // This page's slice of them (none when the page starts past the end).
    QStringList ids() const;

    // Makes the page's surface (a child of `parent`) with tiles sharing `context`, and
    // configures it.
    FolderGridSurface *makeView(TileContext &context, QWidget *parent = nullptr) const;
    // Configures `surface` again with the current values.
    void updateView(FolderGridSurface &surface) const;
};
