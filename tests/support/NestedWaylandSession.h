#pragma once

#include "support/PrivateBus.h"
#include "support/TestDesktop.h"

#include <QColor>
#include <QDBusConnection>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A desktop's Wayland session inside a TestDesktop: its compositor runs nested in the test
// desktop's X server, drawing its one output into a window that covers the screen and reading
// the keys typed on that display (xdotool) as its keyboard; the desktop's services run beside
// it on the test desktop's bus. The program runs as the session's native Wayland client, with
// no X display, so that what it shows is on the compositor's output and a key reaches it only
// through the compositor:
//
//     NestedWaylandSession session(desktop(), QStringLiteral("KDE"));
//     ASSERT_TRUE(session.startKWin(screen)) << session.output().toStdString();
//     TestDesktop::Program &program = session.startProgram();
//
// Whatever was started is ended with the session, the program first, then the rest in the
// reverse order of their start.
class NestedWaylandSession
{
public:
    // The Wayland socket's name, in the test desktop's XDG_RUNTIME_DIR.
    static inline const QString kSocket = QStringLiteral("tilvane-wayland");

    // A session of the desktop named `currentDesktop` (XDG_CURRENT_DESKTOP) in `desktop`, whose
    // programs all get `variables` too.
    NestedWaylandSession(TestDesktop &desktop, const QString &currentDesktop,
        const QProcessEnvironment &variables = QProcessEnvironment());
    ~NestedWaylandSession();
    NestedWaylandSession(const NestedWaylandSession &) = delete;
    NestedWaylandSession &operator=(const NestedWaylandSession &) = delete;

    // The compositor's: the test desktop's home, bus and display, the session's desktop on
    // Wayland, and the machine's own data folders, which the desktop's programs read.
    QProcessEnvironment compositorEnvironment() const;
    // A Wayland client's: the compositor's without the X display, on its socket.
    QProcessEnvironment clientEnvironment() const;

    // Why KWin's Wayland compositor cannot run here, or none.
    static std::optional<QString> kwinSkipReason();
    // Starts KWin as Debian 12 ships it (5.27, which hosts kglobalaccel itself, as in a Plasma
    // session) with an output of `screen`'s size, drawing in software; its output is black
    // where no surface is. False when it did not come up (output() says why).
    bool startKWin(QSize screen);

    // Why GNOME Shell cannot run here, or none.
    static std::optional<QString> gnomeShellSkipReason();
    // Starts GNOME Shell as Debian 12 ships it (43) with an output of `screen`'s size, its
    // settings in a dconf of the session's, its desktop background plain `background`, or the
    // picture at `picture` where one is named, and its overview (opened at the start of a
    // session, as after a login) closed. False when it did not come up (output() says why).
    bool startGnomeShell(QSize screen, const QColor &background, const QString &picture = {});

    // Starts a program of the session; false when it could not be started.
    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    // Runs a program of the session to its end; true when it ended with 0.
    bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    // Waits until `name` has an owner on the bus; false at the deadline or once a program of
    // the session ended.
    bool waitForService(const QString &name);
    // Waits until the compositor listens on its socket.
    bool waitForSocket();
    // A connection of the test's own to the session's bus.
    QDBusConnection bus() const { return *m_bus; }

    // Starts the built program as a client of the session, with the test desktop's folders
    // of applications; started once.
    TestDesktop::Program &startProgram();
    // Starts the built program once more in the same way; the caller's to end.
    std::unique_ptr<TestDesktop::Program> launch() const;

    // What the session's programs and the built program wrote so far.
    QString output();

    // Waits until the colour on the screen at every point of `points` satisfies `condition`.
    bool waitForScreen(const QList<QPoint> &points, const std::function<bool(QColor)> &condition) const;
    // The colours at `points` now, for a failure's message; the screen is kept as <name>.png
    // (TILVANE_TEST_SCREENSHOTS).
    QString describeScreen(const QList<QPoint> &points, const QString &name) const;

private:
    std::optional<bool> overviewActive() const;
    bool setOverviewActive(bool active) const;
    // Notes why the session did not come up, for output(); answers false.
    bool fail(const QString &why);

    TestDesktop &m_desktop;
    QString m_currentDesktop;
    QProcessEnvironment m_variables;
    QString m_connectionName;
    std::optional<QDBusConnection> m_bus;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::unique_ptr<TestDesktop::Program> m_program;
    QString m_output;
    // The system bus GNOME Shell reaches for the login manager: one of the session's own,
    // where it finds none.
    std::optional<PrivateBus> m_systemBus;
    // Where a copy of the compositor's program lies.
    QTemporaryDir m_folder;
};
