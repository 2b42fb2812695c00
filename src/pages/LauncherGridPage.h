#pragma once

#include "model/LayoutItem.h"
#include "motion/AnimatedValue.h"
#include "motion/FrameDriver.h"
#include "pages/DropDelegates.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <optional>

class AppTile;
class TileContext;

// One launcher page: a tile per item on the grid of the preferences' columns and rows, each
// tile with its drop target, over a transparent background that takes drops (ending a
// running drag), a click (ending edit mode, else hiding the launcher) and a horizontal drag
// of 12 points or more (paging, through the model's onPagingDrag). When the order of the
// page's items changes, the tiles glide to their new places in 0.18 s. Tiles keep their
// identity by item id across configurations, so a cell keeps its wiggle and hover.
class LauncherGridPage : public QWidget
{
    Q_OBJECT

public:
    // What the page is built from (the pager's render key for the page).
    struct Content
    {
        qreal iconSize = 90;
        qreal tileWidth = 140;
        QList<LayoutItem> items; // the page's items in display order
        std::optional<int> selectedIndex; // into the model's visible items, when on this page
        qint64 revision = 0; // the page's content digest, 0 during a drag
        bool editing = false; // edit mode applies to this page

        friend bool operator==(const Content &, const Content &) = default;
    };

    // Seconds the tiles take to glide to new places.
    static constexpr double kGlideDuration = 0.18;
    // Points a background drag must travel before it pages.
    static constexpr qreal kPagingDragDistance = 12;

    explicit LauncherGridPage(TileContext &context, QWidget *parent = nullptr);
    ~LauncherGridPage() override;

    // Builds the page from `content` and the model as it stands; a page that is not live
    // only keeps `content` until it is.
    void configure(const Content &content);
    // A live page (the default) has its tiles; one that is not has none and builds them
    // from its last content when it becomes live again, so that pages far from the one on
    // screen cost neither widgets nor pictures.
    void setLive(bool live);
    bool isLive() const { return m_live; }
    const Content &content() const { return m_content; }
    // The tiles in display order; the tile of an item id.
    QList<AppTile *> tiles() const;
    AppTile *tile(const QString &id) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Placement
    {
        AppTile *tile;
        AnimatedValue x;
        AnimatedValue y;
    };

    void buildTiles();
    void removeTiles();
    void placeTiles(bool glide);
    bool stepGlide(double now);

    TileContext &m_context;
    Content m_content;
    QList<QString> m_order;
    QHash<QString, Placement> m_tiles;
    FrameDriver m_glide;
    PageBackgroundDropDelegate m_backgroundDrop;
    std::optional<QPointF> m_pressPosition;
    bool m_pagingDrag = false;
    bool m_live = true;
    // The tiles do not show the content yet.
    bool m_stale = false;
};
