/*
 * Narrows the application's event stream to the chosen types and lets the handler's answer decide
 * whether delivery stops.
 */
#include "shell/EventMonitor.h"

#include <utility>

EventMonitor::EventMonitor(QList<QEvent::Type> types, Handler handler, QObject *parent)
    : QObject(parent)
    , m_types(std::move(types))
    , m_handler(std::move(handler))
{ }

bool EventMonitor::eventFilter(QObject *receiver, QEvent *event)
{
    if (!m_types.contains(event->type()))
        return false;
    return m_handler(receiver, event);
}
