#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failed file-system operation: what was attempted, on which path, and why.
class FileError : public std::exception
{
public:
    enum class Operation { Read, Write, CreateFolder, List, Copy, Move, Remove };

    FileError(Operation operation, QString path, QString reason);
    // The reason is taken from errno (translated where we know the error).
    static FileError fromErrno(Operation operation, const QString &path, int error);

    Operation operation() const { return m_operation; }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

    // For example: 无法写入文件“/home/a/.local/share/x/layout.json”：没有权限
    QString localizedDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // The reason text we show for an errno value.
    static QString describeErrno(int error);

private:
    Operation m_operation;
    QString m_path;
    QString m_reason;
    QByteArray m_what;
};
