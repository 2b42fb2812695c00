/*
 * Grabs a small window to check that the cover, once begun, draws only its scaled picture and
 * hides the live content, and that ending it brings that content back. Red content under a blue
 * picture tells the two apart by colour, and the translucent window lets empty places show as
 * alpha 0.
 */
#include "shell/LauncherShrinkCover.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LauncherShrinkCover, DrawsThePictureScaledAboutTheCentreOverNothingOfTheLiveContent)
{
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    auto *content = new QWidget(&window);
    content->setAutoFillBackground(true);
    content->setPalette(QPalette(Qt::red));
    content->setGeometry(window.rect());
    auto *cover = new LauncherShrinkCover(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    cover->begin(QPixmap::fromImage(picture));
    cover->setScale(0.5);
    const QImage shown = window.grab().toImage();

    // The half-size picture in the middle; around it the window is empty: the red content
    // beneath does not show through.
    EXPECT_EQ(shown.pixelColor(100, 50), QColor(Qt::blue));
    // At scale 0.5 the picture spans x 50 to 150 and y 25 to 75, so this point is just inside its
    // corner, and (46, 50) is just outside its left edge.
    EXPECT_EQ(shown.pixelColor(52, 27), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(46, 50).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(190, 90).alpha(), 0);

    cover->end();
    EXPECT_FALSE(cover->isVisible());
    EXPECT_EQ(window.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
}

} // namespace
