#include "model/CustomIconFile.h"
#include "model/LauncherModel.h"
#include "model/LauncherModelServices.h"
#include "session/PortalSettings.h"
#include "settings/ApplicationIconSection.h"
#include "settings/BundledIconArtwork.h"
#include "settings/CustomIconFileDialog.h"
#include "settings/IconChoiceButton.h"
#include "settings/IconCropPanel.h"
#include "settings/IconCropPreview.h"
#include "settings/PersistentApplicationIcon.h"
#include "shell/ApplicationAppearance.h"
#include "shell/ApplicationIconRefresh.h"
#include "support/DisplayRerun.h"
#include "support/IconPixels.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/NativeGlassPanel.h"
#include "views/OverlayLayer.h"
#include "views/Toast.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Set in the copy of this test that runs on the X server.
constexpr char kOnDisplay[] = "TILVANE_CUSTOM_ICON_ROAD_ON_DISPLAY";
constexpr int kDeadlineMs = TestWait::kDeadlineMs;

const QColor kLeft(220, 40, 40);
const QColor kRight(40, 60, 220);

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Clicks with the pointer of the X server, as a user would, in the middle of `widget`, once
// the widget stands still under the pointer (a panel that just changed is laid out anew).
bool clickOn(QWidget &widget)
{
    QPoint at(-1, -1);
    const bool placed = QTest::qWaitFor(
        [&] {
            const QPoint centre = widget.mapToGlobal(widget.rect().center());
            if (centre != at) {
                at = centre;
                xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
                return false;
            }
            return QCursor::pos() == at && QApplication::widgetAt(at) == &widget;
        },
        TestWait::kDeadlineMs);
    return placed && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void saveScreen(QWidget &window, const ModelSync &sync, const QString &name)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isPending(); }, kDeadlineMs));
    window.repaint();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir::temp().filePath(name));
}

// The road of a custom icon on a real X server, driven by the pointer and the keyboard: the
// settings' icon choices open the picker over the launcher window, the picked picture comes
// up in the crop panel, is dragged and saved, and the program's own icon turns into it; a
// file that is no picture is told in the launcher's toast.
TEST(CustomIconRoadTest, APickedPictureIsCroppedSavedAndBecomesTheProgramsIcon)
{
    if (!DisplayRerun::isOnDisplay(kOnDisplay)) {
        DisplayRerun::run(kOnDisplay,
            QStringLiteral("CustomIconRoadTest.APickedPictureIsCroppedSavedAndBecomesTheProgramsIcon"));
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    // The program's bundle with its artwork, its data folder and the user's pictures.
    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("Tilvane.app"));
    TestFiles::makeFolder(bundle + QStringLiteral("/Contents/Resources"));
    BundledIconArtwork::writeResources(bundle + QStringLiteral("/Contents/Resources"));
    const QString data = root.filePath(QStringLiteral("data"));
    TestFiles::makeFolder(data);
    const QString pictures = root.filePath(QStringLiteral("pictures"));
    TestFiles::makeFolder(pictures);
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(kLeft);
    for (int y = 0; y < 300; ++y)
        for (int x = 300; x < 600; ++x)
            wide.setPixelColor(x, y, kRight);
    const QString widePath = QDir(pictures).filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));
    const QString brokenPath = QDir(pictures).filePath(QStringLiteral("broken.png"));
    TestFiles::writeFile(brokenPath, "these are words, not a picture");

    // The launcher window with the settings (holding the icon section) and the crop layer.
    QWidget window;
    window.setGeometry(0, 0, 1280, 800);
    auto picker = std::make_shared<CustomIconFileDialog>(&window);
    LauncherModelServices services;
    services.customIconPicker = picker;
    LauncherModel model(
        SavedState(), false, [](const SavedState &) {}, data, services);
    ModelSync sync(model);
    auto *view = new LauncherView(model, sync, &window);
    // The view reads the model and its sync until it goes: it goes before them, not with the
    // window, whose closing moves the focus out of the search field.
    const auto viewGoesFirst = qScopeGuard([view] { delete view; });
    view->setGeometry(window.rect());
    ApplicationIconSection *section = nullptr;
    view->setLayerContent(LauncherLayer::Settings, [&](QWidget *parent) -> QWidget * {
        auto *panel = new NativeGlassPanel(24, NativeGlassPanelStyle::clear, parent);
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(24, 24, 24, 24);
        section = new ApplicationIconSection(model, sync, bundle, panel);
        column->addWidget(section);
        panel->setFixedWidth(620);
        return panel;
    });
    view->setLayerContent(LauncherLayer::IconCrop, IconCropPanel::layerContent(*view));

    // The program's icon follows the model's style, as the application delegate wires it.
    PortalSettingsOverride lightScheme;
    lightScheme.colorScheme = ColorScheme::PreferLight;
    PortalSettings portal(QDBusConnection(QString()), lightScheme);
    ApplicationAppearance appearance(portal, [] { return std::optional<QString>(); });
    PersistentApplicationIcon bundleIcon;
    QList<QImage> runningIcons;
    ApplicationIconRefresh refresh(&model, bundleIcon, appearance, [](const QString &, const QString &) {},
        {bundle, data, [&](const DeferredPicture &icon) { runningIcons.append(icon.image()); }});
    model.onApplicationIconChanged = [&] { refresh.apply(false); };
    refresh.apply(false);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    model.setPresentationWindow(window.windowHandle());
    model.setShowSettings(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section && section->isVisible(); }, kDeadlineMs));

    // The custom choice without any custom picture asks for the light one.
    ASSERT_TRUE(clickOn(*section->choices()[3]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isShowing(); }, kDeadlineMs));
    EXPECT_TRUE(model.customIconSelectionPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->customBlock()->isVisible(); }, kDeadlineMs));
    EXPECT_FALSE(section->lightButton()->isEnabled());
    auto *fileName = picker->fileDialog()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(fileName, nullptr);
    ASSERT_TRUE(clickOn(*fileName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileName->hasFocus(); }, kDeadlineMs));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), widePath}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileName->text() == widePath; }, kDeadlineMs));
    saveScreen(window, sync, QStringLiteral("tilvane-road-1-picker.png"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

    // The picture comes up in the crop panel; dragged right it shows its left half.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.iconCropRequest().has_value(); }, kDeadlineMs));
    EXPECT_FALSE(picker->isShowing());
    auto *layer = static_cast<OverlayLayer *>(view->layer(LauncherLayer::IconCrop));
    IconCropPanel *panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            panel = qobject_cast<IconCropPanel *>(layer->content());
            return panel && panel->isVisible();
        },
        kDeadlineMs));
    const QPoint start = panel->preview()->mapToGlobal(panel->preview()->rect().center());
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == start; }, TestWait::kDeadlineMs));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (const int step : {60, 120, 240}) {
        const QPoint to = start + QPoint(step, 10);
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == to; }, TestWait::kDeadlineMs));
    }
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->adjustment().dragOrigin().x() > 0; }, kDeadlineMs));
    EXPECT_EQ(panel->adjustment().offset(), QPointF(160, 0)); // as far as the picture overhangs
    saveScreen(window, sync, QStringLiteral("tilvane-road-2-crop.png"));

    const int revision = model.applicationIconRevision();
    ASSERT_TRUE(clickOn(*panel->saveButton()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.customIconBusy() && !model.iconCropRequest().has_value(); }, kDeadlineMs));
    EXPECT_EQ(model.preferences().appIconStyle, AppIconStyle::Custom);
    EXPECT_FALSE(model.customIconSelectionPending());
    const QImage written(QDir(data).filePath(CustomIconFile::fileName(false)));
    ASSERT_EQ(written.size(), QSize(1024, 1024));
    EXPECT_TRUE(IconPixels::near(written, {512, 512}, kLeft));
    EXPECT_TRUE(IconPixels::near(written, {1000, 512}, kLeft));
    // The program's icon is the new picture, and the launcher's own tile redraws.
    EXPECT_GT(model.applicationIconRevision(), revision);
    ASSERT_FALSE(runningIcons.isEmpty());
    EXPECT_TRUE(IconPixels::near(
        runningIcons.last(), {runningIcons.last().width() / 2, runningIcons.last().height() / 2}, kLeft, 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section->choices()[3]->thumbnail().isNull(); }, kDeadlineMs));
    EXPECT_EQ(section->lightButton()->text(), QStringLiteral("更改浅色模式图标"));
    saveScreen(window, sync, QStringLiteral("tilvane-road-3-saved.png"));

    // A file that is no picture: the import is told in the toast and nothing else changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->lightButton()->isEnabled(); }, kDeadlineMs));
    ASSERT_TRUE(clickOn(*section->lightButton()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isShowing(); }, kDeadlineMs));
    ASSERT_TRUE(clickOn(*fileName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileName->hasFocus(); }, kDeadlineMs));
    fileName->clear();
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), brokenPath}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileName->text() == brokenPath; }, kDeadlineMs));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.toast().has_value(); }, kDeadlineMs));
    EXPECT_TRUE(model.toast()->startsWith(QStringLiteral("导入图标失败：")));
    EXPECT_FALSE(model.iconCropRequest());
    EXPECT_FALSE(model.customIconBusy());
    EXPECT_EQ(model.preferences().appIconStyle, AppIconStyle::Custom);
    EXPECT_TRUE(
        IconPixels::near(QImage(QDir(data).filePath(CustomIconFile::fileName(false))), {512, 512}, kLeft));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->toast()->isVisible(); }, kDeadlineMs));
    saveScreen(window, sync, QStringLiteral("tilvane-road-4-toast.png"));
}

} // namespace
