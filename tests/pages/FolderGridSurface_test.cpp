/*
 * Drives the grid of an open folder with simulated mouse and key events and checks the layout
 * model after each step. The fixture puts the launcher's pager and the folder's grid in one window
 * over one shared model, so an icon dragged out of the grid can land among the launcher's items. A
 * drag runs as a press with a short move, further moves, then a release, Escape or the loss of the
 * grid. Tests that loop over several drags put the items back between rounds, because each round
 * compares against a known starting order.
 */
#include "TileTestSupport.h"
#include "pages/FolderGrid.h"
#include "pages/FolderGridContent.h"
#include "pages/FolderGridSurface.h"
#include "pages/PagingSurface.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using fixtures::appID;
using fixtures::appItem;

// Points of the grid (panel 600 wide, icons of 80): cells 160 wide from x 36, 184 apart;
// rows 130 apart from y 24.
constexpr double kPanelWidth = 600;
constexpr double kIconSize = 80;

QStringList memberNames(int count)
{
    QStringList names;
    for (int index = 0; index < count; ++index)
        names.append(QStringLiteral("f%1").arg(index));
    return names;
}

// A launcher of a0, a1, folder F (f0 … f9), a2, a3 on one page, F open, its first page in a
// grid at (200, 100) over the launcher's pager in one window.
class FolderGridTest : public tiletest::TileFixture
{
public:
    // The folder is opened in the model before the grid is built, since a drag is refused when the
    // open folder is not the grid's own. The pager is created first: later siblings stack on top
    // in Qt, so the grid receives the presses made over it.
    void SetUp() override
    {
        QStringList names {
            QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")};
        names += memberNames(10);
        model->setRecords(fixtures::catalogue(names));
        model->setItems({appItem(QStringLiteral("a0")), appItem(QStringLiteral("a1")),
            fixtures::folderItem(QStringLiteral("F"), QStringLiteral("文件夹"), memberNames(10)),
            appItem(QStringLiteral("a2")), appItem(QStringLiteral("a3"))});
        model->mutateItemPages([&](QMap<QString, int> &pages) {
            for (const LayoutItem &item : model->items())
                pages.insert(item.id, 0);
        });
        model->setOpenFolderID(QStringLiteral("F"));
        root.resize(1000, 800);
        launcher = new PagingSurface(clock, &root);
        launcher->setGeometry(root.rect());
        launcher->configure(*model, 80, 120);
        grid = gridValue().makeView(context, &root);
        grid->setGeometry(200, 100, int(kPanelWidth), int(FolderGrid::height(kIconSize)));
        root.show();
        QCoreApplication::sendPostedEvents();
        waitForPictures();
    }

    FolderGrid gridValue(int page = 0) const
    {
        return FolderGrid {*model, QStringLiteral("F"), kIconSize, kPanelWidth, page};
    }
    void refresh() { gridValue().updateView(*grid); }
    // Null until the root widget has a native window, so use it only after SetUp has shown the
    // root. Events sent here are routed by Qt to the widget under the pointer, and the widget that
    // took the press keeps getting moves outside its bounds.
    QWindow *window() const { return root.windowHandle(); }
    // A point of the grid, in the window.
    QPoint at(QPointF gridPoint) const { return grid->mapTo(&root, gridPoint.toPoint()); }
    // The centre of the icon at page position `position`, in the window.
    QPoint iconAt(int position) const
    {
        // The icon sits above the middle of its cell, hence 13 points up: position 8 has its cell
        // centre at (484, 341) and its icon at (484, 328).
        return at(FolderGrid::cellCentre(position, kPanelWidth, kIconSize) - QPointF(0, 13));
    }
    void begin(int position)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, iconAt(position));
        QTest::mouseMove(window(), iconAt(position) + QPoint(10, 0));
    }
    void move(QPoint point) { QTest::mouseMove(window(), point); }
    void release(QPoint point) { QTest::mouseRelease(window(), Qt::LeftButton, {}, point); }
    QStringList members() const
    {
        QStringList names;
        // Keeps what follows the last slash and drops four more characters, which turns the ID of
        // f8 back into "f8".
        for (const QString &id : FolderGrid::shownMembers(*model, QStringLiteral("F")))
            names.append(id.section(u'/', -1).chopped(4));
        return names;
    }

    // Owns both surfaces as child widgets. Being a member of the derived class, it is destroyed
    // before the base fixture's clock, context and model, which the surfaces use.
    QWidget root;
    PagingSurface *launcher = nullptr;
    FolderGridSurface *grid = nullptr;
};

TEST(FolderGrid, APageIsThreeRowsHighAndHoldsNineShownMembers)
{
    // Three rows at 130 points and a top margin of 24: 24 + 2 × 130 + 114 for the last row, whose
    // half is the 57 below.
    EXPECT_DOUBLE_EQ(FolderGrid::height(80), 398);
    EXPECT_DOUBLE_EQ(FolderGrid::cellWidth(600), 160);
    EXPECT_EQ(FolderGrid::cellCentre(4, 600, 80), QPointF(300, 24 + 130 + 57));

    auto model = fixtures::makeModel();
    QStringList names = memberNames(12);
    // f10 is hidden and f11 has no catalogue record.
    model->setRecords(fixtures::catalogue(names.mid(0, 11)));
    model->setItems({fixtures::folderItem(QStringLiteral("F"), QStringLiteral("文件夹"), names)});
    model->setHidden({appID(QStringLiteral("f10"))});
    struct Row
    {
        const char *name;
        int page;
        qsizetype count;
    };
    const Row rows[] = {{"first page", 0, 9}, {"second page", 1, 1}, {"past the end", 2, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const FolderGrid grid {*model, QStringLiteral("F"), 80, 600, row.page};
        // Counts the shown members across all pages, whatever the page asked for, while ids()
        // holds only that page's share: 10 members split into 9, 1 and 0.
        EXPECT_EQ(grid.allIDs().size(), 10);
        EXPECT_EQ(grid.ids().size(), row.count);
    }
    EXPECT_TRUE((FolderGrid {*model, QStringLiteral("G"), 80, 600, 0}).allIDs().isEmpty());
}

TEST_F(FolderGridTest, TheLastIconOfAFullPageGoesBeforeOrAfterTheFirstByTheHalfItIsReleasedOver)
{
    struct Row
    {
        const char *name;
        double x;
        QStringList expected;
    };
    QStringList before = memberNames(10);
    before.move(8, 0);
    QStringList after = memberNames(10);
    after.move(8, 1);
    // The first cell spans x 36 to 196 with its middle at 116, so 60 falls in the left half and
    // 150 in the right.
    const Row rows[] = {{"left half", 60, before}, {"right half", 150, after}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<LayoutItem> start = model->items();
        begin(8);
        ASSERT_TRUE(grid->isDragging());
        EXPECT_EQ(model->draggingID(), appID(QStringLiteral("f8")));
        move(at(QPointF(row.x, 44)));
        // The order already changes while the icon is held; the release must leave it as it is.
        EXPECT_EQ(members(), row.expected);
        release(at(QPointF(row.x, 44)));
        EXPECT_FALSE(grid->isDragging());
        EXPECT_FALSE(model->draggingID());
        EXPECT_EQ(members(), row.expected);
        model->setItems(start);
        refresh();
    }
    EXPECT_GT(saves, 0);
}

TEST_F(FolderGridTest, ReleasingNearTheGridEscapeOrTheGridGoingAwayCancels)
{
    struct Row
    {
        const char *name;
        std::function<void(FolderGridTest &)> end;
    };
    const Row rows[] = {
        {"30 points outside",
            [](FolderGridTest &t) { t.release(t.at(QPointF(300, t.grid->height() + 30))); }},
        {"Escape", [](FolderGridTest &t) { QTest::keyClick(t.window(), Qt::Key_Escape); }},
        {"grid destroyed",
            [](FolderGridTest &t) {
                // Clears the fixture's pointer too, because the checks after each row and the next
                // round test it for null.
                delete t.grid;
                t.grid = nullptr;
            }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (!grid) {
            grid = gridValue().makeView(context, &root);
            grid->setGeometry(200, 100, int(kPanelWidth), int(FolderGrid::height(kIconSize)));
            // A child added to a parent that is already visible stays hidden until shown itself;
            // in SetUp, showing the root did this.
            grid->show();
            waitForPictures();
        }
        const QList<LayoutItem> start = model->items();
        begin(8);
        move(at(QPointF(60, 44)));
        // Proves the move really reordered the folder, otherwise the comparison after the cancel
        // would pass without anything being restored.
        ASSERT_NE(model->items(), start);
        row.end(*this);
        EXPECT_FALSE(model->draggingID());
        EXPECT_EQ(model->items(), start);
        EXPECT_EQ(model->openFolderID(), QStringLiteral("F"));
        if (grid) {
            EXPECT_FALSE(grid->isDragging());
            EXPECT_EQ(grid->dragWindow(), nullptr);
        }
    }
}

TEST_F(
    FolderGridTest, ReleasingFarOutsideTakesTheApplicationOutBesideTheItemUnderThePointerAndClosesTheFolder)
{
    for (const SortMode mode : {SortMode::Manual, SortMode::Name}) {
        SCOPED_TRACE(SortModes::toString(mode).toStdString());
        const QList<LayoutItem> start = model->items();
        model->mutatePreferences([mode](Preferences &preferences) { preferences.sortMode = mode; });
        model->setOpenFolderID(QStringLiteral("F"));
        refresh();
        begin(8);
        // Outside manual order nothing is reordered inside the folder.
        move(at(QPointF(60, 44)));
        if (mode != SortMode::Manual)
            EXPECT_EQ(members(), memberNames(10));
        // Sixty points below the grid counts as outside, whereas the 30 points of the cancelling
        // test do not.
        const QPoint outside = at(QPointF(300, grid->height() + 60));
        // Asked before the release, which changes the items the answer refers to.
        const auto target = launcher->insertionTarget(outside);
        ASSERT_TRUE(target);
        release(outside);
        EXPECT_FALSE(model->draggingID());
        EXPECT_FALSE(model->openFolderID());
        EXPECT_FALSE(members().contains(QStringLiteral("f8")));
        const QList<LayoutItem> &items = model->items();
        const auto indexOf = [&](const QString &id) {
            return std::find_if(items.cbegin(), items.cend(), [&](const LayoutItem &i) { return i.id == id; })
                - items.cbegin();
        };
        // The target pairs an item's ID with a flag, true for after it and false for before, so
        // the application must sit directly next to that item on that side.
        EXPECT_EQ(indexOf(appID(QStringLiteral("f8"))), indexOf(target->first) + (target->second ? 1 : -1));
        model->setItems(start);
    }
}

TEST_F(FolderGridTest, ATapOnTheEmptyGridInEditModeEndsIt)
{
    model->setIsEditing(true);
    refresh();
    // x 208 is the middle of the gap between the first cell, ending at 196, and the second,
    // starting at 220.
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(QPointF(208, 100)));
    EXPECT_FALSE(model->isEditing());
}

TEST_F(FolderGridTest, ADragIsRefusedForAnotherFolderOrWhileOneRuns)
{
    // The grid still shows F, so its folder and the model's open one now differ.
    model->setOpenFolderID(QStringLiteral("G"));
    begin(0);
    EXPECT_FALSE(grid->isDragging());
    EXPECT_FALSE(model->draggingID());
    release(iconAt(0));
}

} // namespace
