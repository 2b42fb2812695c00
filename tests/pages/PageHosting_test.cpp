/*
 * Checks the widgets that hold and cover a page: a presentation fills its host and owns its
 * content, visibility signals changes, and the drag picture and overlay let clicks through. Clicks
 * are sent to the window, so Qt's own search for the widget under the point decides who gets them.
 */
#include "pages/DragImageView.h"
#include "pages/DragOverlaySurface.h"
#include "pages/FolderArtworkView.h"
#include "pages/PageHost.h"
#include "pages/PagePresentation.h"
#include "pages/PageVisibility.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PageHosting, APresentationFillsItsHostAndReplacesItsContent)
{
    PageVisibility visibility;
    auto *first = new QWidget;
    PageHost host(new PagePresentation(&visibility, first));
    host.resize(640, 480);
    host.show();
    EXPECT_EQ(host.hosting()->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 640, 480));

    // Watches the old widget: setContent must delete it at once, as no event loop runs here to do
    // it later.
    const QPointer<QWidget> replaced(first);
    auto *second = new QWidget;
    host.hosting()->setContent(second);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(second->geometry(), QRect(0, 0, 640, 480));
    // The same content again is kept, not deleted.
    host.hosting()->setContent(second);
    EXPECT_EQ(host.hosting()->content(), second);
    host.resize(300, 200);
    EXPECT_EQ(host.hosting()->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 300, 200));
}

TEST(PageHosting, VisibilityAnnouncesOnlyChanges)
{
    PageVisibility visibility;
    QSignalSpy changes(&visibility, &PageVisibility::activeChanged);
    EXPECT_FALSE(visibility.active());
    // The state starts as false, so this call reports nothing; only the steps to true and back
    // count.
    visibility.setActive(false);
    visibility.setActive(true);
    visibility.setActive(true);
    visibility.setActive(false);
    EXPECT_EQ(changes.count(), 2);
}

// A window with a button under a floating drag picture and under the drag overlay.
struct ButtonUnder
{
    ButtonUnder()
    {
        window.resize(300, 300);
        button = new QPushButton(QStringLiteral("x"), &window);
        button->setGeometry(0, 0, 300, 300);
        // The handler uses this and ends with the button, which is deleted by the window, a member
        // of the same struct.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QWidget window;
    QPushButton *button;
    int clicks = 0;
};

TEST(PageHosting, TheDragPictureAndTheOverlayNeverTakeClicks)
{
    ButtonUnder under;
    // Created after the button and so stacked above it, and before the window shows, as children
    // added later would stay hidden.
    auto *image = new DragImageView(&under.window);
    image->setGeometry(50, 50, 100, 100);
    image->setFolderArtwork(new FolderArtworkView);
    auto *overlay = new DragOverlaySurface(&under.window);
    overlay->setGeometry(0, 150, 300, 150);
    under.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&under.window));
    EXPECT_EQ(image->folderArtwork()->geometry(), QRect(0, 0, 100, 100));

    QTest::mouseClick(under.window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(under.window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 250));
    EXPECT_EQ(under.clicks, 2);
}

} // namespace
