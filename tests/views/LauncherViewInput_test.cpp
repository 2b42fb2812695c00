/*
 * Sends synthetic clicks, drags and keys to a shown LauncherView and checks what reaches the
 * model, the hide hook and the widgets. A test writes the model, calls settle() so that ModelSync
 * brings the widgets in line, then acts at a point of the window, where Qt's hit testing picks the
 * receiver. Without that settle() a click could still meet the layers of the state before. Model
 * values are often read straight after the click, widget state after another settle(). The last
 * tests put their own panel and pager into the view.
 */
#include "LauncherViewFixture.h"
#include "model/SortMode.h"
#include "support/Waiting.h"
#include "uninstall/RemovalReport.h"
#include "views/EditingBar.h"
#include "views/LauncherBackground.h"
#include "views/MainColumn.h"
#include "views/NativeGlassSurface.h"
#include "views/OverlayLayer.h"
#include "views/PageDotControl.h"
#include "views/SearchBar.h"
#include "views/Toast.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <functional>

namespace {

const QString kFolderID = QStringLiteral("F0LDER-ID");

// The view shown and active, with a few applications.
class LauncherViewInputTest : public LauncherViewFixture
{
protected:
    // The window must be shown before the tests click, since click() and drag() send their events
    // to view->windowHandle(), which is null until the widget has a native window.
    void SetUp() override
    {
        setApps(numbered(QStringLiteral("App"), 3));
        showActive();
        settle();
    }

    // A point of empty space: the margin above the search bar, beside it (the pager takes
    // every point of its own rows).
    static constexpr QPoint kEmptySpace {20, 20};

    // Drags from `from` by the horizontal steps, then releases at the last point.
    void drag(QPoint from, const QList<int> &steps)
    {
        QWindow *window = view->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QPoint at = from;
        for (const int step : steps) {
            // Steps are offsets from the press, not from the point before: {5, 12, 30, -4} from x
            // = 20 visits 25, 32, 50 and 16, and the release comes at 16.
            at = from + QPoint(step, 0);
            QTest::mouseMove(window, at);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }

    // Filled by the onPagingDrag hook a test installs: the horizontal translation and whether the
    // drag has ended.
    QList<std::pair<qreal, bool>> drags;
};

TEST_F(LauncherViewInputTest, ATapOnEmptySpaceClosesTheFolderEndsEditingOrHides)
{
    const struct
    {
        const char *name;
        std::optional<QString> folder; // an open id that names no folder leaves no dim over the background
        bool editing;
        bool folderAfter;
        bool editingAfter;
        // Hide requests the row's click must cause. A click hides when it finds nothing to close
        // or end, so the first two rows expect 0.
        int hides;
    } rows[] = {
        {"folder open and editing", QStringLiteral("/Applications/App0.app"), true, false, false, 0},
        {"editing only", std::nullopt, true, false, false, 0},
        {"neither", std::nullopt, false, false, false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        hides = 0;
        model->setOpenFolderID(row.folder);
        model->setIsEditing(row.editing);
        settle();
        click(kEmptySpace);
        EXPECT_EQ(model->openFolderID().has_value(), row.folderAfter);
        EXPECT_EQ(model->isEditing(), row.editingAfter);
        EXPECT_EQ(hides, row.hides);
        settle();
    }
    // Without the hook nothing happens.
    model->onHide = nullptr;
    // The count still holds 1 from the last row; the click must cope with an empty hook and leave
    // it there.
    click(kEmptySpace);
    EXPECT_EQ(hides, 1);
}

TEST_F(LauncherViewInputTest, ATapOnTheFolderDimClosesTheFolderAndEndsEditing)
{
    setApps({QStringLiteral("Notes"), QStringLiteral("Maps")});
    model->setItems({LayoutItem {kFolderID, LayoutItem::Kind::Folder, QStringLiteral("工具"),
        {appID(QStringLiteral("Notes")), appID(QStringLiteral("Maps"))}}});
    model->setIsEditing(true);
    model->setOpenFolderID(kFolderID);
    settle();
    // Makes sure the folder's layer is up; without it the click would land on the background and
    // test a different path.
    ASSERT_TRUE(view->isLayerPresent(LauncherLayer::OpenFolder));
    click(kEmptySpace);
    EXPECT_EQ(model->openFolderID(), std::nullopt);
    EXPECT_FALSE(model->isEditing());
    EXPECT_EQ(hides, 0);
}

TEST_F(LauncherViewInputTest, ASettingsDimTapClosesTheSettingsAndOtherDimsSwallowClicks)
{
    model->setShowSettings(true);
    settle();
    click(kEmptySpace);
    EXPECT_FALSE(model->showSettings());
    settle();

    // The result's dim takes the click without acting on it: the report stays, and the background
    // beneath does not see a tap, or hides would be 1.
    model->setUninstallReport(RemovalReport());
    settle();
    click(kEmptySpace);
    EXPECT_TRUE(model->uninstallReport().has_value());
    EXPECT_EQ(hides, 0);
}

TEST_F(LauncherViewInputTest, ABackgroundDragReachesThePagerFromTwelvePointsOn)
{
    model->onPagingDrag = [this](qreal translation, bool ended) { drags.append({translation, ended}); };
    drag(kEmptySpace + QPoint(0, 100), {5, 11});
    EXPECT_TRUE(drags.isEmpty());

    drag(kEmptySpace, {5, 12, 30, -4});
    // The move to 5 is dropped and 12 is the first one reported. Past the threshold, later moves
    // are passed on even when they come closer to the start, as -4 does, and the release repeats
    // the last translation with the ended flag.
    EXPECT_EQ(drags, (QList<std::pair<qreal, bool>> {{12, false}, {30, false}, {-4, false}, {-4, true}}));
    // A drag is no tap, the short one neither.
    EXPECT_EQ(hides, 0);

    // Vertical distance counts towards the threshold; the translation is horizontal.
    drags.clear();
    QWindow *window = view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, kEmptySpace);
    // The distance is about 14.3 (3 across, 14 down), past 12, though the 3 that is reported would
    // not be.
    QTest::mouseMove(window, kEmptySpace + QPoint(3, 14));
    QTest::mouseRelease(window, Qt::LeftButton, {}, kEmptySpace + QPoint(3, 14));
    EXPECT_EQ(drags, (QList<std::pair<qreal, bool>> {{3, false}, {3, true}}));

    model->onPagingDrag = nullptr;
    drag(kEmptySpace, {20, 40});
    EXPECT_EQ(hides, 0);
}

// The steps in this table stay below the 12 points where paging starts, so these presses are
// neither drags for the pager nor taps. One point is enough to spoil a tap, and {5, 0} shows that
// coming back to the start does not restore it.
TEST_F(LauncherViewInputTest, APressThatMovesBeforeItsReleaseIsNoTap)
{
    setApps({QStringLiteral("Notes"), QStringLiteral("Maps")});
    const auto folderOpen = [this] {
        model->setItems({LayoutItem {kFolderID, LayoutItem::Kind::Folder, QStringLiteral("工具"),
            {appID(QStringLiteral("Notes")), appID(QStringLiteral("Maps"))}}});
        model->setIsEditing(true);
        model->setOpenFolderID(kFolderID);
    };
    const struct
    {
        const char *name;
        std::function<void()> setUp;
        QList<int> steps; // the pointer's moves before the release; none: released in place
        bool folderAfter;
        bool editingAfter;
        int hides;
    } rows[] = {
        {"a short drag on the folder dim keeps the folder", folderOpen, {4, 11}, true, true, 0},
        {"a one-point slip on the folder dim keeps it too", folderOpen, {1}, true, true, 0},
        {"a short drag on empty space keeps edit mode", [this] { model->setIsEditing(true); }, {4, 11}, false,
            true, 0},
        {"a short drag on empty space does not hide", [] {}, {3, 6, 2}, false, false, 0},
        {"a press moved away and back is no tap either", [] {}, {5, 0}, false, false, 0},
        {"released in place, it is a tap", [this] { model->setIsEditing(true); }, {}, false, false, 0},
        {"released in place with nothing up, it hides", [] {}, {}, false, false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        hides = 0;
        model->setOpenFolderID(std::nullopt);
        model->setIsEditing(false);
        settle();
        row.setUp();
        settle();
        if (row.steps.isEmpty())
            click(kEmptySpace);
        else
            drag(kEmptySpace, row.steps);
        EXPECT_EQ(model->openFolderID().has_value(), row.folderAfter);
        EXPECT_EQ(model->isEditing(), row.editingAfter);
        EXPECT_EQ(hides, row.hides);
    }
}

TEST_F(LauncherViewInputTest, AClickOnTheToastClearsItAndAClickBesideItGoesBeneath)
{
    model->setToast(QStringLiteral("保存设置和布局失败：磁盘已满"));
    settle();
    NativeGlassSurface *capsule = view->toast()->capsule();
    const QRect frame(capsule->mapTo(view.get(), QPoint(0, 0)), capsule->size());
    // QRect::bottom() is top + height - 1, so adding 1 gives the true lower edge: 900 - 24 = 876.
    EXPECT_EQ(frame.bottom() + 1, kWindow.height() - 24);
    EXPECT_NEAR(frame.center().x(), kWindow.width() / 2, 1);

    // Ten points left of the capsule at the same height: the toast lets this through to the
    // background, which counts it as a tap and hides.
    click(QPoint(frame.left() - 10, frame.center().y()));
    EXPECT_EQ(model->toast(), QStringLiteral("保存设置和布局失败：磁盘已满"));
    EXPECT_EQ(hides, 1);

    click(frame.center());
    EXPECT_EQ(model->toast(), std::nullopt);
    EXPECT_EQ(hides, 1);
    settle();
    EXPECT_FALSE(view->toast()->isVisible());
}

TEST_F(LauncherViewInputTest, TheToastShowsOverEveryPanel)
{
    model->setUninstallReport(RemovalReport());
    model->setToast(QStringLiteral("x"));
    settle();
    click(centreOf(view->toast()->capsule()));
    EXPECT_EQ(model->toast(), std::nullopt);
    EXPECT_TRUE(model->uninstallReport().has_value());
}

TEST_F(LauncherViewInputTest, SearchBarButtonClearsTheTextOrOpensTheSettings)
{
    SearchBar *bar = view->searchBar();
    // One button serves two jobs: with an empty search text it opens the settings, otherwise it
    // clears the text. Name and tooltip are checked first in the settings state.
    QAbstractButton *button = bar->trailingButton();
    EXPECT_EQ(bar->size(), QSize(240, 38));
    EXPECT_EQ(button->size(), QSize(28, 28));
    EXPECT_FALSE(bar->showsClearButton());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("设置"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("设置（Ctrl+,）"));
    EXPECT_EQ(view->searchField()->placeholderText(), QStringLiteral("搜索应用"));
    EXPECT_EQ(view->searchField()->accessibleName(), QStringLiteral("搜索应用"));

    click(centreOf(button));
    EXPECT_TRUE(model->showSettings());
    model->setShowSettings(false);
    settle();

    QTest::keyClicks(view->searchField(), QStringLiteral("A"));
    settle();
    EXPECT_TRUE(bar->showsClearButton());
    EXPECT_TRUE(button->toolTip().isEmpty());
    click(centreOf(button));
    EXPECT_EQ(model->query(), QString());
    // The same click must not do both jobs, emptying the text and then opening the settings
    // because the text is now empty.
    EXPECT_FALSE(model->showSettings());
    settle();
    EXPECT_EQ(view->searchField()->text(), QString());
    EXPECT_FALSE(bar->showsClearButton());
    EXPECT_EQ(button->toolTip(), QStringLiteral("设置（Ctrl+,）"));
}

TEST_F(LauncherViewInputTest, TheEmptyFieldsPromptBeginsBesideTheCaretNotUnderIt)
{
    SearchBar *bar = view->searchBar();
    QLineEdit *field = view->searchField();
    // A focused field could draw its caret into the picture taken below and spoil the measurement
    // of those columns.
    field->clearFocus();
    ASSERT_FALSE(field->hasFocus());
    // A frameless field draws its caret 2 points into its text area, where its text begins.
    const int caretLeft = field->x() + 2;
    // Last pixel column of the caret, counting its left one: with a cursor width of 1 it equals
    // caretLeft.
    const int caretRight
        = caretLeft + field->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, field) - 1;
    EXPECT_GT(bar->promptRect().left(), caretRight + 1);

    // The prompt is drawn, and nothing of it lies in the caret's columns.
    const QImage picture = bar->grab().toImage();
    // Returns the highest lightness in the columns from left to right, both included, over the
    // field's height; a single bright pixel decides.
    const auto lightest = [&](int left, int right) {
        int most = 0;
        for (int y = field->y(); y < field->y() + field->height(); ++y)
            for (int x = left; x <= right; ++x)
                most = std::max(most, picture.pixelColor(x, y).lightness());
        return most;
    };
    const int glass = lightest(field->x(), field->x());
    EXPECT_LE(lightest(caretLeft, caretRight), glass + 4);
    const QRect prompt = bar->promptRect().toRect();
    // Proves that the prompt is in the picture at all; otherwise the check on the caret's columns
    // would pass with nothing drawn.
    EXPECT_GT(lightest(prompt.left(), prompt.left() + 30), glass + 40);
}

TEST_F(LauncherViewInputTest, AClickOnTheSearchCapsuleNeverHides)
{
    const QRect bar(view->searchBar()->mapTo(view.get(), QPoint(0, 0)), view->searchBar()->size());
    click(QPoint(bar.left() + 4, bar.center().y()));
    EXPECT_EQ(hides, 0);
}

TEST_F(LauncherViewInputTest, ReturnInTheFieldActivatesTheSelection)
{
    const struct
    {
        const char *name;
        QString query;
        std::optional<int> selection;
        QString opened;
    } rows[] = {
        {"the first result of a search", QStringLiteral("App2"), std::nullopt, appID(QStringLiteral("App2"))},
        {"the selected item without a search", QString(), 1, appID(QStringLiteral("App1"))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        workspace->opened.clear();
        model->setQuery(row.query);
        model->setSelectedIndex(row.selection);
        settle();
        QTest::keyClick(view->searchField(), Qt::Key_Return);
        // The launch need not have happened when the key event returns, so the test waits for it
        // before comparing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace->opened.isEmpty(); }, TestWait::kDeadlineMs));
        EXPECT_EQ(workspace->opened, QStringList {row.opened});
    }
}

TEST_F(LauncherViewInputTest, EditingBarOffersItsButtonsAndLetsOtherClicksThrough)
{
    model->setIsEditing(true);
    settle();
    EditingBar *bar = view->editingBar();
    QAbstractButton *organize = bar->organizePagesButton();
    QAbstractButton *done = bar->doneButton();
    EXPECT_EQ(organize->text(), QStringLiteral("整理页面"));
    EXPECT_EQ(done->text(), QStringLiteral("完成"));
    EXPECT_TRUE(organize->isVisible());
    // Lined up with the search bar, 40 points from the window's edges.
    EXPECT_EQ(organize->geometry().topLeft(), QPoint(40, 39));
    EXPECT_EQ(done->geometry().right() + 1, kWindow.width() - 40);
    EXPECT_EQ(done->geometry().top(), 39);
    EXPECT_GE(done->width(), 56);
    // Between the buttons, clicks reach what lies beneath.
    const QPoint between(kWindow.width() / 2 - 300, done->geometry().center().y());
    // childAt() reports the widget at x = 720 - 300 = 420; neither the bar itself nor one of its
    // children may turn up there, or the bar would block the click.
    EXPECT_FALSE(bar->isAncestorOf(view->childAt(between)) || view->childAt(between) == bar);

    // A drag makes "整理页面" inert; "完成" still ends edit mode.
    model->setDraggingID(appID(QStringLiteral("App0")));
    settle();
    EXPECT_FALSE(organize->isEnabled());
    click(centreOf(organize));
    EXPECT_FALSE(model->showPageOverview());
    model->setDraggingID(std::nullopt);
    settle();

    click(centreOf(organize));
    EXPECT_TRUE(model->showPageOverview());
    settle();
    // Edit mode is still on; the overview alone removes the bar, so it is closed again before the
    // buttons are tested further.
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::EditingBar));
    model->closePageOverview();
    settle();

    // With a search text pages cannot be managed: only "完成", at the right edge.
    model->setQuery(QStringLiteral("App"));
    settle();
    EXPECT_FALSE(organize->isVisible());
    EXPECT_EQ(done->geometry().right() + 1, kWindow.width() - 40);
    click(centreOf(done));
    EXPECT_FALSE(model->isEditing());
}

TEST_F(LauncherViewInputTest, EditingBarLinesUpWithTheSearchBarInALowWindow)
{
    view->resize(1000, 600);
    model->setIsEditing(true);
    settle();
    // The top moves from 39 in the 900-point window to 30 in this one of 600, and the button and
    // the search bar must move together.
    EXPECT_EQ(view->editingBar()->doneButton()->y(), 30);
    EXPECT_EQ(view->searchBar()->y(), 30);
}

TEST_F(LauncherViewInputTest, BackgroundMenuOffersItsFiveEntries)
{
    // The menu is built without being opened, so its entries can be triggered directly by
    // position; the indexes used below depend on the order checked here.
    QMenu *menu = LauncherBackground::makeContextMenu(*model, view.get());
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles,
        (QStringList {QStringLiteral("整理应用"), QStringLiteral("设置…"), QStringLiteral("排序"),
            QStringLiteral("刷新应用"), QStringLiteral("退出Tilvane")}));
    QMenu *sorting = menu->actions().at(2)->menu();
    ASSERT_NE(sorting, nullptr);
    QStringList sorts;
    for (QAction *action : sorting->actions())
        sorts.append(action->text());
    EXPECT_EQ(sorts,
        (QStringList {QStringLiteral("手动排序"), QStringLiteral("按名称"), QStringLiteral("按安装时间")}));
    for (QAction *action : menu->actions()) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isCheckable());
    }

    model->setSelectedIndex(1);
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(model->isEditing());
    EXPECT_EQ(model->selectedIndex(), std::nullopt);
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(model->showSettings());
    sorting->actions().at(1)->trigger();
    EXPECT_EQ(model->preferences().sortMode, SortMode::Name);
    sorting->actions().at(2)->trigger();
    EXPECT_EQ(model->preferences().sortMode, SortMode::Added);
    delete menu;
}

TEST_F(LauncherViewInputTest, ARightClickOnEmptySpaceOpensTheMenu)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, kEmptySpace, view->mapToGlobal(kEmptySpace));
    // Sent straight to the background layer, so this covers the layer's answer to the event, not
    // Qt's hit testing.
    QCoreApplication::sendEvent(view->layer(LauncherLayer::Background), &event);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, TestWait::kDeadlineMs));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 5);
    menu->close();
}

TEST_F(LauncherViewInputTest, ClickingADotShowsItsPageAndClearsTheSelection)
{
    setApps(numbered(QStringLiteral("App"), 70));
    settle();
    PageDotControl *dots = view->pageDots();
    ASSERT_EQ(dots->count(), 3);
    // For three pages this is 54 + 4 + 8 = 66 wide.
    EXPECT_EQ(dots->size(), QSize(18 * 3 + 2 * 2 + 8, 24));
    model->setSelectedIndex(4);
    click(centreOf(dots->dot(2)));
    EXPECT_EQ(model->page(), 2);
    EXPECT_EQ(model->selectedIndex(), std::nullopt);
    settle();
    EXPECT_EQ(dots->selection(), 2);
    EXPECT_EQ(dots->dot(2)->accessibleDescription(), QStringLiteral("当前页"));
    EXPECT_EQ(dots->dot(0)->accessibleDescription(), QString());

    // The current page's dot writes the page again and still clears the selection.
    model->setSelectedIndex(3);
    click(centreOf(dots->dot(2)));
    EXPECT_EQ(model->page(), 2);
    EXPECT_EQ(model->selectedIndex(), std::nullopt);
    EXPECT_EQ(hides, 0);
}

} // namespace

namespace {

// A panel that lets every click pass, as a label or an empty area of a panel does.
class InertPanel : public QWidget
{
public:
    using QWidget::QWidget;
    // A bare QWidget has no valid size hint; this one gives the layer a panel large enough to
    // click.
    QSize sizeHint() const override { return QSize(400, 300); }
};

TEST_F(LauncherViewInputTest, AClickThePanelLetsPassIsNoTapOnItsDim)
{
    view->setLayerContent(LauncherLayer::Settings, [](QWidget *parent) { return new InertPanel(parent); });
    model->setShowSettings(true);
    settle();
    QWidget *panel = qobject_cast<OverlayLayer *>(view->layer(LauncherLayer::Settings))->content();
    ASSERT_NE(panel, nullptr);
    // QWidget ignores mouse presses by default, so the event goes on to the parent layer. The
    // layer must notice that the point lies over its panel and not treat it as a tap on the dim.
    click(centreOf(panel));
    EXPECT_TRUE(model->showSettings());
    EXPECT_EQ(hides, 0);
    click(kEmptySpace);
    EXPECT_FALSE(model->showSettings());
}

TEST_F(LauncherViewInputTest, AnInstalledPagerTakesTheStandInsPlace)
{
    QPointer<QWidget> standIn = view->pager();
    ASSERT_TRUE(standIn);
    LauncherMetrics::GridMetrics seen;
    auto *pager = new QWidget;
    // The factory must have run by the time setPagerFactory() returns, since the checks below
    // follow without settle(). Setting the parent hands the pager to the widget tree, which
    // deletes it with the parent.
    view->setPagerFactory([&](QWidget *parent) {
        pager->setParent(parent);
        QObject::connect(view.get(), &LauncherView::gridMetricsChanged, pager,
            [&](const LauncherMetrics::GridMetrics &metrics) { seen = metrics; });
        return pager;
    });
    EXPECT_TRUE(standIn.isNull());
    EXPECT_EQ(view->pager(), pager);
    EXPECT_TRUE(pager->isVisible());
    const LauncherMetrics::MainColumnLayout layout
        = LauncherMetrics::mainColumn(QSizeF(kWindow), QMarginsF(), false, view->pageDots()->width());
    EXPECT_EQ(pager->geometry(), layout.pager.toRect());

    model->mutatePreferences([](Preferences &preferences) { preferences.columns = 8; });
    settle();
    // The value arrives through the signal connected in the factory, so an installed pager learns
    // of a new column count without being created again.
    EXPECT_EQ(seen, LauncherMetrics::grid(QSizeF(kWindow), QMarginsF(), 8, 5));
}

} // namespace
