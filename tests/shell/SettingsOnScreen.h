#pragma once

#include "support/TestDesktop.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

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

    // Opens the settings with Ctrl+, once the launcher shows; true once their dim darkened
    // the launcher beside the panel.
    bool openSettings() const
    {
        const QPoint beside(20, 450);
        if (!desktop().waitForPixel(beside, [](QColor c) { return c.value() > 0; }))
            return false;
        const QColor before = desktop().screenshot().pixelColor(beside);
        return desktop().key(QStringLiteral("ctrl+comma"))
            && desktop().waitForPixel(beside, [&](QColor c) { return c.value() < before.value() * 0.7; });
    }

};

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
