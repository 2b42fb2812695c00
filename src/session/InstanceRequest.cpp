/*
 * Maps requests to wire names and back. The switch in toString() is the one table of names:
 * fromString() compares its results for the values all() lists, so a new request has to be added
 * to both before it can be read from the wire.
 */
#include "session/InstanceRequest.h"

namespace InstanceRequests {

QList<InstanceRequest> all()
{
    return {InstanceRequest::Show, InstanceRequest::Activate, InstanceRequest::Reopen,
        InstanceRequest::OpenSettings, InstanceRequest::HideForOtherInstance};
}

QString toString(InstanceRequest request)
{
    switch (request) {
    case InstanceRequest::Show:
        return QStringLiteral("Show");
    case InstanceRequest::Activate:
        return QStringLiteral("Activate");
    case InstanceRequest::Reopen:
        return QStringLiteral("Reopen");
    case InstanceRequest::OpenSettings:
        return QStringLiteral("OpenSettings");
    case InstanceRequest::HideForOtherInstance:
        return QStringLiteral("HideForOtherInstance");
    }
    return {};
}

std::optional<InstanceRequest> fromString(QStringView name)
{
    for (const InstanceRequest request : all()) {
        if (name == toString(request))
            return request;
    }
    return std::nullopt;
}

} // namespace InstanceRequests
