#include "model/AppDataAccessProbe.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace {

using TestFiles::makeFolder;
using TestFiles::writeFile;

// A home with the Flatpak folders of a few applications: "org.example.Empty" (an empty
// folder), "org.example.Full" (with its settings in it), "org.example.Plain" (a file where
// its folder should be), "org.example.Loop" (a link to itself) and "org.example.Locked" (a
// folder nobody may read). The probe runs as nobody, so that the locked folder is refused as
// it would be to a user without the right, also when the tests run as root.
class AppDataAccessProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        makeFolder(application("org.example.Empty"));
        writeFile(application("org.example.Full") + "/config/full.conf");
        writeFile(application("org.example.Plain"));
        makeFolder(application("org.example.Locked"));
        TestFiles::makeLink(application("org.example.Loop"), application("org.example.Loop"));
        // Nobody may walk to every folder; only the locked one stays closed.
        const QStringList open {
            "", "/.var", "/.var/app", "/.var/app/org.example.Empty", "/.var/app/org.example.Full"};
        for (const QString &folder : open)
            ::chmod(QFile::encodeName(m_home.path() + folder).constData(), 0755);
        ::chmod(QFile::encodeName(application("org.example.Locked")).constData(), 0);
    }

    QString application(const QString &id) const { return QString(m_home.path() + "/.var/app/" + id); }

    AppDataAccessStatus check(const QStringList &identifiers) const
    {
        AppDataAccessStatus status = AppDataAccessStatus::NotChecked;
        TestFiles::runAsNobody([&] { status = AppDataAccessProbe::check(identifiers, m_home.path()); });
        return status;
    }

    QTemporaryDir m_home;
};

TEST_F(AppDataAccessProbeTest, TheFirstApplicationFolderListedOrRefusedDecides)
{
    const struct
    {
        const char *name;
        QStringList identifiers;
        AppDataAccessStatus status;
    } rows[] = {
        {"nothing to probe", {}, AppDataAccessStatus::NoContainer},
        {"no folder for anyone", {"org.example.Missing", "com.example.other"},
            AppDataAccessStatus::NoContainer},
        {"an empty folder counts", {"org.example.Missing", "org.example.Empty"},
            AppDataAccessStatus::Allowed},
        {"a folder with files", {"org.example.Full"}, AppDataAccessStatus::Allowed},
        {"a desktop entry's id names its Flatpak", {"org.example.Full.desktop"},
            AppDataAccessStatus::Allowed},
        {"refused before a readable one", {"org.example.Missing", "org.example.Locked", "org.example.Full"},
            AppDataAccessStatus::Denied},
        {"readable before a refused one", {"org.example.Full", "org.example.Locked"},
            AppDataAccessStatus::Allowed},
        // Failures that are no refusal say nothing about the launcher's rights.
        {"a file where the folder should be", {"org.example.Plain", "org.example.Full"},
            AppDataAccessStatus::Allowed},
        {"only a file where the folder should be", {"org.example.Plain"}, AppDataAccessStatus::NoContainer},
        {"a link loop", {"org.example.Loop", "org.example.Empty"}, AppDataAccessStatus::Allowed},
        {"a name too long for the file system", {QString(300, u'x'), "org.example.Full"},
            AppDataAccessStatus::Allowed},
        {"a file before a refused folder", {"org.example.Plain", "org.example.Locked"},
            AppDataAccessStatus::Denied},
        {"empty identifiers are passed over", {"", "", ".desktop", "org.example.Empty"},
            AppDataAccessStatus::Allowed},
        {"only empty identifiers", {"", ""}, AppDataAccessStatus::NoContainer},
        // An identifier of several components would reach a folder outside ~/.var/app.
        {"no way out of the application folders",
            {"../app/org.example.Locked", "x/../org.example.Full", "..", "...desktop"},
            AppDataAccessStatus::NoContainer},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(check(row.identifiers), row.status);
    }
}

TEST(AppDataAccessProbe, OnlyARefusedListingCountsAsDenied)
{
    const struct
    {
        const char *name;
        int error; // of the first application's folder; the second's lists
        AppDataAccessStatus status;
    } rows[] = {
        {"listed", 0, AppDataAccessStatus::Allowed},
        {"permission denied", EACCES, AppDataAccessStatus::Denied},
        {"operation not permitted", EPERM, AppDataAccessStatus::Denied},
        {"no such folder", ENOENT, AppDataAccessStatus::Allowed},
        {"not a folder", ENOTDIR, AppDataAccessStatus::Allowed},
        {"a link loop", ELOOP, AppDataAccessStatus::Allowed},
        {"name too long", ENAMETOOLONG, AppDataAccessStatus::Allowed},
        {"input/output error", EIO, AppDataAccessStatus::Allowed},
        {"too many open files", EMFILE, AppDataAccessStatus::Allowed},
        {"out of memory", ENOMEM, AppDataAccessStatus::Allowed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList listed;
        const auto list = [&](const QString &folder) {
            listed.append(folder);
            return folder.endsWith(QLatin1String("/first")) ? row.error : 0;
        };
        EXPECT_EQ(AppDataAccessProbe::check({"first.desktop", "second"}, "/home/u", list), row.status);
        const QStringList both {"/home/u/.var/app/first", "/home/u/.var/app/second"};
        const bool decided = row.status != AppDataAccessStatus::Allowed || row.error == 0;
        EXPECT_EQ(listed, decided ? both.mid(0, 1) : both);
        // Alone, a failure that is no refusal leaves the application without a folder.
        if (!decided) {
            EXPECT_EQ(
                AppDataAccessProbe::check({"first"}, "/home/u", list), AppDataAccessStatus::NoContainer);
        }
    }
}

TEST(AppDataAccessProbe, AHomeWithoutFlatpaksOrWithOnlyMacContainersHasNone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EXPECT_EQ(AppDataAccessProbe::check({"com.apple.Safari", "org.example.App"}, home.path()),
        AppDataAccessStatus::NoContainer);
    TestFiles::makeFolder(home.path() + "/Library/Containers/org.example.App/Data");
    EXPECT_EQ(AppDataAccessProbe::check({"org.example.App"}, home.path()), AppDataAccessStatus::NoContainer);
}

} // namespace
