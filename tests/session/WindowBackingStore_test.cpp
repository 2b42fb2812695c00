/*
 * Checks that a backing store prepared before a window's first paint already has its memory in
 * place and that the paint goes on using it. The test prepares the store, waits for the background
 * pool, counts the supplied pages, then repeats the calls of a paint and compares pixel addresses.
 * A window without a size must leave the store empty.
 */
#include "platform/BackgroundTask.h"
#include "session/WindowBackingStore.h"
#include "support/ResidentPages.h"

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QImage *pictureOf(QBackingStore &store)
{
    QPaintDevice *device = store.paintDevice();
    return device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
}

// The store is made at once, its memory comes ahead, and the window's first paint keeps it.
TEST(WindowBackingStore, TheStoreIsMadeAndSuppliedBeforeTheFirstPaintWhichKeepsIt)
{
    if (!ResidentPages::suppliedOnRequest())
        GTEST_SKIP() << "this kernel does not supply pages on request";
    const QSize size(1280, 800);
    QWindow window;
    window.resize(size);
    QBackingStore store(&window);

    WindowBackingStore::prepare(store, size);
    // The pages may still be arriving on a pool thread, so counting them before it is done would
    // race with that work.
    BackgroundTask::pool()->waitForDone();
    EXPECT_EQ(store.size(), size);
    const QImage *picture = pictureOf(store);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->size(), size);
    const std::size_t bytes = std::size_t(picture->sizeInBytes());
    EXPECT_EQ(ResidentPages::supplied(picture->constBits(), bytes),
        ResidentPages::spanned(picture->constBits(), bytes));

    // What a widget window's paint does: the store at the window's size, then painted into.
    const uchar *pixels = picture->constBits();
    // Resizing to the size the store already has must not allocate again, or the supplied pages
    // would be lost; the equal pixel address below shows that.
    store.resize(size);
    store.beginPaint(QRegion(0, 0, size.width(), size.height()));
    const QImage *painted = pictureOf(store);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->constBits(), pixels);
    store.endPaint();
}

TEST(WindowBackingStore, AWindowWithoutASizeGetsNoStore)
{
    QWindow window;
    QBackingStore store(&window);
    WindowBackingStore::prepare(store, QSize());
    EXPECT_TRUE(store.size().isEmpty());
}

} // namespace
