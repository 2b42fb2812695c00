#pragma once

#include "LauncherModelLifecycleFixtures.h"
#include "model/UninstallEngine.h"
#include "platform/AdministratorShell.h"
#include "platform/BackgroundTask.h"
#include "platform/LaunchWorkspace.h"
#include "platform/LocalizedError.h"
#include "uninstall/RemovalError.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace fixtures {

// An administrator shell that runs nothing and keeps every script it was handed.
class ScriptRecorder : public AdministratorShell
{
public:
    Result run(const QByteArray &script) const override
    {
        scripts.append(script);
        return Result {};
    }
    mutable QList<QByteArray> scripts;
};

// Records what is shown in the file manager; launches nothing.
struct RevealRecorder : LaunchWorkspace
{
    void openApplication(const QString &) override { }
    void revealInFileManager(const QString &path) override { revealed.append(path); }
    QStringList revealed;
};

// An uninstall engine that answers from what a test put into it and records every call.
// Its operations run on worker threads: the state is locked.
struct FakeUninstallEngine
{
    struct CleanupCall
    {
        UninstallPlan plan;
        QSet<QString> selected;
        bool permanently = false;
        bool includeDiscovered = false;
    };
    struct State
    {
        QMutex mutex;
        QHash<QString, QString> refusals; // application path → precheck sentence
        UninstallPlan plan;
        std::optional<UninstallPlan> rescanned; // what a fresh scan finds (default: plan)
        QList<CleanupCall> cleanups;
        QList<RemovalReport> reports; // handed out in order; the last one repeats
        std::optional<QString> cleanupError;
        QList<QList<TrashedRemoval>> purges;
        TrashPurgeResult purgeResult;
        int plans = 0;
        int rescans = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    UninstallEngine engine() const
    {
        UninstallEngine engine;
        engine.unavailableReason = [state = state](const QUrl &application) -> std::optional<QString> {
            QMutexLocker lock(&state->mutex);
            const auto found = state->refusals.constFind(application.toLocalFile());
            return found == state->refusals.cend() ? std::nullopt : std::optional<QString>(*found);
        };
        engine.plan = [state = state](const QUrl &application, const QString &name, const QString &) {
            QMutexLocker lock(&state->mutex);
            ++state->plans;
            UninstallPlan plan = state->plan;
            plan.application = application;
            plan.applicationName = name;
            return plan;
        };
        engine.rescan = [state = state](const UninstallPlan &inputs) {
            QMutexLocker lock(&state->mutex);
            ++state->rescans;
            UninstallPlan plan = state->rescanned.value_or(state->plan);
            plan.application = inputs.application;
            plan.home = inputs.home;
            return plan;
        };
        engine.cleanup = [state = state](const UninstallPlan &plan, const QSet<QString> &selected,
                             bool permanently, bool includeDiscovered) {
            QMutexLocker lock(&state->mutex);
            state->cleanups.append(CleanupCall {plan, selected, permanently, includeDiscovered});
            if (state->cleanupError)
                throw AppManagement::RemovalError(*state->cleanupError);
            if (state->reports.size() > 1)
                return state->reports.takeFirst();
            return state->reports.value(0);
        };
        engine.purge = [state = state](const QList<TrashedRemoval> &items) {
            QMutexLocker lock(&state->mutex);
            state->purges.append(items);
            return state->purgeResult;
        };
        return engine;
    }
};

inline RemovalEntry entry(const QString &path,
    RemovalEntry::Category category = RemovalEntry::Category::Cache, bool selectable = true,
    bool needsReview = false)
{
    RemovalEntry entry;
    entry.url = QUrl::fromLocalFile(path);
    entry.category = category;
    entry.bytes = 100;
    entry.selectable = selectable;
    entry.needsReview = needsReview;
    return entry;
}

// Delayed calls kept until the test runs them, so that waits take no time.
struct QueuedCalls
{
    struct Call
    {
        int milliseconds;
        QPointer<QObject> context;
        std::function<void()> call;
    };
    std::shared_ptr<QList<Call>> calls = std::make_shared<QList<Call>>();

    LauncherModelServices::DelayedCallScheduler scheduler() const
    {
        return [calls = calls](int milliseconds, QObject *context, std::function<void()> call) {
            calls->append(Call {milliseconds, context, std::move(call)});
        };
    }
    // Runs the first waiting call (dropped when its context is gone); false when none waits.
    bool runNext() const
    {
        if (calls->isEmpty())
            return false;
        const Call call = calls->takeFirst();
        if (call.context)
            call.call();
        return true;
    }
};

// A model on the fake engine with a launcher window, a queued scheduler and a recorder of
// the removal-activity callback.
class UninstallFlowTest : public ::testing::Test
{
protected:
    // `permissionSettings`: the desktop has application-permission settings (read at each
    // build), which count their openings in settingsOpenings.
    explicit UninstallFlowTest(bool permissionSettings = true)
        : hasPermissionSettings(permissionSettings)
    {
        build(threeApplications());
    }

    bool hasPermissionSettings;
    int settingsOpenings = 0;

    // (Re)builds the model on `saved`.
    void build(const SavedState &saved)
    {
        LauncherModelServices services;
        services.uninstallEngine = engine.engine();
        services.scheduleDelayedCall = delayed.scheduler();
        // The scan after a removal finds what the catalogue holds without the removed one.
        scanner.setRecords({record(QStringLiteral("Notes"), 1), record(QStringLiteral("Mail"), 2)});
        services.scanApplications = scanner.operation();
        services.workspace = workspace;
        services.openPermissionSettings = nullptr;
        if (hasPermissionSettings)
            services.openPermissionSettings = [this] {
                ++settingsOpenings;
                return true;
            };
        model = std::make_unique<LauncherModel>(
            saved, false, writes.operation(), StateStore::directory(), services);
        model->setRecords(
            catalogue({QStringLiteral("Paint"), QStringLiteral("Notes"), QStringLiteral("Mail")}));
        model->setPresentationWindow(&window);
        model->onRemovalActivityChanged = [this](bool active) { activity.append(active); };
    }

    static SavedState threeApplications()
    {
        SavedState saved;
        saved.items = {appItem(QStringLiteral("Paint")), appItem(QStringLiteral("Notes")),
            appItem(QStringLiteral("Mail"))};
        return saved;
    }

    // Runs queued checks, finished workers and their deliveries until nothing is left.
    void settle()
    {
        for (int round = 0; round < 1000; ++round) {
            BackgroundTask::pool()->waitForDone();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (delayed.runNext())
                continue;
            if (BackgroundTask::pool()->activeThreadCount() == 0) {
                QCoreApplication::processEvents();
                if (delayed.calls->isEmpty() && BackgroundTask::pool()->activeThreadCount() == 0)
                    return;
            }
        }
        FAIL() << "the flow did not settle";
    }

    // A scanned plan for Paint with three entries: the bundle, a cache and one that needs
    // review; the panel is open in the choosing state.
    void openPanel(QList<RemovalEntry> entries = {})
    {
        if (entries.isEmpty())
            entries = {entry(appID(QStringLiteral("Paint")), RemovalEntry::Category::Application),
                entry(QStringLiteral("/home/u/Library/Caches/com.paint")),
                entry(QStringLiteral("/home/u/Library/Application Support/Paint Helper"),
                    RemovalEntry::Category::Support, true, true)};
        engine.state->plan.entries = entries;
        engine.state->plan.home = QUrl::fromLocalFile(QStringLiteral("/home/u"));
        model->requestUninstall(appID(QStringLiteral("Paint")));
        settle();
    }

    FakeUninstallEngine engine;
    std::shared_ptr<RevealRecorder> workspace = std::make_shared<RevealRecorder>();
    FakeScanner scanner;
    QueuedCalls delayed;
    Writes writes;
    QWindow window;
    std::unique_ptr<LauncherModel> model;
    QList<bool> activity;
};

} // namespace fixtures
