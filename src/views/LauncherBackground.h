#pragma once

#include <QPointF>
#include <QWidget>

class LauncherModel;
class QMenu;

// The launcher's background: the empty space of the window. It holds the main column, so a
// click that no control of the column takes (the margins around the pages, the empty parts
// of the rows, an empty state, the Dock's room) ends up here.
//
// A left click released where it was pressed reports tapped(). A left drag of 12 points or
// more from where it was pressed hands its horizontal translation to the model's paging-drag
// hook while it moves and once more, flagged as the end, on release; a press that moved less
// does nothing at all (it is no tap either). A right click opens the background menu.
class LauncherBackground : public QWidget
{
    Q_OBJECT

public:
    // The distance a press must move before it is a drag.
    static constexpr qreal kDragThreshold = 12;

    // The background menu: "整理应用", "设置…", "排序" (manual, by name, by installation
    // date), "刷新应用", "退出Tilvane", each acting on `model`.
    static QMenu *makeContextMenu(LauncherModel &model, QWidget *parent = nullptr);

    // A background acting on `model`, which must outlive it.
    explicit LauncherBackground(LauncherModel &model, QWidget *parent = nullptr);

Q_SIGNALS:
    // A left click on empty space (pressed and released without moving in between).
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void reportDrag(qreal translation, bool ended);

    LauncherModel &m_model;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_moved = false;
    QPointF m_pressPosition;
};
