/*
 * Checks how the takeover of two system pinch gestures saves, switches off and puts back their
 * values. Activating stores the current values as JSON in the user defaults and writes 0 for both;
 * restoring reads that backup, puts values back and drops it. The tests drive this through a fake
 * gesture system whose value map, write record and failure switches they set directly. The backup
 * outlives the takeover object, so several cases use one object to activate and another to
 * restore. The last test covers the in-memory parameters themselves.
 */
#include "shell/SystemTilvaneGestureOverride.h"
#include "support/FakeGestureSystem.h"

#include <QFile>

#include <gtest/gtest.h>

using Values = SystemGestureParameters::Values;

namespace {

const QString kFour = SystemGestureParameters::kFourFingerPinch;
const QString kFive = SystemGestureParameters::kFiveFingerPinch;

// Builds the map compared with the system's state, the four-finger value first: values(2, 3) means
// four-finger 2 and five-finger 3.
Values values(qint64 four, qint64 five)
{
    return {{kFour, four}, {kFive, five}};
}

class SystemTilvaneGestureOverrideTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without the folder
    // that holds its defaults.
    void SetUp() override { ASSERT_TRUE(system.folder.isValid()); }

    FakeGestureSystem system;
};

TEST_F(SystemTilvaneGestureOverrideTest, ActivateSwitchesBothOffAndRestorePutsThemBack)
{
    SystemTilvaneGestureOverride takeover = system.takeover();

    EXPECT_TRUE(takeover.activate());
    EXPECT_EQ(system.values, values(0, 0));
    // The backup is compared as text, so key order and the absence of spaces matter here as well
    // as the numbers.
    EXPECT_EQ(system.backup().toString(),
        QStringLiteral(R"({"TrackpadFourFingerPinchGesture":1,"TrackpadFiveFingerPinchGesture":1})"));

    takeover.restore();
    EXPECT_EQ(system.values, values(1, 1));
    EXPECT_FALSE(system.backup().isValid());
}

TEST_F(SystemTilvaneGestureOverrideTest, TheBackupIsInTheUserDefaultsFileAsJson)
{
    system.values = values(2, 3);
    // The temporary takeover is gone after this statement, yet the file read below still holds the
    // backup: destroying a takeover neither restores nor drops it.
    ASSERT_TRUE(system.takeover().activate());

    QFile file(system.defaultsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("SystemTilvaneGestureBackupV1")) << content.constData();
    // A later run reads it back and restores from it.
    system.takeover().restore();
    EXPECT_EQ(system.values, values(2, 3));
}

TEST_F(SystemTilvaneGestureOverrideTest, ValuesAlreadyOffAreNotWrittenAndLeaveNothingToRestore)
{
    system.values = values(0, 0);
    SystemTilvaneGestureOverride takeover = system.takeover();

    EXPECT_TRUE(takeover.activate());
    // Both values already read 0, so activating succeeds without a single write. The backup is
    // still stored, with 0 for both.
    EXPECT_TRUE(system.writes.isEmpty());
    EXPECT_TRUE(system.backup().isValid());

    takeover.restore();
    EXPECT_TRUE(system.writes.isEmpty());
    // With 0 saved for both there is nothing to put back, but the backup must go all the same, or
    // the next activation would keep these old values instead of saving current ones.
    EXPECT_FALSE(system.backup().isValid());
}

TEST_F(SystemTilvaneGestureOverrideTest, AGestureTheUserSwitchedOnMeanwhileKeepsTheUsersValue)
{
    system.values = values(2, 1);
    SystemTilvaneGestureOverride takeover = system.takeover();
    ASSERT_TRUE(takeover.activate());
    // The takeover set this to 0 after saving 1. A value other than 0 at restore time means
    // somebody changed it since, so 3 stays, while the four-finger gesture still reads 0 and gets
    // its saved 2 back.
    system.values[kFive] = 3;

    takeover.restore();

    EXPECT_EQ(system.values, values(2, 3));
    EXPECT_FALSE(system.backup().isValid());
}

TEST_F(SystemTilvaneGestureOverrideTest, TheFirstBackupSurvivesLaterActivations)
{
    SystemTilvaneGestureOverride takeover = system.takeover();
    ASSERT_TRUE(takeover.activate());
    ASSERT_TRUE(takeover.activate());
    // One write covers both parameters, and the second activation adds none because both already
    // read 0.
    EXPECT_EQ(system.writes.size(), 1);

    // A run that ended without restoring: the next run's takeover keeps the first values.
    SystemTilvaneGestureOverride nextRun = system.takeover();
    // The values read 0 at this point. Saving them again would replace the backup of 1 and 1 with
    // zeros, and the restore below would leave the gestures off for good.
    ASSERT_TRUE(nextRun.activate());
    nextRun.restore();
    EXPECT_EQ(system.values, values(1, 1));
}

TEST_F(SystemTilvaneGestureOverrideTest, ATakeoverThatDoesNotHoldIsUndone)
{
    struct Row
    {
        const char *name;
        bool writeFails;
        bool writeIsIgnored;
    };
    for (const Row &row :
        {Row {"the write fails", true, false}, Row {"the reread still shows 1", false, true}}) {
        SCOPED_TRACE(row.name);
        // Each row gets its own fake, so the failure switches and backup of one row cannot reach
        // the next.
        FakeGestureSystem fresh;
        fresh.writeFails = row.writeFails;
        fresh.writeIsIgnored = row.writeIsIgnored;

        // Success needs both a write that reports no failure and a reread that shows 0; each row
        // breaks one of the two.
        EXPECT_FALSE(fresh.takeover().activate());
        EXPECT_EQ(fresh.values, values(1, 1));
        // The values still read 1, so restoring found nothing to put back and dropped the backup.
        EXPECT_FALSE(fresh.backup().isValid());
    }
}

TEST_F(SystemTilvaneGestureOverrideTest, UnreadableValuesChangeNothing)
{
    system.readFails = true;
    SystemTilvaneGestureOverride takeover = system.takeover();

    EXPECT_FALSE(takeover.activate());
    // Without the current values there is nothing to save, so activation stops before it stores a
    // backup or writes.
    EXPECT_FALSE(system.backup().isValid());
    EXPECT_TRUE(system.writes.isEmpty());

    system.readFails = false;
    ASSERT_TRUE(takeover.activate());
    system.readFails = true;
    takeover.restore();
    // Restoring has to know which gestures still read 0. When it cannot read them it writes
    // nothing, and the backup stays so that a later restore can finish.
    EXPECT_EQ(system.values, values(0, 0));
    EXPECT_TRUE(system.backup().isValid()) << "kept for a later attempt";
}

TEST_F(SystemTilvaneGestureOverrideTest, ARestoreThatCannotBeWrittenKeepsTheBackup)
{
    SystemTilvaneGestureOverride takeover = system.takeover();
    ASSERT_TRUE(takeover.activate());
    system.writeFails = true;

    takeover.restore();
    EXPECT_EQ(system.values, values(0, 0));
    // The backup is dropped only once the values are back. Dropping it before the failed write
    // would lose the 1 and 1 that the second restore needs.
    EXPECT_TRUE(system.backup().isValid());

    system.writeFails = false;
    takeover.restore();
    EXPECT_EQ(system.values, values(1, 1));
    EXPECT_FALSE(system.backup().isValid());
}

TEST_F(SystemTilvaneGestureOverrideTest, ABackupOfOtherThanIntegersIsLeftAlone)
{
    struct Row
    {
        const char *name;
        const char *backup;
    };
    // Each row spoils only the four-finger entry and leaves a valid 1 for the other, so the checks
    // below also show that a backup is not restored in part.
    const Row rows[] = {
        {"a fraction", R"({"TrackpadFourFingerPinchGesture":1.5,"TrackpadFiveFingerPinchGesture":1})"},
        {"a string", R"({"TrackpadFourFingerPinchGesture":"1","TrackpadFiveFingerPinchGesture":1})"},
        {"a boolean", R"({"TrackpadFourFingerPinchGesture":true,"TrackpadFiveFingerPinchGesture":1})"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeGestureSystem fresh;
        // Starting from 0 makes a wrong restore visible: accepting either entry would turn a value
        // to 1.
        fresh.values = values(0, 0);
        fresh.defaults()->setValue(SystemTilvaneGestureOverride::kBackupKey, QString::fromLatin1(row.backup));
        SystemTilvaneGestureOverride takeover = fresh.takeover();

        takeover.restore();
        EXPECT_EQ(fresh.values, values(0, 0));
        EXPECT_EQ(fresh.backup().toString(), QString::fromLatin1(row.backup));

        // It still counts as a backup: activating does not replace it.
        EXPECT_TRUE(takeover.activate());
        EXPECT_EQ(fresh.backup().toString(), QString::fromLatin1(row.backup));
    }
}

TEST_F(SystemTilvaneGestureOverrideTest, ACorruptBackupIsReplacedByTheNextTakeover)
{
    struct Row
    {
        const char *name;
        const char *backup;
    };
    // The first row ends inside a key and does not parse, the second is valid JSON but an array,
    // and the third is plain text. Unlike an object with wrong value types, these do not count as
    // a backup.
    const Row rows[] = {
        {"cut short", R"({"TrackpadFourFingerPinchGesture":1,"Trackpad)"},
        {"not an object", "[1,1]"},
        {"not JSON", "gestures were on"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeGestureSystem fresh;
        fresh.values = values(2, 1);
        fresh.defaults()->setValue(SystemTilvaneGestureOverride::kBackupKey, QString::fromLatin1(row.backup));
        SystemTilvaneGestureOverride takeover = fresh.takeover();

        // Nothing to restore from.
        takeover.restore();
        EXPECT_EQ(fresh.values, values(2, 1));
        EXPECT_TRUE(fresh.writes.isEmpty());

        // Had the unreadable text been kept as the backup, the restore after this would have
        // nothing to use and the values would stay 0 instead of returning to 2 and 1.
        ASSERT_TRUE(takeover.activate());
        takeover.restore();
        EXPECT_EQ(fresh.values, values(2, 1));
        EXPECT_FALSE(fresh.backup().isValid());
    }
}

TEST(SystemGestureParameters, TheStandInKeepsOnlyTheTwoParameters)
{
    SystemGestureParameters parameters;
    EXPECT_EQ(parameters.read(), values(1, 1));

    // The unknown name is ignored without failing the write, and the four-finger parameter, which
    // the map leaves out, keeps its 1.
    EXPECT_TRUE(parameters.write({{kFive, 0}, {QStringLiteral("SomethingElse"), 7}}));
    EXPECT_EQ(parameters.read(), values(1, 0));
}

} // namespace
