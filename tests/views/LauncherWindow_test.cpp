/*
 * Checks the top-level window that holds the launcher: its window flags, how its content fills it,
 * how typed keys arrive, and when it announces its native window. Most tests show a real window
 * and wait until it is exposed or active, as geometry, focus and the native handle can only be
 * relied on from then.
 */
#include "views/LauncherWindow.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(LauncherWindow, IsAFramelessTransparentWindowAboveTheOthers)
{
    LauncherWindow window;
    EXPECT_TRUE(window.isWindow());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::NoDropShadowWindowHint));
    // Staying on top must not cost the window its focus, or nothing could be typed into it.
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
}

TEST(LauncherWindow, CoversTheWholeScreenWithItsContent)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    LauncherWindow window;
    auto *content = new QWidget;
    // The window takes the content over: it is created without a parent and never deleted here,
    // and replacing it below destroys it.
    window.setContent(content);
    window.coverScreen(screen);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.geometry(), screen->geometry());
    EXPECT_EQ(content->geometry(), QRect(QPoint(0, 0), screen->geometry().size()));

    // A QPointer turns null when its object is destroyed, so the check after the swap shows that
    // setContent() deletes the old content at once rather than in a later turn of the event loop.
    QPointer<QWidget> previous = content;
    window.setContent(new QWidget);
    EXPECT_TRUE(previous.isNull());
    // The window is already shown and gets no resize here, so setContent() itself has to give the
    // new content its size.
    EXPECT_EQ(window.content()->geometry(), QRect(QPoint(0, 0), screen->geometry().size()));
}

TEST(LauncherWindow, BecomesTheActiveWindowAndItsFocusedFieldGetsTheKeys)
{
    LauncherWindow window;
    auto *field = new QLineEdit;
    window.setContent(field);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // Keys reach the focused field only in an active window, so going on without this would fail
    // for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    // Sent to the window as the platform would, not to the field directly.
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::NoModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(field->text(), QStringLiteral("ma"));
}

TEST(LauncherWindow, AnnouncesItsNativeWindowBeforeItIsShown)
{
    LauncherWindow window;
    int announcements = 0;
    // Starts as true, so the check below fails as well if no announcement comes.
    bool visibleAtAnnouncement = true;
    WId id = 0;
    QObject::connect(&window, &LauncherWindow::nativeWindowCreated, &window, [&](QWindow *native) {
        ++announcements;
        visibleAtAnnouncement = native->isVisible();
        id = native->winId();
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(visibleAtAnnouncement);
    EXPECT_NE(id, WId(0));
    // Hiding keeps the native window, so showing it again must not announce it a second time.
    window.hide();
    window.show();
    EXPECT_EQ(announcements, 1);
}

} // namespace
