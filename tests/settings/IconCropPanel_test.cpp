/*
 * Follows the cropping of a custom icon from its arithmetic up to the launcher's layer.
 * IconCropAdjustment keeps zoom, offset and drag origin; IconCropPanel feeds it from the preview
 * and the slider; LauncherModel holds the request and the state of the save. The fixture's open()
 * builds a model, its sync and a panel, then the tests send mouse and key events and read back the
 * adjustment, preview pixels, model and written file. Changes that arrive through the event loop
 * are awaited with a deadline, the others are checked at once.
 */
#include "model/CustomIconFile.h"
#include "model/LauncherModel.h"
#include "settings/IconCropAdjustment.h"
#include "settings/IconCropMetrics.h"
#include "settings/IconCropPanel.h"
#include "settings/IconCropPreview.h"
#include "support/IconPixels.h"
#include "support/Waiting.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/NativeGlassCloseButton.h"
#include "views/OverlayLayer.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
constexpr qreal kSide = IconCropMetrics::kPreviewSide;

// The two colours lie far apart in red and blue, so a single pixel tells which half of the picture
// is under it.
const QColor kLeft(220, 40, 40);
const QColor kRight(40, 60, 220);

// A 2000 × 1000 picture, red on its left half and blue on its right.
QImage halves(int width = 2000, int height = 1000)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(kLeft);
    // The right half starts at width / 2: with 2000 columns, 0 to 999 stay red and 1000 to 1999
    // turn blue, which puts the seam at the centre.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            picture.setPixelColor(x, y, kRight);
    return picture;
}

TEST(IconCropAdjustmentTest, DragsZoomsAndResetsKeepThePictureOverThePreview)
{
    const struct
    {
        const char *name;
        QSize image;
        qreal zoom;
        QPointF drag;
        QPointF offset;
    } rows[] = {
        {"a square picture at zoom 1 does not move", {800, 800}, 1, {90, -70}, {0, 0}},
        {"a wide picture at zoom 1 moves only sideways", {2000, 1000}, 1, {300, 50}, {160, 0}},
        {"a square picture at zoom 2 moves both ways", {800, 800}, 2, {-200, 100}, {-160, 100}},
        {"inside the limits the picture follows the pointer", {2000, 1000}, 1, {-40, 0}, {-40, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        IconCropAdjustment adjustment(row.image, kSide);
        // The zoom comes first because it sets the limits of the drag. For 800 × 800 at zoom 2 the
        // limit is 160 each way, so a drag of (-200, 100) gives (-160, 100).
        adjustment.zoomChanged(row.zoom);
        adjustment.dragChanged(row.drag);
        EXPECT_EQ(adjustment.offset(), row.offset);
        EXPECT_EQ(adjustment.dragOrigin(), QPointF()); // until the drag ends
    }

    // A second drag starts where the first one left the picture.
    IconCropAdjustment adjustment({2000, 1000}, kSide);
    adjustment.dragChanged({100, 0});
    // Ending the drag makes the present offset the origin of the next one.
    adjustment.dragEnded();
    adjustment.dragChanged({-30, 0});
    // The distance is added to the origin of the drag: 100 - 30 = 70.
    EXPECT_EQ(adjustment.offset(), QPointF(70, 0));

    // Zooming back out after dragging to the corner pulls the picture back over the square.
    adjustment.zoomChanged(2);
    // From any origin reached so far this goes past both limits, so the picture ends exactly in
    // the corner.
    adjustment.dragChanged({900, -900});
    adjustment.dragEnded();
    EXPECT_EQ(adjustment.offset(), QPointF(480, -160));
    adjustment.zoomChanged(1);
    EXPECT_EQ(adjustment.offset(), QPointF(160, 0));
    // The origin is pulled back together with the offset. Had it stayed at (480, -160), the next
    // drag would start from a place where the picture no longer is.
    EXPECT_EQ(adjustment.dragOrigin(), QPointF(160, 0));

    adjustment.reset();
    EXPECT_EQ(adjustment.zoom(), 1);
    EXPECT_EQ(adjustment.offset(), QPointF());
    EXPECT_EQ(adjustment.dragOrigin(), QPointF());
}

// A model on its own custom-icon folder and the panel for a request, in a host widget.
class IconCropPanelTest : public ::testing::Test
{
protected:
    void open(const QImage &image, bool dark = false)
    {
        // The sync was built on the old model, so it has to go before the model is replaced.
        sync.reset();
        // The model gets an empty state, a state callback that does nothing and the temporary
        // folder, so icons are written there.
        model = std::make_unique<LauncherModel>(
            SavedState(), false, [](const SavedState &) {}, folder.path());
        sync = std::make_unique<ModelSync>(*model);
        const IconCropRequest request {QUuid::createUuid(), image, dark};
        // The request goes to the model as well as to the panel, because closing the panel is
        // judged by the model's request being cleared.
        model->setIconCropRequest(request);
        panel = new IconCropPanel(*model, *sync, request, &host);
        panel->adjustSize();
        // Leaves a margin of 20 pixels on each side of the panel, which is placed at (20, 20).
        host.resize(panel->size() + QSize(40, 40));
        panel->move(20, 20);
        panel->show();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        panel->activateWindow();
        // Nothing here sets the focus: the panel has to take it by itself once its window is
        // active.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, kDeadlineMs));
    }

    // Drags in the preview from its centre by `translation`, in steps, and lets go.
    void drag(QPointF translation)
    {
        IconCropPreview *preview = panel->preview();
        const QPoint start = preview->rect().center();
        // The end may lie outside the preview: a drag of 400 from the centre of 320 ends at x =
        // 560. The events are addressed to the preview itself, so they still reach it.
        const QPoint end = start + translation.toPoint();
        QTest::mousePress(preview, Qt::LeftButton, {}, start);
        // A stop at the midpoint makes the drag arrive in two moves, for example 200 and then 400
        // pixels from the press.
        QTest::mouseMove(preview, (start + end) / 2);
        QTest::mouseMove(preview, end);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, end);
    }

    QColor previewCentre()
    {
        const QImage shot = panel->preview()->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }

    QTemporaryDir folder;
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
    // Declared after the model and the sync, so it is destroyed before them and takes along its
    // child panel, which was built on both.
    QWidget host;
    // Owned by host. A further open() overwrites this pointer without deleting the panel, so a
    // test that opens repeatedly deletes it first.
    IconCropPanel *panel = nullptr;
};

TEST_F(IconCropPanelTest, ShowsTheTextsOfItsAppearanceAtTheStatedSizes)
{
    open(halves(), true);
    QStringList texts;
    // The texts are gathered from the labels in the panel, so the check does not depend on their
    // order or nesting.
    for (const QLabel *label : panel->findChildren<QLabel *>())
        texts.append(label->text());
    for (const char *expected : {"裁切深色图标", "拖动图片调整位置，缩放后预览应用图标。", "缩放", "100%",
             "保存时会生成 1024 × 1024 图标并自动处理圆角。"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(panel->resetButton()->text(), QStringLiteral("重置位置"));
    EXPECT_EQ(panel->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(panel->saveButton()->text(), QStringLiteral("使用此图标"));
    EXPECT_EQ(panel->closeButton()->accessibleName(), QStringLiteral("取消裁切"));
    EXPECT_EQ(panel->width(), 565);
    EXPECT_EQ(panel->radius(), 25);
    EXPECT_EQ(panel->preview()->size(), QSize(320, 320));

    // A picture for looking at; the result of save() is not checked, so a temporary folder that
    // cannot be written does not fail the test.
    panel->grab().save(QDir::temp().filePath(QStringLiteral("tilvane-icon-crop-panel.png")));

    // A second panel without a parent, used for its texts alone; its request is not set on the
    // model.
    IconCropPanel light(*model, *sync, IconCropRequest {QUuid::createUuid(), halves(), false});
    QStringList lightTexts;
    for (const QLabel *label : light.findChildren<QLabel *>())
        lightTexts.append(label->text());
    EXPECT_TRUE(lightTexts.contains(QStringLiteral("裁切浅色图标")));
}

TEST_F(IconCropPanelTest, DraggingMovesThePictureOnlyAsFarAsItOverhangs)
{
    open(halves());
    // At rest the seam between the halves runs through the middle of the square.
    drag({400, 60});
    // At zoom 1 a 2000 × 1000 picture just fits the square's height, so the 60 pixels downwards
    // are dropped and the 400 sideways stop at 160.
    EXPECT_EQ(panel->adjustment().offset(), QPointF(160, 0));
    // The preview keeps an offset of its own for drawing, which must follow the adjustment.
    EXPECT_EQ(panel->preview()->offset(), QPointF(160, 0));
    // Moved right as far as it goes, the left (red) half covers the square.
    EXPECT_TRUE(IconPixels::near(panel->preview()->grab().toImage(), {160, 160}, kLeft, 8));

    // This drag starts from 160, so it asks for 160 - 400 = -240 and stops at the opposite limit.
    drag({-400, 0});
    EXPECT_EQ(panel->adjustment().offset(), QPointF(-160, 0));
    EXPECT_TRUE(IconPixels::near(panel->preview()->grab().toImage(), {160, 160}, kRight, 8));
}

TEST_F(IconCropPanelTest, TheSliderZoomsShowsTheTruncatedPercentAndPullsThePictureBack)
{
    open(halves());
    const struct
    {
        // The slider counts thousandths above zoom 1: position 555 is zoom 1.555, and 3000 is zoom
        // 4.
        int position;
        const char *text;
    } rows[] = {{500, "150%"}, {555, "155%"}, {3000, "400%"}, {0, "100%"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        panel->zoomSlider()->setValue(row.position);
        EXPECT_EQ(panel->percentLabel()->text(), QString::fromUtf8(row.text));
        EXPECT_DOUBLE_EQ(panel->preview()->zoom(), 1 + row.position / 1000.0);
    }

    // Position 1000 is zoom 2, where the limits are 480 and 160.
    panel->zoomSlider()->setValue(1000);
    drag({900, -900});
    EXPECT_EQ(panel->adjustment().offset(), QPointF(480, -160));
    // Zoomed out again, the picture still covers the square.
    panel->zoomSlider()->setFocus();
    // Home takes a slider to its minimum, here position 0, so the way back to zoom 1 is tested
    // through the keyboard.
    QTest::keyClick(panel->zoomSlider(), Qt::Key_Home);
    EXPECT_EQ(panel->adjustment().zoom(), 1);
    EXPECT_EQ(panel->adjustment().offset(), QPointF(160, 0));

    // "重置位置" also takes the zoom back to 1.
    panel->zoomSlider()->setValue(2000);
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_EQ(panel->adjustment().zoom(), 1);
    EXPECT_EQ(panel->adjustment().offset(), QPointF());
    // The slider must go back with the adjustment, or its next step would start from the old zoom.
    EXPECT_EQ(panel->zoomSlider()->value(), 0);
    EXPECT_EQ(panel->percentLabel()->text(), QStringLiteral("100%"));
}

TEST_F(IconCropPanelTest, EscapeTheCancelButtonAndTheCloseButtonCloseWithoutSaving)
{
    const struct
    {
        const char *name;
        std::function<void(IconCropPanel &)> act;
    } rows[] = {
        {"Escape", [](IconCropPanel &panel) { QTest::keyClick(&panel, Qt::Key_Escape); }},
        {"取消", [](IconCropPanel &panel) { QTest::mouseClick(panel.cancelButton(), Qt::LeftButton); }},
        {"the close button",
            [](IconCropPanel &panel) {
                NativeGlassCloseButton *close = panel.closeButton();
                QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
            }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(halves());
        // Set beforehand, so that finding it false afterwards shows that closing the panel cleared
        // it.
        model->setCustomIconSelectionPending(true);
        row.act(*panel);
        // There is no wait after the action: the three ways of closing must clear the model at
        // once.
        EXPECT_FALSE(model->iconCropRequest());
        EXPECT_FALSE(model->customIconSelectionPending());
        EXPECT_FALSE(model->customIconBusy());
        // Closing changes the model but does not delete the panel here. It has to go before the
        // next open() replaces the model and the sync it was built on.
        delete panel;
    }
    // open() asks for the light icon by default, so false selects the file that a save would have
    // written.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(CustomIconFile::fileName(false))));
}

TEST_F(IconCropPanelTest, ReturnSavesWhatThePreviewShowsAndNothingWhileASaveRuns)
{
    open(halves());
    drag({400, 0}); // the red half fills the square
    QTest::keyClick(panel, Qt::Key_Return);
    // The model is busy as soon as the key has been handled, whereas the button may be disabled a
    // little later, hence the wait that follows.
    EXPECT_TRUE(model->customIconBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->saveButton()->isEnabled(); }, kDeadlineMs));
    QTest::keyClick(panel, Qt::Key_Return); // ignored while the save runs
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);

    // The save finishes through the event loop; request, style and file are looked at after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->customIconBusy(); }, kDeadlineMs));
    // A save that works shows no message, and the two lines after this one check that it closes
    // the request and selects the custom style.
    EXPECT_FALSE(model->toast());
    EXPECT_FALSE(model->iconCropRequest());
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Custom);
    const QImage written(QDir(folder.path()).filePath(CustomIconFile::fileName(false)));
    // An ASSERT, since the pixel positions below make sense for a 1024 × 1024 picture alone.
    ASSERT_EQ(written.size(), QSize(1024, 1024));
    EXPECT_TRUE(IconPixels::near(written, {512, 512}, kLeft));
    // Near the right edge but at mid-height, away from the rounded corners. Without the drag this
    // place would be blue, so red here proves that the saved crop used the offset.
    EXPECT_TRUE(IconPixels::near(written, {1000, 512}, kLeft));
}

TEST(IconCropPanelLayer, TheLauncherShowsAPanelForEachCropRequestAndDropsItAfterwards)
{
    QTemporaryDir folder;
    LauncherModel model(
        SavedState(), false, [](const SavedState &) {}, folder.path());
    ModelSync sync(model);
    LauncherView view(model, sync);
    // The layer is given a way to make its content, and from here on the test touches just the
    // model; the view has to create and drop the panels.
    view.setLayerContent(LauncherLayer::IconCrop, IconCropPanel::layerContent(view));
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *layer = static_cast<OverlayLayer *>(view.layer(LauncherLayer::IconCrop));

    model.setIconCropRequest(IconCropRequest {QUuid::createUuid(), halves(400, 200), true});
    // The panel appears through the event loop after the request has been set, so its arrival is
    // awaited.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<IconCropPanel *>(layer->content()); }, kDeadlineMs));
    auto *first = qobject_cast<IconCropPanel *>(layer->content());
    EXPECT_TRUE(first->request().dark);
    // It keeps its own size inside the layer (which centres it within the Dock's insets).
    EXPECT_EQ(first->width(), 565);
    EXPECT_TRUE(layer->rect().contains(first->geometry()));
    // Moves the first panel to zoom 2.5, so that zoom 1 in the second one shows that no state was
    // carried over.
    first->zoomSlider()->setValue(1500);

    // A new request starts at zoom 1 in a new panel.
    const QPointer<IconCropPanel> old = first;
    // QPointer turns null when its object is destroyed, so the wait below proves that the old
    // panel was deleted and not reused.
    model.setIconCropRequest(IconCropRequest {QUuid::createUuid(), halves(400, 200), false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, kDeadlineMs));
    auto *second = qobject_cast<IconCropPanel *>(layer->content());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->request().dark);
    EXPECT_EQ(second->adjustment().zoom(), 1);

    view.grab().save(QDir::temp().filePath(QStringLiteral("tilvane-icon-crop-layer.png")));
    // Cancelling clears the request in the model, and the layer then has to let go of its content.
    second->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->content() == nullptr; }, kDeadlineMs));
}

} // namespace
