#pragma once

#include "model/LayoutItem.h"
#include "motion/AnimatedValue.h"
#include "motion/TimingFunction.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PictureArena;
class QAbstractButton;
class QPainter;

// One card of the page overview's grid: a page, or the trailing card that adds one. What it
// shows comes from its host as a painting, which the card renders into a cached picture at
// the screen's pixel ratio when it is first painted and then only copies, so a card that
// slides to a new slot costs no new painting and a card that never shows costs none at all.
// The card takes no clicks itself (its surface routes them), except on its delete button,
// which shows only for a page that may be deleted.
//
// Cards are laid out by their surface with move(), which slides a card to its slot along the
// card curve in 0.22 s, starting from where it shows when it was already moving.
class PageReorderCard : public QWidget
{
    Q_OBJECT

public:
    // Paints the card's content; `card` is the card's rectangle inside the painting, which
    // has kBleed points of room on every side for shadows.
    using Content = std::function<void(QPainter &painter, const QRectF &card)>;

    // What a page card was last painted from: it is painted anew only when this changes. The
    // wallpaper counts by picture object, so a newly rendered wallpaper repaints every card
    // even when it looks the same.
    struct ContentKey
    {
        int index = 0;
        bool selected = false; // the page is the current page
        QList<LayoutItem> items; // the page's items
        int columns = 0;
        int rows = 0;
        std::optional<qint64> wallpaper; // the picture's identity; none without a picture
        bool useWallpaper = true;
        friend bool operator==(const ContentKey &, const ContentKey &) = default;
    };

    // One custom accessibility action.
    struct AccessibilityAction
    {
        QString name;
        std::function<bool()> perform;
    };

    // Room around the card for what its content paints outside it (the shadow).
    static constexpr qreal kBleed = 24;
    // The slide to a new slot.
    static constexpr double kMoveDuration = 0.22;
    static constexpr TimingFunction kMoveCurve {0.22, 0.68, 0, 1};
    // The delete button's square in the card (card coordinates, without the bleed).
    static constexpr QRectF kDeleteButtonFrame {8, 8, 24, 24};
    // The delete button's words.
    static const QString kDeleteTitle;

    // A card with no content, laid out nowhere yet.
    explicit PageReorderCard(QWidget *parent = nullptr);

    // Replaces the painting; it is rendered when the card is next painted, and again when the
    // card's size or pixel ratio changes.
    void setContent(Content content);
    // Replaces the painting with one of the same content that shows more of it, such as a
    // page whose pictures arrived: rendered when the card is next painted, into the memory of
    // the picture shown until then.
    void renewContent(Content content);
    bool hasContent() const { return bool(m_content); }
    // The key of the content shown, when a page card's content was set with one.
    const std::optional<ContentKey> &contentKey() const { return m_contentKey; }
    void setContentKey(const std::optional<ContentKey> &key) { m_contentKey = key; }
    // Where the card's rendering takes its memory, shared with the other cards of its
    // surface; ordinary memory without one.
    void setArena(std::shared_ptr<PictureArena> arena) { m_arena = std::move(arena); }
    // How many times the content was rendered into the cached picture.
    int renderCount() const { return m_renderCount; }
    // The content alone at the card's size and the screen's pixel ratio, with solid edges
    // laid over the colour the overview shows around it (the picture a drag carries); null
    // when the card has no size or no content.
    QPixmap contentPicture() const;
    // `picture` with every pixel either opaque or wholly transparent: faint pixels (a soft
    // shadow, the outermost fringe of antialiasing) dropped, the others laid over `backdrop`,
    // so that the antialiased edge of a rounded corner keeps its steps of coverage as blends
    // toward the colour around it. A drag window without a compositor shows every pixel that
    // is not wholly transparent opaque; with these edges it shows the same smooth picture
    // with a compositor or without.
    static QImage solidEdges(const QImage &picture, const QColor &backdrop);
    // The colour around a card of `picture` in the overview: the mean of its opaque pixels
    // (the page's miniature of the wallpaper) under the overview's dim.
    static QColor surroundings(const QImage &picture);
    // The pixels of `picture` that are not wholly transparent, in device-independent pixels:
    // the shape its drag window takes without a compositor.
    static QRegion shape(const QPixmap &picture);

    // The press action (assistive technology's press, and the add card's click); answers
    // whether it acted. The delete action, run by the delete button and by the action
    // "删除空白页".
    std::function<bool()> onPress;
    std::function<bool()> onDelete;
    // Runs the press action; false without one.
    bool accessibilityPress();
    // The label and value read out, and the custom actions after the press.
    void setAccessibility(const QString &label, const QString &value, QList<AccessibilityAction> actions);
    const QString &accessibleValue() const { return m_accessibleValue; }
    const QList<AccessibilityAction> &accessibilityActions() const { return m_actions; }

    // Shows or hides the delete button.
    void setDeletable(bool deletable);
    QAbstractButton *deleteButton() const;

    // Lays the card out at `slot` (surface coordinates of the card itself, without the
    // bleed) at time `now`: slides there when `animated`, the slot changed and motion is not
    // reduced, starting from where the card shows at `now`; otherwise jumps there. A hidden
    // card shows nothing and never slides. A card already at its slot keeps its slide.
    void move(const QRectF &slot, bool animated, bool hidden, double now, bool reduceMotion);
    // The slot the card rests at or slides toward.
    const QRectF &slot() const { return m_slot; }
    // Where the card's rectangle shows at `now`.
    QRectF presentedSlot(double now) const;
    // Whether it still slides at `now`.
    bool isSliding(double now) const;
    // Puts the widget where the card shows at `now`; returns whether it still slides.
    bool showAt(double now);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();
    void deletePressed();

    Content m_content;
    std::optional<ContentKey> m_contentKey;
    QPixmap m_rendering;
    std::shared_ptr<PictureArena> m_arena;
    int m_renderCount = 0;
    bool m_renewed = false; // the rendering shows an earlier painting
    QString m_accessibleValue;
    QList<AccessibilityAction> m_actions;
    QAbstractButton *m_deleteButton = nullptr;
    QRectF m_slot;
    AnimatedValue m_x;
    AnimatedValue m_y;
};
