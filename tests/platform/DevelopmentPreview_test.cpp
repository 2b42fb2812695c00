#include "FixtureFiles.h"
#include "platform/DevelopmentPreview.h"
#include "platform/MainBundle.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPreview = QStringLiteral("VantorPreview");
const QString kProject = QStringLiteral("VantorProject");

TEST(DevelopmentPreview, EnabledOnlyByTheBooleanTrue)
{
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
    EXPECT_FALSE(DevelopmentPreview::project({}).has_value());
    EXPECT_FALSE(DevelopmentPreview::project({{kProject, qint64(3)}}).has_value());
}

TEST(DevelopmentPreview, ReadsTheMainBundle)
{
    QTemporaryDir root;
    const QString bundle = makeFakeBundle(root.path(), QStringLiteral("Tilvane.app"),
        PropertyList::serialize(
            {{kPreview, true}, {kProject, QStringLiteral("/src/tilvane")}}, PropertyList::Format::Binary));

    MainBundle::setPathForTesting(bundle);
    EXPECT_TRUE(DevelopmentPreview::enabled());
    EXPECT_EQ(DevelopmentPreview::project(), QStringLiteral("/src/tilvane"));
    MainBundle::setPathForTesting(QString());
    EXPECT_FALSE(DevelopmentPreview::enabled());
    EXPECT_FALSE(DevelopmentPreview::project().has_value());
    MainBundle::setPathForTesting(std::nullopt);
}

} // namespace
