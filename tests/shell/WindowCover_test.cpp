#include "shell/WindowCover.h"
#include "support/Waiting.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A translucent window of 200 × 100 whose one child, filled with `colour`, covers it, with a
// cover over both.
struct TranslucentWindow
{
    explicit TranslucentWindow(const QColor &colour)
    {
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(200, 100);
        content = new QWidget(&window);
        content->setAutoFillBackground(true);
        content->setPalette(QPalette(colour));
        content->setGeometry(window.rect());
        cover = new WindowCover(&window);
        window.show();
    }

    QWidget window;
    QWidget *content = nullptr;
    WindowCover *cover = nullptr;
};

TEST(WindowCover, DrawsThePictureScaledAboutTheCentreOverNothingOfTheLiveContent)
{
    TranslucentWindow translucent(Qt::red);
    QWidget &window = translucent.window;
    WindowCover *cover = translucent.cover;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    cover->begin(QPixmap::fromImage(picture));
    cover->setScale(0.5);
    const QImage shown = window.grab().toImage();

    // The half-size picture in the middle; around it the window is empty: the red content
    // beneath does not show through.
    EXPECT_EQ(shown.pixelColor(100, 50), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(52, 27), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(46, 50).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(190, 90).alpha(), 0);

    cover->end();
    EXPECT_FALSE(cover->isVisible());
    EXPECT_EQ(window.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
}

// Where windows have no opacity of their own (Wayland), a fade is the cover's: over a
// translucent window it leaves the window as transparent as the fade, so that the compositor
// shows the desktop through it, never a darkened content over black.
TEST(WindowCover, AFadeOverATranslucentWindowLeavesItAsTransparentAsTheFade)
{
    TranslucentWindow translucent(QColor(200, 40, 80));
    QWidget &window = translucent.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (const double opacity : {0.0, 0.25, 0.5, 0.75}) {
        SCOPED_TRACE(opacity);
        translucent.cover->follow(opacity);
        const QColor shown = window.grab().toImage().pixelColor(100, 50);
        EXPECT_NEAR(shown.alphaF(), opacity, 0.01);
        // What does show is the content's own colour.
        if (opacity > 0) {
            EXPECT_NEAR(shown.red(), 200, 2);
            EXPECT_NEAR(shown.green(), 40, 2);
            EXPECT_NEAR(shown.blue(), 80, 2);
        }
    }
}

TEST(WindowCover, AFollowingCoverKeepsCoveringTheWholeWindowWhenItIsResized)
{
    QWidget window;
    window.resize(200, 100);
    auto *content = new QWidget(&window);
    content->setGeometry(window.rect());
    auto *cover = new WindowCover(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    cover->follow(0.5);
    window.resize(300, 160);
    QCoreApplication::processEvents();
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 300, 160));
    EXPECT_TRUE(cover->isCovering());

    // At rest it lets the live widgets show and takes no input.
    cover->setOpacity(1);
    cover->rest();
    EXPECT_FALSE(cover->isCovering());
    EXPECT_EQ(window.childAt(50, 50), content);
}

// A following cover takes its picture again after the children changed, painting over the
// picture before: nothing of that one may show through, whatever the window's size.
TEST(WindowCover, APictureTakenAgainShowsOnlyWhatTheChildrenShowNow)
{
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    const auto child = [&](const QColor &colour, const QRect &place) {
        auto *widget = new QWidget(&window);
        widget->setAutoFillBackground(true);
        widget->setPalette(QPalette(colour));
        widget->setGeometry(place);
        return widget;
    };
    QWidget *red = child(Qt::red, QRect(0, 0, 100, 100));
    QWidget *green = child(Qt::green, QRect(100, 0, 100, 100));
    green->hide();
    auto *cover = new WindowCover(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    cover->follow(1);
    QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(150, 50).alpha(), 0);

    const struct
    {
        const char *name;
        QSize size;
        std::optional<QPoint> uncovered; // a point no child covers
    } rows[] = {{"the same size", QSize(200, 100), std::nullopt},
        {"another size", QSize(240, 120), QPoint(220, 110)}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        red->setVisible(!red->isVisible());
        green->setVisible(!green->isVisible());
        window.resize(row.size);
        QCoreApplication::processEvents();
        cover->setOpacity(0.99);
        cover->setOpacity(1);
        shown = window.grab().toImage();
        EXPECT_EQ(shown.pixelColor(50, 50).alpha() == 0, red->isHidden());
        EXPECT_EQ(shown.pixelColor(150, 50).alpha() == 0, green->isHidden());
        if (row.uncovered)
            EXPECT_EQ(shown.pixelColor(*row.uncovered).alpha(), 0);
    }
}

// A child that counts its paints.
class CountingChild : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A child that asks for a repaint while the cover lies over it, just before the fade's last
// frames: the cover's frame uses the request up without painting the child (the cover hides
// it), and once the cover rests the child must still be painted, or the window goes on
// showing it as the last picture had it.
TEST(WindowCover, AChildThatChangedUnderTheCoverIsPaintedOnceTheCoverRests)
{
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    auto *child = new CountingChild(&window);
    child->setGeometry(window.rect());
    auto *cover = new WindowCover(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    cover->follow(0.5);
    QCoreApplication::processEvents();

    child->paints = 0;
    child->update();
    cover->setOpacity(0.9);
    cover->setOpacity(1);
    cover->rest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return child->paints > 0; }, TestWait::kDeadlineMs));
}

// A child filled with a colour that counts its paints.
class ColouredChild : public QWidget
{
public:
    ColouredChild(QWidget *parent, const QColor &colour, const QRect &place)
        : QWidget(parent)
        , colour(colour)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(place);
    }
    QColor colour;
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        painted += event->region();
        QPainter(this).fillRect(rect(), colour);
    }
};

// What a child changes during a fade (icons arriving) shows at the next frame, painted where it
// changed: neither the other children nor the changed child's untouched part are painted again
// (a picture of the whole window would cost several frames at a screen's size).
TEST(WindowCover, AChildChangedDuringAFadeShowsAtTheNextFramePaintingOnlyWhereItChanged)
{
    const struct
    {
        const char *name;
        bool eventLoopFirst; // the window system paints the change before the next frame
    } rows[] = {{"painted by the event loop", true}, {"painted with the next frame", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(200, 100);
        auto *still = new ColouredChild(&window, Qt::red, QRect(0, 0, 100, 100));
        auto *changing = new ColouredChild(&window, Qt::green, QRect(100, 0, 100, 100));
        auto *cover = new WindowCover(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        cover->follow(0.5);
        cover->prepare();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);

        still->paints = 0;
        changing->paints = 0;
        changing->painted = QRegion();
        changing->colour = Qt::blue;
        changing->update(QRect(0, 0, 50, 100));
        if (row.eventLoopFirst)
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        cover->setOpacity(0.6);
        EXPECT_EQ(still->paints, 0);
        EXPECT_GT(changing->paints, 0);
        EXPECT_EQ(changing->painted, QRegion(0, 0, 50, 100));

        const QImage shown = window.grab().toImage();
        const QColor changed = shown.pixelColor(120, 50);
        EXPECT_NEAR(changed.alphaF(), 0.6, 0.01);
        EXPECT_NEAR(changed.blue(), 255, 2);
        EXPECT_EQ(changed.green(), 0);
        // The part the child did not ask to repaint stays as the picture had it.
        EXPECT_NEAR(shown.pixelColor(180, 50).green(), 255, 2);
        EXPECT_NEAR(shown.pixelColor(50, 50).red(), 255, 2);
        EXPECT_NEAR(shown.pixelColor(50, 50).alphaF(), 0.6, 0.01);

        // At rest the window shows the live children as the last frame had them.
        cover->setOpacity(1);
        cover->rest();
        const QImage rested = window.grab().toImage();
        EXPECT_EQ(rested.pixelColor(120, 50), QColor(Qt::blue));
    }
}

} // namespace
