/*
 * Turns each exported bus method into its InstanceRequest and calls the sink before the method
 * returns. The sink is called unchecked, so it must not be empty.
 */
#include "session/InstanceBusObject.h"

InstanceBusObject::InstanceBusObject(Sink sink, QObject *parent)
    : QObject(parent)
    , m_sink(std::move(sink))
{ }

void InstanceBusObject::Show()
{
    m_sink(InstanceRequest::Show);
}

void InstanceBusObject::Activate()
{
    m_sink(InstanceRequest::Activate);
}

void InstanceBusObject::Reopen()
{
    m_sink(InstanceRequest::Reopen);
}

void InstanceBusObject::OpenSettings()
{
    m_sink(InstanceRequest::OpenSettings);
}

void InstanceBusObject::HideForOtherInstance()
{
    m_sink(InstanceRequest::HideForOtherInstance);
}
