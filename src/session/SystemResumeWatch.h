#pragma once

#include <QObject>

// Tells when the computer has woken from sleep, from logind's PrepareForSleep signal on
// the system bus.
class SystemResumeWatch : public QObject
{
    Q_OBJECT

public:
    // Watches nothing until watchLogind() is called.
    explicit SystemResumeWatch(QObject *parent = nullptr);

    // Subscribes to logind on the system bus; false when there is no system bus.
    bool watchLogind();

Q_SIGNALS:
    // The computer has just woken up.
    void resumed();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
};
