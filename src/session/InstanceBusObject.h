#pragma once

#include "session/InstanceRequest.h"

#include <QObject>
#include <QString>

#include <functional>

// The object a running copy exports on the session bus under its bundle identifier. Its
// methods take no arguments and return nothing: a call only names a request, which is
// handed to the sink on the thread of this object. Nothing a caller sends reaches the sink.
class InstanceBusObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "local.vantor.tilvane.Instance")

public:
    using Sink = std::function<void(InstanceRequest)>;

    // The object path and interface every copy exports, whatever its identifier.
    static QString objectPath() { return QStringLiteral("/local/vantor/tilvane/Instance"); }
    static QString interfaceName() { return QStringLiteral("local.vantor.tilvane.Instance"); }

    explicit InstanceBusObject(Sink sink, QObject *parent = nullptr);

    // The exported methods: one per request, named as InstanceRequests::toString says.
public Q_SLOTS:
    void Show();
    void Activate();
    void Reopen();
    void OpenSettings();
    void HideForOtherInstance();

private:
    Sink m_sink;
};
