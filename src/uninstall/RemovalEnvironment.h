#pragma once

#include "platform/AdministratorShell.h"
#include "platform/Trash.h"
#include "uninstall/RelatedFileScan.h"

#include <QDateTime>

#include <functional>

// What a removal talks to beyond plain file calls: the administrator shell, the Trash
// folders, the clock that dates Trash entries and the folders of the rescan. The defaults are the system's;
// tests put a plain shell, temporary Trash folders or a fixed time here.
struct RemovalEnvironment
{
    const AdministratorShell *administratorShell = &AdministratorShell::system();
    Trash::Locations trash = Trash::Locations::forCurrentUser();
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Where the rescan after a removal looks besides the plan's home.
    AppManagement::ScanLocations scanLocations = AppManagement::ScanLocations::standard();
};
