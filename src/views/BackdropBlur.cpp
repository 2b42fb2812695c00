/*
 * Switches a blur effect on a widget on and off, with the installed effect itself as the only
 * state.
 */
#include "views/BackdropBlur.h"

#include "views/LauncherMetrics.h"

#include <QGraphicsBlurEffect>
#include <QWidget>

namespace BackdropBlur {

void set(QWidget *widget, bool blurred)
{
    if (!widget || blurred == isOn(widget))
        return;
    if (!blurred) {
        // Qt deletes the effect it uninstalls.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // A widget holds one graphics effect, so this replaces any other kind.
    auto *blur = new QGraphicsBlurEffect(widget);
    blur->setBlurRadius(LauncherMetrics::kBlurRadius);
    blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    widget->setGraphicsEffect(blur);
}

bool isOn(const QWidget *widget)
{
    return widget && qobject_cast<QGraphicsBlurEffect *>(widget->graphicsEffect()) != nullptr;
}

} // namespace BackdropBlur
