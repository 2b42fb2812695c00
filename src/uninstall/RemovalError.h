#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace AppManagement {

// Every sentence the uninstall engine refuses or fails with; shown to the user unchanged.
class RemovalError : public std::exception
{
public:
    explicit RemovalError(QString reason);

    QString reason() const { return m_reason; }
    QString localizedDescription() const { return m_reason; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_reason;
    QByteArray m_utf8;
};

} // namespace AppManagement
