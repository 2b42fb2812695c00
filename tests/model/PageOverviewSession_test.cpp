/*
 * Checks the page overview's cards against a layout: moving, dragging, adding and deleting pages.
 * The fixture is the session's own host, so the session reads and sets the current page, saves and
 * clears the selection through the fixture's fields, which the tests then inspect. A test lays out
 * pages, opens the overview to get one card a page, and acts through the ID of a card.
 */
#include "CountingChanges.h"
#include "model/PageLayout.h"
#include "model/PageOverviewSession.h"

#include <gtest/gtest.h>

namespace {

// The overview of a layout of single-letter applications; the host counts saves and
// selection resets and lets pages be managed unless told otherwise.
class PageOverviewSessionTest : public ::testing::Test, public PageOverviewSession::Host
{
protected:
    // One entry a page; "-" is an empty page.
    void lay(const QStringList &pages)
    {
        // The index of an entry becomes its page number, so "-" adds no item yet still pushes
        // later entries on: {"A", "-", "B"} puts A on page 0 and B on page 2. An entry may name
        // several applications, separated by spaces.
        QList<LayoutItem> items;
        QMap<QString, int> itemPages;
        for (int page = 0; page < pages.size(); ++page) {
            for (const QString &name : pages[page].split(u' ', Qt::SkipEmptyParts)) {
                if (name == u"-")
                    continue;
                items.append(LayoutItem::app(name));
                itemPages.insert(name, page);
            }
        }
        layout.setItems(items);
        layout.setItemPages(itemPages);
    }

    // Each item's page, in layout order, as "A0 B1".
    QString pages() const
    {
        // Follows the order of the items, not of their pages, so moving a page changes the digits
        // alone.
        QStringList placed;
        for (const LayoutItem &item : layout.items())
            placed.append(item.id + QString::number(layout.pageForItem(item.id)));
        return placed.join(u' ');
    }

    // Looks the ID up afresh on each call: after a move the same index names another card. An
    // index out of range gives a null ID.
    QUuid card(int index) const { return overview.overviewPageIDs().value(index); }

    bool canManagePages() const override { return manageable; }
    bool isDraggingItem() const override { return false; }
    int page() const override { return currentPage; }
    void setPage(int page) override { currentPage = page; }
    void clearSelection() override { ++selectionResets; }
    bool pageShowsItems(int page) const override
    {
        for (const LayoutItem &item : layout.items()) {
            if (layout.pageForItem(item.id) == page)
                return true;
        }
        return false;
    }
    void save() override { ++saves; }

    CountingChanges changes;
    PageLayout layout {changes};
    bool manageable = true;
    int currentPage = 0;
    int selectionResets = 0;
    int saves = 0;
    // Declared last because it is built from the layout and the changes, and members are
    // constructed in declaration order.
    PageOverviewSession overview {layout, changes, *this};
};

TEST_F(PageOverviewSessionTest, MovingACardRenumbersPagesDraftsTheCurrentPageAndTheCards)
{
    lay({"A", "B", "C"});
    layout.setDraftPages({1});
    overview.open();
    ASSERT_TRUE(overview.showPageOverview());
    ASSERT_EQ(overview.overviewPageIDs().size(), 3);
    const QList<QUuid> before = overview.overviewPageIDs();
    currentPage = 0;

    // Page 0 goes to index 2, so pages 1 and 2 each close up by one. The draft mark on page 1
    // follows B to page 0, and the current page follows A to page 2.
    overview.moveOverviewPage(card(0), 2);
    EXPECT_EQ(pages(), QStringLiteral("A2 B0 C1"));
    EXPECT_EQ(layout.draftPages(), QSet<int> {0});
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(overview.overviewPageIDs(), (QList<QUuid> {before[1], before[2], before[0]}));
    EXPECT_EQ(saves, 1);

    // Nothing moves where pages cannot be managed.
    manageable = false;
    overview.moveOverviewPage(card(0), 1);
    EXPECT_EQ(pages(), QStringLiteral("A2 B0 C1"));
    EXPECT_EQ(saves, 1);
}

TEST_F(PageOverviewSessionTest, APageDragSavesOnlyWhenCommittedAndElseReturnsToItsSnapshot)
{
    lay({"A", "B", "C"});
    overview.open();
    const QList<QUuid> cards = overview.overviewPageIDs();
    currentPage = 2;

    overview.beginPageReorder(card(0));
    EXPECT_EQ(currentPage, 0); // the dragged card's page is the current one
    EXPECT_EQ(selectionResets, 1);
    overview.moveOverviewPage(card(0), 1);
    EXPECT_EQ(pages(), QStringLiteral("A1 B0 C2"));
    EXPECT_EQ(saves, 0);

    // Cancelling undoes more than the move: the current page returns to 2, where it stood before
    // beginPageReorder set it to 0.
    overview.finishPageReorder(false);
    EXPECT_EQ(pages(), QStringLiteral("A0 B1 C2"));
    EXPECT_EQ(overview.overviewPageIDs(), cards);
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(overview.overviewDraggingID(), std::nullopt);
    EXPECT_EQ(saves, 0);

    // Closing commits a drag under way and forgets the cards.
    overview.beginPageReorder(card(2));
    overview.moveOverviewPage(card(2), 0);
    overview.close();
    EXPECT_EQ(pages(), QStringLiteral("A1 B2 C0"));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(overview.showPageOverview());
    EXPECT_TRUE(overview.overviewPageIDs().isEmpty());
}

TEST_F(PageOverviewSessionTest, OnlyAnEmptyDraftPageCanBeDeletedAndNeverTheLastCard)
{
    lay({"A", "-", "B"});
    overview.open();
    overview.addPage(); // a draft page 3 after the last
    ASSERT_EQ(overview.overviewPageIDs().size(), 4);
    EXPECT_EQ(layout.draftPages(), QSet<int> {3});
    EXPECT_EQ(saves, 1);

    EXPECT_FALSE(overview.canDeleteOverviewPage(card(0))); // holds A
    EXPECT_FALSE(overview.canDeleteOverviewPage(card(1))); // empty, but no draft
    ASSERT_TRUE(overview.canDeleteOverviewPage(card(3)));
    currentPage = 3;
    overview.deleteEmptyOverviewPage(card(3));
    EXPECT_EQ(overview.overviewPageIDs().size(), 3);
    EXPECT_TRUE(layout.draftPages().isEmpty());
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(saves, 2);

    // This page is empty and a draft, just as card 3 was above, so the refusal can only come from
    // its being the last card left.
    lay({"-"});
    overview.open();
    layout.setDraftPages({0});
    EXPECT_FALSE(overview.canDeleteOverviewPage(card(0))); // the only card
}

} // namespace
