/*
 * Takes an uninstall through the shown launcher window, from the request on the model to the purge
 * of what went into the Trash. A test prepares files or a report, has makeView build the model,
 * the sync, the view and the panel layers, then acts on the model or clicks in the panel that a
 * layer holds. Changes of the model reach the widgets later, through the sync, so the tests wait
 * for a state with a deadline before they read a panel. The first test lets scan and removal work
 * on files below a temporary home, while the second hands the model a finished report and needs no
 * files.
 */
#include "FixtureFiles.h"
#include "PictureFixtures.h"
#include "ViewTestSupport.h"
#include "model/LauncherModelLifecycleFixtures.h"
#include "model/UninstallFlowFixture.h"
#include "motion/FrameClock.h"
#include "platform/Trash.h"
#include "support/Waiting.h"
#include "uninstall/AppManagement.h"
#include "uninstall/RemovalEnvironment.h"
#include "views/DestructiveAlert.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/OverlayLayer.h"
#include "views/PanelLayers.h"
#include "views/UninstallPanel.h"
#include "views/UninstallResultPanel.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Uninstalling from the launcher as the user does it: the launcher view with its panels,
// the real scanner, executor and Trash on a fixture home. With TILVANE_SCREENSHOTS naming a
// folder, the panels are written there to be looked at (also under a real X server:
// QT_QPA_PLATFORM=xcb xvfb-run -a …).

namespace {

// Given to both the view and the model, so a panel centred in the window must have x = (1440 − its
// width) / 2.
constexpr QSize kScreen {1440, 900};

// The identifier ties the bundle to its leftovers: the cache folder and the preference file of the
// first test are named after com.example.paint.
const QByteArray kInfo = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                         "<key>CFBundleIdentifier</key><string>com.example.paint</string>"
                         "<key>CFBundleName</key><string>Paint</string></dict></plist>";

class UninstallEndToEnd : public ::testing::Test
{
protected:
    // Model first, then the sync on it, then the view on both. A failed ASSERT in here leaves this
    // helper and not the calling test.
    void makeView(LauncherModelServices services, const QHash<QString, AppRecord> &records)
    {
        // One layout item for each record, so a test can check that the item goes together with
        // its application. A QHash has no fixed order, so the position of an item means nothing.
        SavedState state;
        for (const AppRecord &record : records)
            state.items.append(LayoutItem::app(record.id));
        model = std::make_unique<LauncherModel>(
            state, false, LauncherModel::PersistOperation(), StateStore::directory(), std::move(services));
        model->setRecords(records);
        model->setScreenSize(QSizeF(kScreen));
        model->setWallpaper(PictureFixtures::desktopPicture(kScreen));
        sync = std::make_unique<ModelSync>(*model);
        view = std::make_unique<LauncherView>(*model, *sync, nullptr, &frames);
        view->resize(kScreen);
        PanelLayers::install(*view, &frames);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // A top-level widget is sure to have its window handle only after it has been shown, so
        // this comes last.
        model->setPresentationWindow(view->windowHandle());
    }

    // Gives null while the layer has no content or holds another kind of panel, which is what the
    // waits poll for. The layer itself must exist as an OverlayLayer, because the cast's result is
    // dereferenced unchecked.
    template <typename Panel> Panel *panel(LauncherLayer layer) const
    {
        return qobject_cast<Panel *>(qobject_cast<OverlayLayer *>(view->layer(layer))->content());
    }

    // Waits until the sync has nothing pending and then handles the remaining events, so the
    // picture and any geometry read after it show the model's latest state. A timeout is recorded
    // as a failure, but the picture is still taken.
    QImage shoot(const QString &name)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sync->isPending(); }, TestWait::kDeadlineMs));
        QCoreApplication::processEvents();
        const QImage shot = view->grab().toImage();
        viewtest::keepScreenshot(shot, name);
        return shot;
    }

    // The order of these members counts: the frame clock takes the time source declared before it,
    // and destruction runs backwards, so the view goes before the sync and the model it was built
    // on.
    ManualClock time;
    FrameClock frames {time, 60};
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
    std::unique_ptr<LauncherView> view;
};

TEST_F(UninstallEndToEnd, AnApplicationWithItsCacheAndPreferencesGoesToOurTrash)
{
    // Comes before the call to Trash::Locations::forCurrentUser(), which has to yield the Trash of
    // this home: the removed files are looked for below it.
    fixtures::TemporaryHome home;
    QTemporaryDir system;
    // This string serves as the application's id and is compared literally with the selection and
    // the records, so it has to be in resolved form from the start.
    const QString bundle = AppManagement::resolvedPath(
        makeFakeBundle(home.path() + QStringLiteral("/Applications"), QStringLiteral("Paint.app"), kInfo));
    const QString cache = home.path() + QStringLiteral("/Library/Caches/com.example.paint");
    const QString preferences = home.path() + QStringLiteral("/Library/Preferences/com.example.paint.plist");
    // Writing the file also creates the cache folder. The folder is the entry of the plan, so it
    // arrives in the Trash as one item and Cache.db is not listed there.
    ASSERT_TRUE(writeFixtureFile(cache + QStringLiteral("/Cache.db"), QByteArray(4000, 'c')));
    ASSERT_TRUE(writeFixtureFile(preferences, "<plist/>"));

    // Records scripts, so the test can show at the end that this removal needed no administrator
    // rights.
    fixtures::ScriptRecorder shell;
    RemovalEnvironment environment;
    environment.administratorShell = &shell;
    environment.trash = Trash::Locations::forCurrentUser();
    // An empty temporary folder is scanned here, which keeps files of the machine running the test
    // out of the plan.
    environment.scanLocations = AppManagement::ScanLocations {system.path(), std::nullopt};
    LauncherModelServices services;
    services.uninstallEngine = UninstallEngine(environment);
    // Finds nothing, so applications installed on the machine cannot enter the records through it.
    services.scanApplications = [](const QStringList &) { return QList<AppRecord>(); };
    const AppRecord paint(bundle, QStringLiteral("Paint"), QStringLiteral("com.example.paint"), QDateTime());
    const AppRecord notes(
        QStringLiteral("/Applications/Notes.app"), QStringLiteral("Notes"), QString(), QDateTime());
    makeView(services, {{paint.id, paint}, {notes.id, notes}});

    model->requestUninstall(bundle);
    // The request returns before the scan is done. The plan arrives first and the panel follows
    // with the sync, hence two waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->removalPlan().has_value(); }, TestWait::kDeadlineMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel<UninstallPanel>(LauncherLayer::UninstallPanel) != nullptr; },
            TestWait::kDeadlineMs));
    auto *confirmation = panel<UninstallPanel>(LauncherLayer::UninstallPanel);
    // All three are chosen before any click, and comparing whole sets also catches an unrelated
    // path in the selection.
    EXPECT_EQ(model->selectedRemovalIDs(), (QSet<QString> {bundle, cache, preferences}));
    shoot(QStringLiteral("uninstall-panel"));
    EXPECT_EQ(confirmation->width(), UninstallPanel::kWidth);
    EXPECT_EQ(confirmation->x(), (kScreen.width() - UninstallPanel::kWidth) / 2);

    QTest::mouseClick(
        confirmation->removeButton(), Qt::LeftButton, {}, confirmation->removeButton()->rect().center());
    // The report appears when the removal has ended, so the file checks below must not come
    // earlier.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->uninstallReport().has_value(); }, TestWait::kDeadlineMs));

    const QString files = home.path() + QStringLiteral("/.local/share/Trash/files");
    // Ignoring case puts com.example.paint before Paint.app; a case-sensitive sort would put the
    // capital P first.
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
        (QStringList {QStringLiteral("com.example.paint"), QStringLiteral("com.example.paint.plist"),
            QStringLiteral("Paint.app")}));
    // Together with the listing above this shows a move and not a copy.
    for (const QString &path : {bundle, cache, preferences})
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(model->uninstallReport()->trashedItems.size(), 3);
    EXPECT_TRUE(model->uninstallReport()->failures.isEmpty())
        << model->uninstallReport()->failures.join(u'\n').toStdString();
    EXPECT_TRUE(shell.scripts.isEmpty());
    EXPECT_FALSE(model->records().contains(bundle));
    for (const LayoutItem &item : model->items())
        EXPECT_NE(item.id, bundle);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel<UninstallResultPanel>(LauncherLayer::UninstallResult) != nullptr; },
        TestWait::kDeadlineMs));
    auto *result = panel<UninstallResultPanel>(LauncherLayer::UninstallResult);
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::UninstallPanel));
    shoot(QStringLiteral("uninstall-result"));
    EXPECT_EQ(
        result->summary()->text(), QStringLiteral("所选项目已移到废纸篓；原位置没有发现可清理的关联残留。"));
    EXPECT_EQ(result->title()->text(), QStringLiteral("Paint · 卸载扫描结果"));
    ASSERT_TRUE(result->purgeButton());

    // The purge deletes exactly those three items, after its confirmation.
    QTest::mouseClick(result->purgeButton(), Qt::LeftButton, {}, result->purgeButton()->rect().center());
    ASSERT_TRUE(result->alert());
    QTest::mouseClick(result->alert()->actionButton(), Qt::LeftButton, {},
        result->alert()->actionButton()->rect().center());
    // The report is tested for presence first, since reading an empty optional is undefined. An
    // empty list of trashed items marks the end of the purge.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model->uninstallReport() && model->uninstallReport()->trashedItems.isEmpty(); },
        TestWait::kDeadlineMs));
    EXPECT_TRUE(QDir(files).isEmpty());
    // The uninstall began as a move to the Trash; the purge turns its report into one of a
    // permanent deletion.
    EXPECT_TRUE(model->uninstallReport()->permanentlyDeleted);
}

// The result panel with the Full Disk Access guidance, residuals and failure lines: a
// picture to look at, and the panel centred at its width.
TEST_F(UninstallEndToEnd, TheResultPanelWithRefusedPaths)
{
    const QString home = qEnvironmentVariable("HOME");
    // No records and default services: nothing is scanned or removed, and the paths below are just
    // text for the panel.
    makeView(LauncherModelServices(), {});
    RemovalReport report;
    report.applicationName = QStringLiteral("Paint");
    const QString container = home + QStringLiteral("/Library/Containers/com.example.paint");
    RemovalEntry refused = fixtures::entry(container, RemovalEntry::Category::Container);
    // The third argument false means that the entry cannot be chosen, the fourth true that it is
    // marked for review.
    RemovalEntry receipt = fixtures::entry(QStringLiteral("/private/var/db/receipts/com.example.paint.bom"),
        RemovalEntry::Category::Receipts, false, true);
    receipt.note = QStringLiteral("安装器收据仅供检查");
    RemovalEntry review = fixtures::entry(home + QStringLiteral("/Library/Application Support/Paint"),
        RemovalEntry::Category::Support, true, true);
    report.remaining = {refused, review, receipt};
    report.failures
        = {container + QStringLiteral("：macOS 拒绝访问：请在系统设置中为 Tilvane 开启完全磁盘访问")};
    // The refused container is listed three times, as remaining, as a failure line and here; this
    // set is what brings up the access guidance.
    report.accessDeniedPaths = {container};
    report.trashedItems = {TrashedRemoval {
        QUrl::fromLocalFile(home + QStringLiteral("/.local/share/Trash/files/Paint.app")), {1, 2}}};
    // Setting a report is enough to open the result layer, without a preceding request or
    // confirmation.
    model->setUninstallReport(report);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel<UninstallResultPanel>(LauncherLayer::UninstallResult) != nullptr; },
        TestWait::kDeadlineMs));
    const QImage shot = shoot(QStringLiteral("uninstall-result-refused"));
    // grab() returns device pixels, so this equality holds at a device pixel ratio of 1.
    EXPECT_EQ(shot.size(), kScreen);
    auto *result = panel<UninstallResultPanel>(LauncherLayer::UninstallResult);
    EXPECT_EQ(result->width(), UninstallResultPanel::kWidth);
    EXPECT_EQ(result->x(), (kScreen.width() - UninstallResultPanel::kWidth) / 2);
    EXPECT_TRUE(result->accessBlock());
}

} // namespace
