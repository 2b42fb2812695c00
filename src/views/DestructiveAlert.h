#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The confirmation of a step that cannot be undone, drawn inside the launcher window over
// the panel that asks: a box with a title, a message and the buttons "取消" and the
// destructive action, in that order. It covers the whole window and keeps every click and
// key from what lies below, so it is modal for the window. Escape and "取消" cancel; Return
// chooses the default button, the action, as an alert's action button is. Tab keeps to the
// two buttons. Either way it closes itself (hides and is deleted later), gives the keyboard
// focus back to where it was before, and says which way it went.
class DestructiveAlert : public QWidget
{
    Q_OBJECT

public:
    // Shows the alert over the whole of `window` (the launcher window's content).
    DestructiveAlert(const QString &title, const QString &message, const QString &action, QWidget *window);

    QString title() const;
    QString message() const;
    QLabel *messageLabel() const { return m_message; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *actionButton() const { return m_action; }
    // The button Return chooses.
    QPushButton *defaultButton() const { return m_action; }
    // The alert's box inside the widget.
    QRect boxGeometry() const;

    // The box's width in points.
    static constexpr int kBoxWidth = 300;

Q_SIGNALS:
    // The destructive action was chosen; the alert has closed.
    void accepted();
    // The alert closed without the action.
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void close(bool accepted);
    void placeBox();

    QWidget *m_box;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_cancel;
    QPushButton *m_action;
    QPointer<QWidget> m_focusBefore;
    bool m_closed = false;
};

// The one confirmation a panel may have up at a time. It raises the alert over the panel's
// window, runs the action only on the destructive answer, and takes the alert down with the
// panel that owns it.
class DestructiveAlertSlot
{
public:
    DestructiveAlertSlot() = default;
    DestructiveAlertSlot(const DestructiveAlertSlot &) = delete;
    DestructiveAlertSlot &operator=(const DestructiveAlertSlot &) = delete;
    ~DestructiveAlertSlot() { delete m_alert; }

    // Raises the alert over `window`, unless one is up already; `action` runs once it closed
    // with the destructive answer.
    void ask(const QString &title, const QString &message, const QString &actionText, QWidget *window,
        std::function<void()> action);
    // The alert while it is up (a closed one no longer counts, even before it is deleted).
    DestructiveAlert *current() const { return m_alert; }

private:
    QPointer<DestructiveAlert> m_alert;
};
