#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

// GNOME Shell's key grabber (org.gnome.Shell at /org/gnome/Shell), through which
// gnome-settings-daemon's media keys take their accelerators, on a test bus: it grants every
// grab, records the accelerators held, and can press one. It answers on a thread of its own.
class FakeShellKeyGrabber : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit FakeShellKeyGrabber(QDBusConnection bus);
    ~FakeShellKeyGrabber() override;

    bool isExported() const { return m_exported; }
    // Every accelerator grabbed so far, in order, ungrabbed ones included.
    QStringList grabbed() const;
    // The accelerators held now.
    QStringList held() const;

    // The shell's AcceleratorActivated signal for `accelerator`; false when it is not held.
    bool press(const QString &accelerator);

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection m_bus;
    bool m_exported = false;
    mutable QMutex m_mutex;
    QStringList m_grabbed;
    // Held accelerators by the action id granted for them.
    QMap<uint, QString> m_held;
    uint m_nextAction = 1;
    QThread m_thread;
};
