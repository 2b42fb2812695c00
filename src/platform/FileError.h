#pragma once

#include "platform/LocalizedError.h"

#include <QString>

// A failed file-system operation: what was attempted, on which path, and why.
class FileError : public LocalizedError
{
public:
    enum class Operation { Read, Write, CreateFolder, List, Copy, Move, Remove };

    FileError(Operation operation, QString path, QString reason);
    // The reason is taken from errno (translated where we know the error).
    static FileError fromErrno(Operation operation, const QString &path, int error);

    Operation operation() const { return m_operation; }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

    // localizedDescription(), for example: 无法写入“/home/a/.local/share/x/layout.json”：没有权限

    // The reason text we show for an errno value.
    static QString describeErrno(int error);

private:
    Operation m_operation;
    QString m_path;
    QString m_reason;

    static QString describe(Operation operation, const QString &path, const QString &reason);
};
