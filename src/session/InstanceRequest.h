#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What one running copy of the program can ask another to do. A request carries no
// arguments and no data: it only names the action, which the receiving copy carries out
// with its own state.
enum class InstanceRequest {
    Show, // show the launcher
    Activate, // bring the program's windows to the front
    Reopen, // the program was started again from the desktop while it runs
    OpenSettings, // show the launcher with its settings panel
    HideForOtherInstance, // another copy shows its launcher: hide this one
};

namespace InstanceRequests {

// Every request, in declaration order.
QList<InstanceRequest> all();

// The request's name on the wire: the bus method and the socket message ("Show", ...).
QString toString(InstanceRequest request);

// The request of a wire name; none for anything else (letter case matters).
std::optional<InstanceRequest> fromString(QStringView name);

} // namespace InstanceRequests
