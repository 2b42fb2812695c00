#pragma once

#include "support/Waiting.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

// A private desktop for end-to-end tests of the built program: its own X server (Xvfb, on a
// display number it picks itself), its own session bus (a dbus-daemon that starts no
// services), a copy of the built bundle, and a fixture home (HOME and the XDG folders in a temporary folder,
// with the system's application entries kept out of sight). Tests start the real program in it, drive it with
// real input through xdotool, and judge it by its windows, the files it and the applications it starts write,
// and the pixels on the screen. Any number of desktops can run side by side, so the tests need no locks in
// the parallel ctest run.
//
// Every wait is for a condition with a generous deadline, never a fixed sleep. A test fixture
// derived from DesktopTest (below) gets a desktop of its own:
//
//     using Launching = DesktopTest;
//     TEST_F(Launching, ReturnStartsTheApplication)
//     {
//         const QString marker = desktop().addApplicationWritingMarker(QStringLiteral("Zephyr"));
//         auto program = desktop().start();
//         ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle));
//         desktop().type(QStringLiteral("zephyr"));
//         desktop().key(QStringLiteral("Return"));
//         EXPECT_TRUE(TestDesktop::waitForFile(marker));
//     }
//
// TILVANE_TEST_SCREENSHOTS=<folder> keeps the screenshots a test asks for (keepScreenshot()).
class TestDesktop
{
public:
    // How long a condition may take to come true: generous, for a loaded machine.
    static constexpr int kDeadlineMs = TestWait::kDeadlineMs;
    static inline const QString kLauncherTitle = QStringLiteral("Tilvane · Corvel版");
    static inline const QString kBackdropTitle = QStringLiteral("Tilvane · 桌面背景");

    struct Options
    {
        QSize screen {1280, 800};
        // A panel along the top of the screen, as a desktop's menu bar reserves it
        // (_NET_WORKAREA); 0 for none.
        int topPanelHeight = 0;
        // A real desktop instead of a bare X server: the xfwm4 window manager with an
        // xfce4-panel of topPanelHeight along the top (its own settings daemon on the
        // desktop's bus). Tests skip with windowManagerSkipReason() where it is missing.
        bool xfceDesktop = false;
    };

    // A run of the built program in the desktop. Ended with SIGKILL when still running at
    // destruction.
    class Program
    {
    public:
        explicit Program(std::unique_ptr<QProcess> process);
        ~Program();

        qint64 pid() const { return m_process->processId(); }
        bool isRunning() const { return m_process->state() != QProcess::NotRunning; }
        // Waits for the program to end on its own (true), or gives up at the deadline.
        bool waitForExit(int deadlineMs = kDeadlineMs);
        // The exit code of a program that ended normally; -1 when it crashed or still runs.
        int exitCode() const;
        // Sends `signal` to the program.
        bool signal(int signal);
        // What the program wrote on its standard output and error so far.
        QString output();

    private:
        std::unique_ptr<QProcess> m_process;
        QByteArray m_output;
    };

    // A top-level window of the display.
    struct Window
    {
        quint32 id = 0;
        QString title;
        QRect geometry; // on the screen
        bool viewable = false; // mapped, with every ancestor mapped
    };

    // The built program, and its bundle's resource folder.
    static QString programPath();
    static QString bundleResources();
    // The copy of the built bundle's program that start() runs: the program writes into its
    // own bundle (the application icon), and the build's bundle stays as the build left it.
    QString program() const { return m_program; }

    // Why end-to-end tests cannot run here (a tool or the built program is missing), or
    // none. Tests skip with it.
    static std::optional<QString> skipReason();
    // Why a desktop with xfceDesktop cannot be started here, or none.
    static std::optional<QString> windowManagerSkipReason();

    // Starts the X server and the bus and lays out the home; see isReady().
    explicit TestDesktop(const Options &options);
    TestDesktop();
    ~TestDesktop();
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    // Everything started; otherwise error() says what failed.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // ---------------------------------------------------------------------------------
    // The fixture home
    // ---------------------------------------------------------------------------------
    QString home() const;
    // ~/Applications, which the program scans.
    QString applicationsFolder() const;
    // The program's data folder and its layout.json.
    QString dataFolder() const;
    QString layoutFile() const;
    // Writes ~/Applications/<name>.app whose executable is the shell script `script` (run
    // with /bin/sh, HOME set to the fixture home). Answers the bundle's path, or empty.
    QString addApplication(const QString &name, const QByteArray &script = "exit 0\n");
    // An application that writes the file answered when it starts.
    QString addApplicationWritingMarker(const QString &name);
    // Writes a layout.json with no items and these preferences (the rest take their
    // defaults), as a user who chose them would leave it; false when it cannot be written.
    bool writePreferences(const QVariantMap &preferences);

    // ---------------------------------------------------------------------------------
    // The display and the bus
    // ---------------------------------------------------------------------------------
    QString display() const { return m_display; }
    QString busAddress() const { return m_busAddress; }
    // The environment of a program in this desktop: the fixture home, the display, the bus,
    // the xcb platform, and nothing of the caller's desktop.
    QProcessEnvironment environment() const;

    // ---------------------------------------------------------------------------------
    // The program
    // ---------------------------------------------------------------------------------
    // Starts the built program with `arguments`, `extra` added to environment().
    std::unique_ptr<Program> start(
        const QStringList &arguments = {}, const QProcessEnvironment &extra = QProcessEnvironment());

    // ---------------------------------------------------------------------------------
    // Input (XTEST, as a keyboard and a mouse would)
    // ---------------------------------------------------------------------------------
    // Runs xdotool with `arguments` on this display; true when it succeeded.
    bool xdotool(const QStringList &arguments) const;
    // Presses one combination in xdotool's notation ("Return", "ctrl+shift+space").
    bool key(const QString &keys) const;
    // Types `text` one character at a time.
    bool type(const QString &text) const;
    // Moves the pointer to `position` and clicks the left button.
    bool click(QPoint position) const;

    // ---------------------------------------------------------------------------------
    // What is on the screen
    // ---------------------------------------------------------------------------------
    // Every top-level window titled `title`.
    QList<Window> windows(const QString &title) const;
    // The titles of the viewable top-level windows from the bottom of the stack to its top.
    QStringList stackingOrder() const;
    // The first viewable window titled `title`.
    std::optional<Window> shownWindow(const QString &title) const;
    bool waitForWindowShown(const QString &title, int deadlineMs = kDeadlineMs) const;
    // Waits until no window titled `title` is viewable.
    bool waitForWindowGone(const QString &title, int deadlineMs = kDeadlineMs) const;
    // The title of the window that holds the keyboard focus; empty where none does.
    QString focusedWindowTitle() const;
    // Maps a plain window titled `title`, as another program would; it lasts as long as the
    // desktop. Answers its id.
    quint32 openOtherWindow(const QString &title);
    // The whole screen as it is now (null when it cannot be read).
    QImage screenshot() const;
    // Saves screenshot() as <name>.png into the folder named by $TILVANE_TEST_SCREENSHOTS, when
    // that is set (to look at a run, or at a failure); answers the file, or empty.
    QString keepScreenshot(const QString &name) const;
    // Waits until the pixel at `position` satisfies `condition`.
    bool waitForPixel(
        QPoint position, const std::function<bool(QColor)> &condition, int deadlineMs = kDeadlineMs) const;

    // ---------------------------------------------------------------------------------
    // Waiting
    // ---------------------------------------------------------------------------------
    // Processes events until `condition` holds (true) or the deadline passes (false).
    static bool waitUntil(const std::function<bool()> &condition, int deadlineMs = kDeadlineMs);
    // Waits until `path` exists and is not empty.
    static bool waitForFile(const QString &path, int deadlineMs = kDeadlineMs);

private:
    bool copyBundle();
    bool startServer(const Options &options);
    bool startBus();
    bool reserveTopPanel(const Options &options);
    bool startXfceDesktop(const Options &options);
    // The work area the window manager announces (_NET_WORKAREA of the first desktop).
    QRect workArea() const;
    std::optional<Window> describe(quint32 window) const;
    // Every top-level window, described, bottom first.
    QList<Window> topLevelWindows() const;

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_bus;
    std::vector<std::unique_ptr<QProcess>> m_session; // window manager, panel and their daemon
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QSize m_screen;
    QString m_program;
    QString m_display;
    QString m_busAddress;
    QString m_error;
};

// A test with a TestDesktop of its own, started before each test; the test is skipped where
// Xvfb, xdotool, dbus-daemon or the built program is missing.
//
//     class Launching : public DesktopTest { };
//     TEST_F(Launching, ...) { auto program = desktop().start(); ... }
class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto reason = TestDesktop::skipReason())
            GTEST_SKIP() << reason->toStdString();
        m_desktop = std::make_unique<TestDesktop>(desktopOptions());
        ASSERT_TRUE(m_desktop->isReady()) << m_desktop->error().toStdString();
    }

    // The desktop's screen and panel; a test fixture overrides it for others.
    virtual TestDesktop::Options desktopOptions() const { return {}; }

    TestDesktop &desktop() const { return *m_desktop; }

private:
    std::unique_ptr<TestDesktop> m_desktop;
};
