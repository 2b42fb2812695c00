#include "FixtureFiles.h"
#include "IconFixtures.h"
#include "settings/BundleFileIcon.h"
#include "settings/PersistentApplicationIcon.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// GIO's own local file system keeps no file metadata: every process here sees a desktop
// without the gvfs metadata daemon, whatever runs on the machine. GIO picks its file
// system once, at its first use, which comes after this.
const bool kWithoutMetadataStore = qputenv("GIO_USE_VFS", "local");

class BundleFileIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kWithoutMetadataStore);
        m_bundle = m_root.filePath(QStringLiteral("Tilvane.app"));
        TestFiles::makeFolder(m_bundle + QStringLiteral("/Contents/Resources"));
        for (const QString &folder : QStringList {m_root.path(), m_bundle,
                 m_bundle + QStringLiteral("/Contents"), m_bundle + QStringLiteral("/Contents/Resources")})
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }

    QTemporaryDir m_root;
    QString m_bundle;
    const QImage m_picture = IconFixtures::solid(96, QColor(200, 40, 90));
};

TEST_F(BundleFileIconTest, WithoutAMetadataStoreThePictureInsideTheBundleIsTheWholeWrite)
{
    EXPECT_TRUE(BundleFileIcon::write(m_picture, m_bundle));
    EXPECT_EQ(QImage(BundleFileIcon::iconFile(m_bundle)).convertToFormat(QImage::Format_ARGB32), m_picture);
    EXPECT_TRUE(BundleFileIcon::customIconAttribute(m_bundle).isEmpty());

    // So the refresh at every launch neither fails nor writes the same picture again.
    PersistentApplicationIcon icon;
    EXPECT_EQ(icon.update(m_picture, m_bundle, false), PersistentApplicationIcon::Outcome::upToDate);
    ASSERT_TRUE(QFile::remove(BundleFileIcon::iconFile(m_bundle)));
    EXPECT_EQ(icon.update(m_picture, m_bundle, false), PersistentApplicationIcon::Outcome::upToDate);
    EXPECT_FALSE(QFile::exists(BundleFileIcon::iconFile(m_bundle)));
}

TEST_F(BundleFileIconTest, TheSamePictureIsNotEncodedAgainButAnotherOneIs)
{
    const QString file = BundleFileIcon::iconFile(m_bundle);
    // The file's identity: a write replaces it with a new one.
    const auto identity = [&] { return TestFiles::stamp(file); };
    ASSERT_TRUE(BundleFileIcon::write(m_picture, m_bundle));
    const auto written = identity();
    const QByteArray bytes = readFixtureFile(file);

    // A start with the same picture finds it in place.
    EXPECT_TRUE(BundleFileIcon::write(m_picture, m_bundle));
    EXPECT_EQ(identity(), written);
    EXPECT_EQ(readFixtureFile(file), bytes);

    // Other pixels, or a file someone else wrote, are written anew.
    const QImage other = IconFixtures::solid(96, QColor(20, 140, 90));
    EXPECT_TRUE(BundleFileIcon::write(other, m_bundle));
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), other);
    ASSERT_TRUE(other.save(file, "png"));
    const auto foreign = identity();
    EXPECT_TRUE(BundleFileIcon::write(other, m_bundle));
    EXPECT_NE(identity(), foreign);
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), other);
}

// A later start names the same icon alike without drawing it: the file that holds it stays,
// and the picture is drawn only to be written.
TEST_F(BundleFileIconTest, AFileHoldingThePictureOfTheSameNameIsKeptWithoutDrawingIt)
{
    const QString file = BundleFileIcon::iconFile(m_bundle);
    const auto identity = [&] { return TestFiles::stamp(file); };
    const QImage other = IconFixtures::solid(96, QColor(20, 140, 90));
    const struct
    {
        const char *name;
        std::function<void()> between;
        QString restartName;
        bool rewritten;
    } rows[] = {
        {"the same name", [] {}, QStringLiteral("icon A"), false},
        {"another name", [] {}, QStringLiteral("icon B"), true},
        {"the file removed", [&] { QFile::remove(file); }, QStringLiteral("icon A"), true},
        {"a file of another writer", [&] { ASSERT_TRUE(other.save(file, "png")); }, QStringLiteral("icon A"),
            true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(BundleFileIcon::write(
            DeferredPicture(QStringLiteral("icon A"), [&] { return m_picture; }), m_bundle));
        row.between();
        const auto before = identity();
        int draws = 0;
        const DeferredPicture restart(row.restartName, [&] {
            ++draws;
            return m_picture;
        });
        EXPECT_TRUE(BundleFileIcon::write(restart, m_bundle));
        EXPECT_EQ(draws, row.rewritten ? 1 : 0);
        EXPECT_EQ(identity() != before, row.rewritten);
        EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), m_picture);
        QFile::remove(file);
    }
}

TEST_F(BundleFileIconTest, APictureThatCannotBeWrittenStaysAFailure)
{
    // The place of the picture is taken by a folder.
    TestFiles::makeFolder(BundleFileIcon::iconFile(m_bundle));
    EXPECT_FALSE(BundleFileIcon::write(m_picture, m_bundle));
    PersistentApplicationIcon icon;
    EXPECT_EQ(icon.update(m_picture, m_bundle, false), PersistentApplicationIcon::Outcome::failed);
}

TEST_F(BundleFileIconTest, ABundleThisUserCannotWriteStaysAFailure)
{
    TestFiles::runAsNobody([&] {
        EXPECT_FALSE(BundleFileIcon::write(m_picture, m_bundle));
        PersistentApplicationIcon icon;
        EXPECT_EQ(icon.update(m_picture, m_bundle, false),
            PersistentApplicationIcon::Outcome::failedOnReadOnlyBundle);
    });
    EXPECT_FALSE(QFile::exists(BundleFileIcon::iconFile(m_bundle)));
}

} // namespace
