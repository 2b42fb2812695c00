/*
 * Checks how the reduce-motion preference is settled from the system setting and an environment
 * variable that can override it. The signal follows the resulting value, so a system change that
 * alters nothing for the user stays silent.
 */
#include "motion/MotionPreferences.h"
#include "support/ScopedEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(MotionPreferences, FollowsTheSystemSettingAndAnnouncesOnlyChanges)
{
    ScopedEnvironment environment;
    // Unset so that a value from the machine running the tests cannot decide the result.
    environment.set("TILVANE_REDUCE_MOTION", std::nullopt);
    MotionPreferences preferences;
    QSignalSpy changes(&preferences, &MotionPreferences::reduceMotionChanged);
    EXPECT_FALSE(preferences.reduceMotion());

    preferences.setSystemReduceMotion(true);
    preferences.setSystemReduceMotion(true);
    EXPECT_TRUE(preferences.reduceMotion());
    preferences.setSystemReduceMotion(false);
    EXPECT_FALSE(preferences.reduceMotion());

    // Three calls but two signals, as the repeated true changes nothing. The count is asserted
    // first because the lines below index into the list.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toBool(), true);
    EXPECT_EQ(changes[1][0].toBool(), false);
}

struct OverrideRow
{
    const char *value;
    bool system;
    bool reduce;
    qsizetype announcements;
};

TEST(MotionPreferences, TheEnvironmentOverridesTheSystemSetting)
{
    // With an override the result is fixed from the start, so the system setting causes no signal.
    // Case does not matter, and an empty value counts as no override.
    const OverrideRow rows[] = {
        {"1", false, true, 0},
        {"true", false, true, 0},
        {"0", true, false, 0},
        {"FALSE", true, false, 0},
        {"maybe", true, true, 1}, // not an override: the system setting stands
        {"", true, true, 1},
    };
    for (const OverrideRow &row : rows) {
        SCOPED_TRACE(row.value);
        ScopedEnvironment environment;
        // Set before the preferences are created, so they find it from the start.
        environment.set("TILVANE_REDUCE_MOTION", QByteArray(row.value));
        MotionPreferences preferences;
        QSignalSpy changes(&preferences, &MotionPreferences::reduceMotionChanged);
        preferences.setSystemReduceMotion(row.system);
        EXPECT_EQ(preferences.reduceMotion(), row.reduce);
        EXPECT_EQ(changes.size(), row.announcements);
    }
}

} // namespace
