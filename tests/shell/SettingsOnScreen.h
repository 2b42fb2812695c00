#pragma once

#include "support/TestDesktop.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

// How many pixels of `area` on `screen` `test` picks.
inline int countOf(const QImage &screen, const QRect &area, bool (*test)(QRgb))
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// The running program's settings on a screen of 1440 × 900: a bare X server (parameter
// false) or xfwm4 with an xfce4-panel along the top (true), skipped where xfwm4 is missing.
class SettingsOnScreen : public DesktopTest, public ::testing::WithParamInterface<bool>
{
public:
    // The names of the two desktops in the tests' names.
    static std::string desktopOf(const ::testing::TestParamInfo<bool> &info)
    {
        return info.param ? "UnderXfwm4" : "BareX";
    }

    // The title "设置" of the open settings shows in full white: the panel lies in the middle
    // of the screen, its title in its top left corner, where the launcher draws nothing.
    // While the launcher still fades in, the title is grey.
    static bool settingsTitleShown(const QImage &screen)
    {
        const QRect title(420, 180, 140, 70);
        // The two characters cover some 260 pixels.
        return countOf(screen, title, [](QRgb pixel) {
            return qRed(pixel) >= 235 && qGreen(pixel) >= 235 && qBlue(pixel) >= 235;
        }) >= 150;
    }

protected:
    static constexpr QSize kScreen {1440, 900};

    void SetUp() override
    {
        if (GetParam()) {
            if (const auto reason = TestDesktop::windowManagerSkipReason())
                GTEST_SKIP() << reason->toStdString();
        }
        DesktopTest::SetUp();
    }

    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.screen = kScreen;
        if (GetParam()) {
            options.topPanelHeight = 28;
            options.xfceDesktop = true;
        }
        return options;
    }

    // The desktop's name in screenshot names.
    QString desktopName() const { return GetParam() ? QStringLiteral("xfwm4") : QStringLiteral("bare"); }

    // Opens the settings with Ctrl+, once the launcher holds the keyboard; true once the
    // panel shows as it stays. A launcher just shown fades in for a while, and Ctrl+, may
    // come before the fade ends: the launcher's pixels are no measure of the settings then
    // (the dim of the panel can leave the screen brighter than the fading launcher was).
    bool openSettings() const
    {
        return TestDesktop::waitUntil([&] {
            return desktop().focusedWindowTitle() == TestDesktop::kLauncherTitle;
        }) && desktop().key(QStringLiteral("ctrl+comma"))
            && TestDesktop::waitUntil([&] { return settingsTitleShown(desktop().screenshot()); });
    }
};
