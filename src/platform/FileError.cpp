/*
 * Builds a failure object from an attempted step, a path and a reason, and composes one Chinese
 * sentence from them. fromErrno() first turns the error number into reason text with
 * describeErrno(), then uses the constructor, which hands the finished sentence to the base class
 * and keeps the three parts separately.
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstring>

// The base is initialised before the members, so describe() reads path and reason while they still
// hold their text; the moves come after.
FileError::FileError(Operation operation, QString path, QString reason)
    : LocalizedError(describe(operation, path, reason))
    , m_operation(operation)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
{ }

FileError FileError::fromErrno(Operation operation, const QString &path, int error)
{
    return FileError(operation, path, describeErrno(error));
}

QString FileError::describeErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("目标已存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("目标是文件夹");
    case EXDEV:
        return QStringLiteral("不能跨磁盘移动");
    case ELOOP:
        return QStringLiteral("符号链接层数过多");
    case ENAMETOOLONG:
        return QStringLiteral("路径过长");
    case EIO:
        return QStringLiteral("输入输出错误");
    default:
        // Numbers not listed above get the C library's own message, which depends on the process
        // locale.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString FileError::describe(Operation operation, const QString &path, const QString &reason)
{
    // A new Operation needs a case here, or its sentence would start at the quoted path.
    QString action;
    switch (operation) {
    case Operation::Read:
        action = QStringLiteral("无法读取");
        break;
    case Operation::Write:
        action = QStringLiteral("无法写入");
        break;
    case Operation::CreateFolder:
        action = QStringLiteral("无法创建文件夹");
        break;
    case Operation::List:
        action = QStringLiteral("无法列出文件夹");
        break;
    case Operation::Copy:
        action = QStringLiteral("无法拷贝");
        break;
    case Operation::Move:
        action = QStringLiteral("无法移动");
        break;
    case Operation::Remove:
        action = QStringLiteral("无法删除");
        break;
    }
    // Move on /a/b with the EXDEV reason gives 无法移动“/a/b”：不能跨磁盘移动.
    return action + u'“' + path + u'”' + u'：' + reason;
}
