/*
 * Drives a launcher view through its model and checks what the view then shows, where it lies and
 * what it paints. Tests typically set model state, call the fixture's settle() so that the view
 * catches up, and then compare layers, geometry, texts or grabbed pixels with the expected ones.
 * View, model, clock and frame clock come from the fixture, and model changes build up within a
 * test, so the order of steps matters. Small helper widgets stand in as panel content, and two
 * application-wide event filters record shown windows and painted regions for as long as they
 * live.
 */
#include "LauncherViewFixture.h"
#include "pages/IconSurface.h"
#include "pages/PagingSurface.h"
#include "support/SchemeTesting.h"
#include "support/Waiting.h"
#include "uninstall/RemovalReport.h"
#include "views/EmptyState.h"
#include "views/LauncherDim.h"
#include "views/MainColumn.h"
#include "views/OverlayLayer.h"
#include "views/PageDotControl.h"
#include "views/PanelLayers.h"
#include "views/SearchBar.h"
#include "views/Toast.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDropEvent>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>

#include <functional>

namespace {

// The id under which the folder is put into the layout. Tests open and rename the folder by this
// same value, so it must differ from the ids of the applications.
const QString kFolderID = QStringLiteral("F0LDER-ID");

// Adds to the shared fixture a layout with a folder and a visibility check that works without a
// window on the display.
class LauncherViewTest : public LauncherViewFixture
{
protected:
    // Three applications, the last two in a folder "工具".
    void setAppsWithFolder()
    {
        setApps({QStringLiteral("Mail"), QStringLiteral("Notes"), QStringLiteral("Maps")});
        // The folder is the second top-level item, so its title is read at items().at(1). Notes
        // and Maps live inside it and are not top-level items.
        model->setItems({LayoutItem::app(appID(QStringLiteral("Mail"))),
            LayoutItem {kFolderID, LayoutItem::Kind::Folder, QStringLiteral("工具"),
                {appID(QStringLiteral("Notes")), appID(QStringLiteral("Maps"))}}});
    }

    // isVisibleTo() asks whether the layer would be visible if the view were. Many tests never
    // show the view, and isVisible() would be false for each layer there.
    bool shown(LauncherLayer layer) const { return view->layer(layer)->isVisibleTo(view.get()); }
};

// A widget that counts how often it was made and says where it wants to be.
class PanelContent : public QWidget
{
public:
    // The hint is what a layer reads when it places content that does not expand, so each test
    // picks the size of its panel here.
    PanelContent(QWidget *parent, QSize hint)
        : QWidget(parent)
        , m_hint(hint)
    { }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

TEST_F(LauncherViewTest, LayersAreMadeOnceInStackingOrderAndShownByTheModelsFlags)
{
    setAppsWithFolder();
    settle();
    QList<QWidget *> stacked;
    // For widgets, children() also gives the stacking order, lowest first, so comparing it as a
    // list checks the order as well as the members.
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            stacked.append(widget);
    }
    QList<QWidget *> expected;
    for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
        // The main column is left out because it is a child of the background layer, not of the
        // view, and so cannot be among the view's children.
        if (LauncherLayer(layer) != LauncherLayer::MainColumn)
            expected.append(view->layer(LauncherLayer(layer)));
    }
    EXPECT_EQ(stacked, expected);
    // The column lies on the background, so that the clicks it leaves reach it.
    EXPECT_EQ(view->layer(LauncherLayer::MainColumn)->parentWidget(), view->layer(LauncherLayer::Background));

    // The pointers are kept to be compared at the end: a layer that had been replaced along the
    // way would show up as a different pointer.
    const QList<QWidget *> made = stacked;
    // The preview build is handed to the view, not to the model, so the test keeps its own flag to
    // pass to LauncherPresence.
    bool previewBuild = false;
    // The steps are cumulative: nothing is reset between them, so each one is checked on top of
    // the panels raised before it. Reordering them changes the combinations that are tested.
    const std::function<void()> steps[] = {
        [&] { model->setIsEditing(true); },
        [&] { model->setToast(QStringLiteral("x")); },
        [&] { model->setOpenFolderID(kFolderID); },
        [&] { model->setRenameTarget(appID(QStringLiteral("Mail"))); },
        [&] { model->setShowSettings(true); },
        [&] { model->setShowPermissionCenter(true); },
        [&] { model->setIconCropRequest(IconCropRequest()); },
        [&] { model->setPendingUninstallID(appID(QStringLiteral("Mail"))); },
        [&] { model->setUninstallReport(RemovalReport()); },
        [&] {
            view->setPreviewBuild(PreviewBuild {});
            previewBuild = true;
        },
        [&] {
            // Takes away the folder, edit mode and the rename while the settings, the crop request
            // and the uninstall state stay set, so layers are also checked on their way out.
            model->setOpenFolderID(std::nullopt);
            model->setIsEditing(false);
            model->setRenameTarget(std::nullopt);
        },
        [&] {
            // Edit mode was ended by the step before, so it is turned on again before the overview
            // is asked for.
            model->setIsEditing(true);
            model->setShowPageOverview(true);
        },
    };
    for (int step = 0; step < int(std::size(steps)); ++step) {
        SCOPED_TRACE(step);
        steps[step]();
        settle();
        for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
            SCOPED_TRACE(layer);
            // Three answers must agree for each layer after each step: the widget's real
            // visibility, the view's own record, and the rule computed afresh from the model.
            EXPECT_EQ(shown(LauncherLayer(layer)), view->isLayerPresent(LauncherLayer(layer)));
            EXPECT_EQ(view->isLayerPresent(LauncherLayer(layer)),
                LauncherPresence::of(*model, previewBuild).shows(LauncherLayer(layer)));
        }
    }
    // Shown and hidden, never made again.
    QList<QWidget *> after;
    for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
        if (LauncherLayer(layer) != LauncherLayer::MainColumn)
            after.append(view->layer(LauncherLayer(layer)));
    }
    EXPECT_EQ(after, made);
}

// Every window shown while the watcher lives, by its widget's class.
class ShownWindows : public QObject
{
public:
    // A filter on the application object sees the events of the objects in the main thread, so
    // windows are noticed without knowing beforehand which widget would make one.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isWindowType() is true for a QWindow, not for a QWidget. A widget shown as a top-level
        // one is caught through its native window, while a child shown inside its parent is not
        // recorded.
        if (event->type() == QEvent::Show && watched->isWindowType())
            names.append(watched->objectName());
        // Returning false passes the event on; the watcher only observes.
        return false;
    }
};

// A part shown before it has its place in the view would be a window of its own for a
// moment: made and mapped on the display, then taken down again.
TEST_F(LauncherViewTest, MakingTheViewShowsNoWindowOfItsParts)
{
    setAppsWithFolder();
    // Must exist before the second view is made, since only windows shown from here on are
    // recorded. The name hides the fixture's shown() within this test.
    ShownWindows shown;
    const LauncherView another(*model, sync, nullptr, &frameClock);
    EXPECT_EQ(shown.names, QStringList());
}

TEST_F(LauncherViewTest, DimsCarryTheirOpacities)
{
    // Pairs each overlay with the opacity of the black behind its content. The two zeros are
    // layers that do not darken what lies beneath.
    const struct
    {
        LauncherLayer layer;
        double dim;
    } rows[] = {
        {LauncherLayer::PageOverview, LauncherDim::pageOverview},
        {LauncherLayer::OpenFolder, LauncherDim::folder},
        {LauncherLayer::Settings, LauncherDim::settings},
        {LauncherLayer::PermissionCenter, 0},
        {LauncherLayer::IconCrop, LauncherDim::iconCrop},
        {LauncherLayer::RenameAlert, 0},
        {LauncherLayer::UninstallPanel, LauncherDim::uninstall},
        {LauncherLayer::UninstallResult, LauncherDim::uninstallResult},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.layer));
        auto *layer = qobject_cast<OverlayLayer *>(view->layer(row.layer));
        // The cast gives null when the layer is not an OverlayLayer. ASSERT ends the test there,
        // before the pointer is used on the next line.
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->dimOpacity(), row.dim);
    }

    // What the settings dim looks like over the wallpaper's gradient.
    model->setShowSettings(true);
    settle();
    const QImage withDim = view->grab().toImage();
    model->setShowSettings(false);
    settle();
    const QImage without = view->grab().toImage();
    // A point near the lower left edge of the 1440 × 900 window. No content was given to the
    // settings layer, so the two pictures can differ here by the dim alone.
    const QPoint corner(5, 890);
    // The expected colour is computed from the undimmed pixel instead of being written down, so
    // the check holds whatever the gradient is at that point. near() is used because blending
    // rounds.
    EXPECT_TRUE(viewtest::near(withDim.pixelColor(corner),
        viewtest::underBlack(without.pixelColor(corner), {LauncherDim::settings})))
        << viewtest::describe(withDim.pixelColor(corner));
}

TEST_F(LauncherViewTest, ResultCountAndEmptyStatesFollowTheSearch)
{
    const QStringList names {QStringLiteral("Apple"), QStringLiteral("Apex"), QStringLiteral("Beta")};
    // The count is empty without a query but says 0 when a query finds nothing. The two empty
    // states differ in their words: one for a search without matches, one for no applications at
    // all.
    const struct
    {
        const char *name;
        QStringList apps;
        QString query;
        QString count;
        bool empty;
        QString title;
        QString description;
    } rows[] = {
        {"no search text", names, QString(), QString(), false, {}, {}},
        {"two matches", names, QStringLiteral("Ap"), QStringLiteral("找到 2 个应用"), false, {}, {}},
        {"no match", names, QStringLiteral("zzz"), QStringLiteral("找到 0 个应用"), true,
            QStringLiteral("没有匹配的应用"), QStringLiteral("试试应用名称或拼音")},
        {"nothing installed", {}, QString(), QString(), true, QStringLiteral("没有找到应用"),
            QStringLiteral("请在设置中添加应用文件夹")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setApps(row.apps);
        // Set in each row, also when empty, because the query of the row before would otherwise
        // stay: "zzz" would still be in force when the last row expects no search.
        model->setQuery(row.query);
        settle();
        QLabel *count = view->mainColumn()->resultCount();
        EXPECT_EQ(count->text(), row.count);
        EXPECT_EQ(count->textFormat(), Qt::PlainText);
        // The height stays 34 even when the text is empty, so the grid below does not jump when a
        // search begins or ends.
        EXPECT_EQ(count->height(), 34);
        EmptyState *empty = view->mainColumn()->emptyState();
        EXPECT_EQ(empty->isVisibleTo(view.get()), row.empty);
        // The pager and the empty state take turns: exactly one of them is visible in each row.
        EXPECT_EQ(view->pager()->isVisibleTo(view.get()), !row.empty);
        if (row.empty) {
            EXPECT_EQ(empty->title(), row.title);
            EXPECT_EQ(empty->description(), row.description);
        }
    }
    // Seven matches, as the design counts them.
    setApps(numbered(QStringLiteral("Seven"), 7) + numbered(QStringLiteral("Other"), 3));
    // Ten applications are installed and seven have the word in their name, so the count must come
    // from the matches and not from the total.
    model->setQuery(QStringLiteral("Seven"));
    settle();
    EXPECT_EQ(view->mainColumn()->resultCount()->text(), QStringLiteral("找到 7 个应用"));
}

TEST_F(LauncherViewTest, TheRowsAndTheGridFollowTheWindowAndTheDock)
{
    view->show();
    // Made after show(), so a signal sent during that call is not counted.
    QSignalSpy metrics(view.get(), &LauncherView::gridMetricsChanged);
    model->setDockInsets(QMarginsF(0, 0, 0, 80));
    model->setDockReserved(true);
    // The insets and the reserved flag are two changes, but they are settled together and must
    // give one signal, as the count below demands.
    settle();
    EXPECT_NEAR(view->gridMetrics().iconSize, 78, 1e-9);
    EXPECT_NEAR(view->gridMetrics().tileWidth, 1227.2 / 6, 1e-9);
    ASSERT_EQ(metrics.count(), 1);
    EXPECT_EQ(metrics.last().at(0).value<LauncherMetrics::GridMetrics>(), view->gridMetrics());

    // The layout function gives the expected frames for the same window, insets and dock flag. The
    // width of the dots is an input to it, taken from the control itself.
    const LauncherMetrics::MainColumnLayout layout = LauncherMetrics::mainColumn(
        QSizeF(kWindow), QMarginsF(0, 0, 0, 80), true, view->pageDots()->width());
    EXPECT_EQ(view->mainColumn()->geometry(), layout.column.toRect());
    EXPECT_EQ(view->searchBar()->geometry(), layout.searchBar.toRect());
    // Only the position is compared, since the width was passed in above. Positions are rounded to
    // whole pixels, as widgets have no fractional geometry.
    EXPECT_EQ(view->pageDots()->geometry().topLeft(), layout.pageDots.topLeft().toPoint());
    EXPECT_EQ(view->pager()->geometry(), layout.pager.toRect());

    // No settle() follows: a resize must lay out the view and send the second signal at once. The
    // dock inset of 80 set earlier still applies.
    view->resize(1000, 700);
    EXPECT_EQ(view->gridMetrics(), LauncherMetrics::grid({1000, 700}, QMarginsF(0, 0, 0, 80), 6, 5));
    EXPECT_EQ(metrics.count(), 2);
    // The layers cover the whole window, dock area included. The main column is excluded because
    // it has the smaller frame checked above.
    for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
        if (LauncherLayer(layer) != LauncherLayer::MainColumn) {
            EXPECT_EQ(view->layer(LauncherLayer(layer))->geometry(), QRect(0, 0, 1000, 700)) << layer;
        }
    }
}

TEST_F(LauncherViewTest, TypingASearchOnTheFourthPageReturnsToTheFirst)
{
    // With 6 × 5 = 30 tiles on a page, 100 applications need four pages: three full ones and one
    // with the remaining 10. Pages count from 0, so the fourth is 3.
    setApps(numbered(QStringLiteral("App"), 100));
    model->setPage(3);
    settle();
    ASSERT_EQ(model->page(), 3);
    ASSERT_EQ(view->pageDots()->count(), 4);
    EXPECT_EQ(view->pageDots()->selection(), 3);
    QTest::keyClicks(view->searchField(), QStringLiteral("A"));
    // Checked before settle(): typing reaches the model's query directly. The page is looked at
    // after settling.
    EXPECT_EQ(model->query(), QStringLiteral("A"));
    settle();
    EXPECT_EQ(model->page(), 0);
    EXPECT_EQ(view->pageDots()->selection(), 0);
}

TEST_F(LauncherViewTest, FocusFollowsTheShellsRequestsAndIsReportedToTheModel)
{
    setApps(numbered(QStringLiteral("App"), 3));
    showActive();
    settle();
    EXPECT_FALSE(view->isSearchFocused());

    // The tokens are counters whose change is the request, so a test adds one instead of setting a
    // flag. This one asks for the focus to go into the search field.
    model->setSearchFocusRequestToken(model->searchFocusRequestToken() + 1);
    settle();
    EXPECT_TRUE(view->isSearchFocused());
    EXPECT_TRUE(model->searchInputFocused());

    // In spite of the similar name this token does the opposite: a change takes the focus out of
    // the field.
    model->setSearchFocusToken(model->searchFocusToken() + 1);
    settle();
    EXPECT_FALSE(view->isSearchFocused());
    EXPECT_FALSE(model->searchInputFocused());
    // The view keeps the focus, so the field does not take it back on activation.
    EXPECT_EQ(QApplication::focusWidget(), view.get());

    // Each row has a pair of actions, one that must drop the search focus and one that restores
    // the starting state for the next row.
    const struct
    {
        const char *name;
        std::function<void()> cover;
        std::function<void()> uncover;
    } rows[] = {
        {"a panel covers the column", [&] { model->setShowSettings(true); },
            [&] { model->setShowSettings(false); }},
        {"edit mode begins", [&] { model->setIsEditing(true); }, [&] { model->setIsEditing(false); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The focus is requested anew in each row, because the row before ended with the field
        // unfocused. The ASSERT makes sure that there is a focus to lose.
        model->setSearchFocusRequestToken(model->searchFocusRequestToken() + 1);
        settle();
        ASSERT_TRUE(view->isSearchFocused());
        row.cover();
        settle();
        EXPECT_FALSE(view->isSearchFocused());
        EXPECT_FALSE(model->searchInputFocused());
        row.uncover();
        settle();
    }
}

TEST_F(LauncherViewTest, AKeystrokeHandedToTheModelLandsInTheFieldOnce)
{
    setApps({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    showActive();
    // windowHandle() is null until the widget has a native window, so the view has to be shown
    // before its window is given to the model.
    model->setPresentationWindow(view->windowHandle());
    settle();
    model->requestSearchFocus(QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    // The key may arrive some turns of the event loop later, so the test waits for the query up to
    // a deadline instead of checking at once.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->query() == QStringLiteral("b"); }, TestWait::kDeadlineMs));
    settle();
    // An exact match: a key delivered twice would leave "bb". Only Beta contains a b, which gives
    // the count of one.
    EXPECT_EQ(view->searchField()->text(), QStringLiteral("b"));
    EXPECT_TRUE(view->isSearchFocused());
    EXPECT_EQ(view->mainColumn()->resultCount()->text(), QStringLiteral("找到 1 个应用"));
}

TEST_F(LauncherViewTest, RenamingTheOpenFolderEditsItsTitleInPlace)
{
    setAppsWithFolder();
    model->setIsEditing(true);
    model->setOpenFolderID(kFolderID);
    settle();
    // Connected after the folder has opened, so that only the signals of the rename itself are
    // counted.
    QSignalSpy edits(view.get(), &LauncherView::folderTitleEditChanged);

    model->setRenameTarget(kFolderID);
    settle();
    // The view takes the request over: it clears the rename target and starts an edit in the
    // title, with the present title as the draft. That is why no alert is present.
    EXPECT_EQ(model->renameTarget(), std::nullopt);
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::RenameAlert));
    EXPECT_EQ(view->folderTitleEdit().folderID, kFolderID);
    EXPECT_EQ(view->folderTitleEdit().draft, QStringLiteral("工具"));
    EXPECT_EQ(model->inlineRenamingFolderID(), kFolderID);
    // At least one signal is required; the exact number is left open.
    EXPECT_GE(edits.count(), 1);

    // Another item's rename shows the alert over the folder.
    model->setRenameTarget(appID(QStringLiteral("Mail")));
    settle();
    EXPECT_TRUE(view->isLayerPresent(LauncherLayer::RenameAlert));
    EXPECT_TRUE(view->isLayerPresent(LauncherLayer::OpenFolder));
    model->setRenameTarget(std::nullopt);

    // Closing the folder drops the edit without renaming and ends edit mode.
    view->setFolderNameDraft(QStringLiteral("Renamed"));
    // Sets off the discard: the draft "Renamed" has not been committed, so the folder, second in
    // the layout, must still have its old title afterwards.
    model->setOpenFolderID(std::nullopt);
    settle();
    EXPECT_EQ(view->folderTitleEdit().folderID, std::nullopt);
    EXPECT_EQ(model->inlineRenamingFolderID(), std::nullopt);
    EXPECT_FALSE(model->isEditing());
    EXPECT_EQ(model->currentFolder(), std::nullopt);
    EXPECT_EQ(model->items().at(1).title, QStringLiteral("工具"));
}

TEST_F(LauncherViewTest, ARenameOfAnOpenIdThatIsNoFolderChangesNothing)
{
    setAppsWithFolder();
    const QString mail = appID(QStringLiteral("Mail"));
    // The open id belongs to an application, so a folder is asked for that does not exist. The
    // rename of the same id then finds no title to edit in place.
    model->setOpenFolderID(mail);
    settle();
    model->setRenameTarget(mail);
    settle();
    // The request stays in the model untouched, neither turned into an inline edit nor shown as an
    // alert.
    EXPECT_EQ(model->renameTarget(), mail);
    EXPECT_EQ(view->folderTitleEdit().folderID, std::nullopt);
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::RenameAlert));
}

TEST_F(LauncherViewTest, InlineTitleEditCommitsOnceAndCancelsWithoutRenaming)
{
    setAppsWithFolder();
    model->setOpenFolderID(kFolderID);
    settle();
    // Dereferencing is valid only while the folder is open, which the lines above have arranged.
    // The item is copied and handed to the edit.
    const LayoutItem folder = *model->currentFolder();

    view->beginInlineFolderRename(folder);
    // The blanks and the line break around the name are there to be trimmed: the commit must store
    // the three characters alone.
    view->setFolderNameDraft(QStringLiteral("  新名字 \n"));
    // The commit takes effect within the call, so the title is checked without settle(). It also
    // ends the edit, which leaves both ids empty.
    view->commitInlineFolderRename(kFolderID);
    EXPECT_EQ(model->currentFolder()->title, QStringLiteral("新名字"));
    EXPECT_EQ(view->folderTitleEdit().folderID, std::nullopt);
    EXPECT_EQ(model->inlineRenamingFolderID(), std::nullopt);
    // A second commit of the same edit is a no-op.
    view->setFolderNameDraft(QStringLiteral("Again"));
    view->commitInlineFolderRename(kFolderID);
    EXPECT_EQ(model->currentFolder()->title, QStringLiteral("新名字"));

    view->beginInlineFolderRename(*model->currentFolder());
    view->setFolderNameDraft(QStringLiteral("Discarded"));
    view->cancelInlineFolderRename();
    EXPECT_EQ(model->currentFolder()->title, QStringLiteral("新名字"));
    EXPECT_EQ(model->inlineRenamingFolderID(), std::nullopt);
}

TEST_F(LauncherViewTest, PanelsBlurTheColumnAndTheSettingsShowABlurredCopyOfThePage)
{
    setApps(numbered(QStringLiteral("App"), 5));
    int grids = 0;
    // The factory counts its calls. The count must still be 1 after the settings have come and
    // gone, which shows that the grid is kept and only hidden.
    view->setSettingsBackdropGridFactory([&](QWidget *parent) {
        ++grids;
        return new QWidget(parent);
    });
    settle();
    MainColumn *column = view->mainColumn();
    QWidget *grid = column->settingsBackdropGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grids, 1);
    EXPECT_FALSE(column->isBlurred());
    EXPECT_FALSE(column->searchBarAndDotsBlurred());
    EXPECT_FALSE(grid->isVisibleTo(view.get()));

    // No folder has this id. The column blurs because an id is set, whether or not a folder
    // belongs to it.
    model->setOpenFolderID(QStringLiteral("anything"));
    settle();
    EXPECT_TRUE(column->isBlurred());
    EXPECT_FALSE(column->searchBarAndDotsBlurred());
    model->setOpenFolderID(std::nullopt);

    // A QPointer turns null when its object is deleted, so the checks below can tell a pager that
    // is hidden from one that was destroyed and made again.
    QPointer<QWidget> pager = view->pager();
    model->setShowSettings(true);
    settle();
    // The settings do not blur the column as a whole. The search bar and the dots are blurred, and
    // the pager gives way to the grid, which carries its own graphics effect.
    EXPECT_FALSE(column->isBlurred());
    EXPECT_TRUE(column->searchBarAndDotsBlurred());
    EXPECT_TRUE(pager);
    EXPECT_FALSE(pager->isVisibleTo(view.get()));
    EXPECT_TRUE(grid->isVisibleTo(view.get()));
    EXPECT_NE(grid->graphicsEffect(), nullptr);
    // The grid is a picture of the page and must let clicks through to what lies beneath it.
    EXPECT_TRUE(grid->testAttribute(Qt::WA_TransparentForMouseEvents));

    model->setShowSettings(false);
    settle();
    EXPECT_FALSE(column->isBlurred());
    EXPECT_FALSE(column->searchBarAndDotsBlurred());
    EXPECT_EQ(view->pager(), pager.data());
    EXPECT_TRUE(pager->isVisibleTo(view.get()));
    EXPECT_FALSE(grid->isVisibleTo(view.get()));
    EXPECT_EQ(grids, 1);
}

// A checkerboard that wants to be 400 × 300 points, as a panel's content.
class PatternPanel : public schemetest::TestPattern
{
public:
    using TestPattern::TestPattern;
    // The constructors are inherited, so only the size is added. It leaves the pattern wider and
    // higher than the 100 × 100 content that is later laid over it.
    QSize sizeHint() const override { return {400, 300}; }
};

// The steepest step of lightness between two neighbouring pixels of `area` of `picture`.
int steepestStep(const QImage &picture, const QRect &area)
{
    // Each pixel is compared with its left neighbour, so x starts one past the left edge and only
    // sideways steps count. Lightness values of 40, 200 and 190 in a row give 160. An area less
    // than two pixels wide gives 0. The area is read in the picture's own pixels and has to lie
    // within it.
    int steepest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left() + 1; x <= area.right(); ++x)
            steepest = std::max(steepest,
                std::abs(picture.pixelColor(x, y).lightness() - picture.pixelColor(x - 1, y).lightness()));
    return steepest;
}

// The empty state's words show beneath the settings' glass only blurred, as the page's do:
// sharp edges of the white title where nothing covers it, none while the settings are up.
TEST_F(LauncherViewTest, TheEmptyStateIsBlurredBeneathTheSettings)
{
    setApps({});
    view->show();
    // The pixels are read from here on, so the test first waits until the window is really on the
    // display.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EmptyState *empty = view->mainColumn()->emptyState();
    const struct
    {
        const char *name;
        bool settings;
        bool sharp;
    } rows[] = {{"without the settings", false, true}, {"beneath the settings", true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        model->setShowSettings(row.settings);
        settle();
        ASSERT_TRUE(empty->isVisibleTo(view.get()));
        // The empty state sits deeper in the widget tree, so its frame is mapped into the view.
        // Only that part is grabbed, and the picture's coordinates therefore start at 0.
        const QRect area(empty->mapTo(view.get(), QPoint(0, 0)), empty->size());
        const QImage picture = view->grab(area).toImage();
        // The steepest step of lightness between two neighbouring pixels.
        int steepest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 1; x < picture.width(); ++x)
                steepest = std::max(steepest,
                    std::abs(
                        picture.pixelColor(x, y).lightness() - picture.pixelColor(x - 1, y).lightness()));
        // The two limits lie well apart: text with hard edges must exceed 60 and blurred text must
        // stay below 20, so small differences in font rendering do not decide the result.
        if (row.sharp)
            EXPECT_GT(steepest, 60);
        else
            EXPECT_LT(steepest, 20);
    }
}

// A panel of glass beneath another one shows through only blurred, as the page does beneath
// any panel: the pattern of the lower panel keeps sharp steps where it is alone and loses them
// beneath the crop panel or the uninstall panel (its strip beside their small content).
TEST_F(LauncherViewTest, APanelOfGlassBlursThePanelsOfGlassBeneathIt)
{
    setAppsWithFolder();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The lower panels get the checkerboard, whose hard edges make blurring measurable. The
    // factories are set before any panel is raised, since content is made when its layer appears.
    for (const LauncherLayer lower : {LauncherLayer::OpenFolder, LauncherLayer::Settings})
        view->setLayerContent(lower, [](QWidget *parent) { return new PatternPanel(parent); });
    // Small content that paints nothing itself, so that most of the lower panel stays in view
    // beside it.
    for (const LauncherLayer upper : {LauncherLayer::IconCrop, LauncherLayer::UninstallPanel})
        view->setLayerContent(
            upper, [](QWidget *parent) { return new PanelContent(parent, QSize(100, 100)); });
    // Each row raises its two panels through separate switches, so the lower one can be measured
    // alone, covered and alone again.
    const struct
    {
        const char *name;
        LauncherLayer lower;
        std::function<void(bool)> showLower;
        std::function<void(bool)> showUpper;
    } rows[] = {
        {"the crop panel over the settings", LauncherLayer::Settings,
            [&](bool on) { model->setShowSettings(on); },
            [&](bool on) {
                // The optional is spelled out because the two branches of the conditional need a
                // common type; a bare request and nullopt have none.
                model->setIconCropRequest(
                    on ? std::optional<IconCropRequest>(IconCropRequest()) : std::nullopt);
            }},
        {"the uninstall panel over an open folder", LauncherLayer::OpenFolder,
            [&](bool on) { model->setOpenFolderID(on ? std::optional<QString>(kFolderID) : std::nullopt); },
            [&](bool on) {
                model->setPendingUninstallID(
                    on ? std::optional<QString>(appID(QStringLiteral("Mail"))) : std::nullopt);
            }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.showLower(true);
        settle();
        // Fetched only after the lower panel is up, because before that its layer has no content.
        QWidget *lower = qobject_cast<OverlayLayer *>(view->layer(row.lower))->content();
        ASSERT_NE(lower, nullptr);
        // For a panel of 400 × 300 the strip is 360 wide and 30 high, starting 20 in and 10 down.
        // With both contents centred, the small one begins 100 below the panel's top, so the strip
        // never touches it.
        const QRect strip = QRect(lower->mapTo(view.get(), QPoint(0, 0)), QSize(lower->width(), 40))
                                .adjusted(20, 10, -20, 0);
        EXPECT_GT(steepestStep(view->grab().toImage(), strip), 60) << "alone";
        row.showUpper(true);
        settle();
        EXPECT_LT(steepestStep(view->grab().toImage(), strip), 20) << "covered";
        row.showUpper(false);
        settle();
        // Measured a second time to show that the blur goes away together with the upper panel.
        EXPECT_GT(steepestStep(view->grab().toImage(), strip), 60) << "alone again";
        row.showLower(false);
        settle();
    }
}

TEST_F(LauncherViewTest, PanelContentIsMadeWhenItsLayerAppearsAndDeletedWhenItGoes)
{
    setAppsWithFolder();
    QStringList made;
    // The factory notes the rename target at the moment it is called, so the list records both how
    // often content was made and for which item.
    view->setLayerContent(LauncherLayer::RenameAlert, [&](QWidget *parent) {
        made.append(model->renameTarget().value_or(QString()));
        return new PanelContent(parent, QSize(300, 200));
    });
    auto *layer = qobject_cast<OverlayLayer *>(view->layer(LauncherLayer::RenameAlert));
    EXPECT_EQ(layer->content(), nullptr);

    model->setRenameTarget(appID(QStringLiteral("Mail")));
    settle();
    QPointer<QWidget> first = layer->content();
    ASSERT_TRUE(first);
    // Not expanding: its size hint, centred.
    EXPECT_EQ(first->geometry(), QRect(570, 350, 300, 200));
    // Without a dim the layer takes clicks only on its content.
    EXPECT_EQ(view->childAt(QPoint(10, 10)), view->mainColumn());

    // The layer stays up and only its subject changes, yet new content must be made, since the old
    // one was built for Mail.
    model->setRenameTarget(appID(QStringLiteral("Notes")));
    settle();
    EXPECT_NE(layer->content(), first.data());
    // Deletion may come later than the replacement, so the test waits for the QPointer to turn
    // null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, TestWait::kDeadlineMs));

    QPointer<QWidget> second = layer->content();
    model->setRenameTarget(std::nullopt);
    settle();
    EXPECT_EQ(layer->content(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, TestWait::kDeadlineMs));
    // Two entries: one for each item, and none for the closing.
    EXPECT_EQ(made, (QStringList {appID(QStringLiteral("Mail")), appID(QStringLiteral("Notes"))}));
}

TEST_F(LauncherViewTest, ExpandingContentFillsItsLayerWithinTheDock)
{
    // The order is left, top, right, bottom: a dock of 40 on the left and 72 at the bottom.
    model->setDockInsets(QMarginsF(40, 0, 0, 72));
    view->setLayerContent(LauncherLayer::PageOverview, [](QWidget *parent) {
        auto *content = new PanelContent(parent, QSize(10, 10));
        // The expanding policy is what makes the layer ignore the hint of 10 × 10 and stretch the
        // content.
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return content;
    });
    model->setIsEditing(true);
    model->setShowPageOverview(true);
    settle();
    auto *layer = qobject_cast<OverlayLayer *>(view->layer(LauncherLayer::PageOverview));
    ASSERT_NE(layer->content(), nullptr);
    // The insets are taken off the window: 1440 - 40 = 1400 wide and 900 - 72 = 828 high, starting
    // at x = 40.
    EXPECT_EQ(layer->content()->geometry(), QRect(40, 0, 1400, 828));
}

TEST_F(LauncherViewTest, TheFolderDimTakesDroppedTextForTheOpenFolder)
{
    setAppsWithFolder();
    QStringList drops;
    // The handler gets the dropped data, the id of the open folder and whether the drag began in
    // this program. Its result of true is what lets the drop be accepted.
    view->setFolderDimDrop([&](const QMimeData &data, const QString &folder, bool fromThisProgram) {
        EXPECT_FALSE(fromThisProgram) << "a drag made up by the test comes from no drag of this program";
        drops.append(folder + QLatin1Char(' ') + data.text());
        return true;
    });
    model->setOpenFolderID(kFolderID);
    settle();
    QWidget *dim = view->layer(LauncherLayer::OpenFolder);
    ASSERT_TRUE(dim->acceptDrops());

    // The events keep only a pointer to the data, so it has to outlive both of them.
    QMimeData data;
    data.setText(appID(QStringLiteral("Notes")));
    // Sent straight to the layer without a real drag, which is why the events have no source
    // widget. The enter event goes first, as it does in a real drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dim, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dim, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drops, QStringList {kFolderID + QLatin1Char(' ') + appID(QStringLiteral("Notes"))});
}

TEST_F(LauncherViewTest, AssistiveTechnologyFindsOnlyWhatIsUp)
{
    setAppsWithFolder();
    // Gives the layers their real panels. Without content a layer would have no accessible
    // children, and reachable() would be false for it.
    PanelLayers::install(*view, &frameClock);
    model->setIsEditing(true);
    model->setOpenFolderID(kFolderID);
    showActive();
    settle();
    // A layer counts as reachable when it has an accessible interface, is not marked invisible
    // there and has at least one child to offer. The null check has to come first.
    const auto reachable = [this](LauncherLayer layer) {
        QAccessibleInterface *layerInterface = QAccessible::queryAccessibleInterface(view->layer(layer));
        return layerInterface && !layerInterface->state().invisible && layerInterface->childCount() > 0;
    };
    // The folder covers the column; its panel and the editing bar are what a reader finds.
    EXPECT_FALSE(reachable(LauncherLayer::MainColumn));
    EXPECT_TRUE(reachable(LauncherLayer::OpenFolder));
    EXPECT_TRUE(reachable(LauncherLayer::EditingBar));

    // The uninstall question takes over: everything beneath it leaves the accessibility tree,
    // although the folder and the bar are still on the screen.
    model->setPendingUninstallID(appID(QStringLiteral("Notes")));
    settle();
    EXPECT_FALSE(reachable(LauncherLayer::MainColumn));
    EXPECT_FALSE(reachable(LauncherLayer::OpenFolder));
    EXPECT_FALSE(reachable(LauncherLayer::EditingBar));
    // Still drawn beneath the panel.
    EXPECT_TRUE(shown(LauncherLayer::OpenFolder));
    EXPECT_TRUE(shown(LauncherLayer::EditingBar));

    model->setPendingUninstallID(std::nullopt);
    settle();
    // Taking the question away must bring the folder and the bar back; closing the folder then
    // brings back the column.
    EXPECT_TRUE(reachable(LauncherLayer::OpenFolder));
    EXPECT_TRUE(reachable(LauncherLayer::EditingBar));
    model->setOpenFolderID(std::nullopt);
    settle();
    EXPECT_TRUE(reachable(LauncherLayer::MainColumn));
}

TEST_F(LauncherViewTest, EmptyDraftPageShowsTheHintUntilSomethingCoversIt)
{
    setApps(numbered(QStringLiteral("App"), 3));
    // Three applications fit on page 0, so page 1 exists only as a draft and has no tiles on it.
    model->setDraftPages({1});
    model->setPage(1);
    settle();
    QLabel *hint = view->emptyPageHint();
    EXPECT_TRUE(hint->isVisibleTo(view.get()));
    EXPECT_EQ(hint->text(), QStringLiteral("将应用拖到此页；点击完成会移除未使用的空页"));
    EXPECT_EQ(hint->textFormat(), Qt::PlainText);
    // The hint lies over the page, so it must not catch the clicks meant for what is beneath.
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A search fills the page with results, and the hint has to go even though the draft page is
    // still in the model.
    model->setQuery(QStringLiteral("App"));
    settle();
    EXPECT_FALSE(hint->isVisibleTo(view.get()));
}

TEST_F(LauncherViewTest, OutsideTextsShowAsTheyAre)
{
    // Holds both kinds of special text at once: tags that rich text would swallow and an ampersand
    // that a label could take as a mnemonic.
    const QString name = QStringLiteral("<b>x</b>&y");
    setApps({name});
    model->setToast(name);
    model->setPreviewStatus(name);
    view->setPreviewBuild(PreviewBuild {name, name});
    settle();

    QLabel *toast = view->toast()->label();
    EXPECT_EQ(toast->textFormat(), Qt::PlainText);
    EXPECT_EQ(toast->text(), name);
    EXPECT_EQ(view->previewBadge()->status(), name);
    EXPECT_EQ(view->previewBadge()->identityText(),
        QStringLiteral("实时预览 · 构建 ") + name + QStringLiteral(" · ") + name);
    PagingSurface *pager = view->pagingSurface();
    ASSERT_NE(pager, nullptr);
    IconSurface *cell = PagingSurface::iconSurface(model->items().first().id, pager);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->caption(), name);

    // Drawn as markup, the caption would be "x&y" (or "xy" with a mnemonic): the literal
    // text is far wider.
    auto inkWidth = [&] {
        // Only the children are drawn, onto a transparent picture, so a pixel with much alpha is
        // ink of a tile and not background.
        QImage page(pager->size(), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        pager->render(&page, QPoint(), QRegion(), QWidget::RenderFlags(QWidget::DrawChildren));
        // The middle of the caption line, counted from the pager's top. With an icon size of 78 it
        // would be 12 + 78 + 24.5 = 114.5, rounded to 115, and the rows from 109 to 121 would be
        // scanned.
        const int captionY = qRound(12 + view->gridMetrics().iconSize + 24.5);
        // Starts with an impossible range, so the first ink found sets both ends. Without any ink
        // the result is negative.
        int first = page.width(), last = -1;
        for (int x = 0; x < page.width(); ++x) {
            for (int y = captionY - 6; y <= captionY + 6; ++y) {
                if (qAlpha(page.pixel(x, y)) > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return last - first;
    };
    // Measured before the application is replaced, since the function always reads what the pager
    // shows at the time.
    const int literal = inkWidth();
    setApps({QStringLiteral("x&y")});
    settle();
    // The literal caption has ten characters against three in "x&y". Were the tags interpreted,
    // both captions would look alike and the widths would be about equal.
    EXPECT_GT(literal, 2 * inkWidth());
}

} // namespace

namespace {

TEST_F(LauncherViewTest, PreviewBadgeSitsClearOfTheDockAndTakesNoClicks)
{
    view->setPreviewBuild(PreviewBuild {});
    model->setPreviewStatus(QStringLiteral("保存代码后自动更新"));
    settle();
    ASSERT_TRUE(view->isLayerPresent(LauncherLayer::PreviewBadge));
    PreviewBadge *badge = view->previewBadge();
    // Both parts of the build are empty here, yet the fixed words and separators remain, which
    // leaves two blanks in a row.
    EXPECT_EQ(badge->identityText(), QStringLiteral("实时预览 · 构建  · "));
    EXPECT_EQ(badge->status(), QStringLiteral("保存代码后自动更新"));
    EXPECT_EQ(badge->rowRect().left(), 18);
    // The row's rectangle is fractional, so bottom() is its true lower edge: 8 above the bottom of
    // the window.
    EXPECT_NEAR(kWindow.height() - badge->rowRect().bottom(), 8, 1e-9);

    model->setDockInsets(QMarginsF(80, 0, 0, 72));
    settle();
    // Beside a dock of 80 the gap is 12, giving 92; the 18 used without a dock is not simply
    // added. Below, the gap of 8 is kept on top of the inset: 72 + 8 = 80.
    EXPECT_EQ(badge->rowRect().left(), 92);
    EXPECT_NEAR(kWindow.height() - badge->rowRect().bottom(), 80, 1e-9);
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(view->childAt(badge->rowRect().center().toPoint()), badge);

    view->setPreviewBuild(std::nullopt);
    // Checked without settle(): taking the build away hides the layer within the call.
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::PreviewBadge));
    EXPECT_FALSE(badge->isVisibleTo(view.get()));
}

} // namespace

// Records the regions painted in `window`'s widgets, in window coordinates.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *window)
        : m_window(window)
    {
        // Installed on the application, because the paint events go to each widget separately and
        // the view alone would not see those of its children.
        qApp->installEventFilter(this);
    }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    // Everything painted in `widget`, in window coordinates.
    QRegion paintedIn(const QWidget *widget) const { return m_painted.value(widget); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(object);
        // Widgets of other windows are skipped, so the mapping below has a common ancestor to map
        // to.
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            // Regions are added up over all paints, so a widget painted in several small pieces
            // ends with their union. They arrive in the widget's own coordinates and are moved
            // into the window's to be comparable.
            m_painted[widget] += region.translated(widget->mapTo(m_window, QPoint()));
        }
        return false;
    }

private:
    QWidget *m_window;
    // The widgets serve only as keys and are not read through, so an entry does no harm after its
    // widget is gone. A widget that was not painted gives an empty region.
    QHash<const QWidget *, QRegion> m_painted;
};

// A keystroke changes the field, the result count, the page dots and the page's tiles (which
// glide to their new places): the wallpaper and the backdrop are painted again only beneath
// those, never across the whole window.
TEST_F(LauncherViewTest, AKeystrokeRepaintsOnlyWhatItChanges)
{
    setApps(numbered(QStringLiteral("App"), 60));
    showActive();
    settle();
    // Paints what is pending and lets every motion run to its end.
    const auto paintPending = [&] {
        // Each turn delivers what is queued, flushes the update requests that cause painting, and
        // then moves the clock on before the tick, so that motions see the time pass. Several
        // turns are needed because a tick can ask for another paint.
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            clock.advance(1);
            frameClock.tick();
        }
    };
    paintPending();
    // A motion still running would add paints that have nothing to do with the keystroke.
    ASSERT_EQ(frameClock.awakeCount(), 0) << "the launcher rests before the keystroke";
    auto *column = static_cast<MainColumn *>(view->layer(LauncherLayer::MainColumn));
    const auto frameOf
        = [&](const QWidget *widget) { return QRect(widget->mapTo(view.get(), QPoint()), widget->size()); };
    // The union of the frames that may change: pager, search bar, result count and page dots, all
    // in view coordinates like the recorded regions. It is taken before the key is typed.
    const QRegion changeable = QRegion(frameOf(view->findChild<PagingSurface *>()))
        + frameOf(view->findChild<SearchBar *>()) + frameOf(column->resultCount())
        + frameOf(view->pageDots());

    // Made only once the view is at rest, so the paints of the first display are not recorded.
    PaintRecorder paints(view.get());
    QTest::keyClicks(view->searchField(), QStringLiteral("1"));
    settle();
    paintPending();
    ASSERT_EQ(model->query(), QStringLiteral("1"));
    EXPECT_EQ(frameClock.awakeCount(), 0) << "the launcher rests after the keystroke";

    int paintedCells = 0;
    for (const IconSurface *cell : view->findChildren<IconSurface *>())
        paintedCells += cell->isVisible() && !paints.paintedIn(cell).isEmpty();
    // One for App1, ten for App10 to App19 and four for App21 to App51 make 15. Each must be
    // visible and have been painted since the key.
    EXPECT_EQ(paintedCells, 15) << "App1, App10 … App19, App21, App31, App41 and App51 are drawn";
    EXPECT_FALSE(paints.paintedIn(column->resultCount()).isEmpty());

    const QRect window(QPoint(0, 0), kWindow);
    for (const LauncherLayer layer : {LauncherLayer::Wallpaper, LauncherLayer::Background}) {
        const QRegion painted = paints.paintedIn(view->layer(layer));
        // Subtracting the allowed frames leaves what was painted beside them, which must be
        // nothing. The bounding box in the message helps to find the widget at fault.
        EXPECT_TRUE((painted - changeable).isEmpty())
            << int(layer) << ": painted beside the changes, within " << painted.boundingRect().x() << ','
            << painted.boundingRect().y() << ' ' << painted.boundingRect().width() << " x "
            << painted.boundingRect().height();
        // The opposite difference: some part of the window must have stayed unpainted, which also
        // fails the test if the allowed frames themselves came to cover everything.
        EXPECT_FALSE((QRegion(window) - painted).isEmpty()) << int(layer) << ": the whole window painted";
    }
}
