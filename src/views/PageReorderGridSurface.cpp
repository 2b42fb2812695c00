#include "views/PageReorderGridSurface.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "platform/PictureArena.h"
#include "views/PageReorderSlots.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>

const QString PageReorderGridSurface::kPageOrderType = QStringLiteral("local.vantor.page-order");

namespace {

const QString kAddPageLabel = QStringLiteral("新增页面");
const QString kMoveEarlier = QStringLiteral("向前移动");
const QString kMoveLater = QStringLiteral("向后移动");
const QString kCurrentPage = QStringLiteral("当前页");
// Cards painted anew in one overview: the current page's card and the one it leaves when the
// current page changes, the moved cards of a reorder.
constexpr int kCardsPaintedAgain = 4;

// A dragged page travels only inside the launcher. The window system offers a drag's
// formats to every program under the pointer, and any of them could take it as a move; this
// payload lists none there, so none can. The launcher's own surface gets the drag's payload
// object itself and still finds the page under its type.
class PageOrderDragData : public QMimeData
{
public:
    bool hasFormat(const QString &type) const override
    {
        return type == PageReorderGridSurface::kPageOrderType && !data(type).isEmpty();
    }
    QStringList formats() const override { return {}; }
};

// Without a compositor Qt shows a drag picture in a window shaped after the picture, but
// Qt 6.4 shapes it only when the window exists before it is given the picture, which it
// does not yet then: the whole rectangle shows, filled with the palette's base colour. Once
// the drag runs, the window exists and takes the picture's shape here.
void shapeDragWindow(const QRegion &shape)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->inherits("QShapedPixmapWindow") && window->isVisible())
            window->setMask(shape);
    }
}

} // namespace

PageReorderGridSurface::PageReorderGridSurface(QWidget *parent)
    : PageReorderGridSurface(FrameClock::shared(), SteadyClock::shared(), parent)
{ }

PageReorderGridSurface::PageReorderGridSurface(FrameClock &frames, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_frames([this](double now) { return stepCards(now); }, frames)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    m_addCard = new PageReorderCard(this);
    m_addCard->setAccessibility(kAddPageLabel, QString(), {});
}

QString PageReorderGridSurface::pageOrderText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void PageReorderGridSurface::configure(LauncherModel &model, int columns, QSizeF cardSize,
    CardContent cardContent, PageReorderCard::Content addContent)
{
    const bool animated = columns == m_columns && cardSize == m_cardSize;
    m_model = &model;
    m_columns = std::max(columns, 1);
    m_cardSize = cardSize;
    m_cardContent = std::move(cardContent);

    const QPointer<LauncherModel> weakModel(&model);
    m_addCard->onPress = [weakModel] {
        if (!weakModel || weakModel->overviewDraggingID())
            return false;
        weakModel->addPage();
        return true;
    };
    if (!animated || !m_cardArena) {
        // The cards' paintings side by side, in memory that comes in huge pages where the
        // system gives them: thousands of small pages, each a fault on first touch, cost the
        // opening of a long overview more than painting its cards. Room for every card and a
        // few painted again; beyond it paintings take ordinary memory.
        const QSizeF card = cardSize + QSizeF(2 * PageReorderCard::kBleed, 2 * PageReorderCard::kBleed);
        const QSize pixels = (card * devicePixelRatioF()).toSize() + QSize(1, 1);
        const auto cards = std::size_t(model.overviewPageIDs().size() + 1 + kCardsPaintedAgain);
        m_cardArena
            = PictureArena::reserve(cards * PictureArena::bytesFor(pixels), PictureArena::Use::Filled);
        m_addCard->setArena(m_cardArena);
    }
    refreshCards(animated);
    // The add card shows nothing the model changes: its painting is taken again only for a
    // new grid (after the move above, at its new size).
    if (!animated || !m_addCard->hasContent())
        m_addCard->setContent(std::move(addContent));
}

QRectF PageReorderGridSurface::slotFrame(int index) const
{
    return PageReorderSlots::slot(index, m_columns, m_cardSize).translated(kBleed, kBleed);
}

void PageReorderGridSurface::refreshCards(bool animated)
{
    if (!m_model || !m_cardContent)
        return;
    LauncherModel &model = *m_model;
    const QList<QUuid> ids = model.overviewPageIDs();
    const int n = int(ids.size());
    const double now = m_frames.now();
    const bool reduceMotion = MotionPreferences::shared().reduceMotion();

    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!ids.contains(it.key())) {
            delete it.value();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }

    const Preferences &preferences = model.preferences();
    const std::optional<qint64> wallpaper
        = model.wallpaper() ? std::optional<qint64>(model.wallpaper()->cacheKey()) : std::nullopt;
    const QPointer<PageReorderGridSurface> self(this);
    for (int i = 0; i < n; ++i) {
        const QUuid id = ids[i];
        PageReorderCard *card = m_cards.value(id);
        const bool existing = card != nullptr;
        if (!card) {
            card = new PageReorderCard(this);
            m_cards.insert(id, card);
        }
        card->setArena(m_cardArena);
        const QList<LayoutItem> items = model.itemsOnPage(i);
        const PageReorderCard::ContentKey key {i, model.page() == i, items, preferences.columns,
            preferences.rows, wallpaper, preferences.useWallpaper};

        const bool current = model.page() == i;
        card->setAccessibility(QStringLiteral("第 %1 页，%2 个图标").arg(i + 1).arg(items.size()),
            current ? kCurrentPage : QString(), {});
        card->onPress = [self, id] { return self && self->openPage(id); };
        QList<PageReorderCard::AccessibilityAction> actions {
            {kMoveEarlier, [self, id] { return self && self->moveCard(id, -1); }},
            {kMoveLater, [self, id] { return self && self->moveCard(id, +1); }},
        };
        const bool deletable = model.canDeleteOverviewPage(id);
        card->setDeletable(deletable);
        card->onDelete = [self, id] { return self && self->deletePage(id); };
        if (deletable)
            actions.append(
                {PageReorderCard::kDeleteTitle, [self, id] { return self && self->deletePage(id); }});
        card->setAccessibility(QStringLiteral("第 %1 页，%2 个图标").arg(i + 1).arg(items.size()),
            model.page() == i ? kCurrentPage : QString(), actions);

        const bool dragged = model.overviewDraggingID() == id;
        // Placed before painted: the painting is made at the slot's size.
        card->move(slotFrame(i), existing && animated && !dragged, dragged, now, reduceMotion);
        if (card->contentKey() != key) {
            card->setContent(m_cardContent(i));
            card->setContentKey(key);
        }
        card->raise();
    }
    m_addCard->move(slotFrame(n), animated, false, now, reduceMotion);
    m_addCard->setEnabled(!model.overviewDraggingID());
    // Assistive technology reads the cards in page order, the add card last.
    m_addCard->raise();

    bool sliding = m_addCard->isSliding(now);
    for (PageReorderCard *card : std::as_const(m_cards))
        sliding = sliding || card->isSliding(now);
    if (sliding)
        m_frames.wake();
}

void PageReorderGridSurface::renewCardsShowing(const QSet<QString> &ids)
{
    if (!m_cardContent || ids.isEmpty())
        return;
    const auto shows = [&ids](const LayoutItem &item) {
        if (!item.isFolder())
            return ids.contains(item.id);
        return std::any_of(
            item.apps.cbegin(), item.apps.cend(), [&ids](const QString &id) { return ids.contains(id); });
    };
    for (PageReorderCard *card : std::as_const(m_cards)) {
        const std::optional<PageReorderCard::ContentKey> &key = card->contentKey();
        if (key && std::any_of(key->items.cbegin(), key->items.cend(), shows))
            card->renewContent(m_cardContent(key->index));
    }
}

bool PageReorderGridSurface::stepCards(double now)
{
    bool sliding = m_addCard->showAt(now);
    for (PageReorderCard *card : std::as_const(m_cards))
        sliding = card->showAt(now) || sliding;
    return sliding;
}

void PageReorderGridSurface::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames.sleep();
}

bool PageReorderGridSurface::openPage(const QUuid &id)
{
    if (!m_model)
        return false;
    const qsizetype index = m_model->overviewPageIDs().indexOf(id);
    if (index < 0)
        return false;
    m_model->setPage(int(index));
    m_model->setSelectedIndex(std::nullopt);
    m_model->closePageOverview();
    return true;
}

bool PageReorderGridSurface::moveCard(const QUuid &id, int offset)
{
    if (!m_model)
        return false;
    const qsizetype index = m_model->overviewPageIDs().indexOf(id);
    const qsizetype target = index + offset;
    if (index < 0 || target < 0 || target >= m_model->overviewPageIDs().size())
        return false;
    m_model->moveOverviewPage(id, int(target));
    refreshCards(true);
    return true;
}

bool PageReorderGridSurface::deletePage(const QUuid &id)
{
    if (!m_model || !m_model->canDeleteOverviewPage(id))
        return false;
    m_model->deleteEmptyOverviewPage(id);
    refreshCards(true);
    return true;
}

void PageReorderGridSurface::clearPress()
{
    m_press.reset();
    m_pressedPageID.reset();
    m_pressedAddPage = false;
}

void PageReorderGridSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_model) {
        event->ignore();
        return;
    }
    const QPointF p = toGrid(event->position());
    const QList<QUuid> ids = m_model->overviewPageIDs();
    m_press = Press {event->scenePosition(), p, m_clicks.press(m_clock.now(), event->scenePosition())};
    m_pressedPageID.reset();
    for (int i = 0; i < ids.size(); ++i) {
        if (PageReorderSlots::slot(i, m_columns, m_cardSize).contains(p)) {
            m_pressedPageID = ids[i];
            break;
        }
    }
    m_pressedAddPage = PageReorderSlots::slot(int(ids.size()), m_columns, m_cardSize).contains(p);
    event->accept();
}

void PageReorderGridSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_press || m_sessionPageID)
        return;
    if (!m_pressedPageID) {
        const int n = m_model ? int(m_model->overviewPageIDs().size()) : 0;
        if (m_pressedAddPage && m_model
            && PageReorderSlots::slot(n, m_columns, m_cardSize).contains(toGrid(event->position())))
            m_addCard->accessibilityPress();
    } else if (m_model) {
        const qsizetype k = m_model->overviewPageIDs().indexOf(*m_pressedPageID);
        if (k >= 0) {
            m_model->setPage(int(k));
            m_model->setSelectedIndex(std::nullopt);
            if (m_press->clickCount == 2)
                m_model->closePageOverview();
            else
                refreshCards(false);
        }
    }
    clearPress();
}

void PageReorderGridSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_press || !m_pressedPageID || m_sessionPageID || !m_model)
        return;
    if (!m_cards.contains(*m_pressedPageID) || !m_cardContent || !m_model->showPageOverview()
        || !m_model->canManagePages() || !m_model->overviewPageIDs().contains(*m_pressedPageID))
        return;
    if (QLineF(m_press->windowPosition, event->scenePosition()).length() < kDragThreshold)
        return;
    startDrag(event);
}

void PageReorderGridSurface::startDrag(QMouseEvent *)
{
    const QUuid id = *m_pressedPageID;
    LauncherModel &model = *m_model;
    model.beginPageReorder(id);
    const int k = int(model.overviewPageIDs().indexOf(id));
    PageReorderCard *card = m_cards.value(id);
    if (k < 0 || !card) {
        model.finishPageReorder(false);
        refreshCards(false);
        return;
    }
    // The picture carried shows the page as the current page, which it now is.
    card->setContent(m_cardContent(k));
    const QPixmap picture = card->contentPicture();
    if (picture.isNull()) {
        // No picture to drag: the press stays, so the next move tries again.
        model.finishPageReorder(false);
        refreshCards(false);
        return;
    }

    auto *data = new PageOrderDragData;
    data->setData(kPageOrderType, pageOrderText(id).toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(
        (m_press->gridPosition - PageReorderSlots::slot(k, m_columns, m_cardSize).topLeft()).toPoint());

    m_sessionPageID = id;
    m_press.reset();
    m_pressedPageID.reset();
    refreshCards(true);

    // The drag runs its own event loop, in which the overview may close and take this
    // surface with it.
    const QPointer<PageReorderGridSurface> self(this);
    if (!m_dragRunner)
        QTimer::singleShot(0, this, [shape = PageReorderCard::shape(picture)] { shapeDragWindow(shape); });
    const Qt::DropAction action = m_dragRunner ? m_dragRunner(*drag) : drag->exec(Qt::MoveAction);
    if (!self)
        return;
    drag->deleteLater();
    dragEnded(action);
}

void PageReorderGridSurface::dragEnded(Qt::DropAction action)
{
    // A drop on this surface has finished the page drag already. A drag still running ended
    // anywhere else, which no other program may take as a move: the order from before the
    // drag comes back whatever the drop action says.
    Q_UNUSED(action);
    const std::optional<QUuid> dragged = m_model ? m_model->overviewDraggingID() : std::nullopt;
    if (m_model && dragged && dragged == m_sessionPageID)
        m_model->finishPageReorder(false);
    m_sessionPageID.reset();
    clearPress();
    refreshCards(true);
}

bool PageReorderGridSurface::accepts(const QMimeData *data) const
{
    if (!m_model || !m_model->showPageOverview() || !m_model->overviewDraggingID() || !data
        || !data->hasFormat(kPageOrderType))
        return false;
    return QString::fromUtf8(data->data(kPageOrderType)) == pageOrderText(*m_model->overviewDraggingID());
}

void PageReorderGridSurface::reorder(QPointF gridPoint)
{
    if (!m_model || !m_model->overviewDraggingID() || m_cardSize.width() <= 0)
        return;
    const QUuid id = *m_model->overviewDraggingID();
    const QList<QUuid> ids = m_model->overviewPageIDs();
    const qsizetype current = ids.indexOf(id);
    if (current < 0)
        return;
    const int target = PageReorderSlots::dropIndex(gridPoint, m_columns, m_cardSize, int(ids.size()));
    if (target == current)
        return;
    m_model->moveOverviewPage(id, target);
    refreshCards(true);
}

void PageReorderGridSurface::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void PageReorderGridSurface::dragMoveEvent(QDragMoveEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    reorder(toGrid(event->position()));
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PageReorderGridSurface::dropEvent(QDropEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    reorder(toGrid(event->position()));
    m_model->finishPageReorder(true);
    refreshCards(true);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
