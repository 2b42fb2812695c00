#pragma once

#include "platform/LocalizedError.h"

#include <QString>

namespace AppManagement {

// Every sentence the uninstall engine refuses or fails with; shown to the user unchanged.
class RemovalError : public LocalizedError
{
public:
    explicit RemovalError(QString reason);

    QString reason() const { return localizedDescription(); }
};

} // namespace AppManagement
