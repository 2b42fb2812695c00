/*
 * Calls the drop delegates directly with made-up data and positions, then checks the order,
 * folders and saves in the model. A drop takes one of two paths: while the model has a running
 * drag, its own drag state decides and the data may be null; otherwise the dropped text has to
 * name a suitable item. Merge highlights are armed by delayed calls, which the fixture holds back
 * until runDelayed(), so tests can act before or after the delay without waiting.
 */
#include "TileTestSupport.h"
#include "pages/DropDelegates.h"

#include <QMimeData>

#include <functional>
#include <memory>

namespace {

using fixtures::appID;
using fixtures::appItem;
using fixtures::folderItem;
using fixtures::names;

// The caller owns the data. Where it is passed as a temporary, it lives only to the end of that
// statement, so a delegate mustn't keep the pointer.
std::unique_ptr<QMimeData> textDrop(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// A page of Mail, Maps, Notes and a folder "Tools" (Clock, Chess), in manual order, whose
// delayed merge highlights run when the test says so.
class DropDelegatesTest : public tiletest::TileFixture
{
protected:
    DropDelegatesTest()
    {
        model->setRecords(fixtures::catalogue({"Mail", "Maps", "Notes", "Clock", "Chess"}));
        model->setItems({appItem("Mail"), appItem("Maps"), appItem("Notes"),
            folderItem(QStringLiteral("TOOLS"), QStringLiteral("Tools"), {"Clock", "Chess"})});
        holdsDelayedCalls = true;
        // Filling the model above may already have counted as saves, so the tests start from zero.
        saves = 0;
    }

    void runDelayed()
    {
        // The list is emptied before the calls run, so a call that schedules another can't disturb
        // the loop; the new one waits for the next runDelayed().
        const auto calls = std::exchange(delayedCalls, {});
        for (const auto &call : calls)
            call();
    }
};

TEST(DroppedItemTest, TextIsTrimmedAndBounded)
{
    EXPECT_EQ(DroppedItem::text(textDrop(QStringLiteral("  /Applications/Mail.app\n")).get()),
        QStringLiteral("/Applications/Mail.app"));
    EXPECT_FALSE(DroppedItem::text(textDrop(QStringLiteral(" \n\t ")).get()));
    // The limit itself is still accepted, as the next line shows; one character more is refused.
    EXPECT_FALSE(DroppedItem::text(textDrop(QString(DroppedItem::kMaxLength + 1, u'a')).get()));
    EXPECT_TRUE(DroppedItem::text(textDrop(QString(DroppedItem::kMaxLength, u'a')).get()));
    EXPECT_FALSE(DroppedItem::text(std::make_unique<QMimeData>().get()));
    EXPECT_FALSE(DroppedItem::text(nullptr));
}

TEST(DroppedItemTest, CopyCountsAsMoveAndNothingElse)
{
    // A move is preferred when both are offered, and a copy is taken only when there is no move.
    EXPECT_EQ(DroppedItem::proposedAction(Qt::CopyAction | Qt::LinkAction), Qt::CopyAction);
    EXPECT_EQ(DroppedItem::proposedAction(Qt::MoveAction | Qt::CopyAction), Qt::MoveAction);
    EXPECT_EQ(DroppedItem::proposedAction(Qt::LinkAction), Qt::IgnoreAction);
}

TEST_F(DropDelegatesTest, TileRefusesDropsOutsideManualOrder)
{
    ItemDropDelegate tile(*model, appID("Maps"), 140);
    const auto data = textDrop(appID("Mail"));
    EXPECT_TRUE(tile.validateDrop(data.get()));
    model->setQuery(QStringLiteral(" "));
    EXPECT_FALSE(tile.validateDrop(data.get())) << "a search of spaces counts";
    // The search is cleared first, so that the next refusal can come only from the sort mode.
    model->setQuery(QString());
    model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
    EXPECT_FALSE(tile.validateDrop(data.get()));
    EXPECT_FALSE(tile.validateDrop(std::make_unique<QMimeData>().get()));
}

TEST_F(DropDelegatesTest, ForeignTextIsDroppedOnlyWhenItNamesATopLevelItem)
{
    ItemDropDelegate tile(*model, appID("Maps"), 140);
    // The closing x keeps trimming from cutting the spaces off. The text begins with a real ID but
    // stays over the limit.
    const QString overlong = appID("Mail") + QString(DroppedItem::kMaxLength, u' ') + QStringLiteral("x");
    const struct
    {
        const char *name;
        QString text;
    } ignored[] = {
        {"unknown id", QStringLiteral("/Applications/Unknown.app")},
        {"overlong text", overlong},
        {"only white space", QStringLiteral("   ")},
        {"a folder's member is not a top-level item", appID("Clock")},
        {"part of an id", QStringLiteral("/Applications/Mail")},
    };
    const QList<LayoutItem> before = model->items();
    for (const auto &row : ignored) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(tile.performDrop(textDrop(row.text).get(), 10));
        EXPECT_EQ(model->items(), before);
        EXPECT_EQ(saves, 0);
    }

    // Mail dropped at Maps's right edge (and beyond it) goes after Maps.
    EXPECT_TRUE(
        tile.performDrop(textDrop(QStringLiteral("\n") + appID("Mail") + QStringLiteral("  ")).get(), 500));
    // Mail leaves index 0, so Maps moves up to 0 and Mail lands behind it at 1.
    EXPECT_EQ(names(model->items()), (QStringList {"Maps", "Mail", "Notes", "TOOLS"}));
    EXPECT_EQ(saves, 1);
    // Left of the left edge counts as 0: before the target.
    ItemDropDelegate notes(*model, appID("Notes"), 140);
    // Maps is now at 0 and Notes at 2. Before Notes means index 1 once Maps is taken out, which
    // puts Mail first again.
    EXPECT_TRUE(notes.performDrop(textDrop(appID("Maps")).get(), -30));
    EXPECT_EQ(names(model->items()), (QStringList {"Mail", "Maps", "Notes", "TOOLS"}));
}

TEST_F(DropDelegatesTest, DuringADragTheDropMergesIntoTheArmedTargetOrReorders)
{
    model->beginDragging(appID("Mail"));
    ItemDropDelegate maps(*model, appID("Maps"), 140);
    maps.dropEntered(70); // the middle of Maps arms a merge after its delay
    runDelayed();
    ASSERT_EQ(model->dragMergeTarget(), appID("Maps"));
    // Released over the dragged tile itself: still the armed merge.
    ItemDropDelegate mail(*model, appID("Mail"), 140);
    // No data is needed here, because the model knows what is being dragged and which target is
    // armed.
    EXPECT_TRUE(mail.performDrop(nullptr, 70));
    EXPECT_FALSE(model->draggingID());
    ASSERT_EQ(model->items().size(), 3);
    EXPECT_TRUE(model->items()[0].isFolder());
    // The target comes first in the new folder and the dragged item after it; the two tiles became
    // one, so four items are now three.
    EXPECT_EQ(model->items()[0].apps, (QStringList {appID("Maps"), appID("Mail")}));
    EXPECT_GE(saves, 1);
}

TEST_F(DropDelegatesTest, DropOnAnotherTileReordersEvenInItsMiddle)
{
    model->beginDragging(appID("Mail"));
    ItemDropDelegate maps(*model, appID("Maps"), 140);
    maps.dropEntered(70);
    runDelayed();
    // Maps is still armed when the drop lands on Notes, and the armed merge mustn't win there.
    ItemDropDelegate notes(*model, appID("Notes"), 140);
    EXPECT_TRUE(notes.performDrop(nullptr, 70));
    EXPECT_FALSE(model->draggingID());
    // Mail ends up behind Notes, so 70, exactly half of the width of 140, counts as the right
    // half.
    EXPECT_EQ(names(model->items()), (QStringList {"Maps", "Notes", "Mail", "TOOLS"}));
}

TEST_F(DropDelegatesTest, LeavingATileCancelsOnlyItsOwnPendingMerge)
{
    model->beginDragging(appID("Mail"));
    ItemDropDelegate maps(*model, appID("Maps"), 140);
    ItemDropDelegate notes(*model, appID("Notes"), 140);
    maps.dropEntered(70);
    notes.dropExited();
    runDelayed();
    EXPECT_EQ(model->dragMergeTarget(), appID("Maps")) << "another tile's exit keeps it";
    // Ends the first drag without committing it, so the second starts with no armed target.
    model->finishDragging(false);

    model->beginDragging(appID("Mail"));
    maps.dropEntered(70);
    // The exit comes before the delay has run out, so the call that runDelayed() makes next must
    // arm nothing.
    maps.dropExited();
    runDelayed();
    EXPECT_FALSE(model->dragMergeTarget());
}

TEST_F(DropDelegatesTest, PageBackgroundCommitsARunningDragOnly)
{
    PageBackgroundDropDelegate page(*model);
    EXPECT_FALSE(page.validateDrop());
    EXPECT_FALSE(page.performDrop());
    EXPECT_EQ(saves, 0);

    model->beginDragging(appID("Mail"));
    ItemDropDelegate notes(*model, appID("Notes"), 140);
    notes.dropEntered(130); // right part of Notes: Mail moves behind it
    EXPECT_TRUE(page.validateDrop());
    // The background takes no position: it commits the place that entering Notes worked out, with
    // a single save for the whole drag.
    EXPECT_TRUE(page.performDrop());
    EXPECT_FALSE(model->draggingID());
    EXPECT_EQ(names(model->items()), (QStringList {"Maps", "Notes", "Mail", "TOOLS"}));
    EXPECT_EQ(saves, 1);
}

TEST_F(DropDelegatesTest, OutsideAFolderOnlyItsMembersLeaveIt)
{
    FolderOutsideDropDelegate outside(*model, QStringLiteral("TOOLS"));
    // Validation lets through text that names nothing; whether it names a member is decided only
    // in performDrop().
    EXPECT_TRUE(outside.validateDrop(textDrop(QStringLiteral("anything")).get()));
    const QList<LayoutItem> before = model->items();
    // A top-level item, an unknown ID, a member's ID made too long, and the folder's own ID: none
    // of these is a member that could leave.
    for (const QString &text : QStringList {appID("Mail"), QStringLiteral("/Applications/Unknown.app"),
             appID("Clock") + QString(DroppedItem::kMaxLength, u'x'), QStringLiteral("TOOLS")}) {
        // One of the texts is longer than the length limit, so the trace shows only its start.
        SCOPED_TRACE(text.left(60).toStdString());
        EXPECT_FALSE(outside.performDrop(textDrop(text).get()));
        EXPECT_EQ(model->items(), before);
        EXPECT_EQ(saves, 0);
    }
    EXPECT_TRUE(outside.performDrop(textDrop(QStringLiteral(" ") + appID("Clock")).get()));
    // The folder kept one member and was dissolved; Clock follows it.
    EXPECT_EQ(names(model->items()), (QStringList {"Mail", "Maps", "Notes", "Chess", "Clock"}));
    EXPECT_GE(saves, 1);
}

} // namespace
