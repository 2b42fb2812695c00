#pragma once

#include "views/OverviewMetrics.h"
#include "views/PageOverviewCards.h"

#include <QImage>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class IconPictureCache;
class LauncherModel;
class ModelSync;
class NativeGlassSurface;
class PageOverviewPictures;
class PageReorderGridSurface;
class QLabel;
class QPushButton;
class QScrollArea;

// The page overview of edit mode: the header "整理页面" with its hint and the "完成"
// button, and below it, scrolling, the grid of page cards with the add card
// (PageReorderGridSurface), laid out for the space the widget is given. It keeps no state
// of its own: on every change of the model it hands the grid the current metrics and card
// paintings. Its dim and its insets belong to the window that hosts it.
class PageOverview : public QWidget
{
    Q_OBJECT

public:
    // Shows `model`'s overview, following its changes through the window's `sync`. The model
    // must outlive the widget.
    PageOverview(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);
    // The same with a grid of the caller's (for tests: a surface on their own clocks).
    PageOverview(
        LauncherModel &model, ModelSync &sync, PageReorderGridSurface *surface, QWidget *parent = nullptr);

    // The grid's metrics for the widget's current size.
    const OverviewMetrics &metrics() const { return m_metrics; }
    // The grid.
    PageReorderGridSurface *surface() const { return m_surface; }
    // The "完成" button.
    QPushButton *doneButton() const { return m_doneButton; }
    // The scrolling area holding the grid.
    QScrollArea *scrollArea() const { return m_scroll; }
    // What the page cards share, painted once for them.
    const PageOverviewCards::SharedLayers *sharedLayers() const { return m_sharedLayers.get(); }
    // The miniatures' pictures: those of the cards shown, decoded before they are painted,
    // and the others, decoded in the background as they first show.
    const PageOverviewPictures *decodedPictures() const { return m_decoded.get(); }
    const IconPictureCache *pictures() const { return m_pictures.get(); }

    // The pages whose cards lie, at least in part, within `height` points of the grid's
    // scrolled content from `top` on.
    static QList<int> shownPages(const OverviewMetrics &metrics, int pageCount, qreal top, qreal height);

    // The header's padding on the left and right, its top padding for a widget `height`
    // high, and the space between the header and the grid.
    static constexpr qreal kHeaderSideRoom = 40;
    static qreal headerTop(qreal height);
    static constexpr qreal kHeaderSpacing = 28;
    static constexpr qreal kGridPadding = 16;
    static constexpr qreal kBottomRoom = 36;
    // How many points wide the miniatures' pictures are decoded for icons `iconSize` points
    // wide: the next of a few steps, so that a slightly different grid keeps the pictures.
    static qreal pictureStep(qreal iconSize);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void layOut();
    // The wallpaper for the miniatures: the model's, scaled down to a card's picture.
    std::optional<QImage> thumbnailPicture();
    // The cache of the miniatures' pictures for the current grid.
    std::shared_ptr<IconPictureCache> miniaturePictures();
    // Decodes the pictures of the cards the overview shows now, before they are painted.
    void decodeShownPictures();
    void pictureArrived(const QString &id);

    struct ScaledPicture
    {
        qint64 sourceKey = 0;
        QImage image;
    };

    LauncherModel &m_model;
    bool m_sized = false;
    OverviewMetrics m_metrics;
    ScaledPicture m_scaledPicture;
    std::shared_ptr<PageOverviewCards::SharedLayers> m_sharedLayers;
    // The miniatures' pictures live with the overview: decoded on the thread pool as the
    // cards first show, they are given back when it closes.
    std::shared_ptr<IconPictureCache> m_pictures;
    std::shared_ptr<PageOverviewPictures> m_decoded;
    QSet<QString> m_arrivedPictures;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    NativeGlassSurface *m_doneGlass = nullptr;
    QPushButton *m_doneButton = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gridHolder = nullptr;
    PageReorderGridSurface *m_surface = nullptr;
};
