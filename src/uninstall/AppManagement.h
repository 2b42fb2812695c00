#pragma once

#include "uninstall/RemovalError.h"

#include <QString>
#include <QUrl>

#include <optional>

// The removal precheck and the running test of the uninstall engine. Stateless; may be
// called on any thread. The scan, the plan and the removal add their operations to this
// namespace in their own headers.
namespace AppManagement {

// The bundle of the running program: the ".app" folder that holds its executable, or the
// executable's folder when it does not run from one.
QUrl mainBundleUrl();

// Nothing when the bundle may be removed; otherwise the sentence that says why not.
// The tests run in a fixed order and the first that applies answers.
std::optional<QString> unavailableReason(const QUrl &application, const QUrl &ownUrl = mainBundleUrl());

// True when a running process's executable lies inside the bundle (both taken with
// symbolic links resolved). `procRoot` is where the process table is read from.
bool running(const QUrl &application, const QString &procRoot = QStringLiteral("/proc"));

// The path with every symbolic link that exists resolved, then standardised; the part
// below the deepest existing folder is kept as given.
QString resolvedPath(const QString &path);

} // namespace AppManagement
