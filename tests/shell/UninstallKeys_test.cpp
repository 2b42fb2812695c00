#include "support/TestDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

// The keys of a user who uninstalls an application with the real program on a real X
// server: Escape on the alert of a permanent deletion cancels only the alert, and letters
// typed while the uninstall result is up reach no search.

namespace {

constexpr QSize kScreen {1280, 800};
// The confirmation panel is 680 points wide and centred; its buttons sit on its right half.
constexpr int kPanelLeft = (1280 - 680) / 2;
const QRect kPanelRightHalf(640, 0, 340, 800);
// The alert's box lies in the middle of the screen.
const QRect kAlertArea(490, 250, 300, 300);

// The accent blue of the panels' main buttons ("移到废纸篓", "永久删除", "完成"), at full
// strength: dimmed and blurred icons behind a panel never come near it.
bool isAccent(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0x0a) <= 30 && std::abs(qGreen(pixel) - 0x84) <= 30 && qBlue(pixel) >= 235;
}

// The red of the alert's destructive button.
bool isAlertRed(QRgb pixel)
{
    return qRed(pixel) >= 230 && qGreen(pixel) >= 40 && qGreen(pixel) <= 100 && qBlue(pixel) >= 30
        && qBlue(pixel) <= 100;
}

// The fixture applications' saturated blue tiles.
bool isIconBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qBlue(pixel) - qRed(pixel) > 120 && qGreen(pixel) > 80;
}

// The bounding box of the pixels in `area` that `test` picks.
QRect boxOf(const QImage &screen, const QRect &area, bool (*test)(QRgb))
{
    QRect box;
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (test(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int countOf(const QImage &screen, const QRect &area, bool (*test)(QRgb))
{
    int count = 0;
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// The first icon of the grid: the leftmost tile of the topmost row of blue tiles.
std::optional<QPoint> firstIcon(const QImage &screen)
{
    const QRect all = boxOf(screen, screen.rect(), isIconBlue);
    if (all.isNull())
        return std::nullopt;
    const QRect band = boxOf(screen, QRect(0, all.top(), screen.width(), 60), isIconBlue);
    // The first run of blue columns in that band.
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    int right = band.left();
    for (int x = band.left(); x <= band.right(); ++x) {
        bool blue = false;
        for (int y = band.top(); y <= band.bottom() && !blue; ++y)
            blue = isIconBlue(image.pixel(x, y));
        if (!blue)
            break;
        right = x;
    }
    return QPoint((band.left() + right) / 2, all.top() + 25);
}

// Columns of the footer row holding bright (text or checkbox) pixels, joined into runs where
// they lie less than 5 pixels apart: the "全部" box, its text, the "永久删除" box, its text.
QList<QRect> footerRuns(const QImage &screen, int centreY)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    QList<QRect> runs;
    int gap = 1000;
    for (int x = kPanelLeft + 10; x < 640; ++x) {
        bool bright = false;
        for (int y = centreY - 8; y <= centreY + 8 && !bright; ++y)
            bright = qGray(image.pixel(x, y)) > 170;
        if (!bright) {
            ++gap;
            continue;
        }
        if (gap >= 5 || runs.isEmpty())
            runs.append(QRect(x, centreY - 8, 1, 17));
        else
            runs.last().setRight(x);
        gap = 0;
    }
    return runs;
}

class UninstallKeys : public DesktopTest
{
protected:
    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.screen = kScreen;
        return options;
    }

    // The main button on the panel's right half, once shown and laid out (in the same place
    // on two screenshots in a row).
    QRect waitForButton(const std::function<bool(const QRect &)> &accepted = {})
    {
        // The footer moves down while the list above it fills, which can take a while on a
        // busy machine: the button counts once it has stayed where it is for a moment.
        constexpr int kStillMs = 600;
        QRect button;
        QElapsedTimer still;
        still.start();
        TestDesktop::waitUntil([&] {
            const QRect seen = boxOf(desktop().screenshot(), kPanelRightHalf, isAccent);
            if (seen != button) {
                button = seen;
                still.restart();
                return false;
            }
            return still.elapsed() >= kStillMs && button.width() > 30 && (!accepted || accepted(button));
        });
        return button;
    }
};

TEST_F(UninstallKeys, EscapeCancelsOnlyTheAlertAndTypingBehindTheResultSearchesNothing)
{
    const QString alpha = desktop().addApplicationWritingMarker(QStringLiteral("Alpha Marker"));
    const QString zephyr = desktop().addApplicationWritingMarker(QStringLiteral("Zephyr Marker"));
    const QString alphaBundle = desktop().applicationsFolder() + QStringLiteral("/Alpha Marker.app");
    const QString zephyrBundle = desktop().applicationsFolder() + QStringLiteral("/Zephyr Marker.app");
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        QFile layout(desktop().layoutFile());
        return layout.open(QIODevice::ReadOnly) && layout.readAll().contains("Zephyr Marker.app");
    }));

    // "移到废纸篓…", the last entry of the first icon's menu.
    std::optional<QPoint> icon;
    ASSERT_TRUE(
        TestDesktop::waitUntil([&] { return (icon = firstIcon(desktop().screenshot())).has_value(); }));
    const QPoint inMenu = *icon + QPoint(40, 12);
    const QColor underMenu = desktop().screenshot().pixelColor(inMenu);
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QString::number(icon->x()),
        QString::number(icon->y()), QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(desktop().waitForPixel(inMenu, [&](QColor c) {
        return std::abs(c.red() - underMenu.red()) + std::abs(c.green() - underMenu.green())
            + std::abs(c.blue() - underMenu.blue())
            > 60;
    })) << desktop().keepScreenshot(QStringLiteral("uninstall-keys-menu")).toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("Up")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Return")));

    // The confirmation, its list scanned: "移到废纸篓" on the right of the footer.
    const QRect trashButton = waitForButton();
    ASSERT_GT(trashButton.width(), 30)
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-panel")).toStdString();

    // Ticking "永久删除" (the footer's second checkbox) names the button after it, a shorter text.
    // The footer's row: where the first checkbox's box is, left of the buttons.
    const QImage footer = desktop().screenshot();
    const QRect firstBox
        = boxOf(footer, QRect(kPanelLeft + 20, trashButton.top() - 20, 20, trashButton.height() + 40),
            [](QRgb pixel) { return qGray(pixel) > 170; });
    ASSERT_FALSE(firstBox.isNull())
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-footer")).toStdString();
    // Along it: the "全部" box, its text, the "永久删除" box, its text.
    const QList<QRect> runs = footerRuns(footer, firstBox.center().y());
    ASSERT_GE(runs.size(), 3)
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-footer")).toStdString();
    const QPoint permanentBox = runs.at(2).center();
    ASSERT_TRUE(desktop().click(permanentBox));
    const QRect deleteButton
        = waitForButton([&](const QRect &button) { return button.left() > trashButton.left() + 5; });
    ASSERT_GT(deleteButton.left(), trashButton.left() + 5)
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-ticked")).toStdString();

    // The alert comes up; Escape takes it down and nothing else.
    ASSERT_TRUE(desktop().click(deleteButton.center()));
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return countOf(desktop().screenshot(), kAlertArea, isAlertRed) > 100;
    })) << desktop().keepScreenshot(QStringLiteral("uninstall-keys-alert")).toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(
        TestDesktop::waitUntil([&] { return countOf(desktop().screenshot(), kAlertArea, isAlertRed) == 0; }));
    const QImage afterEscape = desktop().screenshot();
    EXPECT_EQ(boxOf(afterEscape, kPanelRightHalf, isAccent), deleteButton)
        << "the confirmation is still up, still deleting for good; "
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-after-escape")).toStdString();
    EXPECT_TRUE(desktop().shownWindow(TestDesktop::kLauncherTitle).has_value());
    EXPECT_TRUE(QFileInfo::exists(alphaBundle));
    EXPECT_TRUE(QFileInfo::exists(zephyrBundle));

    // Back to the Trash, and removed: the result takes the confirmation's place. The button
    // is the Trash one again by its place in the row and its width; the panel may have grown
    // since it was first measured, while its list was still being filled, and moved the
    // footer down.
    ASSERT_TRUE(desktop().click(permanentBox));
    const auto isTrashButton = [&](const QRect &button) {
        return button.left() == trashButton.left() && button.size() == trashButton.size();
    };
    const QRect trashAgain = waitForButton(isTrashButton);
    ASSERT_TRUE(isTrashButton(trashAgain))
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-unticked")).toStdString();
    ASSERT_TRUE(desktop().click(trashAgain.center()));
    ASSERT_TRUE(TestDesktop::waitUntil(
        [&] { return !QFileInfo::exists(alphaBundle) || !QFileInfo::exists(zephyrBundle); }));
    const QRect doneButton = waitForButton([&](const QRect &button) { return button != trashAgain; });
    ASSERT_NE(doneButton, trashAgain)
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-result")).toStdString();
    const bool alphaRemoved = !QFileInfo::exists(alphaBundle);
    const QString remaining = alphaRemoved ? QStringLiteral("zeph") : QStringLiteral("alph");
    const QString marker = alphaRemoved ? zephyr : alpha;

    // Typed behind the result, the name goes nowhere: once the result is closed, the same
    // name typed again is the whole search and Return starts that application.
    ASSERT_TRUE(desktop().type(remaining));
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return boxOf(desktop().screenshot(), kPanelRightHalf, isAccent).isNull();
    })) << desktop().keepScreenshot(QStringLiteral("uninstall-keys-result-closed")).toStdString();
    ASSERT_TRUE(desktop().type(remaining));
    ASSERT_TRUE(desktop().key(QStringLiteral("Return")));
    EXPECT_TRUE(TestDesktop::waitForFile(marker))
        << "the search held more than the name; "
        << desktop().keepScreenshot(QStringLiteral("uninstall-keys-search")).toStdString();
}

} // namespace
