#include "platform/DevelopmentPreview.h"

#include "platform/FileDescriptor.h"
#include "platform/MainBundle.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>

namespace DevelopmentPreview {
namespace {

// The value of `key` when it holds a text; none for a missing key or another type.
std::optional<QString> textValue(const QVariantMap &infoDictionary, const QString &key)
{
    const QVariant value = infoDictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The whole file when it is a regular file of at most `maxBytes`. The open does not block,
// so a FIFO put in place of the file cannot stall the main thread that polls it.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    // One byte past the cap tells an oversized file apart without trusting st_size.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return std::nullopt;
    return data;
}

} // namespace

bool enabled()
{
    return enabled(MainBundle::infoDictionary());
}

bool enabled(const QVariantMap &infoDictionary)
{
    const QVariant value = infoDictionary.value(QStringLiteral("VantorPreview"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QString> project()
{
    return project(MainBundle::infoDictionary());
}

std::optional<QString> project(const QVariantMap &infoDictionary)
{
    return textValue(infoDictionary, QStringLiteral("VantorProject"));
}

QString stamp()
{
    return stamp(MainBundle::infoDictionary());
}

QString stamp(const QVariantMap &infoDictionary)
{
    return textValue(infoDictionary, QStringLiteral("VantorBuildStamp")).value_or(QString());
}

QString build()
{
    return build(MainBundle::infoDictionary());
}

QString build(const QVariantMap &infoDictionary)
{
    return textValue(infoDictionary, QStringLiteral("CFBundleVersion")).value_or(QString());
}

QString status()
{
    return status(MainBundle::infoDictionary());
}

QString status(const QVariantMap &infoDictionary)
{
    const std::optional<QString> folder = project(infoDictionary);
    if (!enabled(infoDictionary) || !folder)
        return {};
    const std::optional<QByteArray> data = readRegularFile(statusFilePath(*folder), kMaxStatusFileBytes);
    return data ? statusForFile(*data) : QString();
}

QString statusForFile(const QByteArray &statusFile)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(statusFile, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonValue state = document.object().value(QStringLiteral("state"));
    if (state == QStringLiteral("building"))
        return QStringLiteral("正在更新…");
    if (state == QStringLiteral("error"))
        return QStringLiteral("构建失败，当前版仍可用");
    if (state == QStringLiteral("stopped"))
        return QStringLiteral("监听已停止");
    return QStringLiteral("保存代码后自动更新");
}

QString statusFilePath(const QString &projectFolder)
{
    return projectFolder + QStringLiteral("/build/dev-status.json");
}

} // namespace DevelopmentPreview
