// The launcher's permissions: the probe of other applications' data, the first run's
// request of it, launch at login and the permission centre.

#include "model/AppDataAccessProbe.h"
#include "model/LauncherModelPrivate.h"
#include "platform/BackgroundTask.h"
#include "platform/DevelopmentPreview.h"
#include "platform/HomeDirectory.h"
#include "platform/LaunchWorkspace.h"
#include "platform/LocalizedError.h"
#include "platform/LoginItemService.h"
#include "platform/MainBundle.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

const QString kLoginItemFailedPrefix = QStringLiteral("无法更新登录项：");
const QString kLoginItemNeedsApproval = QStringLiteral("请在系统设置的登录项中确认Tilvane");
const QString kSettingsNotStarted = QStringLiteral("无法打开系统设置");

// The identifiers worth probing: no empty ones, not the launcher's own, each once, in
// code-point order.
QStringList probedIdentifiers(const QHash<QString, AppRecord> &records)
{
    const QString own = MainBundle::infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString();
    QSet<QString> identifiers;
    for (const AppRecord &record : records) {
        if (!record.bundleID.isEmpty() && (own.isEmpty() || record.bundleID != own))
            identifiers.insert(record.bundleID);
    }
    QStringList sorted(identifiers.cbegin(), identifiers.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void setDefault(const QString &key, bool value)
{
    const auto defaults = UserDefaults::open();
    defaults->setValue(key, value);
    defaults->sync();
}

} // namespace

void LauncherModel::requestAppDataAccess()
{
    if (d->m_appDataAccessStatus == AppDataAccessStatus::Checking)
        return;
    setAppDataAccessStatus(AppDataAccessStatus::Checking);
    const QStringList identifiers = probedIdentifiers(d->m_records);
    const QString home = HomeDirectory::path();
    BackgroundTask::run(
        this, [identifiers, home] { return AppDataAccessProbe::check(identifiers, home); },
        [this](AppDataAccessStatus status) { setAppDataAccessStatus(status); });
}

void LauncherModel::requestFirstLaunchSystemPermissionsIfNeeded()
{
    if (DevelopmentPreview::enabled())
        return;
    if (UserDefaults::open()->value(UserDefaults::kStartupSystemPermissionPromptRequested).toBool())
        return;
    d->m_firstLaunchPermissionFlowPending = true;
    if (d->m_initialAppScanCompleted)
        runPendingFirstLaunchRequest();
}

void LauncherModel::runPendingFirstLaunchRequest()
{
    if (!d->m_firstLaunchPermissionFlowPending)
        return;
    d->m_firstLaunchPermissionFlowPending = false;
    // Stored before the probe starts, so that it is made once even if it never ends.
    setDefault(UserDefaults::kStartupSystemPermissionPromptRequested, true);
    requestAppDataAccess();
}

void LauncherModel::setLaunchAtLogin(bool wanted)
{
    if (DevelopmentPreview::enabled()) {
        setDefault(UserDefaults::kPreviewLaunchAtLogin, wanted);
        d->publish(d->m_launchAtLogin, wanted);
        return;
    }
    LoginItemService &item = *d->m_services.loginItem;
    try {
        if (wanted)
            item.registerItem();
        else
            item.unregisterItem();
    } catch (const LocalizedError &error) {
        setToast(kLoginItemFailedPrefix + error.localizedDescription());
        return;
    }
    setDefault(UserDefaults::kLaunchAtLoginDefaultApplied, true);
    const bool enabled = item.isEnabled();
    d->publish(d->m_launchAtLogin, enabled);
    if (enabled != wanted)
        setToast(kLoginItemNeedsApproval);
}

void LauncherModel::applyDefaultLaunchAtLogin()
{
    if (DevelopmentPreview::enabled()) {
        const QVariant stored = UserDefaults::open()->value(UserDefaults::kPreviewLaunchAtLogin);
        // INI values come back as text; only a stored Boolean's own words count.
        const QString text = stored.toString();
        const bool isBoolean = stored.typeId() == QMetaType::Bool || text == u"true" || text == u"false";
        d->publish(d->m_launchAtLogin, isBoolean ? stored.toBool() : true);
        return;
    }
    LoginItemService &item = *d->m_services.loginItem;
    // The login item follows the copy the user keeps: one left for a copy that is gone, or
    // for a build folder's copy once an installed one runs, now starts this copy, which so
    // takes the default as well.
    try {
        if (item.followRunningCopy()) {
            setDefault(UserDefaults::kLaunchAtLoginDefaultApplied, true);
            d->publish(d->m_launchAtLogin, item.isEnabled());
        }
    } catch (const LocalizedError &error) {
        // Registering would fail the same way: one message is enough.
        setToast(kLoginItemFailedPrefix + error.localizedDescription());
        return;
    }
    if (UserDefaults::open()->value(UserDefaults::kLaunchAtLoginDefaultApplied).toBool())
        return;
    // Switched off in the desktop's settings: the user has decided already.
    if (item.isSwitchedOff()) {
        d->publish(d->m_launchAtLogin, false);
        setDefault(UserDefaults::kLaunchAtLoginDefaultApplied, true);
        return;
    }
    if (!item.isEnabled()) {
        setLaunchAtLogin(true);
        return;
    }
    d->publish(d->m_launchAtLogin, true);
    setDefault(UserDefaults::kLaunchAtLoginDefaultApplied, true);
}

void LauncherModel::openPermissionCenter()
{
    setShowSettings(false);
    setShowPermissionCenter(true);
}

void LauncherModel::closePermissionCenter()
{
    setShowPermissionCenter(false);
}

bool LauncherModel::canOpenPermissionSettings() const
{
    return bool(d->m_services.openPermissionSettings);
}

void LauncherModel::openFullDiskAccessSettings()
{
    setShowPermissionCenter(false);
    if (!d->m_services.openPermissionSettings)
        return;
    // Started first: hiding the launcher for settings that never come would leave nothing.
    if (!d->m_services.openPermissionSettings()) {
        setToast(kSettingsNotStarted);
        return;
    }
    if (onHide)
        onHide();
}

void LauncherModel::showPermissionApplicationInFinder()
{
    if (onHide)
        onHide();
    const QString bundle = MainBundle::path();
    d->m_services.workspace->revealInFileManager(
        bundle.isEmpty() ? QCoreApplication::applicationFilePath() : bundle);
}
