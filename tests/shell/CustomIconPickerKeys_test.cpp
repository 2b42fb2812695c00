#include "SettingsOnScreen.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

// The custom-icon picker of the real program on a real X server, bare and under a window
// manager with its panel, driven by the keyboard as a user would: the settings' "自定义"
// opens it, Escape closes it and nothing else, and a path typed into it with Return brings
// the picture up in the crop panel.

namespace {

// What of the settings panel is visible on the screen: its scrolling content.
const QRect kSettingsContent(420, 300, 600, 410);
// The middle of the picker's file list, which the sheet lays over the settings.
const QRect kPickerList(600, 380, 400, 200);
// The column of the settings' scroll indicator, along the panel's right edge.
const QRect kScrollIndicator(1012, 280, 22, 460);

// The tint of a chosen option's box in the settings (a chosen transition card or icon).
bool isChosenTint(QRgb pixel)
{
    return std::abs(qRed(pixel) - 23) <= 6 && std::abs(qGreen(pixel) - 39) <= 6
        && std::abs(qBlue(pixel) - 62) <= 6;
}

// The grey of the picker's file list.
bool isPickerList(QRgb pixel)
{
    return std::abs(qRed(pixel) - 64) <= 4 && std::abs(qGreen(pixel) - 64) <= 4
        && std::abs(qBlue(pixel) - 70) <= 4;
}

// The picture picked: a green no launcher colour comes near.
bool isPickedGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

// The light handle of the scroll indicator over the dark panel.
bool isIndicatorHandle(QRgb pixel)
{
    return qRed(pixel) >= 70 && std::abs(qGreen(pixel) - qRed(pixel)) <= 8;
}

// The top row of the scroll indicator's handle: it moves down as the content scrolls, and
// nothing else in its column moves (the transition cards' previews play on and on).
std::optional<int> indicatorTop(const QImage &screen)
{
    for (int y = kScrollIndicator.top(); y <= kScrollIndicator.bottom(); ++y) {
        if (countOf(screen, QRect(kScrollIndicator.left(), y, kScrollIndicator.width(), 1), isIndicatorHandle)
            >= 5)
            return y;
    }
    return std::nullopt;
}

// The box of the chosen application icon ("Corvel版") among the settings' choices: the
// chosen tint's box, wider than high (a chosen transition card is higher).
std::optional<QRect> chosenIconBox(const QImage &screen)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = kSettingsContent.top(); y <= kSettingsContent.bottom(); ++y) {
        for (int x = kSettingsContent.left(); x <= kSettingsContent.right(); ++x) {
            if (isChosenTint(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    if (box.isNull() || box.width() < 200 || box.height() < 30 || box.height() > 90)
        return std::nullopt;
    return box;
}

class CustomIconPickerKeys : public SettingsOnScreen
{
protected:
    // Opens the settings and scrolls their appearance tab until the icon choices are on the
    // screen; answers where "自定义" is: right of and below the chosen "Corvel版".
    std::optional<QPoint> openSettingsAtTheIconChoices()
    {
        if (!openSettings())
            return std::nullopt;
        std::optional<QPoint> custom;
        const auto found = [&] {
            custom.reset();
            if (const std::optional<QRect> box = chosenIconBox(desktop().screenshot())) {
                const QPoint centre = box->center() + QPoint(box->width() + 12, box->height() + 12);
                if (kSettingsContent.contains(centre + QPoint(0, box->height() / 2)))
                    custom = centre;
            }
            return custom.has_value();
        };
        // One wheel step at a time, each once the last one has moved the content, so that
        // the choices stop in the visible part.
        for (int step = 0; step < 30 && !found(); ++step) {
            const std::optional<int> before = indicatorTop(desktop().screenshot());
            if (!before
                || !desktop().xdotool(
                    {QStringLiteral("mousemove"), QString::number(kSettingsContent.center().x()),
                        QString::number(kSettingsContent.center().y()), QStringLiteral("click"),
                        QStringLiteral("5")})
                || !TestDesktop::waitUntil([&] { return indicatorTop(desktop().screenshot()) != before; }))
                break;
        }
        return custom;
    }

    bool pickerShown() const
    {
        return countOf(desktop().screenshot(), kPickerList, isPickerList)
            > kPickerList.width() * kPickerList.height() * 0.8;
    }

    void typeIntoThePickerAndReachTheCropPanel(const QString &name)
    {
        const QString picture = QDir(desktop().home()).filePath(QStringLiteral("green.png"));
        QImage green(300, 200, QImage::Format_RGB32);
        green.fill(QColor(0, 230, 0));
        ASSERT_TRUE(green.save(picture));
        auto program = desktop().start();
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();

        const std::optional<QPoint> custom = openSettingsAtTheIconChoices();
        ASSERT_TRUE(custom) << desktop().keepScreenshot(name + QStringLiteral("-settings")).toStdString();

        // Escape closes the picker and nothing else: the settings stay.
        ASSERT_TRUE(desktop().click(*custom));
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return pickerShown(); }))
            << desktop().keepScreenshot(name + QStringLiteral("-no-picker")).toStdString();
        desktop().keepScreenshot(name + QStringLiteral("-picker"));
        ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return !pickerShown(); }))
            << desktop().keepScreenshot(name + QStringLiteral("-escape")).toStdString();
        EXPECT_TRUE(TestDesktop::waitUntil([&] { return chosenIconBox(desktop().screenshot()).has_value(); }))
            << "the settings are still up; "
            << desktop().keepScreenshot(name + QStringLiteral("-after-escape")).toStdString();
        EXPECT_TRUE(desktop().shownWindow(TestDesktop::kLauncherTitle).has_value());

        // Typed into it, a path and Return bring the picture up in the crop panel.
        ASSERT_TRUE(desktop().click(*custom));
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return pickerShown(); }))
            << desktop().keepScreenshot(name + QStringLiteral("-no-picker-again")).toStdString();
        ASSERT_TRUE(desktop().type(picture));
        ASSERT_TRUE(desktop().key(QStringLiteral("Return")));
        EXPECT_TRUE(TestDesktop::waitUntil([&] {
            return countOf(desktop().screenshot(), QRect(QPoint(0, 0), kScreen), isPickedGreen) > 20000;
        })) << desktop().keepScreenshot(name + QStringLiteral("-no-crop")).toStdString();
        EXPECT_FALSE(pickerShown());
        desktop().keepScreenshot(name + QStringLiteral("-crop"));
    }
};

TEST_P(CustomIconPickerKeys, TakesTypedPathsReturnAndEscape)
{
    typeIntoThePickerAndReachTheCropPanel(QStringLiteral("picker-") + desktopName());
}

INSTANTIATE_TEST_SUITE_P(Desktops, CustomIconPickerKeys, ::testing::Bool(), SettingsOnScreen::desktopOf);

} // namespace
