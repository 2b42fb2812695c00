#pragma once

#include "model/LayoutItem.h"
#include "pages/DropDelegates.h"
#include "pages/GridPageMetrics.h"
#include "pages/LauncherIcon.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

class IconSurface;
class QMenu;
class TileContext;

// One cell of the launcher grid (or of an open folder's grid): an application or a folder
// shown by its icon cell, with the model's actions as the cell's callbacks, the keyboard
// selection's plate behind it, full transparency while its item is dragged, the context
// menu, a drop target, and one accessibility element ("整理应用" is its named action).
//
// It is built from its fields and the model's state whenever its page configures it; it
// reads the model then and is told nothing in between, except that a picture it shows
// became ready. Main thread only.
class AppTile : public QWidget
{
    Q_OBJECT

public:
    // What the page (or the folder grid) builds a tile from.
    struct Fields
    {
        LayoutItem item; // inside an open folder: LayoutItem::app(member id)
        qreal iconSize = 90;
        bool selected = false; // the keyboard selection is on this tile
        std::optional<QString> parentFolderID; // the open folder showing it, none on the pages
        qint64 revision = 0; // the model's change counter when the page read it
        bool editing = false;
        qreal minimumTileWidth = GridPageMetrics::kMinimumTileWidth;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // Radius of the selection plate.
    static constexpr qreal kSelectionRadius = 15;

    // An empty tile sharing `context`, which must outlive it; configure() builds it.
    explicit AppTile(TileContext &context, QWidget *parent = nullptr);
    // Stops its cell's motion and press.
    ~AppTile() override;

    // Builds the tile from `fields` and the model as it stands.
    void configure(const Fields &fields);
    const Fields &fields() const { return m_fields; }
    // Whether the tile may show `item` instead of its own: an application's tile that the
    // pointer neither rests on nor presses, and whose item is not being dragged.
    bool mayShowInstead(const LayoutItem &item) const;
    // What the tile handed its icon cell at the last build.
    const LauncherIcon &iconValues() const { return m_values; }
    // The tile's icon cell, for the surfaces that run drags, hovers and page spins.
    IconSurface *icon() const { return m_icon; }
    // What the tile shares with the other tiles of its window.
    TileContext &context() const { return m_context; }

    // Centres the tile in `slot`, a grid cell in the parent's coordinates.
    void setSlot(const QRectF &slot);
    QRectF slot() const { return m_slot; }
    // The tile's own frame, centred in its slot, in the parent's coordinates.
    QRectF frame() const;

    // A picture the tile shows arrived: the tile is built again.
    void picturesArrived();
    // The tile is put aside: it is not built again for arriving pictures until it is
    // configured anew.
    void stopWatchingPictures();

    // The tile's drop target (the grid page gives every tile one), over its slot.
    void setDropDelegate(std::optional<ItemDropDelegate> delegate);
    // The tile's context menu as it stands now; its actions act on the model.
    QMenu *createContextMenu(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void build();
    void placeIcon();
    // The drop point's x across the slot; nothing outside the slot.
    std::optional<qreal> slotX(QPointF position) const;
    void leaveDrop();

    TileContext &m_context;
    QPointer<TileContext> m_watchingContext;
    Fields m_fields;
    IconSurface *m_icon;
    LauncherIcon m_values;
    QStringList m_pictureIDs; // applications whose pictures the tile shows
    QRectF m_slot;
    std::optional<ItemDropDelegate> m_drop;
    bool m_dropEntered = false;
};
