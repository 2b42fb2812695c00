/*
 * Sorts the mouse events on the launcher's empty space into a tap, a run of paging-drag reports or
 * the context menu. A left press starts the gesture by resetting its flags, moves can only raise
 * them, and the release reads them to pick the outcome. The menu's actions and the drag reports
 * both go straight to the model, while a tap is only signalled.
 */
#include "views/LauncherBackground.h"

#include "model/LauncherModel.h"
#include "model/SortMode.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineF>
#include <QMenu>
#include <QMouseEvent>

QMenu *LauncherBackground::makeContextMenu(LauncherModel &model, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Every text here is our own and holds no "&", so none becomes a mnemonic.
    menu->addAction(QStringLiteral("整理应用"), menu, [&model] {
        model.setIsEditing(true);
        model.setSelectedIndex(std::nullopt);
    });
    menu->addAction(QStringLiteral("设置…"), menu, [&model] { model.setShowSettings(true); });
    QMenu *sorting = menu->addMenu(QStringLiteral("排序"));
    const std::pair<const char16_t *, SortMode> modes[]
        = {{u"手动排序", SortMode::Manual}, {u"按名称", SortMode::Name}, {u"按安装时间", SortMode::Added}};
    // The init-capture gives each action its own copy of the mode, which outlives the loop and the
    // local array.
    for (const auto &[title, mode] : modes)
        sorting->addAction(QString::fromUtf16(title), menu, [&model, mode = mode] { model.sort(mode); });
    menu->addAction(QStringLiteral("刷新应用"), menu, [&model] { model.scanApps(); });
    menu->addAction(QStringLiteral("退出Tilvane"), menu, [] { QCoreApplication::quit(); });
    return menu;
}

LauncherBackground::LauncherBackground(LauncherModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{ }

void LauncherBackground::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_moved = false;
    m_pressPosition = event->position();
    event->accept();
}

void LauncherBackground::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    event->accept();
    if (event->position() != m_pressPosition)
        m_moved = true;
    // Once set, the flag holds for the rest of the gesture, even if the pointer comes back. The
    // distance counts both axes: 9 right and 8 down is about 12.04, so a drag starts and reports a
    // translation of 9.
    if (!m_dragging && QLineF(m_pressPosition, event->position()).length() >= kDragThreshold)
        m_dragging = true;
    if (m_dragging)
        reportDrag(event->position().x() - m_pressPosition.x(), false);
}

void LauncherBackground::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    m_pressed = false;
    // The flag is cleared before the hook runs, and the final report goes out even when the
    // translation is back at 0.
    if (std::exchange(m_dragging, false)) {
        reportDrag(event->position().x() - m_pressPosition.x(), true);
        return;
    }
    // A press that moved is a drag too short to page, not a tap.
    if (!m_moved && event->position() == m_pressPosition)
        Q_EMIT tapped();
}

void LauncherBackground::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    QMenu *menu = makeContextMenu(m_model, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void LauncherBackground::reportDrag(qreal translation, bool ended)
{
    // Read at every report: the pager installs and replaces the hook.
    if (m_model.onPagingDrag)
        m_model.onPagingDrag(translation, ended);
}
