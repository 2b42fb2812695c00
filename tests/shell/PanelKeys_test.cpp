/*
 * Sends synthetic key presses to a launcher started by DelegateFixture and checks which widget
 * acted on them. The shared setup fills the catalogue and the saved layout with thirty
 * applications, twelve of them inside one folder, and start() launches from that state. Keys go to
 * a QWindow rather than straight to the expected widget, so focus and key routing are part of what
 * is checked. The two file panel tests are tables that relaunch for every row, while the folder
 * test carries one launch through a chain of selections.
 */
#include "DelegateFixture.h"
#include "model/LayoutDocument.h"
#include "pages/AppTile.h"
#include "pages/FolderGridContent.h"
#include "settings/StandaloneFilePanels.h"
#include "support/TestFiles.h"
#include "views/FolderPanel.h"
#include "views/OverlayLayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>

// Keys typed into what lies over the launcher, as the window system delivers them to the
// program with its application-wide key handling installed: the custom-icon picker over the
// settings, the standalone open and save panels, and the grid of an open folder.

namespace {

constexpr int kDeadlineMs = 10000;
const QString kFolderID = QStringLiteral("F0LDER-ID");

// The number is padded to two digits: 3 gives "/Applications/App 03.app". Setup and expectations
// both build their ids here, so the two cannot drift apart.
QString appID(int number)
{
    return QStringLiteral("/Applications/App %1.app").arg(number, 2, 10, QChar(u'0'));
}

// Records the applications the launcher starts.
class RecordingWorkspace final : public LaunchWorkspace
{
public:
    void openApplication(const QString &path) override { opened.append(path); }
    void revealInFileManager(const QString &) override { }
    QStringList opened;
};

// Every tile of the window whose selection plate is drawn.
QList<AppTile *> selectedTiles(const QWidget &window)
{
    QList<AppTile *> selected;
    // The search is recursive, so it covers tiles inside overlays as well as those of the grid
    // behind them.
    for (AppTile *tile : window.findChildren<AppTile *>()) {
        if (tile->fields().selected)
            selected.append(tile);
    }
    return selected;
}

// How opaque the tile's own picture is at the left edge of its frame, beside its icon: the
// selection plate there, or nothing.
int plateAlpha(AppTile &tile)
{
    const QImage picture = tile.grab().toImage();
    // The frame is given in the coordinates of the tile's parent, but the grabbed picture starts
    // at the tile's own corner, so the tile's position is taken off first. The result serves
    // directly as a pixel index, which fits a device pixel ratio of 1.
    const QRectF frame = tile.frame().translated(-QPointF(tile.pos()));
    return qAlpha(picture.pixel(QPointF(frame.left() + 4, frame.center().y()).toPoint()));
}

class PanelKeys : public DelegateFixture
{
protected:
    void SetUp() override
    {
        // A folder of App 00 … App 11 (two folder pages), then App 12 … App 29.
        LayoutItem folderItem {kFolderID, LayoutItem::Kind::Folder, QStringLiteral("工具"), {}};
        QList<LayoutItem> rest;
        for (int i = 0; i < 30; ++i) {
            catalogue.append(
                AppRecord(appID(i), QFileInfo(appID(i)).completeBaseName(), QString(), QDateTime()));
            // Numbers 0 to 11 become folder members and the other eighteen stay at the top level.
            // With the folder put first, App 12 has index 1 in the saved items, App 13 index 2 and
            // App 14 index 3.
            if (i < 12)
                folderItem.apps.append(appID(i));
            else
                rest.append(LayoutItem::app(appID(i)));
        }
        savedState.items = QList<LayoutItem> {folderItem} + rest;
    }

    // Drops any earlier delegate before launching again, so a table row does not run on the
    // launcher left by the row before it. The records may arrive after launch() returns, hence the
    // wait until all thirty are in the model.
    void start()
    {
        delegate.reset();
        ASSERT_TRUE(launch(false));
        finishAnimations();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model().records().size() == 30; }, kDeadlineMs));
    }

    // Presses the keys of `text` in `window`, one after the other, as a keyboard types.
    static void type(QWindow *window, const QString &text)
    {
        // toLatin1() yields 0 for a character outside Latin-1, so the text typed has to stay
        // within that range.
        for (const QChar character : text)
            QTest::keyClick(window, character.toLatin1());
    }

    QWidget *layerContent(LauncherLayer layer) const
    {
        // The cast is unchecked: the layer asked for must exist and be an OverlayLayer. Callers
        // test the returned content for null before using it.
        return static_cast<OverlayLayer *>(view().layer(layer))->content();
    }

    // The launcher shows no search and nothing typed.
    bool searchUntouched() const
    {
        // A stray key could show up in the model's query, in the field's text or as search focus,
        // so all three are checked.
        return model().query().isEmpty() && view().searchField()->text().isEmpty()
            && !model().searchInputFocused();
    }
};

TEST_F(PanelKeys, TheCustomIconPickerOverTheSettingsTakesTheKeys)
{
    const QString picture = folder.filePath(QStringLiteral("pictures/wide.png"));
    TestFiles::makeFolder(folder.filePath(QStringLiteral("pictures")));
    // The picture is deliberately not square: its 40 by 20 size is looked for again in the crop
    // request, which shows that this file was the one loaded.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(picture));

    const struct
    {
        const char *name;
        bool dark;
        Qt::Key key;
    } rows[] = {
        {"自定义: a typed path and Return open the picture", false, Qt::Key_Return},
        {"自定义: Escape closes only the picker", false, Qt::Key_Escape},
        {"上传深色模式图标: a typed path and Return open the picture", true, Qt::Key_Return},
        {"上传深色模式图标: Escape closes only the picker", true, Qt::Key_Escape},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        start();
        model().setShowSettings(true);
        settle();
        QWidget *settings = layerContent(LauncherLayer::Settings);
        ASSERT_TRUE(settings && settings->isVisible());
        // The choice was clicked in the settings panel, which has the focus.
        settings->setFocus();
        // The two entry points differ in the dark flag, which has to come back unchanged in the
        // crop request.
        if (row.dark)
            model().importCustomIcon(true);
        else
            model().selectCustomIconStyle();
        auto *picker = window().findChild<QFileDialog *>();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, kDeadlineMs));
        // "fileNameEdit" is the object name Qt gives the name field of its own dialog, so this
        // lookup depends on the picker not being a native one.
        auto *fileName = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(fileName);

        // The keys go to the launcher's own window, and the test last gave focus to the settings
        // panel. The path can reach the name field only if the picker has taken the keys over.
        type(windowHandle(), picture);
        settle();
        EXPECT_EQ(fileName->text(), picture);
        EXPECT_TRUE(searchUntouched());
        if (row.key == Qt::Key_Escape && QApplication::activePopupWidget()) {
            // The file names that complete the typed path are listed: the first Escape closes
            // only that list.
            QTest::keyClick(windowHandle(), Qt::Key_Escape);
            settle();
            EXPECT_FALSE(QApplication::activePopupWidget());
            EXPECT_TRUE(picker->isVisible());
        }
        QTest::keyClick(windowHandle(), row.key);
        settle();

        EXPECT_FALSE(picker->isVisible());
        EXPECT_TRUE(model().showSettings());
        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(delegate->isClosing());
        EXPECT_TRUE(searchUntouched());
        if (row.key == Qt::Key_Return) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return model().iconCropRequest().has_value(); }, kDeadlineMs));
            EXPECT_EQ(model().iconCropRequest()->dark, row.dark);
            EXPECT_EQ(model().iconCropRequest()->image.size(), QSize(40, 20));
            settle();
            QWidget *crop = layerContent(LauncherLayer::IconCrop);
            EXPECT_TRUE(crop && crop->isVisible());
        } else {
            // A cancelled picker must leave no trace in the model: neither a busy or pending state
            // nor a crop request.
            EXPECT_FALSE(model().customIconBusy());
            EXPECT_FALSE(model().customIconSelectionPending());
            EXPECT_FALSE(model().iconCropRequest());
            // isAncestorOf() is false for the widget itself, so focus on the settings panel needs
            // the second test.
            EXPECT_TRUE(settings->isAncestorOf(QApplication::focusWidget()) || settings->hasFocus())
                << "the keys are the settings panel's again";
        }
    }
}

TEST_F(PanelKeys, EachStandaloneFilePanelTakesItsKeys)
{
    filePanels = std::make_shared<StandaloneFilePanels>();
    // A backup of another grid.
    SavedState backup = savedState;
    // One more column than the saved state makes an import visible. With equal counts the Return
    // and Escape rows could not be told apart.
    backup.preferences.columns = savedState.preferences.columns + 1;
    const QString backupFile = folder.filePath(QStringLiteral("backups/old.json"));
    TestFiles::makeFolder(folder.filePath(QStringLiteral("backups")));
    TestFiles::writeFile(backupFile, LayoutDocument::encode(backup));
    const QString exported = folder.filePath(QStringLiteral("backups/new.json"));
    const QString moreApps = folder.filePath(QStringLiteral("More Apps"));
    TestFiles::makeFolder(moreApps);

    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> open;
        QString path;
        Qt::Key key;
        std::function<bool()> holds;
        // True for a completed import and an added folder. After an export or any Escape the
        // launcher stays hidden.
        bool launcherShownAfterwards;
    } rows[] = {
        {"导出布局…: Return writes the typed file", &LauncherModel::exportLayout, exported, Qt::Key_Return,
            [&] {
                // This condition is polled, so a file that cannot be opened or decoded yet counts
                // as false and is tried again until the deadline.
                QFile written(exported);
                if (!written.open(QIODevice::ReadOnly))
                    return false;
                const std::optional<SavedState> state = LayoutDocument::decode(written.readAll());
                return state && state->items == savedState.items;
            },
            false},
        {"导出布局…: Escape closes only the panel", &LauncherModel::exportLayout, exported, Qt::Key_Escape,
            [&] { return !QFileInfo::exists(exported); }, false},
        {"导入布局…: Return imports the typed file", &LauncherModel::importLayout, backupFile, Qt::Key_Return,
            [&] { return model().preferences().columns == backup.preferences.columns; }, true},
        {"导入布局…: Escape closes only the panel", &LauncherModel::importLayout, backupFile, Qt::Key_Escape,
            [&] { return model().preferences().columns == savedState.preferences.columns; }, false},
        {"添加文件夹…: Return adds the typed folder", &LauncherModel::addDirectory, moreApps, Qt::Key_Return,
            [&] { return model().preferences().customDirectories == QStringList {moreApps}; }, true},
        {"添加文件夹…: Escape closes only the panel", &LauncherModel::addDirectory, moreApps, Qt::Key_Escape,
            [&] { return model().preferences().customDirectories.isEmpty(); }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The first row leaves this file behind, and the Escape row after it requires that the
        // file does not exist.
        QFile::remove(exported);
        start();
        model().setShowSettings(true);
        settle();
        row.open(model());
        QFileDialog *panel = nullptr;
        // The panel is sought among the top-level widgets, not below the launcher's window as the
        // picker was, because the launcher is hidden while it is open.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                        panel = dialog;
                }
                return panel != nullptr;
            },
            kDeadlineMs));
        EXPECT_FALSE(window().isVisible()) << "the launcher made way for the panel";
        // The dialog may be deleted when it closes. The QPointer then turns null, which the wait
        // below accepts as closed, where the raw pointer would dangle.
        const QPointer<QFileDialog> watched(panel);
        auto *fileName = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(fileName);

        if (row.key == Qt::Key_Return) {
            // Whatever the panel filled in is replaced by the path typed.
            fileName->selectAll();
            type(panel->windowHandle(), row.path);
            settle();
            EXPECT_EQ(fileName->text(), row.path);
        }
        QTest::keyClick(panel->windowHandle(), row.key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull() || !watched->isVisible(); }, kDeadlineMs));
        // In the Escape rows this describes an unchanged state and can hold at once, so it is
        // tested only after the panel has gone.
        EXPECT_TRUE(QTest::qWaitFor(row.holds, kDeadlineMs));
        settle();
        EXPECT_EQ(window().isVisible(), row.launcherShownAfterwards);
        EXPECT_EQ(terminations, 0);
        EXPECT_TRUE(searchUntouched());
    }
}

TEST_F(PanelKeys, ArrowsInAnOpenFolderSelectItsMembersTileAndNoTileBehindIt)
{
    // The concrete type is kept next to the fixture's pointer so that the recorded paths can be
    // read at the end.
    const auto opened = std::make_shared<RecordingWorkspace>();
    workspace = opened;
    start();
    model().setOpenFolderID(kFolderID);
    settle();
    finishAnimations();
    auto *panel = qobject_cast<FolderPanel *>(layerContent(LauncherLayer::OpenFolder));
    ASSERT_TRUE(panel && panel->isVisible());
    // The tile behind the dim at the launcher's visible index 1 (App 12), which a selection
    // read as one of the launcher's own would mark.
    AppTile *behind = nullptr;
    for (AppTile *tile : window().findChildren<AppTile *>()) {
        // App 12 is not a folder member, so its id identifies the tile in the launcher's grid.
        if (!panel->isAncestorOf(tile) && tile->fields().item.id == appID(12))
            behind = tile;
    }
    ASSERT_TRUE(behind);
    // Without an unmarked tile to begin with, the later checks for 0 would prove nothing.
    ASSERT_EQ(plateAlpha(*behind), 0);

    // The steps build on one another. Down adds six (0 to 6) and Up takes six away, so the last
    // step goes from 9 back to 3 and returns to the first page.
    const struct
    {
        Qt::Key key;
        int selected; // the member selected afterwards
    } steps[] = {
        {Qt::Key_Right, 0}, // the first press selects the first member
        {Qt::Key_Right, 1},
        {Qt::Key_Left, 0},
        {Qt::Key_Down, 6}, // a row of the launcher's grid (six columns) further
        {Qt::Key_Right, 7},
        {Qt::Key_Right, 8},
        {Qt::Key_Right, 9}, // the tenth member: the first tile of the folder's second page
        {Qt::Key_Up, 3},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.selected);
        QTest::keyClick(windowHandle(), step.key);
        settle();
        ASSERT_EQ(model().selectedIndex(), step.selected);
        const QList<AppTile *> selected = selectedTiles(window());
        // The count covers the whole window, so a second plate in the grid behind would fail here.
        ASSERT_EQ(selected.size(), 1);
        AppTile *tile = selected.constFirst();
        EXPECT_TRUE(panel->isAncestorOf(tile)) << "the selection is drawn inside the folder";
        EXPECT_EQ(tile->fields().item.id, appID(step.selected));
        auto *page = qobject_cast<FolderGridContent *>(tile->parentWidget());
        ASSERT_TRUE(page);
        // A folder page holds nine tiles: member 8 gives page 0 and member 9 gives page 1.
        EXPECT_EQ(page->fields().pageIndex, step.selected / 9);
        EXPECT_GT(plateAlpha(*tile), 20) << "the member's tile draws its plate";
        EXPECT_EQ(plateAlpha(*behind), 0) << "nothing behind the dim is marked";
    }

    // Return opens the member the folder shows selected.
    QTest::keyClick(windowHandle(), Qt::Key_Return);
    settle();
    // Index 3 read against the launcher's own items would be App 14, so App 03 shows that Return
    // used the folder's selection. Comparing the whole list also shows that the arrows opened
    // nothing.
    EXPECT_EQ(opened->opened, QStringList {appID(3)});
}

} // namespace
