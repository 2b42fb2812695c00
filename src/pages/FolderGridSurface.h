#pragma once

#include "pages/IconDragHandler.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class DragImageView;
class FolderGridContent;
class IconSurface;
class LauncherModel;
class PagingSurface;
class TileContext;

// One page of an open folder (FolderGrid) as a widget: its tiles (FolderGridContent), built
// again only when its render key changes, and the drag of an icon inside the folder. The
// dragged icon floats in a small click-through panel over the launcher while the folder's
// order is previewed live; a release inside the grid keeps the new order, one within 55
// points outside it cancels, and one farther out takes the application out of the folder,
// places it beside the launcher item under the pointer and closes the folder. Escape
// cancels and never reaches another widget. The drag has no timers: an application-wide
// filter of mouse and key events drives it.
//
// The surface holds the model weakly; going away mid-drag cancels the drag. Main thread only.
class FolderGridSurface : public QWidget, public IconDragHandler
{
    Q_OBJECT

public:
    // How far outside the grid a release takes the application out of the folder.
    static constexpr double kDetachDistance = 55;

    // Tiles share `context`, which must outlive the surface.
    explicit FolderGridSurface(TileContext &context, QWidget *parent = nullptr);
    ~FolderGridSurface() override;

    // Shows page `pageIndex` (`ids`) of folder `folderID` in a panel `panelWidth` wide. Ends
    // a running drag (cancelled) when the model no longer drags an item; rebuilds the tiles
    // only when the render key changed.
    void configure(LauncherModel &model, const QString &folderID, const QStringList &ids, double iconSize,
        double panelWidth, int pageIndex);
    // The key of the content last built: folder, page, ids, dragged item, edit mode,
    // revision (0 while an item is dragged), icon size and panel width.
    const QString &renderKey() const { return m_renderKey; }
    FolderGridContent *content() const { return m_host; }
    const QStringList &ids() const { return m_ids; }

    // Takes over the drag of a tile's icon; refused (the source hears finishInternalDrag())
    // while a drag runs, without a model, when the open folder is another one, for an icon
    // not on this page, or without a window.
    void beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event) override;
    // A drag runs (its floating icon exists).
    bool isDragging() const { return !m_floating.isNull(); }
    // The floating panel of a running drag, for tests.
    QWidget *dragWindow() const { return m_dragWindow; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateDrag(QPointF point, QPointF screenPoint);
    void finish(bool commit, bool detach, std::optional<QPointF> windowPoint);
    // The launcher's pager in `view` (depth first; an open folder's pager does not count).
    static PagingSurface *pager(QWidget *view);
    void closePanel();

    TileContext &m_context;
    QPointer<LauncherModel> m_model;
    QString m_folderID;
    double m_iconSize = 80;
    double m_panelWidth = 600;
    int m_pageIndex = 0;
    QStringList m_ids;
    FolderGridContent *m_host = nullptr;
    QString m_renderKey;
    QPointer<QWidget> m_dragWindow;
    QPointer<DragImageView> m_floating;
    QPointer<IconSurface> m_dragSource;
    QString m_draggedID;
    bool m_monitoring = false;
};
