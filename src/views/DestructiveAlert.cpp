#include "views/DestructiveAlert.h"

#include "views/AlertBox.h"
#include "views/SystemFont.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal kBoxRadius = 14;
constexpr int kPadding = 20;

} // namespace

DestructiveAlert::DestructiveAlert(
    const QString &title, const QString &message, const QString &action, QWidget *window)
    : QWidget(window)
{
    // A system alert, like the rename alert: an opaque plate in the desktop's colour scheme,
    // whatever panel of dark glass it hangs on.
    auto *box = new AlertBox(kBoxRadius, this);
    m_box = box;
    m_title = box->label(title, SystemFont::of(15, QFont::DemiBold));
    m_message = box->label(message, SystemFont::of(12));
    m_cancel = box->button(QStringLiteral("取消"), AlertBox::ButtonLook::Standard);
    m_action = box->button(action, AlertBox::ButtonLook::Destructive);
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding - 4);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);
    layout->addLayout(buttons);
    m_box->setFixedWidth(kBoxWidth);

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_action, &QPushButton::clicked, this, [this] { close(true); });

    setFocusPolicy(Qt::StrongFocus);
    m_action->setDefault(true);
    m_focusBefore = window ? window->focusWidget() : nullptr;
    setGeometry(window ? window->rect() : QRect());
    if (window)
        window->installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_cancel->setFocus(Qt::OtherFocusReason);
}

QString DestructiveAlert::title() const
{
    return m_title->text();
}

QString DestructiveAlert::message() const
{
    return m_message->text();
}

QRect DestructiveAlert::boxGeometry() const
{
    return m_box->geometry();
}

void DestructiveAlert::close(bool accepted)
{
    if (m_closed)
        return;
    m_closed = true;
    // Hidden with the focus, Qt would pass it on to the next widget of the window, which
    // may be the search field beneath the panel.
    if (hasFocus() || isAncestorOf(QApplication::focusWidget())) {
        if (m_focusBefore && m_focusBefore->isVisible() && !isAncestorOf(m_focusBefore))
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        else if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    hide();
    deleteLater();
    if (accepted)
        Q_EMIT this->accepted();
    else
        Q_EMIT cancelled();
}

void DestructiveAlert::placeBox()
{
    // The box is as high as its words need at its fixed width. (Its size hint would lay the
    // wrapped message out at a width of the label's own choosing, wider than the box, and
    // cut off the lines beyond.)
    const QSize size(kBoxWidth, std::max(m_box->layout()->totalHeightForWidth(kBoxWidth), 0));
    m_box->resize(size);
    m_box->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

bool DestructiveAlert::eventFilter(QObject *watched, QEvent *event)
{
    // The window it covers was resized: keep covering all of it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DestructiveAlert::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBox();
}

void DestructiveAlert::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Whichever button has the focus: Return is the default button's, as in an alert.
        if (m_action->isEnabled())
            m_action->click();
        break;
    default:
        break;
    }
    // Nothing typed while the alert is up reaches the launcher behind it.
    event->accept();
}

bool DestructiveAlert::focusNextPrevChild(bool)
{
    // Two buttons, so forward and back are the same step.
    (m_cancel->hasFocus() ? m_action : m_cancel)->setFocus(Qt::TabFocusReason);
    return true;
}

// Modal for the window: clicks beside its box stop here.
void DestructiveAlert::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void DestructiveAlert::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DestructiveAlert::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void DestructiveAlertSlot::ask(const QString &title, const QString &message, const QString &actionText,
    QWidget *window, std::function<void()> action)
{
    if (m_alert)
        return;
    m_alert = new DestructiveAlert(title, message, actionText, window);
    QObject::connect(m_alert, &DestructiveAlert::cancelled, m_alert, [this] { m_alert = nullptr; });
    QObject::connect(m_alert, &DestructiveAlert::accepted, m_alert, [this, action = std::move(action)] {
        m_alert = nullptr;
        action();
    });
}
