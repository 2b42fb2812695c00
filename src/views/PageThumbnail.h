#pragma once

#include "model/LayoutItem.h"
#include "views/LauncherWallpaper.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class IconPictureCache;
class LauncherModel;
class PageOverviewPictures;
class QPaintDevice;
class QPainter;

// One page of the launcher grid in miniature: the wallpaper under its veil, a faint black
// layer, a small capsule at the top centre, and the page's icons with their captions at
// their grid places. Everything is laid out in proportion to the size it is painted at.
// A value: two thumbnails that compare equal paint the same picture, so a cached painting
// stays valid for as long as its thumbnail does not change.
class PageThumbnail
{
public:
    // The layout of a thumbnail of one size, in its own coordinates (origin top-left,
    // y down).
    struct Metrics
    {
        QSizeF size;
        int columns = 1;
        qreal gridWidth = 0; // 86 % of the width
        qreal gridHeight = 0; // the height less 36, at least 1
        qreal cellWidth = 0;
        qreal cellHeight = 0;
        qreal iconSize = 0; // the smaller of 62 % of the cell width and 65 % of its height
        qreal captionFontSize = 0; // 12 % of the cell width, within 3 to 5 points

        // The layout for `size` with a grid of `columns` × `rows` (each at least 1).
        static Metrics of(QSizeF size, int columns, int rows);
        // Where the cell of the item at `index` is centred: its column is index modulo the
        // columns, its row index divided by them; items beyond the grid continue downward.
        QPointF cellCentre(int index) const;
        // The cell's width: 90 % of the grid's cell.
        qreal cellFrameWidth() const { return cellWidth * 0.9; }
        // The capsule at the top: 26 % of the width, 6 high, centred at (width / 2, 12).
        QRectF capsule() const;
    };

    // An empty page without model, on the gradient.
    PageThumbnail() = default;
    // The page holding `items` (in page order) of a `columns` × `rows` grid, drawn over
    // `wallpaper`. Titles are read from `model` when painting; it is not observed and must
    // outlive every painting. Pictures come from `decoded` where it holds them, else from
    // `pictures` where given, and otherwise from the model. A page whose pictures come from
    // `pictures` shows its items once every one of their pictures is there, and until then
    // its ground alone: a miniature then takes one painting of its captions and icons, not
    // one for every picture that arrives.
    PageThumbnail(LauncherModel *model, QList<LayoutItem> items, int columns, int rows,
        LauncherWallpaper wallpaper, std::shared_ptr<IconPictureCache> pictures = nullptr,
        std::shared_ptr<PageOverviewPictures> decoded = nullptr);

    const QList<LayoutItem> &items() const { return m_items; }

    // The items' pictures (one for each item, in order) on a device of `devicePixelRatio`,
    // once every one of them is there (always with pictures from the model); asks for those
    // that are not.
    std::optional<QList<QImage>> arrivedPictures(qreal devicePixelRatio) const;
    bool picturesArrived(qreal devicePixelRatio) const
    {
        return arrivedPictures(devicePixelRatio).has_value();
    }
    // Paints the miniature filling `frame` and nothing outside it: the ground, and the items
    // once their pictures arrived.
    void paint(QPainter &painter, const QRectF &frame) const;
    // The two layers of paint(), for painters that keep the ground of many miniatures as one
    // picture: the ground (wallpaper, shade and capsule) filling `frame`, and the items over
    // it with their `pictures` (as arrivedPictures() gives them). Neither clips: paint() cuts
    // both to the frame.
    void paintGround(QPainter &painter, const QRectF &frame) const;
    void paintItems(QPainter &painter, const QRectF &frame, const QList<QImage> &pictures) const;
    // Where paintItems() may paint on `device` for a miniature filling `frame`: every item's
    // picture and caption line (captions never leave theirs); empty without items.
    QRectF itemsBounds(const QRectF &frame, const QPaintDevice &device) const;
    // A thumbnail of an empty page with this one's ground, which holds nothing of the model
    // or the picture cache, so that it can be painted on any thread.
    PageThumbnail groundOnly() const { return PageThumbnail(nullptr, {}, m_columns, m_rows, m_wallpaper); }
    // The wallpaper under the miniature.
    const LauncherWallpaper &wallpaper() const { return m_wallpaper; }

    // Equal when made from the same model object and picture sources, equal items, the same
    // grid, and the same wallpaper picture object (a newly rendered picture differs even when
    // its pixels are the same) with the same choice to show it.
    friend bool operator==(const PageThumbnail &, const PageThumbnail &) = default;

private:
    LauncherModel *m_model = nullptr;
    QList<LayoutItem> m_items;
    int m_columns = 1;
    int m_rows = 1;
    LauncherWallpaper m_wallpaper;
    std::shared_ptr<IconPictureCache> m_pictures;
    std::shared_ptr<PageOverviewPictures> m_decoded;
};
