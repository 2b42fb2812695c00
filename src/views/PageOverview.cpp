/*
 * Builds the header and the scrolling card grid once, then refreshes them in sync(), which runs on
 * each resize and as a step of the window's model sync. A refresh computes the metrics first,
 * because the layout, the scaled wallpaper, the icon size and the list of shown pages all read
 * them, and ends by handing the grid surface its card painters. Shared layers, icon pictures and
 * the scaled wallpaper are kept between refreshes and replaced only when their inputs change. Icon
 * pictures that arrive later renew just the cards showing them.
 */
#include "views/PageOverview.h"

#include "model/LauncherModel.h"
#include "pages/IconPictureCache.h"
#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
#include "views/ModelSync.h"
#include "views/NativeGlassSurface.h"
#include "views/PageOverviewCards.h"
#include "views/PageOverviewPictures.h"
#include "views/PageReorderCard.h"
#include "views/PageReorderGridSurface.h"
#include "views/PageReorderSlots.h"
#include "views/PageThumbnail.h"
#include "views/SettingsScrollTransparency.h"
#include "views/SystemFont.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleSize = 24;
constexpr int kHintSize = 13;
constexpr qreal kTitleSpacing = 8;
constexpr int kDoneSize = 14;
constexpr qreal kDoneMinWidth = 56;
constexpr qreal kDonePaddingX = 22;
constexpr qreal kDonePaddingY = 9;

QLabel *headerLabel(const QString &text, int size, QFont::Weight weight, double opacity, QWidget *parent)
{
    QLabel *label = LauncherInk::plainLabel(parent, SystemFont::of(size, weight), opacity);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

PageOverview::PageOverview(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : PageOverview(model, sync, new PageReorderGridSurface, parent)
{ }

PageOverview::PageOverview(
    LauncherModel &model, ModelSync &sync, PageReorderGridSurface *surface, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_surface(surface)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title = headerLabel(QStringLiteral("整理页面"), kTitleSize, QFont::DemiBold, 1, this);
    m_hint = headerLabel(
        QStringLiteral("拖动缩略图调整顺序，双击页面返回"), kHintSize, QFont::Normal, 0.65, this);

    m_doneGlass = new NativeGlassSurface({}, true, this);
    m_doneButton = new QPushButton(m_doneGlass);
    m_doneButton->setText(QStringLiteral("完成"));
    m_doneButton->setFont(SystemFont::of(kDoneSize, QFont::DemiBold));
    m_doneButton->setFlat(true);
    m_doneButton->setCursor(Qt::ArrowCursor);
    m_doneButton->setFocusPolicy(Qt::NoFocus);
    m_doneButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: none; padding: 0; }"
                       "QPushButton:pressed { color: rgba(255, 255, 255, 150); }"));
    // Only the model is told to close; nothing here hides the widget itself.
    connect(m_doneButton, &QPushButton::clicked, this, [this] { m_model.closePageOverview(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layOut() sizes the holder itself. A resizable one would be fitted to the viewport, losing
    // the height that lets the grid scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_gridHolder = new QWidget;
    m_gridHolder->setAutoFillBackground(false);
    // The holder becomes the surface's parent and the scroll area takes the holder, so a surface
    // passed in by a caller is deleted with the overview too.
    m_surface->setParent(m_gridHolder);
    m_scroll->setWidget(m_gridHolder);
    // The wallpaper shows through the scrolling grid.
    new SettingsScrollTransparency(m_gridHolder);

    // Laid out once it is given its size (and then on every change of the model): cards
    // painted for a size the overview never shows would be painted in vain.
    sync.addStep(this, [this] { this->sync(); });
}

qreal PageOverview::headerTop(qreal height)
{
    // The share of the height wins from about 698 points on: 1000 gives 43, while 600 would give
    // 25.8 and is raised to 30.
    return std::max(0.043 * height, 30.0);
}

void PageOverview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Set before the call, as sync() returns at once without it. It is not cleared again, so from
    // the first resize on model changes are followed too.
    m_sized = true;
    sync();
}

void PageOverview::sync()
{
    if (!m_sized)
        return;
    const QSizeF screen = m_model.screenSize();
    m_metrics = OverviewMetrics::of(QSizeF(size()), int(m_model.overviewPageIDs().size()), screen);
    layOut();

    LauncherModel *model = &m_model;
    const Preferences &preferences = m_model.preferences();
    const LauncherWallpaper wallpaper(thumbnailPicture(), preferences.useWallpaper);
    const int columns = preferences.columns;
    const int rows = preferences.rows;
    // The cards share what they have in common for as long as the wallpaper and the screen
    // stay the same.
    if (!m_sharedLayers || m_sharedLayers->screenSize() != screen
        || !(m_sharedLayers->wallpaper() == wallpaper))
        m_sharedLayers = std::make_shared<PageOverviewCards::SharedLayers>(screen, wallpaper);
    // The painters below hold their own shares of these objects, so one handed out earlier still
    // has its layers and pictures after a later sync() has replaced the members.
    const std::shared_ptr<PageOverviewCards::SharedLayers> shared = m_sharedLayers;
    const std::shared_ptr<IconPictureCache> pictures = miniaturePictures();
    // Read only after miniaturePictures(), which creates m_decoded on the first run and may
    // replace it on later ones.
    const std::shared_ptr<PageOverviewPictures> decoded = m_decoded;
    decodeShownPictures();
    // The cards paint their content kBleed into their pictures.
    const qreal bleed = PageReorderCard::kBleed;
    // Starts the shared layers on pool threads before a card asks for them. They take only the
    // ground from the thumbnail, so it carries no items. The card's position matters as well as
    // its size: layers fit only a card at the same offset within a device pixel.
    if (!m_metrics.cardSize.isEmpty())
        shared->prepare(QRectF(QPointF(bleed, bleed), m_metrics.cardSize), devicePixelRatioF(),
            PageThumbnail(model, {}, columns, rows, wallpaper));
    m_surface->configure(
        m_model, m_metrics.columns, m_metrics.cardSize,
        [model, wallpaper, columns, rows, shared, pictures, decoded](int index) -> PageReorderCard::Content {
            const PageThumbnail thumbnail(
                model, model->itemsOnPage(index), columns, rows, wallpaper, pictures, decoded);
            // Settled when the content is made, not when it is painted: a painter made before a
            // change of page still marks the old one.
            const bool current = model->page() == index;
            return [thumbnail, index, current, shared](QPainter &painter, const QRectF &card) {
                shared->paintPage(painter, card, thumbnail, index, current);
            };
        },
        [shared](QPainter &painter, const QRectF &card) { shared->paintAdd(painter, card); });
}

qreal PageOverview::pictureStep(qreal iconSize)
{
    // The limits are inclusive: 32 stays 32, 33 gives 64, and 128.5 passes the last step and is
    // rounded up to 129. The result is thus never smaller than the icon.
    for (const qreal step : {32.0, 64.0, 128.0}) {
        if (iconSize <= step)
            return step;
    }
    return std::ceil(iconSize);
}

std::shared_ptr<IconPictureCache> PageOverview::miniaturePictures()
{
    const Preferences &preferences = m_model.preferences();
    const QRectF card(QPointF(0, 0), m_metrics.cardSize);
    // The same calculation as in the card painting, so the icon size found here matches what is
    // drawn. Only the rectangle's size is used, hence a card at the origin.
    const QRectF picture
        = OverviewMetrics::pictureRect(card, m_model.screenSize(), PageOverviewCards::captionHeight());
    const qreal points = pictureStep(
        PageThumbnail::Metrics::of(picture.size(), preferences.columns, preferences.rows).iconSize);
    if (!m_pictures || m_pictures->iconPoints() != points) {
        m_pictures = std::make_shared<IconPictureCache>(m_model, points);
        m_decoded = std::make_shared<PageOverviewPictures>(m_model, points);
        // These ids came from the replaced cache. A renewal already queued still runs, with
        // whatever the set holds by then, perhaps nothing.
        m_arrivedPictures.clear();
        connect(m_pictures.get(), &IconPictureCache::pictureReady, this, &PageOverview::pictureArrived);
    }
    return m_pictures;
}

QList<int> PageOverview::shownPages(const OverviewMetrics &metrics, int pageCount, qreal top, qreal height)
{
    QList<int> pages;
    const qreal rowStep = metrics.cardSize.height() + PageReorderSlots::kRowGap;
    if (metrics.cardSize.isEmpty() || height <= 0)
        return pages;
    for (int row = 0; row < metrics.rows; ++row) {
        // Rows that merely touch the window are left out. Take cards 100 high at a row step of
        // 120: they start at 16, 136 and 256. For a top of 116 and a height of 140, row 0 ends at
        // 116 and is skipped, row 2 starts at the window's end, 256, and stops the loop, so only
        // row 1 counts.
        const qreal cardTop = kGridPadding + row * rowStep;
        if (cardTop >= top + height)
            break;
        if (cardTop + metrics.cardSize.height() <= top)
            continue;
        for (int column = 0; column < metrics.columns; ++column) {
            const int page = row * metrics.columns + column;
            // The last row can have cells beyond the last page. With 3 columns and 5 pages, row 1,
            // column 2 gives 5 and is dropped.
            if (page < pageCount)
                pages.append(page);
        }
    }
    return pages;
}

void PageOverview::decodeShownPictures()
{
    // Uses the area's own height, which layOut() has just set, as the viewport may not have taken
    // its size yet.
    const QList<int> pages = shownPages(m_metrics, int(m_model.overviewPageIDs().size()),
        m_scroll->verticalScrollBar()->value(), m_scroll->height());
    QStringList ids;
    for (const int page : pages)
        ids += PageOverviewPictures::shownApplications(m_model, page);
    m_decoded->decode(ids, devicePixelRatioF());
}

void PageOverview::pictureArrived(const QString &id)
{
    // Pictures arrive one by one, many in a row: the cards that show them are painted anew
    // once for all that arrived together.
    const bool first = m_arrivedPictures.isEmpty();
    m_arrivedPictures.insert(id);
    // Only the arrival that finds the set empty queues a renewal. The exchange empties the set
    // when that runs, so the next arrival queues another. With the widget as context, a call still
    // queued is dropped when the widget is destroyed.
    if (first)
        QMetaObject::invokeMethod(
            this, [this] { m_surface->renewCardsShowing(std::exchange(m_arrivedPictures, {})); },
            Qt::QueuedConnection);
}

std::optional<QImage> PageOverview::thumbnailPicture()
{
    const std::optional<QImage> &source = m_model.wallpaper();
    if (!source || source->isNull())
        return source;
    // Every miniature shows the wallpaper at the size of a card's picture: scaled down once
    // here instead of from the whole screen-sized picture for every card.
    const QRectF card(QPointF(0, 0), m_metrics.cardSize);
    const QSizeF picture
        = OverviewMetrics::pictureRect(card, m_model.screenSize(), PageOverviewCards::captionHeight()).size();
    // Points become device pixels: a filled rectangle of 300 by 200 at a ratio of 2 gives 600 by
    // 400. Each side stays at least 1, since scaling to an empty size would yield a null picture.
    const QSize pixels
        = (LauncherWallpaper::aspectFillRect(QSizeF(source->size()), QRectF(QPointF(0, 0), picture)).size()
            * devicePixelRatioF())
              .toSize()
              .expandedTo(QSize(1, 1));
    // If either side would not shrink, the source is used as it is, so it is never scaled up.
    if (pixels.width() >= source->width() || pixels.height() >= source->height())
        return source;
    // The cache key identifies the source's contents, so key and size together tell whether the
    // last scaling still holds without comparing pixels.
    if (m_scaledPicture.sourceKey != source->cacheKey() || m_scaledPicture.image.size() != pixels)
        m_scaledPicture
            = {source->cacheKey(), source->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    return m_scaledPicture.image;
}

void PageOverview::layOut()
{
    const qreal width = this->width();
    const qreal top = headerTop(height());
    const int titleHeight = m_title->sizeHint().height();
    const int hintHeight = m_hint->sizeHint().height();
    const qreal headerHeight = titleHeight + kTitleSpacing + hintHeight;
    // A widget narrower than the two side rooms, 80 points, gets a width of zero instead of a
    // negative one.
    const qreal innerWidth = std::max<qreal>(width - 2 * kHeaderSideRoom, 0);
    m_title->setGeometry(QRectF(kHeaderSideRoom, top, innerWidth, titleHeight).toRect());
    m_hint->setGeometry(
        QRectF(kHeaderSideRoom, top + titleHeight + kTitleSpacing, innerWidth, hintHeight).toRect());

    const QSize label = m_doneButton->fontMetrics().size(Qt::TextSingleLine, m_doneButton->text());
    // The minimum applies to the text before the padding: a label 28 wide gives 56 + 44 = 100, one
    // 70 wide gives 114.
    const QSizeF done(std::max<qreal>(label.width(), kDoneMinWidth) + 2 * kDonePaddingX,
        label.height() + 2 * kDonePaddingY);
    const QRectF doneFrame(width - kHeaderSideRoom - done.width(), top + (headerHeight - done.height()) / 2,
        done.width(), done.height());
    m_doneGlass->setGeometry(doneFrame.toRect());
    // The button is the glass's child, so it fills the glass's own rectangle, read after the glass
    // has its new size.
    m_doneButton->setGeometry(m_doneGlass->rect());

    const qreal scrollTop = top + headerHeight + kHeaderSpacing;
    m_scroll->setGeometry(
        QRectF(0, scrollTop, width, std::max<qreal>(height() - scrollTop - kBottomRoom, 0)).toRect());

    const qreal bleed = PageReorderGridSurface::kBleed;
    // Without frame or scroll bars the viewport is as wide as the area; it learns its own
    // width only once the area is shown.
    const qreal viewportWidth = width;
    // At least as wide as the viewport, so that a narrow grid can be centred in it; a wider grid
    // with its bleed widens the holder.
    const qreal holderWidth = std::max(viewportWidth, m_metrics.gridWidth + 2 * bleed);
    const qreal holderHeight = m_metrics.gridHeight + 2 * kGridPadding;
    m_gridHolder->resize(int(std::ceil(holderWidth)), int(std::ceil(holderHeight)));
    const qreal gridLeft = std::round((holderWidth - m_metrics.gridWidth) / 2);
    // The surface reaches its bleed beyond the grid on all sides, which puts the grid itself at
    // gridLeft and kGridPadding, the top shownPages() counts from. With a holder 1001 wide and a
    // grid of 800, gridLeft is 100.5 rounded to 101. Aligning outwards keeps fractions of a point
    // inside the surface.
    m_surface->setGeometry(QRectF(gridLeft - bleed, kGridPadding - bleed, m_metrics.gridWidth + 2 * bleed,
        m_metrics.gridHeight + 2 * bleed)
                               .toAlignedRect());
}
