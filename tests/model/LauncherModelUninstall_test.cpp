/*
 * Takes the launcher model through an uninstall: request and scan, confirmation, the report, later
 * clean-ups of residuals and the purge of the Trash. The tests put the answers into engine.state,
 * call the model, then let settle() finish the delayed checks and the background work before they
 * compare. The same state records the calls that reached the engine, so a test can tell a refused
 * step from one that ran and failed. A confirmation needs an open panel with a choice, and
 * clean-ups and the purge need a report. Two derived fixtures prepare a layout with a folder and
 * an open report.
 */
#include "UninstallFlowFixture.h"
#include "platform/BackgroundTask.h"

#include <QGuiApplication>
#include <QSignalSpy>

using namespace fixtures;

namespace {

// One text plays two parts here: the key of the application in the records, aliases and hidden
// list, and the id of the bundle's own entry in a removal plan.
const QString kPaint = appID(QStringLiteral("Paint"));
const QString kCache = QStringLiteral("/home/u/Library/Caches/com.paint");
// Entered into the plan with two extra flags set, which keeps it out of the preselection although
// it can still be chosen by hand.
const QString kHelper = QStringLiteral("/home/u/Library/Application Support/Paint Helper");

// The parentheses of the call also keep the commas of a braced list from being read by EXPECT_EQ
// as further macro arguments.
QSet<QString> ids(std::initializer_list<QString> list)
{
    return QSet<QString>(list);
}

// Failures, denied paths and Trash items stay at their defaults. Whether kPaint is in the removed
// set decides if the model drops the application from its layout.
RemovalReport reportRemoving(const QSet<QString> &removed, const QList<RemovalEntry> &remaining = {})
{
    RemovalReport report;
    report.applicationName = QStringLiteral("Paint");
    report.removed = removed;
    report.remaining = remaining;
    return report;
}

// --- Request ------------------------------------------------------------------------------

TEST_F(UninstallFlowTest, AnUnknownApplicationChangesNothing)
{
    // Attached before the request, so a change announced and then taken back would be counted too.
    QSignalSpy announcements(model.get(), &LauncherModel::objectWillChange);
    model->requestUninstall(appID(QStringLiteral("Gone")));
    settle();
    EXPECT_EQ(announcements.count(), 0);
    EXPECT_EQ(engine.state->plans, 0);
    EXPECT_FALSE(model->pendingUninstallID());
}

TEST_F(UninstallFlowTest, AnApplicationThePrecheckRefusesGetsOnlyTheToast)
{
    engine.state->refusals.insert(kPaint, QStringLiteral("macOS 系统应用不能移除"));
    // An earlier report is put in place to show that the refusal comes before the reset of the
    // flow: it must still be there afterwards, and no plan may have been asked for.
    model->setUninstallReport(reportRemoving({kCache}));
    model->requestUninstall(kPaint);
    settle();
    EXPECT_EQ(model->toast(), QStringLiteral("macOS 系统应用不能移除"));
    EXPECT_FALSE(model->pendingUninstallID());
    EXPECT_FALSE(model->scanningRemoval());
    ASSERT_TRUE(model->uninstallReport());
    EXPECT_EQ(engine.state->plans, 0);
}

TEST_F(UninstallFlowTest, ARequestResetsTheFlowScansAndPreselectsTheSureEntries)
{
    // Each piece of state gets a value that differs from a fresh flow, so the checks after the
    // request can't pass by default.
    model->setUninstallReport(reportRemoving({kCache}));
    model->setUninstallError(QStringLiteral("old"));
    model->setPermanentlyDelete(true);
    model->setSelectedRemovalIDs({QStringLiteral("/old")});
    // Of these four entries only the first two end up selected. The helper carries the two extra
    // flags, and the receipt is marked false, which also bars it from a later clean-up.
    engine.state->plan.entries = {entry(kPaint, RemovalEntry::Category::Application), entry(kCache),
        entry(kHelper, RemovalEntry::Category::Support, true, true),
        entry(QStringLiteral("/private/var/db/receipts/com.paint.bom"), RemovalEntry::Category::Receipts,
            false)};

    model->requestUninstall(kPaint);
    // Scanning: the panel is open, nothing of the last uninstall is left.
    EXPECT_EQ(model->pendingUninstallID(), kPaint);
    EXPECT_TRUE(model->scanningRemoval());
    EXPECT_FALSE(model->removalPlan());
    EXPECT_FALSE(model->uninstallReport());
    EXPECT_FALSE(model->uninstallError());
    EXPECT_FALSE(model->permanentlyDelete());
    EXPECT_TRUE(model->selectedRemovalIDs().isEmpty());

    // The checks above ran before the scan could deliver. From here on the plan has arrived and
    // the scanning flag has dropped.
    settle();
    ASSERT_TRUE(model->removalPlan());
    EXPECT_EQ(model->removalPlan()->applicationName, QStringLiteral("Paint"));
    EXPECT_EQ(model->selectedRemovalIDs(), ids({kPaint, kCache}));
    EXPECT_FALSE(model->scanningRemoval());
}

TEST_F(UninstallFlowTest, OnlyTheLatestRequestsPlanIsShown)
{
    // A second request replaces the first before its scan came back.
    model->requestUninstall(kPaint);
    // There is no settle() in between, so both scans are outstanding. Whichever finishes last, the
    // plan for Paint must not appear under Notes.
    model->requestUninstall(appID(QStringLiteral("Notes")));
    settle();
    EXPECT_EQ(model->pendingUninstallID(), appID(QStringLiteral("Notes")));
    ASSERT_TRUE(model->removalPlan());
    EXPECT_EQ(model->removalPlan()->applicationName, QStringLiteral("Notes"));

    // A panel closed while its scan runs drops the result; the flag waits for the next request.
    model->requestUninstall(kPaint);
    // Clearing the id doesn't stop the scan; its result finds no matching request. The plan for
    // Notes is gone as well, because the new request had cleared it.
    model->setPendingUninstallID(std::nullopt);
    settle();
    EXPECT_FALSE(model->removalPlan());
    EXPECT_TRUE(model->scanningRemoval());
}

// --- Confirmation -------------------------------------------------------------------------

TEST_F(UninstallFlowTest, ConfirmingRemovesTheChoiceAndOpensTheReport)
{
    openPanel();
    // The answer has to be in place before the confirmation, since the engine is asked while
    // settle() runs.
    engine.state->reports = {reportRemoving({kPaint, kCache})};
    model->confirmUninstall();
    // True as soon as the call returns, before the first check of the wait. The second press below
    // is ignored because of it.
    EXPECT_TRUE(model->isUninstalling());
    model->confirmUninstall(); // a second press while the first runs
    settle();

    // Stops the test here when the count is wrong, as first() on an empty list would be invalid.
    ASSERT_EQ(engine.state->cleanups.size(), 1);
    const auto &call = engine.state->cleanups.first();
    EXPECT_EQ(call.selected, ids({kPaint, kCache}));
    EXPECT_FALSE(call.permanently);
    EXPECT_TRUE(call.includeDiscovered);
    // Two presses give a single start and a single end. The extra parentheses keep the comma out
    // of the macro's argument list.
    EXPECT_EQ(activity, (QList<bool> {true, false}));
    EXPECT_FALSE(model->isUninstalling());
    EXPECT_FALSE(model->pendingUninstallID());
    ASSERT_TRUE(model->uninstallReport());
    EXPECT_EQ(model->uninstallReport()->removed, ids({kPaint, kCache}));
    // The plan stays for the clean-ups.
    EXPECT_TRUE(model->removalPlan());
}

// The flag depends on whether every preselected entry is still chosen. Starting from {kPaint,
// kCache}, adding kHelper leaves it true, while taking out kCache makes it false.
TEST_F(UninstallFlowTest, ResidualsFoundLaterGoAlongOnlyWhileThePreselectionIsKept)
{
    struct Row
    {
        const char *name;
        std::function<void(QSet<QString> &)> edit;
        bool includeDiscovered;
    };
    const Row rows[] = {
        {"preselection", [](QSet<QString> &) {}, true},
        {"review entry added", [](QSet<QString> &chosen) { chosen.insert(kHelper); }, true},
        {"recommended entry taken out", [](QSet<QString> &chosen) { chosen.remove(kCache); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the calls of the earlier rows would be counted in the size check below.
        engine.state->cleanups.clear();
        openPanel();
        // The call is recorded with its arguments, but the failure leaves the application in
        // place, so the next row can open the panel for it again.
        engine.state->cleanupError = QStringLiteral("stop");
        model->mutateSelectedRemovalIDs(row.edit);
        model->confirmUninstall();
        settle();
        ASSERT_EQ(engine.state->cleanups.size(), 1);
        EXPECT_EQ(engine.state->cleanups.first().includeDiscovered, row.includeDiscovered);
        engine.state->cleanupError.reset();
    }
}

TEST_F(UninstallFlowTest, NothingHappensWithoutAChoice)
{
    openPanel();
    model->setSelectedRemovalIDs({});
    model->confirmUninstall();
    settle();
    EXPECT_TRUE(engine.state->cleanups.isEmpty());
    // No activity at all: the empty choice is turned away before the uninstall counts as started,
    // not started and then given up.
    EXPECT_TRUE(activity.isEmpty());
}

TEST_F(UninstallFlowTest, ARemovalThatCannotStartKeepsThePanelWithTheError)
{
    openPanel();
    model->setPermanentlyDelete(true);
    engine.state->cleanupError
        = QStringLiteral("应用仍在运行。请先退出应用及其后台组件，再卸载，避免关联文件被重新生成。");
    model->confirmUninstall();
    settle();
    // The engine's text reaches the panel unchanged, and the choice and the delete mode survive,
    // so the user can retry without choosing again.
    EXPECT_EQ(model->uninstallError(), *engine.state->cleanupError);
    EXPECT_EQ(model->pendingUninstallID(), kPaint);
    EXPECT_EQ(model->selectedRemovalIDs(), ids({kPaint, kCache}));
    EXPECT_TRUE(model->permanentlyDelete());
    EXPECT_FALSE(model->uninstallReport());
    EXPECT_EQ(model->records().size(), 3);

    // The next attempt clears the line before it waits.
    model->confirmUninstall();
    EXPECT_FALSE(model->uninstallError());
}

// A window-modal dialog of the launcher window, the sheet a panel's alert would be.
TEST_F(UninstallFlowTest, AModalDialogLeftOpenStopsTheRemovalAfterTheWait)
{
    openPanel();
    QWindow dialog;
    // A window-modal dialog blocks only the windows it is a transient child of, so it has to be
    // tied to the launcher window.
    dialog.setTransientParent(&window);
    dialog.setModality(Qt::WindowModal);
    dialog.show();
    ASSERT_TRUE(QGuiApplication::modalWindow());

    QList<int> delays;
    model->confirmUninstall();
    // Runs the queued checks by hand, so the wait takes no real time. A check may queue the next
    // one, hence the test for an empty queue on each pass, and the delay is read before runNext()
    // takes the call away.
    while (!delayed.calls->isEmpty()) {
        delays.append(delayed.calls->first().milliseconds);
        delayed.runNext();
    }
    settle();

    // One check at once, then one every 0.05 s: about 5 s in all.
    ASSERT_EQ(delays.size(), LauncherModel::kRemovalConfirmationChecks);
    EXPECT_EQ(delays.first(), 0);
    // Together with the first delay of 0 this fixes the whole series: n checks wait (n - 1) times
    // 50 ms, so 101 of them would take 5000 ms.
    EXPECT_EQ(delays.count(50), delays.size() - 1);
    EXPECT_TRUE(engine.state->cleanups.isEmpty());
    // The toast belongs to the wait, which the purge uses as well; the line in the panel comes
    // from the confirmation.
    EXPECT_EQ(model->toast(), QStringLiteral("请先关闭当前弹窗，再重新清理"));
    EXPECT_EQ(model->uninstallError(), QStringLiteral("请关闭当前确认弹窗后重试，尚未开始卸载"));
    EXPECT_FALSE(model->isUninstalling());
    EXPECT_EQ(model->pendingUninstallID(), kPaint);
    EXPECT_EQ(model->records().size(), 3);

    // Once the dialog has closed, the same choice goes through.
    dialog.hide();
    engine.state->reports = {reportRemoving({kCache})};
    model->confirmUninstall();
    settle();
    // Counts both attempts, so the blocked one reached the engine zero times.
    EXPECT_EQ(engine.state->cleanups.size(), 1);
}

TEST_F(UninstallFlowTest, WithoutALauncherWindowNothingIsRemoved)
{
    openPanel();
    // A missing window ends the wait in the same way as a dialog that stays open, with the same
    // line in the panel.
    model->setPresentationWindow(nullptr);
    model->confirmUninstall();
    settle();
    EXPECT_TRUE(engine.state->cleanups.isEmpty());
    EXPECT_EQ(model->uninstallError(), QStringLiteral("请关闭当前确认弹窗后重试，尚未开始卸载"));
}

TEST_F(UninstallFlowTest, AResultArrivingAfterTheModelIsGoneIsDropped)
{
    openPanel();
    model->confirmUninstall();
    delayed.runNext(); // the wait passes; the removal runs on a worker
    // Destroyed while the removal may still be running on the worker, which therefore has no model
    // to report to.
    model.reset();
    // The order matters: first the worker has to finish and hand over its result, then the events
    // are processed that would deliver it. The other way round, a late result could go unnoticed.
    BackgroundTask::pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.state->cleanups.size(), 1);
    // The closing false is missing because the end of the removal was never handled.
    EXPECT_EQ(activity, (QList<bool> {true}));
}

// --- The removed application leaves the layout -------------------------------------------

class UninstallLayoutTest : public UninstallFlowTest
{
protected:
    // Builds the model from this layout in the constructor, so each test starts with it already
    // loaded.
    UninstallLayoutTest() { build(folderLayout()); }

    // Paint sits in a folder of two on page 1 and is also hidden and renamed, so one removal has
    // to clear it from several places. Mail stands alone on page 0.
    static SavedState folderLayout()
    {
        SavedState saved;
        saved.items = {folderItem(QStringLiteral("f2"), QStringLiteral("Two"),
                           {QStringLiteral("Paint"), QStringLiteral("Notes")}),
            appItem(QStringLiteral("Mail"))};
        saved.itemPages = QMap<QString, int> {{QStringLiteral("f2"), 1}, {appID(QStringLiteral("Mail")), 0}};
        saved.hidden = {kPaint};
        saved.aliases.insert(kPaint, QStringLiteral("画图"));
        return saved;
    }
};

TEST_F(UninstallLayoutTest, AFolderOfTwoGivesWayToTheOtherApplicationOnItsPage)
{
    openPanel();
    engine.state->reports = {reportRemoving({kPaint})};
    // Taken after the panel is open, so only saves caused by the removal count.
    const qsizetype savesBefore = writes.count();
    model->confirmUninstall();
    settle();

    EXPECT_FALSE(model->records().contains(kPaint));
    // Without Paint the folder would hold a single application, so Notes takes its place in the
    // list: [f2, Mail] becomes [Notes, Mail], and Notes inherits page 1 from the folder.
    EXPECT_EQ(names(model->items()), (QStringList {QStringLiteral("Notes"), QStringLiteral("Mail")}));
    EXPECT_EQ(model->pageForItem(appID(QStringLiteral("Notes"))), 1);
    EXPECT_FALSE(model->hidden().contains(kPaint));
    EXPECT_FALSE(model->aliases().contains(kPaint));
    EXPECT_GT(writes.count(), savesBefore);
    EXPECT_FALSE(writes.last().aliases.contains(kPaint));
}

TEST_F(UninstallLayoutTest, AFolderOfThreeKeepsTheOtherTwo)
{
    // A third member leaves two after the removal, which is enough for the folder to stay, and
    // with it the open folder id.
    model->setItems({folderItem(QStringLiteral("f3"), QStringLiteral("Three"),
        {QStringLiteral("Notes"), QStringLiteral("Paint"), QStringLiteral("Mail")})});
    model->setOpenFolderID(QStringLiteral("f3"));
    openPanel();
    engine.state->reports = {reportRemoving({kPaint})};
    model->confirmUninstall();
    settle();

    ASSERT_EQ(model->items().size(), 1);
    EXPECT_EQ(model->items().first().apps,
        (QStringList {appID(QStringLiteral("Notes")), appID(QStringLiteral("Mail"))}));
    EXPECT_EQ(model->openFolderID(), QStringLiteral("f3"));
}

TEST_F(UninstallLayoutTest, AnApplicationThatStayedStaysInTheLayout)
{
    openPanel();
    // Paint was selected but isn't in the removed set. The layout follows what the engine reports
    // as removed, not what was chosen.
    engine.state->reports = {reportRemoving({kCache})};
    model->confirmUninstall();
    settle();
    EXPECT_TRUE(model->records().contains(kPaint));
    EXPECT_EQ(model->items().first().apps.size(), 2);
    EXPECT_TRUE(model->hidden().contains(kPaint));
}

// --- Clean-ups and the purge ---------------------------------------------------------------

class UninstallReportTest : public UninstallFlowTest
{
protected:
    // A report after a removal that left the bundle and two residuals, one of them denied.
    void openReport(bool permanently = false)
    {
        openPanel();
        RemovalReport report = reportRemoving({});
        report.remaining = {entry(kPaint, RemovalEntry::Category::Application), entry(kCache),
            entry(QStringLiteral("/private/var/db/receipts/com.paint.bom"), RemovalEntry::Category::Receipts,
                false)};
        // Two of the lines concern the cache: one for the folder itself and one for a path inside
        // it. The merge test relies on telling them apart.
        report.failures = {kPaint + QStringLiteral("：应用仍在运行，请先退出后再卸载"),
            kCache + QStringLiteral("：denied"), kCache + QStringLiteral("/inner：denied")};
        report.accessDeniedPaths = {kCache};
        report.permanentlyDeleted = permanently;
        report.trashedItems = {TrashedRemoval {
            QUrl::fromLocalFile(QStringLiteral("/home/u/.local/share/Trash/files/x")), {1, 2}}};
        engine.state->reports = {report};
        model->confirmUninstall();
        settle();
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function that returns void.
        ASSERT_TRUE(model->uninstallReport());
        // Forgets the calls and the activity of the first removal, so the tests count only what
        // they start themselves.
        engine.state->cleanups.clear();
        activity.clear();
    }
};

TEST_F(UninstallReportTest, ACleanUpOfUnknownOrSettledEntriesDoesNothing)
{
    openReport();
    model->removeResidual(QStringLiteral("/private/var/db/receipts/com.paint.bom")); // not selectable
    model->removeResidual(QStringLiteral("/elsewhere"));
    settle();
    EXPECT_TRUE(engine.state->cleanups.isEmpty());
    EXPECT_TRUE(activity.isEmpty());

    // Edits a copy and puts it back through the setter, leaving a report with nothing left to
    // clean.
    RemovalReport settled = *model->uninstallReport();
    settled.remaining.clear();
    model->setUninstallReport(settled);
    model->cleanAllResiduals();
    settle();
    EXPECT_TRUE(engine.state->cleanups.isEmpty());
}

TEST_F(UninstallReportTest, OneResidualIsCleanedInTheReportsModeAndMerged)
{
    openReport(true);
    RemovalReport result = reportRemoving({kCache});
    // The result's list replaces the old one. Merely taking the cache out of the three entries
    // would leave two, yet one is expected.
    result.remaining = {entry(kPaint, RemovalEntry::Category::Application)};
    result.failures = {QStringLiteral("/new：reason")};
    engine.state->reports = {result};

    model->removeResidual(kCache);
    settle();
    ASSERT_EQ(engine.state->cleanups.size(), 1);
    const auto &call = engine.state->cleanups.first();
    EXPECT_EQ(call.selected, ids({kCache}));
    EXPECT_TRUE(call.permanently);
    EXPECT_FALSE(call.includeDiscovered); // the bundle is left
    EXPECT_TRUE(call.plan.allowedRoots.contains(QStringLiteral("/home/u/Library/Caches")));
    EXPECT_EQ(activity, (QList<bool> {true, false}));

    const RemovalReport &merged = *model->uninstallReport();
    // Of the three old lines only the one for exactly kCache goes. The line for its inner path
    // stays although it begins with the same text, and the new line is added at the end.
    EXPECT_EQ(merged.failures,
        (QStringList {kPaint + QStringLiteral("：应用仍在运行，请先退出后再卸载"),
            kCache + QStringLiteral("/inner：denied"), QStringLiteral("/new：reason")}));
    EXPECT_TRUE(merged.accessDeniedPaths.isEmpty());
    EXPECT_EQ(merged.remaining.size(), 1);
    EXPECT_EQ(*model->removalPlan(), call.plan);
    EXPECT_TRUE(model->records().contains(kPaint));
}

TEST_F(UninstallReportTest, CleaningAllThatRemainsTakesTheBundleOutOfTheLayout)
{
    openReport();
    engine.state->reports = {reportRemoving({kPaint, kCache})};
    model->cleanAllResiduals();
    settle();
    ASSERT_EQ(engine.state->cleanups.size(), 1);
    // The receipt also remains in the report, but as it isn't selectable it is left out of the
    // call.
    EXPECT_EQ(engine.state->cleanups.first().selected, ids({kPaint, kCache}));
    EXPECT_TRUE(engine.state->cleanups.first().includeDiscovered);
    EXPECT_FALSE(model->records().contains(kPaint));
    EXPECT_TRUE(model->uninstallReport()->remaining.isEmpty());
}

TEST_F(UninstallReportTest, ACleanUpThatCannotStartAddsOneSortedLinePerId)
{
    openReport();
    const RemovalReport before = *model->uninstallReport();
    const UninstallPlan planBefore = *model->removalPlan();
    engine.state->cleanupError = QStringLiteral("应用仍在运行");
    model->cleanAllResiduals();
    settle();
    RemovalReport expected = before;
    expected.failures << kPaint + QStringLiteral("：应用仍在运行")
                      << kCache + QStringLiteral("：应用仍在运行");
    // Sorts just the two new lines; the older ones keep their order in front. Sorting here saves
    // the test from knowing which id comes first.
    std::sort(expected.failures.end() - 2, expected.failures.end());
    EXPECT_EQ(*model->uninstallReport(), expected);
    EXPECT_EQ(*model->removalPlan(), planBefore);
}

TEST_F(UninstallReportTest, ACleanUpWaitThatGivesUpSaysSoAndKeepsTheReport)
{
    openReport();
    const RemovalReport before = *model->uninstallReport();
    QWindow dialog;
    // Modal for the whole application, so unlike the window-modal dialog it needs no transient
    // parent to block the launcher.
    dialog.setModality(Qt::ApplicationModal);
    dialog.show();
    model->removeResidual(kCache);
    settle();
    EXPECT_TRUE(engine.state->cleanups.isEmpty());
    EXPECT_EQ(model->toast(), QStringLiteral("请关闭当前确认弹窗后重试，未继续清理"));
    EXPECT_EQ(*model->uninstallReport(), before);
    // Waiting already counts as activity, so a clean-up that gives up still announces its start
    // and its end.
    EXPECT_EQ(activity, (QList<bool> {true, false}));

    // The purge's wait keeps only the wait's own toast.
    model->purgeCurrentUninstallTrash();
    settle();
    EXPECT_TRUE(engine.state->purges.isEmpty());
    EXPECT_EQ(model->toast(), QStringLiteral("请先关闭当前弹窗，再重新清理"));
    EXPECT_EQ(*model->uninstallReport(), before);
}

TEST_F(UninstallReportTest, APurgeMergesWhatStayedInTheTrash)
{
    openReport();
    const RemovalReport before = *model->uninstallReport();
    // The first member holds what stayed in the Trash, here everything, and the second the
    // reasons.
    engine.state->purgeResult = TrashPurgeResult {before.trashedItems,
        {QStringLiteral("/home/u/.local/share/Trash/files/x：废纸篓中的项目已变化，未删除")}, {}};
    model->purgeCurrentUninstallTrash();
    settle();
    ASSERT_EQ(engine.state->purges.size(), 1);
    EXPECT_EQ(engine.state->purges.first(), before.trashedItems);
    EXPECT_EQ(model->uninstallReport()->trashedItems, before.trashedItems);
    // The purge left an item behind, so the report must not claim that the files are gone for
    // good.
    EXPECT_FALSE(model->uninstallReport()->permanentlyDeleted);
    EXPECT_EQ(model->uninstallReport()->failures.last(), engine.state->purgeResult.failures.first());

    // A report without Trash items has nothing to purge.
    RemovalReport empty = *model->uninstallReport();
    empty.trashedItems.clear();
    model->setUninstallReport(empty);
    model->purgeCurrentUninstallTrash();
    settle();
    EXPECT_EQ(engine.state->purges.size(), 1);
}

} // namespace
