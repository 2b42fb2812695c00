#pragma once

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMimeData;

// One panel layer of the launcher's root view: a black dim over the whole window (or none)
// with the panel's content on top.
//
// A layer with a dim takes every click in the window, so nothing beneath it gets input; a
// left click on the dim itself, released where it was pressed, runs the tap action, when
// there is one (a press that moves before its release is no tap). A layer without a dim
// takes clicks only on its content and lets every other click through.
//
// The content is laid out in the layer less its content insets: a content whose size policy
// expands in a direction fills that direction, otherwise it keeps its size hint (never more
// than the room) and is centred. It is laid out again when it asks (updateGeometry()).
class OverlayLayer : public QWidget
{
    Q_OBJECT

public:
    // Takes the plain-text payload of a drag dropped on the dim, told whether the drag comes
    // from this program; answers whether it took it.
    using DropHandler = std::function<bool(const QMimeData &data, bool fromThisProgram)>;

    // A layer dimmed at `dimOpacity` (0: no dim).
    explicit OverlayLayer(double dimOpacity, QWidget *parent = nullptr);

    double dimOpacity() const { return m_dimOpacity; }

    // What a left click on the dim does (nothing when empty).
    void setTapAction(std::function<void()> action) { m_tapAction = std::move(action); }
    // Makes the dim a target for plain-text drags (an empty handler takes none).
    void setDropHandler(DropHandler handler);
    // The room around the content, e.g. the Dock's.
    void setContentInsets(const QMarginsF &insets);

    // Puts `content` on the layer (the layer takes it over) in place of the current one,
    // which is deleted; null leaves the layer empty.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void layoutContent();
    // Without a dim, only the content takes clicks.
    void updateClickArea();

    double m_dimOpacity;
    std::function<void()> m_tapAction;
    DropHandler m_dropHandler;
    QMarginsF m_contentInsets;
    QPointer<QWidget> m_content;
    bool m_pressed = false;
    QPointF m_pressPosition;
};
