#include "SettingsOnScreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

// The export panel of the real program on a real X server, bare and under a window manager
// with its panel: the launcher makes way for it, it takes the keys typed (a path, Return,
// Escape) and closes without bringing anything else along.

namespace {

const QString kSaveTitle = QStringLiteral("选择布局备份的保存位置");
// The tab "数据与关于" in the settings' tab bar, and the row of "导出布局…" and "导入布局…"
// at the top of that tab.
const QPoint kDataTab(843, 265);
const QRect kBackupButtons(430, 380, 300, 60);

// The grey of the settings' push buttons: a light veil over the panel's bluish dark glass,
// clearly brighter than the glass beside it.
bool isButtonGrey(QRgb pixel)
{
    return qRed(pixel) >= 45 && qRed(pixel) <= 110 && std::abs(qGreen(pixel) - qRed(pixel)) <= 3
        && qBlue(pixel) - qRed(pixel) >= 2 && qBlue(pixel) - qRed(pixel) <= 8;
}

// The first push button of `area` from the left: its columns holding button grey, up to the
// first gap.
std::optional<QRect> firstButton(const QImage &screen, const QRect &area)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    QRect button;
    for (int x = area.left(); x <= area.right(); ++x) {
        QRect column;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (isButtonGrey(image.pixel(x, y)))
                column |= QRect(x, y, 1, 1);
        }
        if (column.height() >= 8)
            button |= column;
        else if (!button.isNull())
            break;
    }
    if (button.width() < 40)
        return std::nullopt;
    return button;
}

class FilePanelKeys : public SettingsOnScreen
{
protected:
    // Opens the settings on their data tab; answers where "导出布局…" is.
    std::optional<QPoint> openTheDataTab()
    {
        if (!openSettings())
            return std::nullopt;
        desktop().click(kDataTab);
        std::optional<QRect> button;
        TestDesktop::waitUntil(
            [&] { return (button = firstButton(desktop().screenshot(), kBackupButtons)).has_value(); });
        if (!button)
            return std::nullopt;
        return button->center();
    }

    void exportThroughThePanelsKeys(const QString &name)
    {
        auto program = desktop().start();
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
        const QString backup = QDir(desktop().home()).filePath(QStringLiteral("backup.json"));

        // Escape closes the panel alone: nothing is written, the launcher stays out of the way.
        std::optional<QPoint> exportButton = openTheDataTab();
        ASSERT_TRUE(exportButton) << desktop().keepScreenshot(name + QStringLiteral("-data")).toStdString();
        ASSERT_TRUE(desktop().click(*exportButton));
        ASSERT_TRUE(desktop().waitForWindowShown(kSaveTitle))
            << desktop().keepScreenshot(name + QStringLiteral("-no-panel")).toStdString();
        ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle));
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return desktop().focusedWindowTitle() == kSaveTitle; }))
            << desktop().focusedWindowTitle().toStdString();
        desktop().keepScreenshot(name + QStringLiteral("-panel"));
        ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
        ASSERT_TRUE(desktop().waitForWindowGone(kSaveTitle));
        EXPECT_FALSE(desktop().shownWindow(TestDesktop::kLauncherTitle).has_value());
        EXPECT_TRUE(program->isRunning());

        // A typed path and Return write the backup there.
        // Started again, the program shows the running launcher.
        auto again = desktop().start();
        ASSERT_TRUE(again->waitForExit());
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle));
        exportButton = openTheDataTab();
        ASSERT_TRUE(exportButton)
            << desktop().keepScreenshot(name + QStringLiteral("-data-again")).toStdString();
        ASSERT_TRUE(desktop().click(*exportButton));
        ASSERT_TRUE(desktop().waitForWindowShown(kSaveTitle));
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return desktop().focusedWindowTitle() == kSaveTitle; }));
        ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(desktop().type(backup));
        ASSERT_TRUE(desktop().key(QStringLiteral("Return")));
        ASSERT_TRUE(TestDesktop::waitForFile(backup))
            << desktop().keepScreenshot(name + QStringLiteral("-not-written")).toStdString();
        QFile written(backup);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("\"preferences\""));
        EXPECT_TRUE(desktop().waitForWindowGone(kSaveTitle));
    }
};

TEST_P(FilePanelKeys, TheExportPanelTakesTypedPathsReturnAndEscape)
{
    exportThroughThePanelsKeys(QStringLiteral("export-") + desktopName());
}

INSTANTIATE_TEST_SUITE_P(Desktops, FilePanelKeys, ::testing::Bool(), SettingsOnScreen::desktopOf);

} // namespace
