/*
 * Checks how ModelSync turns writes to a LauncherModel into passes over the steps added to it. A
 * write only schedules a pass; the steps then run in the order they were added, in a later turn of
 * the event loop, and read the model as it is by then. The tests therefore write first, let the
 * loop run through settle() or processEvents(), and only then look at what the steps have logged.
 */
#include "ViewTestSupport.h"
#include "support/Waiting.h"
#include "views/ModelSync.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using viewtest::quietModel;

// Waits until no pass is scheduled, then lets one more turn go by so that a pass scheduled
// by mistake would show.
bool settle(const ModelSync &sync)
{
    const bool settled = QTest::qWaitFor([&] { return !sync.isPending(); }, TestWait::kDeadlineMs);
    QCoreApplication::processEvents();
    // Pending again after the extra turn means that one pass keeps scheduling another, which does
    // not count as settled.
    return settled && !sync.isPending();
}

TEST(ModelSync, ManyWritesInOneTurnMakeOnePassThatSeesTheirResultInStepOrder)
{
    auto model = quietModel();
    ModelSync sync(*model);
    QObject owner;
    QStringList log;
    QString seenQuery;
    int seenPage = -1;
    bool seenSettings = false;
    sync.addStep(&owner, [&] {
        log << QStringLiteral("first");
        seenQuery = model->query();
        seenPage = model->page();
        seenSettings = model->showSettings();
    });
    sync.addStep(&owner, [&] { log << QStringLiteral("second"); });
    sync.addStep(&owner, [&] { log << QStringLiteral("third"); });
    // A step run inside the announcement would already have logged here.
    int loggedAtAnnouncements = 0;
    // objectWillChange comes with each write, so the sum stays 0 only if no step has run by the
    // time of any of the four writes.
    QObject::connect(
        model.get(), &LauncherModel::objectWillChange, &owner, [&] { loggedAtAnnouncements += log.size(); });

    model->setQuery(QStringLiteral("mail"));
    model->setPage(3);
    model->setShowSettings(true);
    // Overwrites the 3 set above before any pass has run, so the steps must see 4 and never the
    // value between.
    model->setPage(4);

    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(loggedAtAnnouncements, 0);
    EXPECT_TRUE(sync.isPending());
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(
        log, (QStringList {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_EQ(seenQuery, QStringLiteral("mail"));
    EXPECT_EQ(seenPage, 4);
    EXPECT_TRUE(seenSettings);
}

TEST(ModelSync, AnEqualWriteStillSyncsAndNoWriteNever)
{
    auto model = quietModel();
    ModelSync sync(*model);
    QObject owner;
    int passes = 0;
    sync.addStep(&owner, [&] { ++passes; });

    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 0);
    // Writes the value that is already there: the model announces this too, and the sync does not
    // compare values before it schedules a pass.
    model->setPage(model->page());
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(passes, 1);
}

TEST(ModelSync, AWriteByAStepRunsTheNextPassAfterThisOneEnds)
{
    auto model = quietModel();
    ModelSync sync(*model);
    QObject owner;
    QStringList log;
    // Like a view that sends the pager back to page 0 when the search text changes.
    sync.addStep(&owner, [&] {
        // The first pass finds page 2 and writes 0. The draw step of that same pass already reads
        // 0, but the write also schedules a second pass, which finds 0, writes nothing and so ends
        // the chain. If the write ran a pass at once, "reset page 0" would come before the first
        // "draw page 0".
        log << QStringLiteral("reset page %1").arg(model->page());
        if (model->page() != 0)
            model->setPage(0);
    });
    sync.addStep(&owner, [&] { log << QStringLiteral("draw page %1").arg(model->page()); });

    model->setPage(2);
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(log,
        (QStringList {QStringLiteral("reset page 2"), QStringLiteral("draw page 0"),
            QStringLiteral("reset page 0"), QStringLiteral("draw page 0")}));
}

TEST(ModelSync, StepsLiveAsLongAsTheirOwners)
{
    auto model = quietModel();
    ModelSync sync(*model);
    QObject keeper;
    auto gone = std::make_unique<QObject>();
    auto removedDuringPass = std::make_unique<QObject>();
    QStringList log;
    sync.addStep(gone.get(), [&] { log << QStringLiteral("gone"); });
    sync.addStep(&keeper, [&] {
        log << QStringLiteral("keeper");
        // Destroys the owner of a step that this very pass has yet to reach. The pass must notice
        // and skip it, just as it skips the step whose owner went before the pass began.
        removedDuringPass.reset();
    });
    sync.addStep(removedDuringPass.get(), [&] { log << QStringLiteral("removed during pass"); });
    gone.reset();

    model->setShowSettings(true);
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(log, QStringList {QStringLiteral("keeper")});
}

TEST(ModelSync, AStepAddedDuringAPassFirstRunsInTheNextPass)
{
    auto model = quietModel();
    ModelSync sync(*model);
    QObject owner;
    QStringList log;
    bool added = false;
    sync.addStep(&owner, [&] {
        log << QStringLiteral("old");
        if (!added) {
            added = true;
            // Adds to the list of steps while the pass goes through it. The flag keeps this to one
            // time, so the second pass logs "old" and "new" once each.
            sync.addStep(&owner, [&] { log << QStringLiteral("new"); });
        }
    });

    model->setShowSettings(true);
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(log, QStringList {QStringLiteral("old")});
    model->setShowSettings(false);
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(log, (QStringList {QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("new")}));
}

TEST(ModelSync, APassScheduledForADestroyedSyncNeverRuns)
{
    auto model = quietModel();
    auto sync = std::make_unique<ModelSync>(*model);
    QObject owner;
    int passes = 0;
    sync->addStep(&owner, [&] { ++passes; });

    model->setShowSettings(true);
    // The write above has already scheduled a pass, which now has no sync to run on and must be
    // dropped.
    sync.reset();
    QCoreApplication::processEvents();
    // A write after the sync is gone checks the other link: the model must no longer reach the
    // destroyed sync through its announcement.
    model->setShowSettings(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 0);
}

} // namespace
