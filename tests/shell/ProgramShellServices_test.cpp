/*
 * Applies the application icon to a temporary bundle and checks what comes of it: the write onto
 * the bundle, the posted notification, the window icon and the theme's icon file. The fixture
 * supplies the bundle, a model whose preferences choose the icon style, and callbacks that record
 * instead of acting. One test only counts how often palette changes reach an observer. The last
 * test uses the default file operations instead of the recording ones, and compares file stamps
 * around a second service lifetime.
 */
#include "model/LauncherModel.h"
#include "session/PortalSettings.h"
#include "settings/BundleFileIcon.h"
#include "settings/BundledIconArtwork.h"
#include "settings/DockIconSelection.h"
#include "shell/ProgramShellServices.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The program's services on a bundle with its real artwork, a portal whose values are fixed
// (nothing is read from a bus) and bundle writes that only record.
class ProgramShellServicesTest : public ::testing::Test
{
protected:
    ProgramShellServicesTest()
        : portal(QDBusConnection(QString()), PortalSettingsOverride {ColorScheme::PreferDark, true})
    {
        bundle = root.filePath(QStringLiteral("Tilvane.app"));
        const QString resources = bundle + QStringLiteral("/Contents/Resources");
        // The folder must exist before the artwork is written into it.
        TestFiles::makeFolder(resources);
        BundledIconArtwork::writeResources(resources);
        // Member initialisers run before this body, so the model was given this path before the
        // folder existed.
        TestFiles::makeFolder(root.filePath(QStringLiteral("data")));
    }

    // Stands in for the bundle writes: the first operation notes the path and reports success only
    // if the picture yields an image, so a service that hands over an empty picture sees a failed
    // write. The lambda captures the fixture, so services made with it must not outlive the test.
    PersistentApplicationIcon::Operations recordingWrites()
    {
        return {[this](const DeferredPicture &picture, const QString &path) {
                    writes.append(path);
                    return !picture.image().isNull();
                },
            {}, [](const QString &) { return true; }};
    }

    // Each call gives a fresh service without a theme icon path; tests that need one construct the
    // service themselves. Posts land in the fixture's list in the order they are made.
    std::unique_ptr<ProgramShellServices> makeServices()
    {
        return std::make_unique<ProgramShellServices>(
            portal,
            [this](const QString &name, const QString &object) {
                posts.append({name, object});
            },
            bundle, recordingWrites(), [] { return std::optional<QString>(); });
    }

    // Declared before the members whose values come from its path. Members are destroyed in
    // reverse order, so the folder is removed only after the model and the portal are gone.
    QTemporaryDir root;
    QString bundle;
    PortalSettings portal;
    QStringList writes;
    QList<std::pair<QString, QString>> posts;
    LauncherModel model {
        SavedState(), false, LauncherModel::PersistOperation(), root.filePath(QStringLiteral("data"))};
};

// Four calls are made: without a model, unforced, unforced again, and forced. The write count goes
// 0, 1, 1, 2 while the post count goes 0, 1, 2, 3, so a skipped write must not skip the
// announcement.
TEST_F(ProgramShellServicesTest, WritesTheIconOntoTheBundleOnceUnlessForcedAndAnnouncesEveryApply)
{
    const std::unique_ptr<ProgramShellServices> services = makeServices();
    // A copy that handed over has no model: nothing is drawn or written.
    services->applyApplicationIcon(nullptr, true);
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_TRUE(posts.isEmpty());

    services->applyApplicationIcon(&model, false);
    ASSERT_EQ(writes.size(), 1);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, and then two spellings of the same bundle would differ as strings.
    EXPECT_EQ(QFileInfo(writes.first()).canonicalFilePath(), QFileInfo(bundle).canonicalFilePath());
    EXPECT_FALSE(services->lastIcon().isNull());
    // The windows carry the artwork at the sizes window managers draw, none larger.
    const QIcon windowIcon = QGuiApplication::windowIcon();
    QList<QSize> sizes = windowIcon.availableSizes();
    // Sorted by width so that the comparison does not depend on the order in which the icon lists
    // its sizes.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(
        sizes, (QList<QSize> {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    const QImage shown = windowIcon.pixmap(256).toImage().convertToFormat(QImage::Format_ARGB32);
    // The large icon is scaled down here independently of the service, so the two pictures may
    // differ slightly from rounding and are compared at a few points with a tolerance.
    const QImage artwork = services->lastIcon()
                               .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    for (const QPoint at : {QPoint(128, 128), QPoint(40, 128), QPoint(128, 220), QPoint(2, 2)}) {
        const QColor a = shown.pixelColor(at), b = artwork.pixelColor(at);
        // The differences of all four channels are added up: 2 in each channel makes 8 and passes,
        // 3 in each makes 12 and fails.
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                + std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha()),
            8)
            << at.x() << "," << at.y();
    }

    services->applyApplicationIcon(&model, false);
    EXPECT_EQ(writes.size(), 1);
    services->applyApplicationIcon(&model, true);
    EXPECT_EQ(writes.size(), 2);

    // One post for each call that had a model, including the one that wrote nothing.
    ASSERT_EQ(posts.size(), 3);
    for (const auto &[name, object] : std::as_const(posts)) {
        EXPECT_EQ(name, DockIconSelection::changed);
        EXPECT_EQ(QFileInfo(object).canonicalFilePath(), QFileInfo(bundle).canonicalFilePath());
    }
}

TEST_F(ProgramShellServicesTest, FollowsTheAppearanceUntilStopped)
{
    const std::unique_ptr<ProgramShellServices> services = makeServices();
    int changes = 0;
    services->observeAppearance([&] { ++changes; });
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    // sendEvent delivers before it returns, so the count can be read at once without running the
    // event loop.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &paletteChange);
    EXPECT_EQ(changes, 1);

    services->stopObservingAppearance();
    // The same event is sent again after the observer was stopped; an unchanged count shows that
    // the callback is detached.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &paletteChange);
    EXPECT_EQ(changes, 1);
}

} // namespace

namespace {

TEST_F(ProgramShellServicesTest, TheChosenStylesIconBecomesTheUsersThemeIconOfTheProgram)
{
    const QString themeIcon
        = root.filePath(QStringLiteral("share/icons/hicolor/256x256/apps/local.vantor.tilvane.png"));
    // Built by hand because the theme icon path is an extra last argument. Writes onto the bundle
    // are still only recorded, while the theme icon becomes a real file under the temporary
    // folder.
    ProgramShellServices services(
        portal, [](const QString &, const QString &) {}, bundle, recordingWrites(),
        [] { return std::optional<QString>(); }, themeIcon);

    services.applyApplicationIcon(&model, false);
    // The image is loaded into memory here, so the second apply can overwrite the file without
    // changing this copy.
    const QImage corvel(themeIcon);
    ASSERT_FALSE(corvel.isNull());
    EXPECT_EQ(corvel.size(), QSize(256, 256));

    model.mutatePreferences(
        [](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Default; });
    // Not forced: the changed style alone has to be enough to replace the file.
    services.applyApplicationIcon(&model, false);
    const QImage other(themeIcon);
    // The size is checked first, so that the inequality below comes from the picture and not from
    // different dimensions.
    ASSERT_EQ(other.size(), QSize(256, 256));
    EXPECT_NE(other, corvel);

    // The theme's folder is touched, so that desktops read the icon again.
    EXPECT_GE(QFileInfo(root.filePath(QStringLiteral("share/icons/hicolor"))).lastModified(),
        QFileInfo(themeIcon).lastModified().addSecs(-1));
}

} // namespace

namespace {

// What a later start finds on disk decides what it writes: the bundle icon and the theme icon
// are written again only when what the icon is drawn from changed or the file itself is gone
// or another one.
TEST_F(ProgramShellServicesTest, ALaterStartRewritesTheIconFilesOnlyWhenTheirPictureChanged)
{
    const QString themeIcon
        = root.filePath(QStringLiteral("share/icons/hicolor/256x256/apps/local.vantor.tilvane.png"));
    const QString bundleIcon = BundleFileIcon::iconFile(bundle);
    const QString artwork = bundle + QStringLiteral("/Contents/Resources/VantorCorvelDark.png");
    // Each call creates and destroys a whole service, so the second start has no memory of the
    // first in the service itself; it can only go by the files and the model.
    const auto start = [&] {
        ProgramShellServices services(
            portal, [](const QString &, const QString &) {}, bundle,
            PersistentApplicationIcon::Operations::defaults(), [] { return std::optional<QString>(); },
            themeIcon);
        services.applyApplicationIcon(&model, false);
    };
    const struct
    {
        const char *name;
        // Runs between the two starts. The flags below it say which files the second start alone
        // must rewrite.
        std::function<void()> between;
        bool bundleRewritten;
        bool themeRewritten;
    } rows[] = {
        {"nothing changed", [] {}, false, false},
        {"another style chosen",
            [&] {
                model.mutatePreferences(
                    [](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Default; });
            },
            true, true},
        {"the artwork installed anew",
            [&] {
                QFile file(artwork);
                // A fatal assertion in here leaves only this lambda, and the row then goes on.
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                const QByteArray bytes = file.readAll();
                file.close();
                // The same bytes are put back as a new file, so equal contents are not enough to
                // count as unchanged: both icons are expected to be rewritten.
                ASSERT_TRUE(QFile::remove(artwork));
                TestFiles::writeFile(artwork, bytes);
            },
            true, true},
        {"the bundle icon removed", [&] { ASSERT_TRUE(QFile::remove(bundleIcon)); }, true, false},
        {"the theme icon replaced by another program",
            [&] { ASSERT_TRUE(QImage(bundleIcon).scaled(256, 256).save(themeIcon, "png")); }, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row begins with the same style, since an earlier row leaves another one in the
        // model.
        model.mutatePreferences(
            [](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Corvel; });
        start();
        row.between();
        // Stamped after the change and before the second start, so that the change made by the row
        // is not mistaken for a rewrite.
        const auto bundleBefore = TestFiles::stamp(bundleIcon);
        const auto themeBefore = TestFiles::stamp(themeIcon);
        start();
        EXPECT_EQ(TestFiles::stamp(bundleIcon) != bundleBefore, row.bundleRewritten);
        EXPECT_EQ(TestFiles::stamp(themeIcon) != themeBefore, row.themeRewritten);
        // Whatever was or was not drawn, the running icon is the chosen style's.
        const QImage shown
            = QGuiApplication::windowIcon().pixmap(256).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, QImage(themeIcon).convertToFormat(QImage::Format_ARGB32));
    }
}

} // namespace
