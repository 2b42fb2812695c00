#pragma once

#include <QEvent>
#include <QList>
#include <QObject>

#include <functional>

// An application-wide event filter for a few event types: the handler sees each event of
// those types, with its receiver, before it is delivered, and answers whether it consumed
// it. Events of other types pass untouched.
class EventMonitor : public QObject
{
    Q_OBJECT

public:
    // Answers true to consume the event.
    using Handler = std::function<bool(QObject *receiver, QEvent *event)>;

    EventMonitor(QList<QEvent::Type> types, Handler handler, QObject *parent = nullptr);

    const QList<QEvent::Type> &types() const { return m_types; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    QList<QEvent::Type> m_types;
    Handler m_handler;
};
