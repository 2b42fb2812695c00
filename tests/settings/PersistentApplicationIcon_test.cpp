/*
 * Checks when a picture is written into an application bundle, and how the outcome is reported.
 * Most tests give the icon object recording operations, which note the bundle paths and can be
 * told to fail. The object keeps the last picture and bundle it wrote, so the order of steps
 * within a test matters, and tests that need independent cases build a new object for each. The
 * last two tests run the real file operations on a temporary bundle.
 */
#include "IconFixtures.h"
#include "settings/BundleFileIcon.h"
#include "settings/PersistentApplicationIcon.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

namespace {

using Outcome = PersistentApplicationIcon::Outcome;

// Operations that record what would be written and fail on request.
struct FakeDesktop
{
    QStringList written; // bundle paths handed to writeIcon
    QStringList refreshed;
    bool writeSucceeds = true;
    bool refreshSucceeds = true;
    bool writable = true;

    // The callbacks hold a pointer to this object, so it must outlive the icon object that
    // receives them and must not be moved. A path is recorded before the call fails, so the lists
    // count attempts and not successes. Write reports failure by its result, refresh by an
    // exception.
    PersistentApplicationIcon::Operations operations()
    {
        return {
            [this](const DeferredPicture &, const QString &bundle) {
                written.append(bundle);
                return writeSucceeds;
            },
            [this](const QString &bundle) {
                refreshed.append(bundle);
                if (!refreshSucceeds)
                    throw std::runtime_error("refresh failed");
            },
            [this](const QString &) { return writable; },
        };
    }
};

class PersistentApplicationIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle = m_root.filePath(QStringLiteral("Tilvane.app"));
        TestFiles::makeFolder(m_bundle + QStringLiteral("/Contents/Resources"));
    }

    QTemporaryDir m_root;
    QString m_bundle;
    FakeDesktop m_desktop;
    const QImage m_light = IconFixtures::solid(64, Qt::white);
    const QImage m_dark = IconFixtures::solid(64, Qt::black);
};

TEST_F(PersistentApplicationIconTest, OnlyABundleWhosePathEndsInAppIsWritten)
{
    TestFiles::makeFolder(m_root.filePath(QStringLiteral("build")));
    TestFiles::makeFolder(m_root.filePath(QStringLiteral("Upper.APP")));
    TestFiles::writeFile(m_root.filePath(QStringLiteral("tilvane")));
    // The extension is compared with its case, so Upper.APP does not count as a bundle. A skipped
    // path is no failure: the outcome is still upToDate, and the running icon is updated all the
    // same.
    const struct
    {
        const char *name;
        QString path;
        bool written;
    } rows[] = {
        {"bundle", m_bundle, true},
        {"bundle with a trailing separator", m_bundle + u'/', true},
        {"build folder", m_root.filePath(QStringLiteral("build")), false},
        {"bare executable", m_root.filePath(QStringLiteral("tilvane")), false},
        {"upper-case extension", m_root.filePath(QStringLiteral("Upper.APP")), false},
        {"no path at all", QString(), false},
    };
    // Even from inside a bundle, no path does not mean the working folder.
    const QString previousFolder = QDir::currentPath();
    // An empty path could resolve to the working folder; standing inside a real bundle makes such
    // a mix-up visible as a write.
    ASSERT_TRUE(QDir::setCurrent(m_bundle));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new desktop and icon object for each row, because the first two rows name the same
        // bundle and a remembered picture would suppress the second write.
        FakeDesktop desktop;
        PersistentApplicationIcon icon(desktop.operations());
        int runningIconUpdates = 0;
        const Outcome outcome = icon.apply(m_light, row.path, false,
            [&runningIconUpdates](const DeferredPicture &) { ++runningIconUpdates; });
        EXPECT_EQ(outcome, Outcome::upToDate);
        EXPECT_EQ(desktop.written.size(), row.written ? 1 : 0);
        EXPECT_EQ(runningIconUpdates, 1);
    }
    // Leaves the temporary bundle before the fixture removes it, and gives later tests their old
    // working folder.
    QDir::setCurrent(previousFolder);
}

TEST_F(PersistentApplicationIconTest, TheSamePictureOnTheSameBundleIsWrittenOnceUnlessForced)
{
    const QString other = m_root.filePath(QStringLiteral("Copy.app"));
    TestFiles::makeFolder(other);
    PersistentApplicationIcon icon(m_desktop.operations());
    const struct
    {
        const char *name;
        // A reference can also hold the picture made in place below: binding a temporary to a
        // member in a braced aggregate keeps it alive as long as the array.
        const QImage &image;
        QString bundle;
        bool force;
        bool written;
    } steps[] = {
        {"first write after start", m_light, m_bundle, false, true},
        {"same picture again", m_light, m_bundle, false, false},
        {"equal picture made anew", IconFixtures::solid(64, Qt::white), m_bundle, false, false},
        {"same picture, forced", m_light, m_bundle, true, true},
        {"other appearance", m_dark, m_bundle, false, true},
        {"same picture on another bundle", m_dark, other, false, true},
        {"back on the first bundle", m_dark, m_bundle, false, true},
        {"and once more", m_dark, m_bundle, false, false},
    };
    int writes = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(icon.update(step.image, step.bundle, step.force), Outcome::upToDate);
        // Adds 1 for a step that should write and 0 otherwise. The refresh count must keep pace,
        // since a refresh follows each successful write.
        writes += step.written;
        ASSERT_EQ(m_desktop.written.size(), writes);
        EXPECT_EQ(m_desktop.refreshed.size(), writes);
    }
}

TEST_F(PersistentApplicationIconTest, AFailedWriteIsTriedAgainAndReportedOnlyOnAWritableBundle)
{
    PersistentApplicationIcon icon(m_desktop.operations());
    // One icon object goes through all steps. A picture is remembered once both write and refresh
    // have succeeded: the third step does write, but its refresh throws, so the fourth writes
    // again. The fifth succeeds as write number 5, and the sixth finds the picture remembered and
    // leaves the count at 5.
    const struct
    {
        const char *name;
        bool writeSucceeds;
        bool refreshSucceeds;
        bool writable;
        Outcome expected;
        int writes; // in total, after this step
    } steps[] = {
        {"write fails", false, true, true, Outcome::failed, 1},
        {"same picture is written again", false, true, true, Outcome::failed, 2},
        {"refresh fails", true, false, true, Outcome::failed, 3},
        {"read-only bundle fails quietly", false, true, false, Outcome::failedOnReadOnlyBundle, 4},
        {"then it works", true, true, true, Outcome::upToDate, 5},
        {"and is remembered", true, true, true, Outcome::upToDate, 5},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        m_desktop.writeSucceeds = step.writeSucceeds;
        m_desktop.refreshSucceeds = step.refreshSucceeds;
        m_desktop.writable = step.writable;
        QImage updated;
        const Outcome outcome = icon.apply(m_light, m_bundle, false,
            [&updated](const DeferredPicture &picture) { updated = picture.image(); });
        EXPECT_EQ(outcome, step.expected);
        EXPECT_EQ(m_desktop.written.size(), step.writes);
        // The running icon follows whatever became of the bundle.
        EXPECT_EQ(updated, m_light);
    }
    // Of the three outcomes, only a failure on a bundle the user could have written deserves a
    // notice.
    EXPECT_TRUE(PersistentApplicationIcon::needsFailureNotice(Outcome::failed));
    EXPECT_FALSE(PersistentApplicationIcon::needsFailureNotice(Outcome::failedOnReadOnlyBundle));
    EXPECT_FALSE(PersistentApplicationIcon::needsFailureNotice(Outcome::upToDate));
}

TEST_F(PersistentApplicationIconTest, ALinkIsResolvedBeforeTheExtensionIsTestedAndTheWriteHappens)
{
    const QString buildFolder = m_root.filePath(QStringLiteral("build"));
    TestFiles::makeFolder(buildFolder);
    TestFiles::makeLink(m_bundle, m_root.filePath(QStringLiteral("Shortcut.app")));
    TestFiles::makeLink(m_bundle, m_root.filePath(QStringLiteral("current")));
    TestFiles::makeLink(buildFolder, m_root.filePath(QStringLiteral("Pretend.app")));
    // The temporary folder may itself lie behind a link, so the expected path is resolved in the
    // same way as the one handed to the write.
    const QString target = QFileInfo(m_bundle).canonicalFilePath();
    // The name of the link does not count in either direction: "current" leads to a bundle and is
    // written, while Pretend.app leads to the folder "build" and is not.
    const struct
    {
        const char *name;
        QString path;
        QStringList written;
    } rows[] = {
        {"link named like a bundle", m_root.filePath(QStringLiteral("Shortcut.app")), {target}},
        {"link with another name", m_root.filePath(QStringLiteral("current")), {target}},
        {"link to a folder that is no bundle", m_root.filePath(QStringLiteral("Pretend.app")), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeDesktop desktop;
        PersistentApplicationIcon icon(desktop.operations());
        EXPECT_EQ(icon.update(m_light, row.path, false), Outcome::upToDate);
        EXPECT_EQ(desktop.written, row.written);
    }

    // The link and its target are one place: no second write.
    PersistentApplicationIcon icon(m_desktop.operations());
    icon.update(m_light, m_root.filePath(QStringLiteral("Shortcut.app")), false);
    icon.update(m_light, m_bundle, false);
    EXPECT_EQ(m_desktop.written.size(), 1);
}

TEST_F(PersistentApplicationIconTest, ANullPictureIsNeverTakenAsAlreadyWritten)
{
    PersistentApplicationIcon icon(m_desktop.operations());
    // Two null images compare equal in Qt, so an equality test alone would skip the second write.
    icon.update(QImage(), m_bundle, false);
    icon.update(QImage(), m_bundle, false);
    EXPECT_EQ(m_desktop.written.size(), 2);
}

TEST_F(
    PersistentApplicationIconTest, TheDefaultWritePutsThePictureInsideTheBundleAndNamesItWhereMetadataIsKept)
{
    const QImage picture = IconFixtures::solid(128, QColor(20, 120, 220));
    EXPECT_TRUE(BundleFileIcon::write(picture, m_bundle));

    // The picture always lands inside the bundle.
    const QString file = BundleFileIcon::iconFile(m_bundle);
    EXPECT_EQ(file, m_bundle + QStringLiteral("/Contents/Resources/BundleIcon.png"));
    // Loading a PNG may yield another pixel format, and QImage treats images of different formats
    // as unequal, so the loaded one is converted before the comparison.
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), picture);
    // With the gvfs metadata daemon the folder's metadata names it; without one there is
    // no metadata to set (BundleFileIcon_test covers that case on every machine).
    const QString attribute = BundleFileIcon::customIconAttribute(m_bundle);
    // Both results are accepted, so the test passes on machines with and without the daemon; a
    // value that is set must be the fully encoded file URL.
    EXPECT_TRUE(attribute.isEmpty() || attribute == QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded))
        << attribute.toStdString();

    // Built without operations, the object uses the default ones on the real bundle.
    PersistentApplicationIcon icon;
    EXPECT_EQ(icon.update(picture, m_bundle, true), Outcome::upToDate);
    // A null picture is refused with false, so at this level it counts as a failed write.
    EXPECT_FALSE(BundleFileIcon::write(QImage(), m_bundle));
}

TEST_F(PersistentApplicationIconTest, TheDefaultWritabilityFollowsTheFolderThatReceivesThePicture)
{
    const QString resources = m_bundle + QStringLiteral("/Contents/Resources");
    // A QTemporaryDir is private to its owner, so another user could not even enter it. With 0755
    // from the root down to Resources, the other user can reach the folders but not write to them,
    // and the checks below then depend on write permission alone.
    for (const QString &open :
        QStringList {m_root.path(), m_bundle, m_bundle + QStringLiteral("/Contents"), resources})
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    // A bundle without Contents/Resources: those folders would first have to be created, so the
    // permission of the bundle folder itself decides.
    const QString bare = m_root.filePath(QStringLiteral("Bare.app"));
    TestFiles::makeFolder(bare);
    ASSERT_EQ(::chmod(QFile::encodeName(bare).constData(), 0755), 0);

    EXPECT_TRUE(BundleFileIcon::userCanWrite(m_bundle));
    EXPECT_TRUE(BundleFileIcon::userCanWrite(bare));
    TestFiles::runAsNobody([&] {
        EXPECT_FALSE(BundleFileIcon::userCanWrite(m_bundle));
        EXPECT_FALSE(BundleFileIcon::userCanWrite(bare));
        // The picture cannot go into this bundle, and the user cannot change that.
        PersistentApplicationIcon icon;
        EXPECT_EQ(icon.update(m_light, m_bundle, false), Outcome::failedOnReadOnlyBundle);
    });
    // Only Resources changes hands, while the bundle and Contents keep their owner. That is
    // enough, because the picture goes into Resources; the bare bundle must be given away itself.
    TestFiles::giveToNobody(resources);
    TestFiles::giveToNobody(bare);
    TestFiles::runAsNobody([&] {
        EXPECT_TRUE(BundleFileIcon::userCanWrite(m_bundle));
        EXPECT_TRUE(BundleFileIcon::userCanWrite(bare));
    });
}

} // namespace
