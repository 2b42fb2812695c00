#include "settings/SettingsScrollArea.h"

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
    // The viewport reaches under the indicator, whose container lies above it.
    setViewportMargins(0, 0, -kIndicatorWidth, 0);
    verticalScrollBar()->parentWidget()->raise();
}
