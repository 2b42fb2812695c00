#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "settings/TransitionExampleMetrics.h"
#include "settings/TransitionExampleView.h"
#include "support/TestDesktop.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Eight icons of eight colours, so that a grabbed pixel tells which icon lies there.
const QList<QColor> kColours {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta,
    QColor(255, 128, 0), QColor(128, 0, 255)};

QList<QImage> colouredIcons(qsizetype count = 8)
{
    QList<QImage> icons;
    for (qsizetype i = 0; i < count; ++i) {
        QImage icon(96, 96, QImage::Format_ARGB32_Premultiplied);
        icon.fill(kColours[i]);
        icons.append(icon);
    }
    return icons;
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
        && std::abs(a.blue() - b.blue()) <= 8 && std::abs(a.alpha() - b.alpha()) <= 8;
}

// A preview of 261 × 66 points (the width of a card's preview in the settings panel) in a
// window, on a clock that the test moves by hand.
class TransitionExampleViewTest : public ::testing::Test
{
protected:
    static constexpr QSize kSize {261, 66};

    void SetUp() override { window.resize(320, 120); }

    std::unique_ptr<TransitionExampleView> makeView(
        PageTransitionStyle style, QWidget *parent, qsizetype iconCount = 8)
    {
        return std::make_unique<TransitionExampleView>(style, clock, colouredIcons(iconCount), parent);
    }

    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Runs one frame at `seconds` into the view's loop.
    void frameAt(const TransitionExampleView &view, double seconds)
    {
        time.set(view.loopBegin() + seconds);
        clock.tick();
    }

    // The colour at the centre of icon slot `slot`.
    static QColor slotColour(TransitionExampleView &view, int slot)
    {
        const QImage picture = view.grab().toImage();
        const QPointF centre = TransitionExampleMetrics::iconRect(QSizeF(kSize), slot).center();
        return picture.pixelColor(centre.toPoint());
    }

    ManualClock time {100};
    FrameClock clock {time, 60};
    QWidget window;
};

TEST(TransitionExampleMetrics, IconsSitInACentredRowWithinTheirLimits)
{
    const struct
    {
        const char *name;
        QSizeF size;
        qreal gap, side, firstLeft;
    } rows[] = {
        {"card in the panel", QSizeF(261, 66), 6.525, 27, (261 - 3 * 6.525 - 4 * 27) / 2.0},
        {"narrow and low", QSizeF(100, 30), 5, 17, (100 - 15 - 68) / 2.0},
        {"wide and high", QSizeF(600, 200), 9, 27, (600 - 27 - 108) / 2.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(TransitionExampleMetrics::gap(row.size), row.gap);
        EXPECT_DOUBLE_EQ(TransitionExampleMetrics::iconSide(row.size), row.side);
        EXPECT_NEAR(TransitionExampleMetrics::iconRect(row.size, 0).left(), row.firstLeft, 1e-9);
        EXPECT_NEAR(TransitionExampleMetrics::iconRect(row.size, 3).left()
                - TransitionExampleMetrics::iconRect(row.size, 2).left(),
            row.gap + row.side, 1e-9);
        EXPECT_DOUBLE_EQ(TransitionExampleMetrics::iconRect(row.size, 1).center().y(), row.size.height() / 2);
    }
}

TEST_F(TransitionExampleViewTest, StartsOnlyOnceLaidOutAndShown)
{
    auto view = makeView(PageTransitionStyle::Standard, &window);
    EXPECT_FALSE(view->isRunning());
    view->setGeometry(QRect(QPoint(20, 20), kSize));
    EXPECT_FALSE(view->isRunning()) << "not in a shown window yet";
    showWindow();
    EXPECT_TRUE(view->isRunning());
    EXPECT_TRUE(clock.isRunning());
    EXPECT_DOUBLE_EQ(view->loopBegin(), 100.04);

    // The same size again restarts nothing; a size of nothing changes nothing either.
    time.set(101);
    view->resize(kSize);
    EXPECT_DOUBLE_EQ(view->loopBegin(), 100.04);
    view->resize(0, 66);
    EXPECT_TRUE(view->isRunning());
    EXPECT_DOUBLE_EQ(view->example()->width(), kSize.width());
    // A new size lays the pages out again and starts the loop from its beginning.
    view->resize(200, 66);
    EXPECT_DOUBLE_EQ(view->loopBegin(), 101.04);
    EXPECT_DOUBLE_EQ(view->example()->width(), 200);
}

TEST_F(TransitionExampleViewTest, ASameStyleChangesNothingAndAnotherRestartsWithItsTiming)
{
    auto view = makeView(PageTransitionStyle::Standard, &window);
    view->setGeometry(QRect(QPoint(20, 20), kSize));
    showWindow();
    time.set(105);
    view->setStyle(PageTransitionStyle::Standard);
    EXPECT_DOUBLE_EQ(view->loopBegin(), 100.04);
    view->setStyle(PageTransitionStyle::Flip);
    EXPECT_DOUBLE_EQ(view->loopBegin(), 105.04);
    EXPECT_DOUBLE_EQ(view->example()->timing().cycle, 2.4);
}

TEST_F(TransitionExampleViewTest, HidingStopsTheFramesAndTheClock)
{
    auto view = makeView(PageTransitionStyle::Magic, &window);
    view->setGeometry(QRect(QPoint(20, 20), kSize));
    showWindow();
    ASSERT_TRUE(view->isRunning());
    window.hide();
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(clock.isRunning());
    const int drawn = view->framesDrawn();
    for (int i = 0; i < 10; ++i) {
        time.advance(1.0 / 60);
        clock.tick();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesDrawn(), drawn);
    time.set(200);
    showWindow();
    EXPECT_TRUE(view->isRunning());
    EXPECT_DOUBLE_EQ(view->loopBegin(), 200.04);
}

TEST_F(TransitionExampleViewTest, ScrolledOutOfViewItStopsAndScrolledBackItStartsAgain)
{
    QScrollArea area(&window);
    area.setGeometry(0, 0, 320, 120);
    auto *content = new QWidget;
    content->resize(300, 800);
    area.setWidget(content);
    auto view = makeView(PageTransitionStyle::Fade, content);
    view->setGeometry(QRect(QPoint(20, 20), kSize));
    showWindow();
    ASSERT_TRUE(view->isRunning());

    area.verticalScrollBar()->setValue(400);
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(clock.isRunning());
    const int drawn = view->framesDrawn();
    time.advance(1);
    clock.tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesDrawn(), drawn);

    // Partly scrolled back in: visible again, from the start of the loop.
    time.set(300);
    area.verticalScrollBar()->setValue(60);
    EXPECT_TRUE(view->isRunning());
    EXPECT_DOUBLE_EQ(view->loopBegin(), 300.04);
    // Scrolling within view keeps it running where it was.
    time.set(301);
    area.verticalScrollBar()->setValue(40);
    EXPECT_DOUBLE_EQ(view->loopBegin(), 300.04);
}

TEST_F(TransitionExampleViewTest, DrawsPageZeroThenPageOneAtTheSameSlots)
{
    const struct
    {
        const char *name;
        PageTransitionStyle style;
    } rows[] = {
        {"standard", PageTransitionStyle::Standard},
        {"fade", PageTransitionStyle::Fade},
        {"flip", PageTransitionStyle::Flip},
        {"depth", PageTransitionStyle::Depth},
        {"magic", PageTransitionStyle::Magic},
    };
    showWindow();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto view = makeView(row.style, &window);
        view->setGeometry(QRect(QPoint(20, 20), kSize));
        view->show();
        ASSERT_TRUE(view->isRunning());
        const auto timing = PageTransitionExample::timing(row.style);
        frameAt(*view, 0.1);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(near(slotColour(*view, slot), kColours[slot])) << "page 0, slot " << slot;
        frameAt(*view, timing.forwardEnd() + timing.hold / 2);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(near(slotColour(*view, slot), kColours[4 + slot])) << "page 1, slot " << slot;
        // One loop later the same frame shows again.
        frameAt(*view, timing.cycle + 0.1);
        EXPECT_TRUE(near(slotColour(*view, 2), kColours[2]));
    }
}

TEST_F(TransitionExampleViewTest, MissingIconsLeaveTheLastSlotsEmpty)
{
    auto view = makeView(PageTransitionStyle::Standard, &window, 5);
    view->setGeometry(QRect(QPoint(20, 20), kSize));
    showWindow();
    frameAt(*view, 0.8);
    EXPECT_TRUE(near(slotColour(*view, 0), kColours[4]));
    // The preview's own translucent black shows where no icon is.
    EXPECT_TRUE(near(slotColour(*view, 1), QColor(0, 0, 0, 61)));
}

TEST_F(TransitionExampleViewTest, AStoppedPreviewShowsPageZeroAtRest)
{
    auto view = makeView(PageTransitionStyle::Depth, &window);
    view->setGeometry(QRect(QPoint(20, 20), kSize));
    showWindow();
    frameAt(*view, 0.8);
    ASSERT_TRUE(near(slotColour(*view, 0), kColours[4]));
    view->stopAnimations();
    EXPECT_TRUE(near(slotColour(*view, 0), kColours[0]));
}

// The built program on its own X server, with the settings opened at start: the previews of
// the appearance tab move on the real display, each of them showing more than its frame.
using TransitionPreviewsOnDisplay = DesktopTest;

TEST_F(TransitionPreviewsOnDisplay, ThePreviewsOfTheOpenSettingsMove)
{
    auto program = desktop().start({QStringLiteral("--settings")});
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    // The settings panel: 620 × 560 points in the middle of the 1280 × 800 screen, its title
    // at the top and the transition cards below the tab bar.
    const QRect panel(330, 120, 620, 560);
    const QRect title(panel.left() + 20, panel.top() + 10, 200, 50);
    const QRect cards(panel.left(), panel.top() + 100, panel.width(), 260);
    const auto colourCount = [](const QImage &picture) {
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        return colours.size();
    };

    // The panel has come in and stands still: its title is drawn and stays as it is.
    QImage previous;
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        const QImage now = desktop().screenshot().copy(title);
        const bool settled = !previous.isNull() && now == previous && colourCount(now) > 5;
        previous = now;
        return settled;
    })) << program->output().toStdString();

    // Two frames of the cards differ where a preview moves, and what moves is a picture.
    QImage before = desktop().screenshot().copy(cards);
    QImage after;
    QRect moved;
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        after = desktop().screenshot().copy(cards);
        if (after.size() != before.size())
            return false;
        QRect changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        if (changed.width() > 20 && changed.height() > 10) {
            moved = changed;
            return true;
        }
        before = after;
        return false;
    })) << program->output().toStdString();
    desktop().keepScreenshot(QStringLiteral("transition-previews"));
    EXPECT_GT(colourCount(before.copy(moved)), 20);
    EXPECT_GT(colourCount(after.copy(moved)), 20);
    EXPECT_TRUE(program->isRunning());
}

} // namespace
