#include "settings/SettingsScrollArea.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

SettingsScrollArea::SettingsScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: %1px; margin: 4px 3px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 80); border-radius: 4px;"
        " min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                                           .arg(kIndicatorWidth));
    // The indicator's container lies above the viewport, which reaches under it while it shows.
    verticalScrollBar()->parentWidget()->raise();
    verticalScrollBar()->installEventFilter(this);
}

bool SettingsScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The area leaves room for a shown indicator, which the viewport takes back; without the
    // indicator the viewport fills the area as it is, and a margin would widen it beyond.
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        setViewportMargins(0, 0, event->type() == QEvent::Show ? -kIndicatorWidth : 0, 0);
        // The content takes the viewport's new width at once, laid out again by the area.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    return QScrollArea::eventFilter(watched, event);
}
