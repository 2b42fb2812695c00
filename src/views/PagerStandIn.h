#pragma once

#include "model/LayoutItem.h"
#include "views/LauncherMetrics.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <optional>

class LauncherModel;
class ModelSync;

// A plain stand-in for the pager until the paging surface takes its place: it draws the
// icons and captions of the model's current page on the grid, and the keyboard selection,
// without paging motion or input. Clicks pass through it to the launcher's background.
class PagerStandIn : public QWidget
{
    Q_OBJECT

public:
    // Shows `model`'s current page, following its changes through `sync`; the model must
    // outlive the widget.
    PagerStandIn(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    // The tile width and icon size to lay the page out with.
    void setGridMetrics(const LauncherMetrics::GridMetrics &metrics);

    // The caption of `item`: a folder's title or an application's display name, as it is.
    QString caption(const LayoutItem &item) const;

    // The number of times the page's tiles were laid out anew.
    int renderCount() const { return m_renderCount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the drawing depends on.
    struct Seen
    {
        qint64 contentRevision = -1;
        int applicationIconRevision = 0;
        int page = 0;
        std::optional<int> selectedIndex;
        bool showNames = true;
        int columns = 1;
        int rows = 1;
        friend bool operator==(const Seen &, const Seen &) = default;
    };

    // One tile as it is drawn.
    struct Tile
    {
        QRectF frame;
        QRectF icon;
        QPixmap picture;
        QRectF captionRect;
        QString caption;
        bool selected = false;
        bool folder = false;
    };

    Seen seenNow() const;
    void sync();
    // Places the current page's tiles and prepares their pictures and captions.
    void layOutTiles();
    // `image` at the icon size, taken from `previous` when it was scaled to that size before.
    QPixmap scaledPicture(const QImage &image, const QHash<qint64, QPixmap> &previous);

    LauncherModel &m_model;
    Seen m_seen;
    LauncherMetrics::GridMetrics m_metrics;
    QList<Tile> m_tiles;
    // The pictures of the page shown, by the cache key of the picture they were scaled from.
    QHash<qint64, QPixmap> m_scaledPictures;
    bool m_stale = true;
    int m_renderCount = 0;
};
