/*
 * Checks an arena that places several pictures in one reserved stretch of memory, where each
 * picture keeps the stretch alive after the arena's handle is gone. Once the last user lets go, a
 * batch's stretch is held as a spare for the next reserve, while a stretch reserved as Filled goes
 * back at once. Reuse brings old pixels with it, so the tests check that transparent pictures are
 * cleared. They also check which memory pages the system has supplied before anything is written.
 */
#include "platform/BackgroundTask.h"
#include "platform/PictureArena.h"
#include "support/ResidentPages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// One picture of 640 by 400 pixels at 4 bytes each: 1,024,000 bytes.
constexpr std::size_t pageBytes = std::size_t(640) * 4 * 400;

// Demands that every byte is zero, padding included. A null image has no lines and passes, so a
// null result has to be ruled out separately.
bool isTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x) {
            if (line[x] != 0)
                return false;
        }
    }
    return true;
}

// How many of the small pages under `image` the system has supplied.
std::size_t suppliedPages(const QImage &image)
{
    return ResidentPages::supplied(image.constBits(), std::size_t(image.sizeInBytes()));
}

// Spares outlive the arena they came from, so they are dropped before and after each test; one
// left over would upset the spareBytes() counts and the checks for reused memory.
class PictureArenaTest : public testing::Test
{
protected:
    void SetUp() override { PictureArena::releaseSpares(); }
    void TearDown() override { PictureArena::releaseSpares(); }
};

TEST_F(PictureArenaTest, PicturesLieSideBySideAndKeepTheirStretchAfterTheArenaGoes)
{
    QImage first;
    QImage second;
    {
        const auto arena = PictureArena::reserve(pageBytes);
        first = arena->transparentImage(QSize(100, 30));
        // 12,000 / 64 = 187.5, so this picture starts at 188 * 64 = 12,032. Its 924 bytes bring
        // used() to 12,956, with no rounding after the last picture.
        second = arena->imageToOverwrite(QSize(33, 7));
        // 12,000 bytes, then the next cache line.
        EXPECT_EQ(arena->used(), std::size_t(12032 + 33 * 4 * 7));
    }
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(second.bytesPerLine(), 33 * 4);
    const auto firstAt = reinterpret_cast<std::uintptr_t>(first.constBits());
    const auto secondAt = reinterpret_cast<std::uintptr_t>(second.constBits());
    EXPECT_EQ(firstAt % 64, 0u);
    EXPECT_EQ(secondAt % 64, 0u);
    EXPECT_GE(secondAt, firstAt + std::size_t(first.sizeInBytes()));
    // The gap may only be what alignment needs, 32 bytes here; a whole unused cache line between
    // the pictures would fail.
    EXPECT_LT(secondAt, firstAt + std::size_t(first.sizeInBytes()) + 64);
    EXPECT_TRUE(isTransparent(first));
    // Written and read after the arena's last handle went: the pictures hold the stretch.
    first.fill(Qt::red);
    second.fill(Qt::blue);
    EXPECT_EQ(first.pixelColor(99, 29), QColor(Qt::red));
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::blue));
    // A pixmap made of a picture keeps the stretch too, without a copy.
    const uchar *bits = first.constBits();
    // The address is noted before the move, since the move empties `first`. constBits() is used
    // because bits() would copy pixels that are shared.
    const QPixmap pixmap = QPixmap::fromImage(std::move(first), Qt::NoFormatConversion);
    EXPECT_EQ(pixmap.toImage().constBits(), bits);
}

TEST_F(PictureArenaTest, AStretchGivenUpServesTheNextBatchAndIsClearedWhereAPictureMustBeTransparent)
{
    const uchar *firstBits = nullptr;
    {
        const auto arena = PictureArena::reserve(pageBytes);
        QImage written = arena->imageToOverwrite(QSize(640, 200));
        written.fill(Qt::green);
        firstBits = written.constBits();
    }
    // The spare counts the bytes handed out, not those reserved: 512,000 of 1,024,000.
    EXPECT_EQ(PictureArena::spareBytes(), std::size_t(640) * 4 * 200);

    const auto again = PictureArena::reserve(pageBytes);
    EXPECT_EQ(PictureArena::spareBytes(), 0u) << "taken for the next batch";
    const QImage transparent = again->transparentImage(QSize(640, 100));
    EXPECT_EQ(transparent.constBits(), firstBits);
    EXPECT_TRUE(isTransparent(transparent)) << "the old pixels are cleared";
    // Beyond what the last batch wrote, memory is as the system gave it.
    const QImage beyond = again->transparentImage(QSize(640, 150));
    EXPECT_TRUE(isTransparent(beyond));
}

TEST_F(PictureArenaTest, AFullArenaHandsOutOrdinaryPictures)
{
    // Room for exactly one 64 by 64 picture, 16,384 bytes, so the next request finds nothing left
    // and must get memory of its own.
    const auto arena = PictureArena::reserve(std::size_t(64) * 4 * 64);
    const QImage inside = arena->transparentImage(QSize(64, 64));
    const QImage outside = arena->transparentImage(QSize(10, 10));
    ASSERT_FALSE(outside.isNull());
    EXPECT_TRUE(isTransparent(outside));
    const auto insideAt = reinterpret_cast<std::uintptr_t>(inside.constBits());
    const auto outsideAt = reinterpret_cast<std::uintptr_t>(outside.constBits());
    EXPECT_TRUE(outsideAt < insideAt || outsideAt >= insideAt + std::size_t(inside.sizeInBytes()));
    EXPECT_TRUE(arena->transparentImage(QSize()).isNull());
    EXPECT_TRUE(PictureArena::reserve(0)->transparentImage(QSize(3, 3)).size() == QSize(3, 3));
}

TEST_F(PictureArenaTest, OnlyBatchStretchesAreKeptAndOnlyForAMoment)
{
    {
        const auto whole = PictureArena::reserve(pageBytes, PictureArena::Use::Filled);
        whole->imageToOverwrite(QSize(640, 400)).fill(Qt::white);
    }
    EXPECT_EQ(PictureArena::spareBytes(), 0u) << "a filled stretch goes back at once";

    // The arena handle and the picture are temporaries that end with the statement, so each round
    // gives its stretch up before the next one reserves.
    for (int batch = 0; batch < 6; ++batch)
        PictureArena::reserve(pageBytes)->imageToOverwrite(QSize(640, 10)).fill(Qt::white);
    EXPECT_GT(PictureArena::spareBytes(), 0u);

    QElapsedTimer waited;
    waited.start();
    // Events are processed while waiting, because a timer in this thread fires only through the
    // event loop. The limit of 5 seconds lets a spare that never goes fail the test instead of
    // hanging it.
    while (PictureArena::spareBytes() > 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(PictureArena::spareBytes(), 0u) << "kept stretches go back once batches stop coming";
}

TEST_F(PictureArenaTest, AFilledStretchIsSuppliedBeforeItsPicturesAreWritten)
{
    if (!ResidentPages::suppliedOnRequest())
        GTEST_SKIP() << "this kernel does not supply pages on request";

    const auto filled = PictureArena::reserve(pageBytes, PictureArena::Use::Filled);
    const auto batch = PictureArena::reserve(pageBytes);
    const QImage whole = filled->imageToOverwrite(QSize(640, 400));
    const QImage part = batch->imageToOverwrite(QSize(640, 400));
    // Pages may be supplied in the background, so the pool has to finish before they are counted.
    // Neither picture is written before that, as a write would bring in pages by itself.
    BackgroundTask::pool()->waitForDone();
    EXPECT_EQ(suppliedPages(whole), ResidentPages::spanned(whole.constBits(), pageBytes));
    EXPECT_EQ(suppliedPages(part), 0u) << "a batch may end early: its pages come as it writes them";
}

} // namespace
