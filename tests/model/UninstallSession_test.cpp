/*
 * Checks how an uninstall session keeps a plan and report across runs through a JSON resume file
 * in the data directory. Each test fills the session through its setters, calls
 * persistPendingUninstall, and then looks at the file or at the counts in CountingChanges. Writing
 * depends on state set beforehand: the preserve switch, a plan, and a report with denied paths.
 * Restoring goes the other way, from a prepared file into the session, and depends on the home it
 * is given.
 */
#include "CountingChanges.h"
#include "FixtureFiles.h"
#include "model/UninstallSession.h"
#include "platform/LocalizedError.h"
#include "support/ScopedEnvironment.h"
#include "uninstall/PendingUninstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

UninstallPlan planFor(const QString &home)
{
    UninstallPlan plan;
    plan.application = QUrl::fromLocalFile(QStringLiteral("/Applications/Paint.app"));
    plan.applicationName = QStringLiteral("Paint");
    plan.home = QUrl::fromLocalFile(home);
    return plan;
}

// The paths land in a QSet, so their order and any duplicates are lost; an empty list gives a
// report with nothing denied.
RemovalReport reportDenying(const QStringList &paths)
{
    RemovalReport report;
    report.applicationName = QStringLiteral("Paint");
    report.accessDeniedPaths = QSet<QString>(paths.cbegin(), paths.cend());
    return report;
}

// A session whose resume file lies in a temporary home.
class UninstallSessionTest : public ::testing::Test
{
protected:
    // This body runs after the members are built, session included, so the tests rely on the
    // resume path being looked up at use and not when the session is constructed.
    UninstallSessionTest() { environment.useHome(home.path()); }

    QString dataDirectory() const { return home.path() + QStringLiteral("/.local/share/Tilvane-Corvel版"); }
    QString resumeFile() const { return dataDirectory() + QStringLiteral("/uninstall-resume.json"); }

    // Declaration order matters: changes must exist before session receives it, and home is
    // destroyed last, after the session and the environment that point into it.
    QTemporaryDir home;
    ScopedEnvironment environment;
    CountingChanges changes;
    UninstallSession session {changes};
};

TEST_F(UninstallSessionTest, TheResumeFileLiesInTheDataDirectory)
{
    EXPECT_EQ(UninstallSession::resumeFile(), resumeFile());
}

TEST_F(UninstallSessionTest, EveryWriteIsAnnouncedButIsNoContent)
{
    session.setPendingUninstallID(QStringLiteral("/Applications/Paint.app"));
    session.setIsUninstalling(true);
    session.setUninstallError(std::nullopt);
    session.setRemovalPlan(planFor(home.path()));
    session.setSelectedRemovalIDs({QStringLiteral("/a")});
    session.mutateSelectedRemovalIDs([](QSet<QString> &ids) { ids.insert(QStringLiteral("/b")); });
    session.setPermanentlyDelete(true);
    session.setScanningRemoval(false);
    session.setUninstallReport(std::nullopt);
    // Nine calls above, nine announcements: passing nullopt or false counts as well, and the
    // in-place edit of the selection counts once.
    EXPECT_EQ(changes.announced, 9);
    EXPECT_EQ(changes.contentChanges, 0);
    EXPECT_EQ(session.selectedRemovalIDs(), (QSet<QString> {QStringLiteral("/a"), QStringLiteral("/b")}));
}

// Plan and denied paths are both present here, yet without setPreservesPendingUninstall(true)
// persisting leaves the disk alone.
TEST_F(UninstallSessionTest, NothingIsWrittenUntilTheFileFollowsTheReport)
{
    session.setRemovalPlan(planFor(home.path()));
    session.setUninstallReport(reportDenying({home.path() + QStringLiteral("/Library/Containers/x")}));
    session.persistPendingUninstall();
    EXPECT_FALSE(QFile::exists(resumeFile()));
}

TEST_F(UninstallSessionTest, AReportWithDeniedPathsIsKeptUntilItIsReplacedOrDismissed)
{
    session.setPreservesPendingUninstall(true);
    session.setRemovalPlan(planFor(home.path()));
    session.setUninstallReport(reportDenying({home.path() + QStringLiteral("/Library/Containers/x")}));
    session.persistPendingUninstall();

    const std::optional<PendingUninstall> stored
        = PendingUninstall::fromJsonData(readFixtureFile(resumeFile()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->plan, *session.removalPlan());
    EXPECT_EQ(stored->report, *session.uninstallReport());

    // A report with nothing denied no longer needs the file; dismissing without one is fine.
    session.setUninstallReport(reportDenying({}));
    // Persisting also deletes: with no denied path left, the file written above has to go.
    session.persistPendingUninstall();
    EXPECT_FALSE(QFile::exists(resumeFile()));
    session.setUninstallReport(std::nullopt);
    // The file is already gone at this point, so persisting without a report must cope with a
    // missing file.
    session.persistPendingUninstall();
    EXPECT_FALSE(QFile::exists(resumeFile()));
}

TEST_F(UninstallSessionTest, AFailedWriteIsReportedAsALocalizedError)
{
    // A plain file where the data directory belongs: the folder cannot be created.
    ASSERT_TRUE(writeFixtureFile(dataDirectory(), "in the way"));
    // Without this switch persisting would not try to write, and the blocked directory would go
    // unnoticed.
    session.setPreservesPendingUninstall(true);
    session.setRemovalPlan(planFor(home.path()));
    session.setUninstallReport(reportDenying({home.path() + QStringLiteral("/Library/Containers/x")}));
    EXPECT_THROW(session.persistPendingUninstall(), LocalizedError);
}

TEST_F(UninstallSessionTest, RestoringTakesPlanAndReportOfThisHomeOnly)
{
    ASSERT_TRUE(QDir().mkpath(dataDirectory()));
    const PendingUninstall pending {
        planFor(home.path()), reportDenying({home.path() + QStringLiteral("/Library/Mail")})};
    ASSERT_TRUE(writeFixtureFile(resumeFile(), pending.toJsonData()));

    // The stored plan names another home, so nothing is taken over and nobody is told.
    session.restorePendingUninstall(QStringLiteral("/home/somebody-else"));
    EXPECT_FALSE(session.removalPlan());
    EXPECT_EQ(changes.announced, 0);

    // The trailing slash must not matter: the path still names the home in the plan. The two
    // announcements are one for the plan and one for the report.
    session.restorePendingUninstall(home.path() + QStringLiteral("/"));
    EXPECT_EQ(session.removalPlan(), pending.plan);
    EXPECT_EQ(session.uninstallReport(), pending.report);
    EXPECT_EQ(changes.announced, 2);
    EXPECT_EQ(readFixtureFile(resumeFile()), pending.toJsonData()); // left as it was
}

} // namespace
