#pragma once

#include "pages/CatalogueMemo.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class LauncherModel;

// Whether the uninstaller's precheck lets an application be removed, as the tiles ask on
// every build (for the removal badge and the menu item "移到废纸篓…"). The precheck reads
// the file system, so its answer is kept per id until the catalogue changes.
class RemovalAvailability
{
public:
    // The reason an application may not be removed, or nothing when it may.
    using Precheck = std::function<std::optional<QString>(const QUrl &application)>;

    // Uses the uninstaller's precheck with the running program as its own bundle.
    explicit RemovalAvailability(const LauncherModel &model);
    RemovalAvailability(const LauncherModel &model, Precheck precheck);

    // Replaces the precheck (tests); forgets every kept answer.
    void setPrecheck(Precheck precheck);

    // Whether the application `id` (its bundle path) may be removed.
    bool mayRemove(const QString &id);

private:
    Precheck m_precheck;
    CatalogueMemo<bool> m_answers;
};
