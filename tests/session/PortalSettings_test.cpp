/*
 * Checks how the colour scheme and the animation setting are read from the desktop portal and kept
 * current. A fake portal takes the real one's name on the session bus through a connection of its
 * own, so reads and change signals cross D-Bus as they would between programs. A PortalSettings
 * object starts with defaults, asks for its values on construction and then follows change
 * signals; an overridden value is neither asked for nor changed. The fake's values must therefore
 * be set before the object is made. The last tests need no fake: they cover an absent portal or
 * bus, the conversion of values and the words of the override.
 */
#include "session/PortalSettingValues.h"
#include "session/PortalSettings.h"
#include "support/FakePortal.h"
#include "support/ScopedEnvironment.h"
#include "support/Waiting.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
using namespace PortalSettingValues;

// The fake and its counters are new for each test, but rows within one test share them.
class PortalSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
        // A named connection has its own unique name on the bus, so the program can tell the
        // portal's signals from those of other senders.
        portalBus.emplace(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")));
        // The object is exported before the name is claimed, so a caller that finds the name also
        // finds the object.
        ASSERT_TRUE(portalBus->registerObject(
            PortalSettings::objectPath(), &portal, QDBusConnection::ExportAllSlots));
        // With a real portal in place the tests would read the user's own settings, so they are
        // skipped.
        if (!portalBus->registerService(PortalSettings::serviceName()))
            GTEST_SKIP() << "a desktop portal already runs on this bus";
    }

    void TearDown() override
    {
        // TearDown() also runs after a skip in SetUp(), when the connection may never have been
        // opened.
        if (portalBus) {
            portalBus->unregisterService(PortalSettings::serviceName());
            portalBus->unregisterObject(PortalSettings::objectPath());
            // The connection closes only when no QDBusConnection refers to it any more, so this
            // reference goes before the disconnect.
            portalBus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        }
    }

    void setPortalValues(const QVariant &colorScheme, const QVariant &animations)
    {
        portal.values.clear();
        // An invalid QVariant leaves the key out altogether, which makes it one that the portal
        // does not know.
        if (colorScheme.isValid())
            portal.values[{kAppearanceNamespace, kColorSchemeKey}] = colorScheme;
        if (animations.isValid())
            portal.values[{kGnomeInterfaceNamespace, kEnableAnimationsKey}] = animations;
    }

    static bool waitUntilLoaded(const PortalSettings &settings)
    {
        return QTest::qWaitFor([&] { return settings.isLoaded(); }, kDeadlineMs);
    }

    FakePortal portal;
    std::optional<QDBusConnection> portalBus;
};

TEST_F(PortalSettingsTest, TheFirstReadFillsTheCache)
{
    // Values that cannot be used fall back to the defaults: scheme 7 gives NoPreference, and uint
    // 0 for the animations is not taken for false but leaves them on. A signed 2 is still read as
    // PreferLight.
    const struct
    {
        const char *name;
        QVariant colorScheme;
        QVariant animations;
        bool wrapsTwice;
        ColorScheme expectedScheme;
        bool expectedAnimations;
    } rows[] = {
        {"dark, animations off", uint(1), false, true, ColorScheme::PreferDark, false},
        {"light, animations on", uint(2), true, true, ColorScheme::PreferLight, true},
        {"wrapped once", uint(1), false, false, ColorScheme::PreferDark, false},
        {"no preference", uint(0), true, true, ColorScheme::NoPreference, true},
        {"a scheme added later", uint(7), true, true, ColorScheme::NoPreference, true},
        {"signed scheme", int(2), true, true, ColorScheme::PreferLight, true},
        {"values of other types", QStringLiteral("prefer-dark"), uint(0), true, ColorScheme::NoPreference,
            true},
        {"keys the portal does not know", QVariant(), QVariant(), true, ColorScheme::NoPreference, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setPortalValues(row.colorScheme, row.animations);
        // Chooses whether the fake's answer holds the value in one variant or in a variant within
        // another; uint 1 must give PreferDark both ways.
        portal.wrapsTwice = row.wrapsTwice;
        // The empty override is passed explicitly, so variables in the environment of the test run
        // cannot replace the fake's values.
        PortalSettings settings(QDBusConnection::sessionBus(), PortalSettingsOverride());
        // The spies can be attached after construction because the answers are handled only once
        // the event loop runs. The check of isLoaded() below relies on that too.
        QSignalSpy schemeChanges(&settings, &PortalSettings::colorSchemeChanged);
        QSignalSpy animationChanges(&settings, &PortalSettings::animationsEnabledChanged);
        QSignalSpy loaded(&settings, &PortalSettings::loaded);
        EXPECT_FALSE(settings.isLoaded());

        ASSERT_TRUE(waitUntilLoaded(settings));
        EXPECT_EQ(settings.colorScheme(), row.expectedScheme);
        EXPECT_EQ(settings.animationsEnabled(), row.expectedAnimations);
        // Signals only for values that differ from the defaults, and one "loaded".
        EXPECT_EQ(schemeChanges.size(), row.expectedScheme == ColorScheme::NoPreference ? 0 : 1);
        EXPECT_EQ(animationChanges.size(), row.expectedAnimations ? 0 : 1);
        EXPECT_EQ(loaded.size(), 1);
    }
}

TEST_F(PortalSettingsTest, ChangesFromThePortalKeepTheCacheCurrent)
{
    setPortalValues(uint(0), true);
    PortalSettings settings(QDBusConnection::sessionBus(), PortalSettingsOverride());
    ASSERT_TRUE(waitUntilLoaded(settings));
    // Attached after loading, so they count later changes only.
    QSignalSpy schemeChanges(&settings, &PortalSettings::colorSchemeChanged);
    QSignalSpy animationChanges(&settings, &PortalSettings::animationsEnabledChanged);

    // The fake's stored value stays true, so false can reach the cache only from the signal itself
    // and not by reading again.
    portalBus->send(FakePortal::settingChanged(kGnomeInterfaceNamespace, kEnableAnimationsKey, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.animationsEnabled(); }, kDeadlineMs));
    EXPECT_EQ(animationChanges.size(), 1);
    EXPECT_EQ(animationChanges.first().value(0).toBool(), false);

    portalBus->send(FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(1)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return settings.colorScheme() == ColorScheme::PreferDark; }, kDeadlineMs));
    EXPECT_EQ(schemeChanges.size(), 1);

    // Unrelated settings, unreadable values and repeats change nothing and signal nothing.
    schemeChanges.clear();
    animationChanges.clear();
    // The first and third would turn animations on if the namespace or the type were not checked.
    // The last two repeat what the cache holds by now, false and 1.
    const QDBusMessage ignored[] = {
        FakePortal::settingChanged(QStringLiteral("org.gnome.desktop.a11y"), kEnableAnimationsKey, true),
        FakePortal::settingChanged(
            kGnomeInterfaceNamespace, QStringLiteral("gtk-theme"), QStringLiteral("Adwaita")),
        FakePortal::settingChanged(kGnomeInterfaceNamespace, kEnableAnimationsKey, QStringLiteral("true")),
        FakePortal::settingChanged(kGnomeInterfaceNamespace, kEnableAnimationsKey, false),
        FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(1)),
    };
    for (const QDBusMessage &change : ignored)
        portalBus->send(change);
    // A real change sent last on the same connection: when it shows, the five before it have been
    // handled. It also accounts for the single scheme signal counted below.
    portalBus->send(FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(2)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return settings.colorScheme() == ColorScheme::PreferLight; }, kDeadlineMs));
    EXPECT_FALSE(settings.animationsEnabled());
    EXPECT_EQ(animationChanges.size(), 0);
    EXPECT_EQ(schemeChanges.size(), 1);
}

TEST_F(PortalSettingsTest, ChangeSignalsFromAnyoneButThePortalAreIgnored)
{
    setPortalValues(uint(0), true);
    PortalSettings settings(QDBusConnection::sessionBus(), PortalSettingsOverride());
    ASSERT_TRUE(waitUntilLoaded(settings));

    // A second connection in the same process still has a different unique name, and that is what
    // sets its signals apart from the portal's.
    QDBusConnection impostor
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    impostor.send(FakePortal::settingChanged(kGnomeInterfaceNamespace, kEnableAnimationsKey, false));
    impostor.send(FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(1)));
    // The portal's own change, sent after the impostor's, marks when both have been handled.
    portalBus->send(FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(2)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return settings.colorScheme() == ColorScheme::PreferLight; }, kDeadlineMs));
    // The scheme alone would prove nothing, because the portal's 2 overwrites an accepted 1. The
    // portal sends no change for the animations, so an accepted false would still be seen here.
    EXPECT_TRUE(settings.animationsEnabled());
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST_F(PortalSettingsTest, AChangeBeforeTheFirstAnswerIsNotUndoneByIt)
{
    setPortalValues(uint(2), true);
    portal.holdsReplies = true;
    PortalSettings settings(QDBusConnection::sessionBus(), PortalSettingsOverride());
    // One read for each of the two values. Waiting for both makes sure that the changes below
    // arrive after the questions and before the answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.heldReplies.size() == 2; }, kDeadlineMs));

    // The user switches to dark and turns animations off while the first answers are on
    // their way, with the values from before.
    portalBus->send(FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(1)));
    portalBus->send(FakePortal::settingChanged(kGnomeInterfaceNamespace, kEnableAnimationsKey, false));
    // The animation change was sent second, so once it shows, the scheme change has been handled
    // as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.animationsEnabled(); }, kDeadlineMs));
    // These answers carry 2 and true. If they won over the signals, the result would be
    // PreferLight with animations on.
    portal.sendHeldReplies(*portalBus);
    ASSERT_TRUE(waitUntilLoaded(settings));

    EXPECT_EQ(settings.colorScheme(), ColorScheme::PreferDark);
    EXPECT_FALSE(settings.animationsEnabled());
}

TEST_F(PortalSettingsTest, AnOverrideWinsForGoodAndIsNeverRead)
{
    setPortalValues(uint(2), true);
    ScopedEnvironment environment;
    // Set before the object is made, because its default constructor takes the override from the
    // environment. Reducing motion is the reverse of the stored value: "1" means animations off.
    environment.set("TILVANE_COLOR_SCHEME", QStringLiteral("dark"))
        .set("TILVANE_REDUCE_MOTION", QStringLiteral("1"));
    PortalSettings settings;
    // With both values overridden there is nothing to wait for, so the object is loaded without
    // the event loop having run.
    EXPECT_TRUE(settings.isLoaded());
    EXPECT_EQ(settings.colorScheme(), ColorScheme::PreferDark);
    EXPECT_FALSE(settings.animationsEnabled());

    portalBus->send(FakePortal::settingChanged(kAppearanceNamespace, kColorSchemeKey, uint(2)));
    portalBus->send(FakePortal::settingChanged(kGnomeInterfaceNamespace, kEnableAnimationsKey, true));
    // A reader without the override sees the portal's change: by then the first reader has had
    // its chance to take it too.
    PortalSettings plain(QDBusConnection::sessionBus(), PortalSettingsOverride());
    ASSERT_TRUE(waitUntilLoaded(plain));
    // Both reads belong to the second reader, one per value; a first reader that asked as well
    // would bring the count to four.
    EXPECT_EQ(portal.reads, 2);
    EXPECT_EQ(settings.colorScheme(), ColorScheme::PreferDark);
    EXPECT_FALSE(settings.animationsEnabled());
}

TEST_F(PortalSettingsTest, AnOverrideOfOneValueLeavesTheOtherToThePortal)
{
    setPortalValues(uint(2), false);
    PortalSettingsOverride override;
    // The opposite of the portal's false, so the result shows which of the two won.
    override.animationsEnabled = true;
    PortalSettings settings(QDBusConnection::sessionBus(), override);
    ASSERT_TRUE(waitUntilLoaded(settings));
    EXPECT_EQ(settings.colorScheme(), ColorScheme::PreferLight);
    EXPECT_TRUE(settings.animationsEnabled());
    // Only the scheme is read; the overridden value causes no call.
    EXPECT_EQ(portal.reads, 1);
}

TEST(PortalSettingsWithoutAPortal, TheDefaultsHold)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    // Nobody owns this name, so the reads fail. Failed reads must still end the loading, with a
    // single loaded signal, or whoever waits for it would wait for good.
    PortalSettings settings(QDBusConnection::sessionBus(), PortalSettingsOverride(),
        QStringLiteral("local.vantor.tilvane.test.NoPortal"));
    QSignalSpy loaded(&settings, &PortalSettings::loaded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.isLoaded(); }, kDeadlineMs));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(settings.colorScheme(), ColorScheme::NoPreference);
    EXPECT_TRUE(settings.animationsEnabled());
}

TEST(PortalSettingsWithoutABus, TheDefaultsHoldAtOnce)
{
    // A QDBusConnection made from an unknown name is simply not connected. Loading has to be
    // finished in the constructor, because no answer will ever come.
    PortalSettings settings(QDBusConnection(QStringLiteral("not-connected")), PortalSettingsOverride());
    EXPECT_TRUE(settings.isLoaded());
    EXPECT_EQ(settings.colorScheme(), ColorScheme::NoPreference);
    EXPECT_TRUE(settings.animationsEnabled());
}

TEST(PortalSettingValues, ValuesAsTheyArriveFromThePortal)
{
    // Each value goes through both conversions, and no row suits both. An unknown number such as 3
    // is a readable scheme that means NoPreference, while text or a real number gives no value at
    // all. That difference lets the cache keep its value when a change cannot be read.
    const struct
    {
        const char *name;
        QVariant value;
        std::optional<ColorScheme> scheme;
        std::optional<bool> animations;
    } rows[] = {
        {"uint 1", uint(1), ColorScheme::PreferDark, std::nullopt},
        {"uint 2 in two variants",
            QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(2))))),
            ColorScheme::PreferLight, std::nullopt},
        {"uint 0", uint(0), ColorScheme::NoPreference, std::nullopt},
        {"uint 3", uint(3), ColorScheme::NoPreference, std::nullopt},
        {"64-bit 1", qulonglong(1), ColorScheme::PreferDark, std::nullopt},
        {"Boolean false", false, std::nullopt, false},
        {"Boolean true in a variant", QVariant::fromValue(QDBusVariant(true)), std::nullopt, true},
        {"text", QStringLiteral("1"), std::nullopt, std::nullopt},
        {"real", 1.0, std::nullopt, std::nullopt},
        {"nothing", QVariant(), std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(colorScheme(row.value), row.scheme);
        EXPECT_EQ(animationsEnabled(row.value), row.animations);
    }
}

TEST(PortalSettingsOverride, OnlyTheDocumentedWordsOverride)
{
    // The words must match exactly: "dark" overrides and "Dark" does not. "none" is an override
    // too, to NoPreference, whereas an unset variable leaves the scheme to the portal.
    const struct
    {
        const char *name;
        QString colorScheme;
        QString reduceMotion;
        std::optional<ColorScheme> scheme;
        std::optional<bool> animations;
    } rows[] = {
        {"unset", QString(), QString(), std::nullopt, std::nullopt},
        {"dark, reduce motion", QStringLiteral("dark"), QStringLiteral("1"), ColorScheme::PreferDark, false},
        {"light, full motion", QStringLiteral("light"), QStringLiteral("0"), ColorScheme::PreferLight, true},
        {"none", QStringLiteral("none"), QString(), ColorScheme::NoPreference, std::nullopt},
        {"other words", QStringLiteral("Dark"), QStringLiteral("yes"), std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // parse() takes the two texts as arguments, so these rows do not touch the environment.
        const PortalSettingsOverride override
            = PortalSettingsOverride::parse(row.colorScheme, row.reduceMotion);
        EXPECT_EQ(override.colorScheme, row.scheme);
        EXPECT_EQ(override.animationsEnabled, row.animations);
    }
}

} // namespace
