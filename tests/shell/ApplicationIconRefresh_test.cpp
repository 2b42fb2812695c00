/*
 * Checks how the light or dark appearance is decided and how the application icon is then drawn,
 * written to the bundle, shown while running and announced. The fixtures replace the outward steps
 * with callbacks that record their arguments, so a test calls apply() or changes the appearance
 * and then reads the records. Expected pictures are drawn from the same bundle and data folders
 * that the refresh is given. The later tests call observeAppearance() first and change the palette
 * or send a portal signal, which reaches the refresh through the event loop and so has to be
 * waited for.
 */
#include "model/LauncherModel.h"
#include "session/PortalSettingValues.h"
#include "session/PortalSettings.h"
#include "settings/ApplicationIconArtwork.h"
#include "settings/BundledIconArtwork.h"
#include "settings/DockIconSelection.h"
#include "settings/PersistentApplicationIcon.h"
#include "shell/ApplicationAppearance.h"
#include "shell/ApplicationIconRefresh.h"
#include "shell/DarkAppearance.h"
#include "support/FakePortal.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"
#include "views/SchemePalette.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// The rows walk down a chain in which the first source with an opinion wins. A stored "Dark" is
// not one of the recognised texts, so with a portal that prefers light the answer is light, even
// though the palette is dark.
TEST(DarkAppearanceTest, TheStoredSchemeThenThePortalThenThePaletteDecide)
{
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        // No value means nothing is stored, which is a different input from a stored "default",
        // though both pass the decision on.
        std::optional<QString> stored;
        ColorScheme portal;
        bool paletteDark;
        bool dark;
    } rows[] = {
        {"stored dark wins over a light portal", QStringLiteral("prefer-dark"), ColorScheme::PreferLight,
            false, true},
        {"stored dark in any case", QStringLiteral("Prefer-DARK"), ColorScheme::NoPreference, false, true},
        {"stored light wins over a dark portal and palette", QStringLiteral("prefer-light"),
            ColorScheme::PreferDark, true, false},
        {"stored default leaves it to the portal", QStringLiteral("default"), ColorScheme::PreferDark, false,
            true},
        {"an unknown stored text leaves it to the portal", QStringLiteral("Dark"), ColorScheme::PreferLight,
            true, false},
        {"nothing stored, the portal prefers dark", none, ColorScheme::PreferDark, false, true},
        {"nothing stored, the portal prefers light", none, ColorScheme::PreferLight, true, false},
        {"no preference anywhere, a dark palette", none, ColorScheme::NoPreference, true, true},
        {"no preference anywhere, a light palette", QStringLiteral("default"), ColorScheme::NoPreference,
            false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DarkAppearance::decide(row.stored, row.portal, row.paletteDark), row.dark);
    }

    // Both colours are set explicitly in each palette, so the result does not hang on the theme of
    // the machine.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    EXPECT_FALSE(DarkAppearance::paletteIsDark(light));
    EXPECT_TRUE(DarkAppearance::paletteIsDark(dark));
}

// The program's bundle with its real artwork (drawn once for all tests), a model that
// neither scans nor saves, and a bundle write that records what it was asked to do.
class ApplicationIconRefreshTest : public ::testing::Test
{
protected:
    // Drawing the artwork once is enough because the tests share the bundle without changing it:
    // their bundle writes only go into the fixture's records.
    static void SetUpTestSuite()
    {
        s_root = new QTemporaryDir;
        const QString resources = s_root->filePath(QStringLiteral("Tilvane.app/Contents/Resources"));
        TestFiles::makeFolder(resources);
        BundledIconArtwork::writeResources(resources);
    }

    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir object also removes the folder and the artwork in it.
        delete s_root;
        s_root = nullptr;
    }

    void SetUp() override
    {
        m_bundle = s_root->filePath(QStringLiteral("Tilvane.app"));
        // Unlike the shared bundle, the data folder lies in a directory that belongs to one test.
        m_data = m_root.filePath(QStringLiteral("data"));
        TestFiles::makeFolder(m_data);
    }

    // Runs while m_bundleIcon is being initialised, so the callbacks capture the fixture and copy
    // nothing. They read m_writeSucceeds and m_writable when called, which lets a test change the
    // outcome between two calls of apply().
    PersistentApplicationIcon::Operations recordingWrites()
    {
        return {
            [this](const DeferredPicture &picture, const QString &bundle) {
                // Recorded before the result is returned, so a write that is told to fail counts
                // as an attempt too.
                m_written.append(bundle);
                m_writtenImage = picture.image();
                return m_writeSucceeds;
            },
            {},
            [this](const QString &) { return m_writable; },
        };
    }

    // The callbacks point into the fixture, and the appearance is passed by reference. The tests
    // declare portal, appearance and refresh in that order, so they are destroyed in the reverse
    // order.
    std::unique_ptr<ApplicationIconRefresh> makeRefresh(
        LauncherModel *model, const ApplicationAppearance &appearance)
    {
        return std::make_unique<ApplicationIconRefresh>(
            model, m_bundleIcon, appearance,
            [this](const QString &name, const QString &object) {
                m_posts.append({name, object});
            },
            ApplicationIconRefresh::Places {m_bundle, m_data,
                [this](const DeferredPicture &icon) { m_runningIcons.append(icon.image()); }});
    }

    // Uses the same drawing code as the program, so a comparison with it shows that the right
    // style and appearance were chosen, not that the artwork looks right.
    QImage expected(const QString &style, bool dark) const
    {
        return ApplicationIconArtwork::make(style, dark, m_bundle, m_data);
    }

    static inline QTemporaryDir *s_root = nullptr;
    QTemporaryDir m_root;
    QString m_bundle;
    QString m_data;
    QStringList m_written;
    QImage m_writtenImage;
    bool m_writeSucceeds = true;
    bool m_writable = true;
    PersistentApplicationIcon m_bundleIcon {recordingWrites()};
    QList<std::pair<QString, QString>> m_posts;
    QList<QImage> m_runningIcons;
    std::unique_ptr<LauncherModel> m_model
        = std::make_unique<LauncherModel>(SavedState(), false, LauncherModel::PersistOperation());
};

// A portal whose colour scheme is fixed, without a bus.
std::unique_ptr<PortalSettings> fixedPortal(ColorScheme scheme)
{
    PortalSettingsOverride fixed;
    fixed.colorScheme = scheme;
    return std::make_unique<PortalSettings>(QDBusConnection(QString()), fixed);
}

// With no stored scheme the decision falls to the portal, and to the palette when the portal has
// no preference.
ApplicationAppearance::StoredColorScheme nothingStored()
{
    return [] { return std::optional<QString>(); };
}

TEST_F(ApplicationIconRefreshTest, TheStyleInTheAppearanceIsDrawnWrittenShownHandedToTheModelAndAnnounced)
{
    const auto portal = fixedPortal(ColorScheme::PreferDark);
    ApplicationAppearance appearance(*portal, nothingStored());
    m_model->mutatePreferences(
        [](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Default; });
    // Read before the refresh so that the check below measures an increase of one, whatever number
    // the model starts from.
    const int revision = m_model->applicationIconRevision();
    auto refresh = makeRefresh(m_model.get(), appearance);

    refresh->apply(false);
    const QImage icon = expected(QStringLiteral("default"), true);
    // Guards the comparisons that follow: if both appearances gave the same picture, matching the
    // dark one would prove nothing.
    EXPECT_NE(icon, expected(QStringLiteral("default"), false));
    EXPECT_EQ(refresh->lastIcon(), icon);
    // The path is compared in its canonical form because a temporary folder may be reached through
    // a symbolic link.
    EXPECT_EQ(m_written, QStringList {QFileInfo(m_bundle).canonicalFilePath()});
    EXPECT_EQ(m_writtenImage, icon);
    ASSERT_EQ(m_runningIcons.size(), 1);
    EXPECT_EQ(m_runningIcons[0], icon);
    EXPECT_EQ(m_model->applicationIconRevision(), revision + 1);
    ASSERT_EQ(m_posts.size(), 1);
    EXPECT_EQ(m_posts[0].first, DockIconSelection::changed);
    EXPECT_EQ(m_posts[0].second, QFileInfo(m_bundle).canonicalFilePath());

    // The same picture is not written again unless forced; it is shown and announced anyway.
    refresh->apply(false);
    EXPECT_EQ(m_written.size(), 1);
    EXPECT_EQ(m_runningIcons.size(), 2);
    EXPECT_EQ(m_posts.size(), 2);
    refresh->apply(true);
    EXPECT_EQ(m_written.size(), 2);
}

TEST_F(ApplicationIconRefreshTest, OnlyAFailureTheUserCanMendIsToldAndOnlyItsToastIsTakenBack)
{
    const auto portal = fixedPortal(ColorScheme::PreferLight);
    ApplicationAppearance appearance(*portal, nothingStored());
    auto refresh = makeRefresh(m_model.get(), appearance);
    const QString other = QStringLiteral("快捷键注册失败，可在设置中选择其他组合");
    // The steps share one refresh and one model, so each sets its own toast and write outcome
    // first. For example, a success with the shortcut notice showing leaves that notice, while a
    // success with the failure toast showing clears it.
    const struct
    {
        const char *name;
        std::optional<QString> toastBefore;
        bool writeSucceeds;
        bool writable;
        std::optional<QString> toastAfter;
    } steps[] = {
        {"a failed write on a writable bundle", std::nullopt, false, true,
            ApplicationIconRefresh::failureToast()},
        {"then a success takes it back", ApplicationIconRefresh::failureToast(), true, true, std::nullopt},
        {"a success leaves another toast", other, true, true, other},
        {"a failure replaces another toast", other, false, true, ApplicationIconRefresh::failureToast()},
        {"a failure on a read-only bundle says nothing", std::nullopt, false, false, std::nullopt},
        {"nor does it take back an earlier notice", ApplicationIconRefresh::failureToast(), false, false,
            ApplicationIconRefresh::failureToast()},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        m_model->setToast(step.toastBefore);
        m_writeSucceeds = step.writeSucceeds;
        m_writable = step.writable;
        // Forced, because the picture is the same in all steps. An unforced call would skip the
        // write after a success, and the outcome under test would not arise.
        refresh->apply(true);
        EXPECT_EQ(m_model->toast(), step.toastAfter);
        // The running icon and the announcement do not depend on the write.
        EXPECT_EQ(m_runningIcons.last(), expected(QStringLiteral("corvel"), false));
        EXPECT_EQ(m_posts.last().second, QFileInfo(m_bundle).canonicalFilePath());
    }
}

TEST_F(ApplicationIconRefreshTest, WithoutAModelTheBrandIconIsAppliedAndNothingIsToasted)
{
    const auto portal = fixedPortal(ColorScheme::PreferDark);
    ApplicationAppearance appearance(*portal, nothingStored());
    // With a model, this failure on a writable bundle would raise the toast. Here there is no
    // model to carry it, and the icon must still be shown and announced.
    m_writeSucceeds = false;
    auto refresh = makeRefresh(nullptr, appearance);
    refresh->apply(false);
    EXPECT_EQ(refresh->lastIcon(), expected(QStringLiteral("corvel"), true));
    EXPECT_EQ(m_runningIcons.size(), 1);
    EXPECT_EQ(m_posts.size(), 1);

    // A model that is gone counts as none.
    auto model = std::make_unique<LauncherModel>(SavedState(), false, LauncherModel::PersistOperation());
    // The model asks for a style other than the brand icon. The "corvel" picture expected below
    // therefore shows that the destroyed model's preference was not used.
    model->mutatePreferences(
        [](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Default; });
    auto later = makeRefresh(model.get(), appearance);
    // Destroyed after the refresh was given its pointer, so apply() has to notice that the model
    // no longer exists.
    model.reset();
    later->apply(false);
    EXPECT_EQ(later->lastIcon(), expected(QStringLiteral("corvel"), true));
}

TEST_F(ApplicationIconRefreshTest, ANewApplicationPaletteRendersTheIconAgain)
{
    // With no stored scheme and no portal preference, the palette alone decides, so changing it
    // has to change the icon.
    const auto portal = fixedPortal(ColorScheme::NoPreference);
    ApplicationAppearance appearance(*portal, nothingStored());
    auto refresh = makeRefresh(m_model.get(), appearance);
    refresh->observeAppearance();
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    // Gives a definite light starting point, whether or not the palette change just made has
    // already been followed.
    refresh->apply(false);
    ASSERT_EQ(refresh->lastIcon(), expected(QStringLiteral("corvel"), false));

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(28, 28, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    // The refresh is not called directly here. Waiting runs the event loop, through which the
    // palette change is delivered.
    const bool followed = QTest::qWaitFor(
        [&] { return refresh->lastIcon() == expected(QStringLiteral("corvel"), true); }, kDeadlineMs);
    // Taken before the original palette is put back, since that is another palette change and may
    // render the icon once more. The outcome is checked after the restore, so the palette is back
    // even when a check fails.
    const QImage shown = m_runningIcons.last();
    QApplication::setPalette(original);
    EXPECT_TRUE(followed);
    EXPECT_EQ(shown, expected(QStringLiteral("corvel"), true));
}

// The desktop portal on the test's private session bus.
class ApplicationIconRefreshPortalTest : public ApplicationIconRefreshTest
{
protected:
    // Skipping or failing here ends the set-up early, but TearDown() still runs, which is why it
    // first tests whether m_portalBus was filled.
    void SetUp() override
    {
        ApplicationIconRefreshTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
        // The fake portal gets a named connection of its own, apart from the shared session
        // connection used by the settings under test, so the two talk over the bus like separate
        // programs.
        m_portalBus.emplace(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("icon-refresh-portal")));
        // The object is exported before the service name is claimed, so a client that sees the
        // name also finds the object.
        ASSERT_TRUE(m_portalBus->registerObject(
            PortalSettings::objectPath(), &m_portal, QDBusConnection::ExportAllSlots));
        if (!m_portalBus->registerService(PortalSettings::serviceName()))
            GTEST_SKIP() << "a desktop portal already runs on this bus";
        // On the portal's scale 2 prefers light and 1 prefers dark. The value is in place before
        // the test body creates the settings that read it.
        m_portal.values[{PortalSettingValues::kAppearanceNamespace, PortalSettingValues::kColorSchemeKey}]
            = uint(2);
    }

    void TearDown() override
    {
        if (m_portalBus) {
            m_portalBus->unregisterService(PortalSettings::serviceName());
            m_portalBus->unregisterObject(PortalSettings::objectPath());
            // The handle is released before its named connection is closed, so no QDBusConnection
            // object in the fixture still refers to it.
            m_portalBus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("icon-refresh-portal"));
        }
    }

    FakePortal m_portal;
    std::optional<QDBusConnection> m_portalBus;
};

TEST_F(ApplicationIconRefreshPortalTest, ThePortalSwitchingToDarkRendersTheDarkIcon)
{
    PortalSettings portal(QDBusConnection::sessionBus(), PortalSettingsOverride());
    // The settings arrive from the bus asynchronously. Reading the scheme before they are loaded
    // would not test the value served by the fake portal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.isLoaded(); }, kDeadlineMs));
    ASSERT_EQ(portal.colorScheme(), ColorScheme::PreferLight);
    ApplicationAppearance appearance(portal, nothingStored());
    m_model->mutatePreferences(
        [](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Native15; });
    auto refresh = makeRefresh(m_model.get(), appearance);
    refresh->observeAppearance();
    refresh->apply(false);
    ASSERT_EQ(refresh->lastIcon(), expected(QStringLiteral("native15"), false));
    EXPECT_FALSE(SchemePalette::isDark(QApplication::palette()));

    // Only the signal carries the new value; the fake portal's own table still says 2. The dark
    // icon must therefore come from what the signal says.
    m_portalBus->send(FakePortal::settingChanged(
        PortalSettingValues::kAppearanceNamespace, PortalSettingValues::kColorSchemeKey, uint(1)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return refresh->lastIcon() == expected(QStringLiteral("native15"), true); }, kDeadlineMs));
    EXPECT_EQ(m_runningIcons.last(), expected(QStringLiteral("native15"), true));
    // One write for the light icon from apply() and one for the dark icon, so a single change of
    // scheme leads to a single write.
    EXPECT_EQ(m_written.size(), 2);
    // The application's palette, and so its menus, dialogs and toast, switched with it.
    EXPECT_TRUE(SchemePalette::isDark(QApplication::palette()));
}

} // namespace
