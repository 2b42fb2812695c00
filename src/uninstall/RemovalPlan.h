#pragma once

#include "uninstall/RelatedFileScan.h"
#include "uninstall/UninstallPlan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace AppManagement {

// The current user's home folder.
QUrl defaultHomeUrl();

// Works out what the application goes by — its bundle identifier and those of the helpers,
// extensions and services it carries, its application groups and its names — and scans
// for what belongs to it. `bundleID` empty means none was given. `groupIdentifiers`
// nullopt means: read them from the application's signature. Never fails.
UninstallPlan removalPlan(const QUrl &application, const QString &name, const QString &bundleID,
    const QUrl &home = defaultHomeUrl(), const std::optional<QSet<QString>> &groupIdentifiers = std::nullopt,
    const ScanLocations &locations = ScanLocations::standard());

// The plan's inputs (application, names, identifiers, groups, home) scanned afresh: the
// same inputs with the entries and allowed roots found now. What a plan of unknown origin
// is cleaned up with, so that only what really belongs to the application is touched.
UninstallPlan rescannedPlan(
    const UninstallPlan &inputs, const ScanLocations &locations = ScanLocations::standard());

// The bundles inside "Contents/PlugIns", "Contents/XPCServices", "Contents/Helpers",
// "Contents/Library/LoginItems" and "Contents/Frameworks", in the order found. Packages
// are not entered, hidden items and symbolic links are skipped.
QList<QUrl> embeddedBundles(const QUrl &application);

// The application groups of the bundle's executable's entitlements; empty when there are
// none or the signature cannot be read. Only identifiers that name one folder are kept.
QSet<QString> appGroupIdentifiers(const QUrl &bundle);

// The bundle's "Contents/Info.plist"; nullopt when it is missing, not a regular file,
// oversized or malformed.
std::optional<QVariantMap> bundleInfo(const QUrl &bundle);

// The plan with the given entries in place of any with the same path (appended at the
// end, in the given order) and each entry's folder among the allowed roots.
UninstallPlan refreshedPlan(const UninstallPlan &plan, const QList<RemovalEntry> &entries);

} // namespace AppManagement
