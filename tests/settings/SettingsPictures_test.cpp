/*
 * Renders the settings panel and the transition previews into images and judges them by the colour
 * of chosen pixels, so no stored reference pictures are needed. The panel tests share a fixture
 * that puts the panel over a flat backdrop, and they take their grabs through one helper that
 * first lets pending events run. The preview test does without the panel: it lays out a grid of
 * views on one hand-set clock, moves that clock to a moment of a view's loop, ticks it and only
 * then grabs the view.
 */
#include "SettingsTestSupport.h"
#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "settings/AppearanceTab.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsTabButton.h"
#include "settings/TransitionCard.h"
#include "settings/TransitionExampleView.h"
#include "views/GlassMaterial.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Pictures of the panel as the launcher shows it. When TILVANE_SCREENSHOT_DIR names a folder,
// each picture is also written there, for a person to look at.
class SettingsPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedState state;
        state.hidden = {QStringLiteral("/Applications/Zed.app"), QStringLiteral("/Applications/apple.app")};
        state.preferences.customDirectories
            = {QStringLiteral("/opt/应用"), QStringLiteral("/home/user/Applications")};
        // The card test relies on this choice: it expects the flip card to be the tinted one.
        state.preferences.pageTransition = PageTransitionStyle::Flip;
        counting = std::make_unique<CountingModel>(state);
        // Leaves 40 points on every side of a 620 × 560 panel: 40 + 620 + 40 = 700 and 40 + 560 +
        // 40 = 640.
        window.resize(700, 640);
        panel = new SettingsPanel(*counting->model, *counting->sync, &window);
        panel->move(40, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QImage picture(const QString &name)
    {
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        const QString folder = qEnvironmentVariable("TILVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        return image;
    }

    // Declared before the window so that it is destroyed after it: the window deletes its child
    // panel while the model and the sync that the panel was given still exist.
    std::unique_ptr<CountingModel> counting;
    SettingsBackdrop window;
    SettingsPanel *panel = nullptr;
};

TEST_F(SettingsPicturesTest, TheGlassShowsThroughTheScrollingContentOfEveryTab)
{
    const QString names[] = {QStringLiteral("settings-appearance"), QStringLiteral("settings-applications"),
        QStringLiteral("settings-data")};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        panel->setTab(tab);
        const QImage image = picture(names[tab]);
        // A point of the content area's leading margin, beside every control: the glass, not a
        // scroll area's own fill.
        const QPoint margin = panel->mapTo(&window, QPoint(10, 400));
        // The expected colour comes from the same picture, 4 points below the panel's top edge, so
        // the test needs no fixed value for the glass. An exact match is possible because the
        // backdrop is one flat colour.
        const QImage glassOnly = [&] {
            QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
            expected.fill(image.pixelColor(panel->mapTo(&window, QPoint(300, 4))));
            return expected;
        }();
        EXPECT_EQ(image.pixelColor(margin), glassOnly.pixelColor(0, 0));
    }
}

TEST_F(SettingsPicturesTest, TheChosenCardIsTintedWithTheAccent)
{
    const QImage image = picture(QStringLiteral("settings-cards"));
    const TransitionCard *flip = panel->appearanceTab()->cards()[3];
    const TransitionCard *fade = panel->appearanceTab()->cards()[2];
    // Just inside each card's bottom-left corner, clear of its texts.
    const QColor chosen = image.pixelColor(flip->mapTo(&window, QPoint(14, flip->height() - 4)));
    const QColor other = image.pixelColor(fade->mapTo(&window, QPoint(14, fade->height() - 4)));
    // Blue minus red measures the tint, as a merely lighter card would raise both channels alike.
    // With 40 on the fade card, the flip card needs at least 51.
    EXPECT_GT(chosen.blue() - chosen.red(), other.blue() - other.red() + 10);
}

// Every style at six moments of its loop, one row per style: the pictures of page 0 (red) and
// page 1 (blue) both show while a page changes, and only one at rest.
TEST(TransitionExamplePictures, BothPagesShowOnlyWhileThePageChanges)
{
    ManualClock time(10);
    FrameClock clock(time, 60);
    QList<QImage> icons;
    for (const QColor &colour :
        {Qt::red, Qt::red, Qt::red, Qt::red, Qt::blue, Qt::blue, Qt::blue, Qt::blue}) {
        QImage icon(96, 96, QImage::Format_ARGB32_Premultiplied);
        icon.fill(colour);
        icons.append(icon);
    }
    QWidget window;
    window.resize(6 * 270, 5 * 76);
    QList<TransitionExampleView *> views;
    for (const PageTransitionStyle style : SettingsChoices::cardOrder) {
        for (int moment = 0; moment < 6; ++moment) {
            auto *view = new TransitionExampleView(style, clock, icons, &window);
            // The size is read before the view is appended: the seventh view finds 6 there and so
            // begins the second row, at y = 76.
            view->setGeometry(moment * 270, int(views.size() / 6) * 76, 261, 66);
            views.append(view);
        }
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage sheet(window.size(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(40, 40, 44));
    QPainter painter(&sheet);
    const double fractions[] = {0.05, 0.15, 0.3, 0.9, 1.0, 1.3}; // of the change, from its start
    for (qsizetype i = 0; i < views.size(); ++i) {
        TransitionExampleView *view = views[i];
        const auto timing = view->example()->timing();
        const double fraction = fractions[i % 6];
        // Only fractions up to 1 are moments of the change. 1.3 merely marks the resting case,
        // taken 0.1 s into the loop, when page 0 still stands alone.
        const double at = fraction <= 1 ? timing.leadIn + fraction * timing.transition : 0.1;
        time.set(view->loopBegin() + at);
        clock.tick();
        const QImage frame = view->grab().toImage();
        painter.drawImage(view->pos(), frame);
        int red = 0;
        int blue = 0;
        for (int y = 0; y < frame.height(); y += 2) {
            for (int x = 0; x < frame.width(); x += 2) {
                const QColor pixel = frame.pixelColor(x, y);
                // A comparison adds 0 or 1. An even mix of red and blue, or a grey, counts for
                // neither side, and no pixel can count for both.
                red += pixel.red() - pixel.blue() > 30;
                blue += pixel.blue() - pixel.red() > 30;
            }
        }
        SCOPED_TRACE(QStringLiteral("%1 at %2")
                         .arg(PageTransitionStyles::toString(view->style()))
                         .arg(fraction)
                         .toStdString());
        // Comparing doubles exactly works here because the values are copied from the table, not
        // computed. 0.05, 0.3 and 0.9 are drawn on the sheet but have no expectation, as a style
        // may show just one page clearly there.
        if (fraction == 1.0)
            EXPECT_TRUE(red == 0 && blue > 0);
        else if (fraction > 1)
            EXPECT_TRUE(red > 0 && blue == 0);
        else if (fraction == 0.15)
            EXPECT_TRUE(red > 0 && blue > 0) << red << " " << blue;
    }
    // Painting ends before the sheet is saved, so no painter is still active on the image.
    painter.end();
    const QString folder = qEnvironmentVariable("TILVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        sheet.save(QDir(folder).filePath(QStringLiteral("transition-previews.png")));
}

} // namespace
