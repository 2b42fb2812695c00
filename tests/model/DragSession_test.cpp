/*
 * Drives a drag session over a page layout and compares the outcome as text. A test lays out
 * pages, begins a drag, issues previews that rearrange the layout at once, and finishes with true
 * to keep the result or false to restore the start. The fixture is itself the session's host: it
 * answers which items lie on a page and queues timed calls, so a merge delay is run by hand.
 */
#include "CountingChanges.h"
#include "model/DragSession.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A drag over a small layout of applications named by single letters, every one of them
// catalogued, on pages of `capacity` cells. The host keeps delayed calls until the test
// runs them.
class DragSessionTest : public ::testing::Test, public DragSession::Host
{
protected:
    struct DelayedCall
    {
        double seconds;
        std::function<void()> call;
    };

    // Takes one string per page and uses each name as both item and record key. Records are only
    // added, so a test that lays out twice has to clear them itself. The counters are reset last
    // to leave the setup out of later counts.
    void lay(const QStringList &pages, int capacity = 2)
    {
        QList<LayoutItem> items;
        QMap<QString, int> itemPages;
        for (int page = 0; page < pages.size(); ++page) {
            for (const QString &name : pages[page].split(u' ', Qt::SkipEmptyParts)) {
                items.append(LayoutItem::app(name));
                itemPages.insert(name, page);
                records.insert(name, AppRecord(name, name, QString(), QDateTime()));
            }
        }
        layout.setCapacity(capacity);
        layout.setItems(items);
        layout.setItemPages(itemPages);
        changes = {};
    }

    // The layout as text, pages separated by " | ".
    QString text() const
    {
        // Within a page, items keep the order of the layout's list. A page without items still
        // takes its place, so empty pages at the end show as bars with nothing between them.
        QStringList pages;
        for (int page = 0; page < layout.layoutPageCount(); ++page) {
            QStringList names;
            for (const LayoutItem &item : layout.items()) {
                if (layout.pageForItem(item.id) == page)
                    names.append(item.id);
            }
            pages.append(names.join(u' '));
        }
        return pages.join(QStringLiteral(" | "));
    }

    PageLayout::Visibility visibility() const override { return {records, hidden, true}; }
    QList<LayoutItem> itemsOnPage(int page) const override
    {
        QList<LayoutItem> onPage;
        for (const LayoutItem &item : layout.items()) {
            if (layout.pageForItem(item.id) == page)
                onPage.append(item);
        }
        return onPage;
    }
    void runAfter(double seconds, std::function<void()> call) override
    {
        delayed.append({seconds, std::move(call)});
    }

    CountingChanges changes;
    PageLayout layout {changes};
    QHash<QString, AppRecord> records;
    QSet<QString> hidden;
    QList<DelayedCall> delayed;
    // Built from the layout, the changes and this fixture, so it is declared last: members are
    // constructed in order and destroyed in reverse.
    DragSession drag {layout, changes, *this};
};

TEST_F(DragSessionTest, ACancelledDragPutsTheDragStartLayoutBackWhole)
{
    lay({"A B", "C D"});
    EXPECT_FALSE(drag.finish(false)); // no drag yet

    drag.begin(QStringLiteral("A"));
    EXPECT_EQ(drag.draggingID(), QStringLiteral("A"));
    // A leaves page 0 and lands behind D; page 1 has only two cells, so A spills onto a new page
    // 2.
    drag.previewNativeReorder(QStringLiteral("D"));
    EXPECT_EQ(text(), QStringLiteral("B | C D | A"));

    EXPECT_TRUE(drag.finish(false));
    EXPECT_EQ(text(), QStringLiteral("A B | C D"));
    EXPECT_EQ(drag.draggingID(), std::nullopt);
    // The dragged item and the merge target are content: the grid draws them.
    EXPECT_GE(changes.contentChanges, 2);
}

TEST_F(DragSessionTest, ACommittedDragKeepsThePreviewAndFullPagesOverflowOnward)
{
    lay({"A B", "C D"});
    drag.begin(QStringLiteral("A"));
    drag.previewMoveDragged(1, 0);
    EXPECT_TRUE(drag.finish(true));
    // A joins page 1 before C; the full page lets D go on to a new page.
    EXPECT_EQ(text(), QStringLiteral("B | A C | D"));
}

TEST_F(DragSessionTest, AMergeOntoAnApplicationShowsAfterItsDelayUnlessTheTargetIsLeft)
{
    lay({"A B", "C D"});
    drag.begin(QStringLiteral("A"));
    drag.previewReorder(QStringLiteral("B"), 0.5);
    ASSERT_EQ(delayed.size(), 1);
    // The session asks for 0.3 seconds itself; the 0.5 passed above is not the delay.
    EXPECT_DOUBLE_EQ(delayed[0].seconds, 0.3);
    EXPECT_EQ(drag.dragMergeTarget(), std::nullopt);
    // Taken off the queue before it runs, so the next size check counts only the newly armed call.
    delayed.takeFirst().call();
    EXPECT_EQ(drag.dragMergeTarget(), QStringLiteral("B"));

    // Armed again, then left before the delay ran out: nothing shows.
    drag.leaveReorderTarget(QStringLiteral("B"));
    EXPECT_EQ(drag.dragMergeTarget(), std::nullopt);
    drag.previewReorder(QStringLiteral("C"), 0.5);
    drag.leaveReorderTarget(QStringLiteral("C"));
    // Leaving the target does not withdraw the queued call; it still runs, and must then show
    // nothing.
    ASSERT_EQ(delayed.size(), 1);
    delayed.takeFirst().call();
    EXPECT_EQ(drag.dragMergeTarget(), std::nullopt);
    EXPECT_EQ(text(), QStringLiteral("A B | C D")); // a merge preview moves nothing
}

TEST_F(DragSessionTest, APreviewBesideAFolderPutsTheItemOnItsSideAndIgnoresARepeat)
{
    lay({"A B", "C"}, 3);
    layout.mutateItems([](QList<LayoutItem> &items) {
        items.append(LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, QStringLiteral("F"), {"C"}});
    });
    layout.mutateItemPages([](QMap<QString, int> &pages) { pages.insert(QStringLiteral("F"), 1); });
    drag.begin(QStringLiteral("A"));
    EXPECT_TRUE(drag.leadingFolderInsertionAfter(QStringLiteral("F"))); // A started before F
    EXPECT_FALSE(drag.leadingFolderInsertionAfter(QStringLiteral("Nowhere")));

    // False puts A before F and true puts it after F, both on F's page.
    drag.previewFolderSideReorder(QStringLiteral("F"), false);
    EXPECT_EQ(text(), QStringLiteral("B | C A F"));
    const int announced = changes.announced;
    drag.previewFolderSideReorder(QStringLiteral("F"), false);
    EXPECT_EQ(changes.announced, announced);

    drag.previewFolderSideReorder(QStringLiteral("F"), true);
    EXPECT_EQ(text(), QStringLiteral("B | C F A"));
}

// Between two previews the page map can be written from outside the drag (a scan, a page
// repair, a test): whatever came, the next preview starts from the drag-start pages of the
// peers, and a cancel puts the drag-start layout back whole.
TEST_F(DragSessionTest, PeersGetTheirDragStartPagesBackWhateverCameBetweenTwoPreviews)
{
    // One way of disturbing the layout between two previews, with the text expected after the
    // second preview and after the cancel. The row with draft pages needs its own cancel text,
    // since those pages outlive the drag.
    struct Row
    {
        const char *name;
        std::function<void()> between;
        std::string afterPreview;
        std::string afterCancel = "A B | C D | E";
    };
    // Undisturbed, A goes ahead of C, page 1 would hold A C D, and D moves on to join E on page 2.
    // Edits to the page map must not change that result.
    const QList<Row> rows {
        {"nothing", [] {}, "B | A C | D E"},
        {"aPeerPageSet", [&] { layout.setPage(QStringLiteral("E"), 0); }, "B | A C | D E"},
        {"peerPagesSetOneByOne",
            [&] {
                layout.setPage(QStringLiteral("B"), 2);
                layout.setPage(QStringLiteral("E"), 0);
            },
            "B | A C | D E"},
        {"theDraggedItemsPageSet", [&] { layout.setPage(QStringLiteral("A"), 0); }, "B | A C | D E"},
        {"thePageMapReplaced",
            [&] {
                PageLayout::PageMap pages = layout.pageMap();
                pages.insert(QStringLiteral("B"), 2);
                pages.remove(QStringLiteral("E"));
                layout.setPageMap(pages);
            },
            "B | A C | D E"},
        {"aPageMapEdit",
            [&] {
                layout.mutateItemPages(
                    [](QMap<QString, int> &pages) { pages.insert(QStringLiteral("C"), 0); });
            },
            "B | A C | D E"},
        {"draftPagesThenAPeerPage",
            [&] {
                // Draft page 4 stretches the layout to five pages, so pages 3 and 4 appear empty
                // in the text.
                layout.setDraftPages({4});
                layout.setPage(QStringLiteral("B"), 2);
            },
            "B | A C | D E |  | ", "A B | C D | E |  | "},
        {"anItemAddedWithoutAPage",
            [&] {
                // G is catalogued before it enters the layout without a page. The preview shows it
                // on page 3, and the cancel drops it again, because the items are restored along
                // with their pages.
                records.insert(QStringLiteral("G"),
                    AppRecord(QStringLiteral("G"), QStringLiteral("G"), QString(), QDateTime()));
                layout.mutateItems(
                    [](QList<LayoutItem> &items) { items.append(LayoutItem::app(QStringLiteral("G"))); });
            },
            "B | A C | D E | G"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, and lay() clears neither records nor draft pages, so what an
        // earlier row left is removed first.
        records.clear();
        layout.setDraftPages({});
        lay({"A B", "C D", "E"});
        drag.begin(QStringLiteral("A"));
        drag.previewNativeReorder(QStringLiteral("D"));
        row.between();
        drag.previewNativeReorder(QStringLiteral("C"));
        EXPECT_EQ(text().toStdString(), row.afterPreview);
        drag.finish(false);
        EXPECT_EQ(text().toStdString(), row.afterCancel);
    }
}

} // namespace
