/*
 * Reads the stored icon style out of a data folder's layout file, and announces icon changes
 * through a poster that the caller supplies. The two functions keep no state and do not depend on
 * each other.
 */
#include "settings/DockIconSelection.h"

#include "platform/BoundedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace DockIconSelection {
namespace {

// Far above any layout the program writes; a larger file is not read into memory.
constexpr qint64 kMaxLayoutBytes = 64 * 1024 * 1024;

} // namespace

std::optional<QString> style(const QString &dataDirectory)
{
    const std::optional<QByteArray> data
        = BoundedFile::read(QDir(dataDirectory).filePath(QStringLiteral("layout.json")), kMaxLayoutBytes);
    if (!data)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // Absence is tested before the type, since an undefined value is not an object either and
    // would end as nullopt. So {} gives "corvel", while {"preferences": []} gives nullopt.
    const QJsonValue preferences = document.object().value(QLatin1String("preferences"));
    if (preferences.isUndefined() || preferences.isNull())
        return QStringLiteral("corvel");
    if (!preferences.isObject())
        return std::nullopt;
    const QJsonValue stored = preferences.toObject().value(QLatin1String("appIconStyle"));
    if (stored.isUndefined() || stored.isNull())
        return QStringLiteral("corvel");
    if (!stored.isString())
        return std::nullopt;
    return stored.toString();
}

void notifyChange(const QString &bundle, const Poster &post)
{
    if (!post)
        return;
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path, with
    // links unresolved, is sent then. An empty `bundle` is posted as an empty object.
    const QFileInfo info(bundle);
    const QString resolved = info.canonicalFilePath();
    post(changed,
        resolved.isEmpty() && !bundle.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved);
}

} // namespace DockIconSelection
