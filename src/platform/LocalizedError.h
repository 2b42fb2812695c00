#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// A failure whose description is the Chinese sentence the user reads; what() gives the
// same text as UTF-8 for logs and unhandled-exception reports.
class LocalizedError : public std::exception
{
public:
    explicit LocalizedError(QString description)
        : m_description(std::move(description))
        , m_utf8(m_description.toUtf8())
    { }

    const QString &localizedDescription() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};
