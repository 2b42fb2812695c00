#include "model/AppDataAccessProbe.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestFiles::makeFolder;
using TestFiles::writeFile;

// A home with the containers of a few applications: "empty.app" and "full.app" have a data
// folder (the second with a file in it), "nodata.app" a container without one, "plain.app" a
// file where its data folder should be, and "locked.app" a data folder nobody but its owner
// may read. The probe runs as nobody, so that the locked folder is refused as it would be to
// a user without the right.
class AppDataAccessProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        makeFolder(container("empty.app") + "/Data");
        writeFile(container("full.app") + "/Data/Library/Preferences/full.plist");
        makeFolder(container("nodata.app"));
        writeFile(container("plain.app") + "/Data");
        makeFolder(container("locked.app") + "/Data");
        // Nobody may walk to every container; only the locked data folder stays closed.
        const QStringList open {"", "/Library", "/Library/Containers", "/Library/Containers/empty.app",
            "/Library/Containers/empty.app/Data", "/Library/Containers/full.app",
            "/Library/Containers/full.app/Data", "/Library/Containers/nodata.app",
            "/Library/Containers/plain.app", "/Library/Containers/locked.app"};
        for (const QString &folder : open)
            ::chmod(QFile::encodeName(m_home.path() + folder).constData(), 0755);
        ::chmod(QFile::encodeName(container("locked.app") + "/Data").constData(), 0700);
    }

    QString container(const QString &identifier) const
    {
        return QString(m_home.path() + "/Library/Containers/" + identifier);
    }

    AppDataAccessStatus check(const QStringList &identifiers) const
    {
        AppDataAccessStatus status = AppDataAccessStatus::NotChecked;
        TestFiles::runAsNobody([&] { status = AppDataAccessProbe::check(identifiers, m_home.path()); });
        return status;
    }

    QTemporaryDir m_home;
};

TEST_F(AppDataAccessProbeTest, TheFirstDataFolderListedOrRefusedDecides)
{
    const struct
    {
        const char *name;
        QStringList identifiers;
        AppDataAccessStatus status;
    } rows[] = {
        {"nothing to probe", {}, AppDataAccessStatus::NoContainer},
        {"no container for anyone", {"missing.app", "other.app"}, AppDataAccessStatus::NoContainer},
        {"a container without data", {"nodata.app"}, AppDataAccessStatus::NoContainer},
        {"an empty data folder counts", {"missing.app", "empty.app"}, AppDataAccessStatus::Allowed},
        {"a data folder with files", {"full.app"}, AppDataAccessStatus::Allowed},
        {"refused before a readable one", {"missing.app", "locked.app", "full.app"},
            AppDataAccessStatus::Denied},
        {"readable before a refused one", {"full.app", "locked.app"}, AppDataAccessStatus::Allowed},
        {"a file where the folder should be", {"plain.app", "full.app"}, AppDataAccessStatus::Denied},
        {"empty identifiers are passed over", {"", "", "empty.app"}, AppDataAccessStatus::Allowed},
        {"only empty identifiers", {"", ""}, AppDataAccessStatus::NoContainer},
        // An identifier of several components would reach a data folder outside the containers.
        {"no way out of the containers", {"../Containers/locked.app", "x/../full.app", ".."},
            AppDataAccessStatus::NoContainer},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(check(row.identifiers), row.status);
    }
}

TEST(AppDataAccessProbe, AHomeWithoutContainersHasNone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EXPECT_EQ(AppDataAccessProbe::check({"com.apple.Safari", "org.example.App"}, home.path()),
        AppDataAccessStatus::NoContainer);
}

} // namespace
