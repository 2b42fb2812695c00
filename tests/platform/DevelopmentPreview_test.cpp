/*
 * Checks how bundle keys and a small JSON status file turn into the preview flag, project path,
 * stamp, build number and status line. Most tests hand a key map straight to the functions; one
 * goes through a fake bundle by overriding the path held in MainBundle, which is shared state and
 * has to be put back afterwards. The status tests use a fixture with a temporary project folder:
 * they lay out an entry at the status path, then ask for the text. An empty text there means that
 * there is no status to show.
 */
#include "FixtureFiles.h"
#include "platform/DevelopmentPreview.h"
#include "platform/MainBundle.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

const QString kPreview = QStringLiteral("VantorPreview");
const QString kProject = QStringLiteral("VantorProject");
const QString kStamp = QStringLiteral("VantorBuildStamp");
const QString kVersion = QStringLiteral("CFBundleVersion");

// The tests compare these texts in full, so a change of wording in the product has to be repeated
// here. The last one doubles as the answer for a JSON object whose state is absent or not
// recognised.
const QString kUpdating = QStringLiteral("正在更新…");
const QString kFailed = QStringLiteral("构建失败，当前版仍可用");
const QString kStopped = QStringLiteral("监听已停止");
const QString kWatching = QStringLiteral("保存代码后自动更新");

TEST(DevelopmentPreview, EnabledOnlyByTheBooleanTrue)
{
    // QVariant would convert both the text "true" and the integer 1 to true. The last two rows
    // therefore hold only if the stored type is checked before the value is used.
    const struct
    {
        const char *name;
        QVariantMap info;
        bool expected;
    } rows[] = {
        {"key missing", {}, false},
        {"true", {{kPreview, true}}, true},
        {"false", {{kPreview, false}}, false},
        {"text \"true\"", {{kPreview, QStringLiteral("true")}}, false},
        {"integer 1", {{kPreview, qint64(1)}}, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DevelopmentPreview::enabled(row.info), row.expected) << row.name;
}

TEST(DevelopmentPreview, ProjectOnlyFromAText)
{
    EXPECT_EQ(DevelopmentPreview::project({{kProject, QStringLiteral("/src/tilvane")}}),
        QStringLiteral("/src/tilvane"));
    // A missing key and a value of the wrong type both give no value at all, whereas stamp() and
    // build() answer an empty text in these cases.
    EXPECT_FALSE(DevelopmentPreview::project({}).has_value());
    EXPECT_FALSE(DevelopmentPreview::project({{kProject, qint64(3)}}).has_value());
}

TEST(DevelopmentPreview, StampAndBuildOnlyFromTexts)
{
    // Numbers and Booleans would convert to texts such as "7" or "true", so the empty results
    // demand a type check. A null and an empty QString compare equal, so these rows do not tell
    // the two apart.
    const struct
    {
        const char *name;
        QVariantMap info;
        QString stamp;
        QString build;
    } rows[] = {
        {"texts", {{kStamp, QStringLiteral("20240501120000")}, {kVersion, QStringLiteral("7")}},
            QStringLiteral("20240501120000"), QStringLiteral("7")},
        {"missing", {}, QString(), QString()},
        {"numbers", {{kStamp, qint64(20240501)}, {kVersion, qint64(7)}}, QString(), QString()},
        {"Booleans", {{kStamp, true}, {kVersion, false}}, QString(), QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DevelopmentPreview::stamp(row.info), row.stamp);
        EXPECT_EQ(DevelopmentPreview::build(row.info), row.build);
    }
}

TEST(DevelopmentPreview, ReadsTheMainBundle)
{
    QTemporaryDir root;
    // The keys pass through a real binary property list here, so the Boolean has to come back as a
    // Boolean for enabled() to accept it.
    const QString bundle = makeFakeBundle(root.path(), QStringLiteral("Tilvane.app"),
        PropertyList::serialize(
            {{kPreview, true}, {kProject, QStringLiteral("/src/tilvane")},
                {kStamp, QStringLiteral("20240501120000")}, {kVersion, QStringLiteral("12")}},
            PropertyList::Format::Binary));

    // The calls without an argument take their keys from the bundle at this path, so the override
    // has to be in place before the first of them.
    MainBundle::setPathForTesting(bundle);
    EXPECT_TRUE(DevelopmentPreview::enabled());
    EXPECT_EQ(DevelopmentPreview::project(), QStringLiteral("/src/tilvane"));
    EXPECT_EQ(DevelopmentPreview::stamp(), QStringLiteral("20240501120000"));
    EXPECT_EQ(DevelopmentPreview::build(), QStringLiteral("12"));
    // With an empty path set, the four calls must answer just as they do for an empty key map.
    MainBundle::setPathForTesting(QString());
    EXPECT_FALSE(DevelopmentPreview::enabled());
    EXPECT_FALSE(DevelopmentPreview::project().has_value());
    EXPECT_EQ(DevelopmentPreview::stamp(), QString());
    EXPECT_EQ(DevelopmentPreview::build(), QString());
    // The override is not tied to an object of this test and would otherwise carry over into later
    // tests of the same process. The checks above are EXPECTs, which do not return early; a
    // failing ASSERT among them would skip this reset.
    MainBundle::setPathForTesting(std::nullopt);
}

// A project folder in a temporary directory whose status file each row lays out.
class DevelopmentPreviewStatus : public ::testing::Test
{
protected:
    // The path comes from the code under test, so the file name is not repeated in the tests.
    QString statusFile() const { return DevelopmentPreview::statusFilePath(project.path()); }
    QVariantMap previewInfo() const { return {{kPreview, true}, {kProject, project.path()}}; }
    // A failing ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on with whatever file is there.
    void writeStatus(const QByteArray &content) { ASSERT_TRUE(writeFixtureFile(statusFile(), content)); }

    QTemporaryDir project;
};

TEST_F(DevelopmentPreviewStatus, TheWatcherStateSelectsTheStatusLine)
{
    // The rows fall into three groups. An exact lower-case "building", "error" or "stopped"
    // selects its own text; every other JSON object gives the watching text, even {"state":1};
    // content that is not a JSON object, such as the array ["building"], gives an empty text.
    const struct
    {
        const char *name;
        QByteArray file;
        QString expected;
    } rows[] = {
        {"building", R"({"state":"building"})", kUpdating},
        {"error", R"({"state":"error","log":"main.cpp:3: error"})", kFailed},
        {"stopped", R"({"state":"stopped"})", kStopped},
        {"idle", R"({"state":"idle"})", kWatching},
        {"letter case differs", R"({"state":"Building"})", kWatching},
        {"empty text", R"({"state":""})", kWatching},
        {"no state", R"({"pid":4711})", kWatching},
        {"state a number", R"({"state":1})", kWatching},
        {"state null", R"({"state":null})", kWatching},
        {"state an object", R"({"state":{"state":"error"}})", kWatching},
        {"empty object", "{}", kWatching},
        {"top level an array", R"(["building"])", QString()},
        {"top level a text", R"("building")", QString()},
        {"not JSON", "state=building", QString()},
        {"truncated", R"({"state":"buil)", QString()},
        {"empty file", "", QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeStatus(row.file);
        EXPECT_EQ(DevelopmentPreview::status(previewInfo()), row.expected);
        // The same bytes are also passed in directly, so reading from disk and interpreting the
        // content have to agree for each row.
        EXPECT_EQ(DevelopmentPreview::statusForFile(row.file), row.expected);
    }
}

TEST_F(DevelopmentPreviewStatus, OnlyAPreviewWithAProjectReadsTheFile)
{
    // The file reports an error throughout, and the first row proves that it can be read. An empty
    // text in the other rows thus comes from the keys and not from the file's content.
    writeStatus(R"({"state":"error"})");
    const struct
    {
        const char *name;
        QVariantMap info;
        QString expected;
    } rows[] = {
        {"preview with project", previewInfo(), kFailed},
        {"not a preview", {{kProject, project.path()}}, QString()},
        {"preview flag as text", {{kPreview, QStringLiteral("true")}, {kProject, project.path()}}, QString()},
        {"preview without project", {{kPreview, true}}, QString()},
        {"project not a text", {{kPreview, true}, {kProject, qint64(1)}}, QString()},
        {"project elsewhere",
            {{kPreview, true}, {kProject, QString(project.path() + QStringLiteral("/nowhere"))}}, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DevelopmentPreview::status(row.info), row.expected);
    }
}

TEST_F(DevelopmentPreviewStatus, AnythingButASmallRegularFileGivesNoStatus)
{
    const QString building = QString::fromUtf8(R"({"state":"building"})");
    const struct
    {
        const char *name;
        // Creates the row's entry at the status path and returns whether that worked, so a failed
        // setup is not mistaken for a missing status.
        std::function<bool(const QString &path)> make;
        QString expected;
    } rows[] = {
        {"missing file", [](const QString &) { return true; }, QString()},
        // Opening a FIFO without a writer would block a plain reader for ever.
        {"FIFO", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
            QString()},
        {"folder", [](const QString &path) { return QDir().mkpath(path); }, QString()},
        {"character device through a link",
            [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }, QString()},
        {"oversized",
            [](const QString &path) {
                QByteArray padded = R"({"state":"building","pad":")";
                // The padding alone is as long as the cap, so the JSON around it pushes the file
                // over. The content stays valid and says "building", which leaves the size as the
                // only ground for an empty result.
                padded += QByteArray(DevelopmentPreview::kMaxStatusFileBytes, 'x') + "\"}";
                return writeFixtureFile(path, padded);
            },
            QString()},
        {"exactly at the cap",
            [&](const QString &path) {
                QByteArray padded = building.toUtf8();
                // JSON allows spaces after the value, so the file can grow to the cap without
                // changing its meaning: the object takes 20 bytes and the spaces supply the rest.
                // The cap itself is still accepted.
                padded += QByteArray(DevelopmentPreview::kMaxStatusFileBytes - padded.size(), ' ');
                return writeFixtureFile(path, padded);
            },
            kUpdating},
        {"link to a regular file",
            [&](const QString &path) {
                // The target lies outside the build folder. A link is fine as long as it leads to
                // a regular file, in contrast to the device row above.
                const QString target = project.path() + QStringLiteral("/elsewhere.json");
                return writeFixtureFile(target, building.toUtf8()) && QFile::link(target, path);
            },
            kUpdating},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString buildFolder = project.path() + QStringLiteral("/build");
        // Every row needs an empty folder, as a FIFO or link left by the row before would block
        // the next setup. Links are removed without touching their targets, and a folder that does
        // not exist yet counts as removed.
        ASSERT_TRUE(QDir(buildFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(buildFolder));
        ASSERT_TRUE(row.make(statusFile()));
        EXPECT_EQ(DevelopmentPreview::status(previewInfo()), row.expected);
    }
}

TEST_F(DevelopmentPreviewStatus, TheFileIsReadAgainAtEveryCall)
{
    writeStatus(R"({"state":"building"})");
    EXPECT_EQ(DevelopmentPreview::status(previewInfo()), kUpdating);
    // The two writes follow each other directly, so an answer kept from the first call would show
    // up here as the updating text.
    writeStatus(R"({"state":"error"})");
    EXPECT_EQ(DevelopmentPreview::status(previewInfo()), kFailed);
    ASSERT_TRUE(QFile::remove(statusFile()));
    EXPECT_EQ(DevelopmentPreview::status(previewInfo()), QString());
}

} // namespace
