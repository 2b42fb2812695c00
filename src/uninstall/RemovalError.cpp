#include "uninstall/RemovalError.h"

namespace AppManagement {

RemovalError::RemovalError(QString reason)
    : m_reason(std::move(reason))
    , m_utf8(m_reason.toUtf8())
{ }

} // namespace AppManagement
