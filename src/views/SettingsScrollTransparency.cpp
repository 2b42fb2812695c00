/*
 * Finds the enclosing scroll area by walking up the parents from a widget of no size, and stops
 * that area, its viewport and its content widget from filling their backgrounds. event() starts
 * the walk on Show and ParentChange, after the base class has handled the event.
 */
#include "views/SettingsScrollTransparency.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollArea>

namespace {

void clearBackground(QWidget *widget)
{
    // QScrollArea::widget() is null while the area has no content widget.
    if (!widget)
        return;
    widget->setAutoFillBackground(false);
    QPalette palette = widget->palette();
    // Covers painting that uses the background role directly, which turning off the automatic fill
    // does not stop.
    palette.setColor(widget->backgroundRole(), Qt::transparent);
    widget->setPalette(palette);
}

// The viewport a scroll area scrolls its content in.
bool isViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

} // namespace

SettingsScrollTransparency::SettingsScrollTransparency(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
}

void SettingsScrollTransparency::clearScrollBackground()
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // A viewport is a child of its area, so the walk meets it before the area itself.
        if (isViewport(ancestor))
            clearBackground(ancestor);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            clearBackground(area);
            clearBackground(area->viewport());
            // A scroll area fills its content widget's background when it takes it in.
            if (auto *scroll = qobject_cast<QScrollArea *>(area))
                clearBackground(scroll->widget());
            return;
        }
    }
}

bool SettingsScrollTransparency::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        clearScrollBackground();
    return handled;
}
