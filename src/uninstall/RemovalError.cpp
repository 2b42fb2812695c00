/*
 * Hands the reason to LocalizedError, from whose localizedDescription() reason() reads it.
 */
#include "uninstall/RemovalError.h"

namespace AppManagement {

RemovalError::RemovalError(QString reason)
    : LocalizedError(std::move(reason))
{ }

} // namespace AppManagement
