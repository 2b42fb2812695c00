#pragma once

#include "motion/FrameDriver.h"
#include "platform/Clock.h"
#include "views/ClickCounter.h"
#include "views/PageReorderCard.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FrameClock;
class LauncherModel;
class QDrag;
class QMimeData;

// The grid at the heart of the page overview: one card per page of the launcher, in the
// order of the model's overview page identities, then the card that adds a page, on the
// fixed slots of PageReorderSlots. It turns the pointer into page actions: a click makes a
// page the current page, a double click closes the overview on that page, a drag reorders
// the pages live and commits on a drop onto the grid (any other end of the drag restores
// the order from before it), a click on the add card adds a page, and a card's delete button
// deletes an empty page that was added in the overview. Every card is offered to assistive
// technology with its actions.
//
// It changes the layout only through the model's page-overview operations and keeps no
// page order of its own. The model is held weakly: once it is gone every action does
// nothing. What a card shows comes from the host as paintings.
//
// The widget's origin lies kBleed points above and left of the first slot, so that the
// cards' shadows have room; the host gives it the grid's size plus kBleed on every side.
class PageReorderGridSurface : public QWidget
{
    Q_OBJECT

public:
    // Builds the painting of the page card at a page index.
    using CardContent = std::function<PageReorderCard::Content(int index)>;
    // Runs a page drag to its end and returns the action it ended with (Qt::IgnoreAction
    // when it was dropped nowhere, refused or cancelled). The program runs the drag through
    // the window system; tests deliver the drag events themselves.
    using DragRunner = std::function<Qt::DropAction(QDrag &drag)>;

    // The private drag type of a page card: one item, the page identity as an upper-case
    // UUID string without braces. A move inside the launcher only: no other program is
    // offered it, and a drag that ends anywhere but on the surface restores the order.
    static const QString kPageOrderType;
    // Room around the slots (see above).
    static constexpr qreal kBleed = PageReorderCard::kBleed;
    // How far the pointer must move from the press before a page drag starts.
    static constexpr qreal kDragThreshold = 6;

    // A surface whose cards slide on `frames` and whose click counting reads `clock`; both
    // must outlive the surface.
    explicit PageReorderGridSurface(QWidget *parent = nullptr);
    PageReorderGridSurface(FrameClock &frames, const Clock &clock, QWidget *parent = nullptr);

    // Takes the host's current values and brings the cards in line. A change of the column
    // count or the card size moves every card without sliding; any other update slides the
    // cards that change slots.
    void configure(LauncherModel &model, int columns, QSizeF cardSize, CardContent cardContent,
        PageReorderCard::Content addContent);
    // Brings the cards in line with the model: one per page identity (new ones made, gone
    // ones removed), contents repainted where their key changed, labels, actions and
    // delete buttons renewed, every card moved to its slot (sliding when `animated`, except
    // new cards and the dragged one, which is hidden).
    void refreshCards(bool animated);

    // Paints anew the page cards that show an application of `ids`, directly or in a
    // folder, from the host's current paintings (when their pictures arrived, say).
    void renewCardsShowing(const QSet<QString> &ids);
    // Replaces how page drags are run (see DragRunner).
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

    // The card of a page identity, or null.
    PageReorderCard *card(const QUuid &id) const { return m_cards.value(id); }
    // The add card.
    PageReorderCard *addCard() const { return m_addCard; }
    // The page a running drag carries.
    const std::optional<QUuid> &sessionPageID() const { return m_sessionPageID; }

    // The drag type's text for a page identity.
    static QString pageOrderText(const QUuid &id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Press
    {
        QPointF windowPosition;
        QPointF gridPosition;
        int clickCount = 1;
    };

    // A point of the widget in slot coordinates.
    static QPointF toGrid(QPointF widgetPoint) { return widgetPoint - QPointF(kBleed, kBleed); }
    QRectF slotFrame(int index) const;
    void startDrag(QMouseEvent *event);
    void dragEnded(Qt::DropAction action);
    bool accepts(const QMimeData *data) const;
    void reorder(QPointF gridPoint);
    void clearPress();
    bool moveCard(const QUuid &id, int offset);
    bool deletePage(const QUuid &id);
    bool openPage(const QUuid &id);
    bool stepCards(double now);

    QPointer<LauncherModel> m_model;
    QHash<QUuid, PageReorderCard *> m_cards;
    PageReorderCard *m_addCard = nullptr;
    std::shared_ptr<PictureArena> m_cardArena;
    int m_columns = 1;
    QSizeF m_cardSize;
    CardContent m_cardContent;
    std::optional<Press> m_press;
    std::optional<QUuid> m_pressedPageID;
    bool m_pressedAddPage = false;
    std::optional<QUuid> m_sessionPageID;
    const Clock &m_clock;
    ClickCounter m_clicks;
    FrameDriver m_frames;
    DragRunner m_dragRunner;
};
