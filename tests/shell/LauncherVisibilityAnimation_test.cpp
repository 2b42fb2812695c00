#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "shell/LauncherVisibilityAnimation.h"
#include "shell/WindowCover.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A launcher window and a backdrop window, each with content, faded on a hand-stepped clock.
class LauncherVisibilityAnimationTest : public ::testing::Test
{
protected:
    LauncherVisibilityAnimationTest()
        : frameClock(time, 60)
    {
        launcher.resize(320, 200);
        backdrop.resize(320, 20);
        new QLabel(QStringLiteral("content"), &launcher);
        new QLabel(QStringLiteral("strip"), &backdrop);
    }

    std::unique_ptr<LauncherVisibilityAnimation> make(bool windowsCanFade)
    {
        return std::make_unique<LauncherVisibilityAnimation>(frameClock,
            QList<QWidget *> {&launcher, &backdrop}, *cover, [windowsCanFade] { return windowsCanFade; });
    }

    void advance(double seconds)
    {
        for (double passed = 0; passed < seconds && frameClock.isRunning(); passed += 1.0 / 60) {
            time.advance(1.0 / 60);
            frameClock.tick();
        }
    }

    // The opacity the content of `window` shows at: its cover's while one covers it, else 1.
    static QList<double> contentOpacities(const QWidget &window)
    {
        QList<double> opacities;
        for (const WindowCover *cover : window.findChildren<WindowCover *>(Qt::FindDirectChildrenOnly))
            opacities.append(cover->isCovering() ? cover->opacity() : 1.0);
        if (opacities.isEmpty())
            opacities.append(1.0);
        return opacities;
    }

    ManualClock time;
    FrameClock frameClock;
    QWidget launcher;
    QWidget backdrop;
    WindowCover *cover = new WindowCover(&launcher);
};

TEST_F(LauncherVisibilityAnimationTest, WithoutWindowOpacityTheContentsFadeAndTheWindowsStayOpaque)
{
    LogCapture log;
    const auto animation = make(false);
    animation->setOpacity(0);
    for (const QWidget *window : {&launcher, &backdrop}) {
        for (const double opacity : contentOpacities(*window))
            EXPECT_DOUBLE_EQ(opacity, 0.0);
    }

    animation->fadeIn(0.18);
    advance(0.09);
    const double halfway = animation->opacity();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    for (const QWidget *window : {&launcher, &backdrop}) {
        EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
        for (const double opacity : contentOpacities(*window))
            EXPECT_NEAR(opacity, halfway, 1e-9);
    }

    advance(1);
    // Opaque again: nothing is left to draw the content through a picture.
    for (const QWidget *window : {&launcher, &backdrop}) {
        for (const WindowCover *cover : window->findChildren<WindowCover *>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(cover->isCovering());
    }

    bool completed = false;
    animation->fadeOut(0.2, [&] { completed = true; });
    advance(1);
    EXPECT_TRUE(completed);
    for (const double opacity : contentOpacities(launcher))
        EXPECT_DOUBLE_EQ(opacity, 0.0);
    EXPECT_DOUBLE_EQ(launcher.windowOpacity(), 1.0);
    EXPECT_FALSE(log.contains(QStringLiteral("does not support setting window opacity")));
}

TEST_F(LauncherVisibilityAnimationTest, WithWindowOpacityTheWindowsFadeAndAContentFadeLeftBehindEnds)
{
    bool windowsCanFade = false;
    const auto animation = std::make_unique<LauncherVisibilityAnimation>(frameClock,
        QList<QWidget *> {&launcher, &backdrop}, *cover, [&windowsCanFade] { return windowsCanFade; });
    animation->setOpacity(0.5);
    EXPECT_FALSE(animation->fadesWindows());

    // A compositor came up: the next fade acts on the windows and the contents show fully.
    windowsCanFade = true;
    animation->fadeIn(0.18);
    EXPECT_TRUE(animation->fadesWindows());
    for (const double opacity : contentOpacities(launcher))
        EXPECT_DOUBLE_EQ(opacity, 1.0);
    advance(0.05);
    const double reached = animation->opacity();
    EXPECT_GT(reached, 0.5);
    EXPECT_LT(reached, 1.0);
    EXPECT_NEAR(launcher.windowOpacity(), reached, 0.01);
    EXPECT_NEAR(backdrop.windowOpacity(), reached, 0.01);
    advance(1);
    EXPECT_DOUBLE_EQ(launcher.windowOpacity(), 1.0);
}

// Content like the launcher's: an opaque picture with a translucent panel over it, an icon,
// a button and a text field.
class FadeContent : public QWidget
{
public:
    explicit FadeContent(QWidget *window)
        : QWidget(window)
        , button(new QPushButton(QStringLiteral("Go"), this))
        , field(new QLineEdit(this))
    {
        setGeometry(window->rect());
        button->setGeometry(20, 140, 80, 30);
        field->setGeometry(120, 140, 160, 30);
    }

    QColor icon = QColor(230, 40, 20);
    QPushButton *button;
    QLineEdit *field;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient wallpaper(0, 0, width(), height());
        wallpaper.setColorAt(0, QColor(20, 60, 120));
        wallpaper.setColorAt(1, QColor(120, 40, 80));
        painter.fillRect(rect(), wallpaper);
        painter.fillRect(QRect(10, 10, 300, 110), QColor(255, 255, 255, 90));
        painter.fillRect(QRect(40, 30, 64, 64), icon);
        painter.drawText(QRect(120, 30, 180, 64), Qt::AlignCenter, QStringLiteral("Application"));
    }
};

// The largest difference of one premultiplied channel between two frames of one size; 255
// when the sizes differ.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest
                = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                    std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

// A translucent launcher window and an opaque backdrop window with content, shown on the
// offscreen screen, faded on a hand-stepped clock where windows cannot fade as a whole; the
// frames are what the windows' backing stores hold after each frame has been painted.
class LauncherFadeFramesTest : public ::testing::Test
{
protected:
    LauncherFadeFramesTest()
        : frameClock(time, 60)
    {
        launcher.setAttribute(Qt::WA_TranslucentBackground);
        launcher.setWindowFlag(Qt::FramelessWindowHint);
        launcher.setGeometry(0, 0, 320, 200);
        backdrop.setWindowFlag(Qt::FramelessWindowHint);
        backdrop.setGeometry(0, 220, 320, 24);
        content = new FadeContent(&launcher);
        auto *strip = new QLabel(QStringLiteral("strip"), &backdrop);
        strip->setGeometry(10, 2, 100, 20);
        cover = new WindowCover(&launcher);
        animation = std::make_unique<LauncherVisibilityAnimation>(
            frameClock, QList<QWidget *> {&launcher, &backdrop}, *cover, [] { return false; },
            [this] { return blackBehind; });
    }

    // Shows both windows as a show does: transparent content first, then the fade.
    void showAndFadeIn()
    {
        animation->setOpacity(0);
        for (QWidget *window : {&launcher, &backdrop}) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        animation->fadeIn(0.18);
    }

    // One frame of the clock, painted, after what the event loop runs before it.
    void frame()
    {
        QCoreApplication::processEvents();
        time.advance(1.0 / 60);
        frameClock.tick();
        paint();
    }

    void advance(double seconds)
    {
        for (double passed = 0; passed < seconds && frameClock.isRunning(); passed += 1.0 / 60)
            frame();
    }

    static void paint()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    // What `window` shows now.
    static QImage shown(QWidget &window)
    {
        paint();
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // What a window shows at `opacity` between what it shows with nothing of its content
    // (`empty`) and at rest.
    static QImage blended(const QImage &empty, const QImage &rest, double opacity)
    {
        QImage frame = empty.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        painter.setOpacity(opacity);
        painter.drawImage(0, 0, rest);
        return frame;
    }

    // Whether every pixel of `image` is the same.
    static bool uniform(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
            }
        }
        return true;
    }

    // What both windows show at rest and with nothing of their content, shown and hidden
    // again: the ends of every fade.
    void recordEnds()
    {
        for (QWidget *window : {&launcher, &backdrop}) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        launcherRest = shown(launcher);
        backdropRest = shown(backdrop);
        animation->setOpacity(0);
        launcherEmpty = shown(launcher);
        backdropEmpty = shown(backdrop);
        launcher.hide();
        backdrop.hide();
    }

    // Mid-fade, both windows show their content blended over what lies beneath it at the
    // fade's opacity.
    void expectBlendedAtTheFadesOpacity()
    {
        const double opacity = animation->opacity();
        ASSERT_GT(opacity, 0.0);
        ASSERT_LT(opacity, 1.0);
        EXPECT_LE(largestDifference(shown(launcher), blended(launcherEmpty, launcherRest, opacity)), 2);
        EXPECT_LE(largestDifference(shown(backdrop), blended(backdropEmpty, backdropRest, opacity)), 2);
    }

    // Whether the display draws black behind the windows.
    bool blackBehind = false;
    QImage launcherRest;
    QImage launcherEmpty;
    QImage backdropRest;
    QImage backdropEmpty;
    ManualClock time;
    FrameClock frameClock;
    QWidget launcher;
    QWidget backdrop;
    FadeContent *content = nullptr;
    WindowCover *cover = nullptr;
    std::unique_ptr<LauncherVisibilityAnimation> animation;
};

TEST_F(LauncherFadeFramesTest, EachFrameBlendsTheContentAtTheFadesOpacityAndTheLastIsTheLiveContent)
{
    recordEnds();
    // With nothing of the content the windows show only what lies beneath it.
    EXPECT_TRUE(uniform(launcherEmpty));
    EXPECT_TRUE(uniform(backdropEmpty));
    EXPECT_FALSE(uniform(launcherRest));

    showAndFadeIn();
    EXPECT_EQ(largestDifference(shown(launcher), launcherEmpty), 0);
    EXPECT_EQ(largestDifference(shown(backdrop), backdropEmpty), 0);
    struct Row
    {
        const char *moment;
        double seconds;
    };
    const Row rows[] = {{"first frame", 1.0 / 60}, {"middle", 0.06}, {"near the end", 0.06}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.moment);
        advance(row.seconds);
        ASSERT_NO_FATAL_FAILURE(expectBlendedAtTheFadesOpacity());
    }

    advance(1);
    ASSERT_DOUBLE_EQ(animation->opacity(), 1.0);
    EXPECT_FALSE(frameClock.isRunning());
    // The last frame is exactly the live content, and the live widgets paint from there on.
    EXPECT_EQ(largestDifference(shown(launcher), launcherRest), 0);
    EXPECT_EQ(largestDifference(shown(backdrop), backdropRest), 0);
    EXPECT_FALSE(cover->isCovering());
    content->icon = QColor(20, 200, 40);
    content->update();
    EXPECT_EQ(shown(launcher).pixelColor(70, 60), QColor(20, 200, 40));
}

TEST_F(LauncherFadeFramesTest, WhatChangesDuringAFadeShowsInItsNextFrame)
{
    content->icon = QColor(20, 200, 40);
    recordEnds();
    const QImage arrived = launcherRest;
    content->icon = QColor(230, 40, 20);
    showAndFadeIn();
    advance(0.05);
    // An icon arrives while the content fades in.
    content->icon = QColor(20, 200, 40);
    content->update();
    frame();
    EXPECT_LE(largestDifference(shown(launcher), blended(launcherEmpty, arrived, animation->opacity())), 2);
    advance(1);
    EXPECT_EQ(shown(launcher).pixelColor(70, 60), QColor(20, 200, 40));
}

TEST_F(LauncherFadeFramesTest, InputDuringAFadeReachesTheContent)
{
    // A caret that does not blink, so that it shows the same in every frame.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    content->field->setFocus();
    content->field->setText(QStringLiteral("ab"));
    recordEnds();
    const QImage typed = launcherRest;
    content->field->clear();
    showAndFadeIn();
    advance(0.05);
    ASSERT_LT(animation->opacity(), 1.0);
    ASSERT_TRUE(cover->isCovering());

    QTest::keyClick(launcher.windowHandle(), 'a');
    QTest::keyClick(launcher.windowHandle(), 'b');
    EXPECT_EQ(content->field->text(), QStringLiteral("ab"));
    // What was typed shows in the next frame of the fade.
    frame();
    EXPECT_LE(largestDifference(shown(launcher), blended(launcherEmpty, typed, animation->opacity())), 2);

    int clicks = 0;
    QObject::connect(content->button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(launcher.windowHandle(), Qt::LeftButton, {}, content->button->geometry().center());
    EXPECT_EQ(clicks, 1);
    QApplication::setCursorFlashTime(flashTime);
}

TEST_F(LauncherFadeFramesTest, AHideDuringTheShowFadeShrinksAndFadesOutFromTheOpacityReached)
{
    recordEnds();
    showAndFadeIn();
    advance(0.07);
    const double reached = animation->opacity();
    ASSERT_GT(reached, 0.2);
    ASSERT_LT(reached, 1.0);

    bool completed = false;
    animation->shrink(*content, 0.2);
    animation->fadeOut(0.2, [&completed] { completed = true; });
    frame();
    const double fading = animation->opacity();
    EXPECT_LT(fading, reached);
    EXPECT_GT(fading, reached - 0.15);
    EXPECT_LT(animation->scale(), 1.0);
    // The shrinking picture at the opacity reached: its middle stays where it was.
    const QImage frameShown = shown(launcher);
    const QImage expected = blended(launcherEmpty, launcherRest, fading);
    const QPoint middle(launcher.width() / 2, launcher.height() / 2);
    EXPECT_LE(largestDifference(
                  frameShown.copy(QRect(middle, QSize(1, 1))), expected.copy(QRect(middle, QSize(1, 1)))),
        3);
    // Around the shrinking picture the window is empty.
    advance(0.1);
    ASSERT_LT(animation->scale(), 0.98);
    EXPECT_EQ(shown(launcher).pixel(0, 0), launcherEmpty.pixel(0, 0));

    advance(1);
    EXPECT_TRUE(completed);
    EXPECT_DOUBLE_EQ(animation->opacity(), 0.0);
    EXPECT_EQ(largestDifference(shown(launcher), launcherEmpty), 0);
    EXPECT_EQ(largestDifference(shown(backdrop), backdropEmpty), 0);
    launcher.hide();
    backdrop.hide();
    animation->releasePictures();
    for (const QWidget *window : {&launcher, &backdrop}) {
        for (const WindowCover *windowCover : window->findChildren<WindowCover *>())
            EXPECT_FALSE(windowCover->isCovering());
    }
}

TEST_F(LauncherFadeFramesTest, AFadeOutWithoutTheShrinkBlendsWhatShowedDownToNothing)
{
    recordEnds();
    showAndFadeIn();
    advance(1);
    ASSERT_FALSE(cover->isCovering());

    bool completed = false;
    animation->fadeOut(0.1, [&completed] { completed = true; });
    for (const int frames : {1, 2}) {
        SCOPED_TRACE(frames);
        for (int count = 0; count < frames; ++count)
            frame();
        ASSERT_NO_FATAL_FAILURE(expectBlendedAtTheFadesOpacity());
    }
    advance(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(largestDifference(shown(launcher), launcherEmpty), 0);
    EXPECT_EQ(largestDifference(shown(backdrop), backdropEmpty), 0);
}

// A desktop picture with no black in it: a gradient across, a lighter band down the middle.
QString writeDesktopPicture(const QTemporaryDir &directory, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient across(0, 0, size.width(), 0);
    across.setColorAt(0, QColor(200, 150, 60));
    across.setColorAt(1, QColor(60, 170, 200));
    painter.fillRect(picture.rect(), across);
    painter.fillRect(QRect(size.width() / 2 - 10, 0, 20, size.height()), QColor(240, 230, 210));
    painter.end();
    const QString path = directory.filePath(QStringLiteral("desktop.png"));
    EXPECT_TRUE(picture.save(path));
    return path;
}

// The darkest channel of any pixel of `image`, alpha included.
int darkestChannel(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int darkest = 255;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            darkest = std::min({darkest, qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x])});
    }
    return darkest;
}

TEST_F(LauncherFadeFramesTest, WhereTheDisplayDrawsBlackBehindTheFadesAndTheShrinkShowTheDesktopsPicture)
{
    blackBehind = true;
    QTemporaryDir directory;
    // Wider than the screen: scaled to its height and cut at both sides.
    const QString path = writeDesktopPicture(directory, QSize(640, 260));
    const QRect screen(0, 0, 320, 260);
    animation->setDesktopPicture(path, screen, 1);
    // A show takes it at once, read or not.
    animation->settleDesktopPicture();
    ASSERT_FALSE(animation->desktopPicture().isNull());
    const QImage desktop = LauncherVisibilityAnimation::pictureCovering(path, screen.size());
    ASSERT_EQ(desktop.size(), screen.size());
    ASSERT_GE(darkestChannel(desktop), 60);

    recordEnds();
    // Nothing of the content: each window shows its part of the desktop's picture.
    EXPECT_LE(largestDifference(launcherEmpty, desktop.copy(launcher.geometry())), 1);
    EXPECT_LE(largestDifference(backdropEmpty, desktop.copy(backdrop.geometry())), 1);
    const int darkestContent = std::min(darkestChannel(launcherRest), darkestChannel(desktop));

    showAndFadeIn();
    EXPECT_LE(largestDifference(shown(launcher), launcherEmpty), 1);
    for (const double seconds : {1.0 / 60, 0.06, 0.06}) {
        SCOPED_TRACE(seconds);
        advance(seconds);
        ASSERT_NO_FATAL_FAILURE(expectBlendedAtTheFadesOpacity());
        EXPECT_GE(darkestChannel(shown(launcher)), darkestContent - 2);
    }
    advance(1);
    EXPECT_EQ(largestDifference(shown(launcher), launcherRest), 0);

    // The hide: the content shrinks and fades into the desktop, which shows around it.
    animation->shrink(*content, 0.2);
    animation->fadeOut(0.2, [] {});
    advance(0.1);
    ASSERT_LT(animation->scale(), 0.98);
    ASSERT_GT(animation->opacity(), 0.2);
    const QImage hiding = shown(launcher);
    EXPECT_GE(darkestChannel(hiding), darkestContent - 2);
    for (const QPoint border : {QPoint(0, 0), QPoint(319, 199), QPoint(160, 1)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(border.x()).arg(border.y()).toStdString());
        EXPECT_LE(largestDifference(
                      hiding.copy(QRect(border, QSize(1, 1))), desktop.copy(QRect(border, QSize(1, 1)))),
            1);
    }
    EXPECT_LE(
        largestDifference(shown(backdrop), blended(backdropEmpty, backdropRest, animation->opacity())), 2);
    advance(1);
    EXPECT_LE(largestDifference(shown(launcher), launcherEmpty), 1);
}

TEST_F(LauncherFadeFramesTest, TheDesktopsPictureLiesBeneathOnlyWhereTheDisplayDrawsBlack)
{
    QTemporaryDir directory;
    const QString path = writeDesktopPicture(directory, QSize(320, 260));
    animation->setDesktopPicture(path, QRect(0, 0, 320, 260), 1);
    // Delivered once read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animation->desktopPicture().isNull(); }, 60000));
    struct Row
    {
        const char *name;
        bool blackBehind;
        bool picture;
        bool desktopShows;
    };
    const Row rows[] = {
        {"the desktop shows through", false, true, false},
        {"black behind, a picture", true, true, true},
        {"black behind, no picture", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        blackBehind = row.blackBehind;
        if (!row.picture)
            animation->setDesktopPicture(std::nullopt, QRect(0, 0, 320, 260), 1);
        recordEnds();
        EXPECT_EQ(!uniform(launcherEmpty), row.desktopShows);
        EXPECT_EQ(!uniform(backdropEmpty), row.desktopShows);
    }
}

TEST(DesktopPictureCovering, ScalesUniformlyToCoverTheScreenAndCutsTheOverflowEvenly)
{
    QTemporaryDir directory;
    // Three upright bands: red, green, blue.
    QImage bands(300, 100, QImage::Format_RGB32);
    bands.fill(Qt::green);
    QPainter painter(&bands);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(200, 0, 100, 100, Qt::blue);
    painter.end();
    const QString path = directory.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(bands.save(path));
    struct Row
    {
        const char *name;
        QSize screen;
        // Colours at the left edge, the middle and the right edge.
        QColor left, middle, right;
    };
    const Row rows[] = {
        {"a square screen: only the middle band", QSize(100, 100), Qt::green, Qt::green, Qt::green},
        {"a taller screen: scaled to its height, the outer bands cut to quarters", QSize(450, 300), Qt::red,
            Qt::green, Qt::blue},
        {"a narrow screen: only the middle band", QSize(30, 100), Qt::green, Qt::green, Qt::green},
        {"a wider screen: scaled up, top and bottom cut", QSize(600, 100), Qt::red, Qt::green, Qt::blue},
        {"a smaller screen: scaled down", QSize(150, 50), Qt::red, Qt::green, Qt::blue},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QImage covering = LauncherVisibilityAnimation::pictureCovering(path, row.screen);
        ASSERT_EQ(covering.size(), row.screen);
        const int y = row.screen.height() / 2;
        EXPECT_EQ(covering.pixelColor(1, y), row.left);
        EXPECT_EQ(covering.pixelColor(row.screen.width() / 2, y), row.middle);
        EXPECT_EQ(covering.pixelColor(row.screen.width() - 2, y), row.right);
    }
    const QString notAPicture = directory.filePath(QStringLiteral("notes.png"));
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    EXPECT_TRUE(LauncherVisibilityAnimation::pictureCovering(notAPicture, QSize(100, 100)).isNull());
    EXPECT_TRUE(LauncherVisibilityAnimation::pictureCovering(
        directory.filePath(QStringLiteral("gone.png")), QSize(100, 100))
                    .isNull());
}

} // namespace
