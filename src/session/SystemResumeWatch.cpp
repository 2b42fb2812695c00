/*
 * Subscribes to logind's sleep signal on the system bus and turns its waking half into resumed().
 */
#include "session/SystemResumeWatch.h"

#include <QDBusConnection>

SystemResumeWatch::SystemResumeWatch(QObject *parent)
    : QObject(parent)
{ }

bool SystemResumeWatch::watchLogind()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    return bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
}

void SystemResumeWatch::prepareForSleep(bool sleeping)
{
    // logind sends true just before the computer sleeps and false after it wakes, so only false is
    // passed on.
    if (!sleeping)
        Q_EMIT resumed();
}
