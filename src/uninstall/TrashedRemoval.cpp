/*
 * Gives a trashed item its path-based id and converts it to and from JSON. The url and the
 * identity are stored together, since a later purge needs both to recognise the item.
 */
#include "uninstall/TrashedRemoval.h"

#include "uninstall/FileUrls.h"
#include "uninstall/RecordJson.h"

QString TrashedRemoval::id() const
{
    return FileUrls::standardizedPath(url);
}

JsonValue TrashedRemoval::toJson() const
{
    return JsonValue::object(
        {{QStringLiteral("url"), RecordJson::fromUrl(url)}, {QStringLiteral("identity"), identity.toJson()}});
}

std::optional<TrashedRemoval> TrashedRemoval::fromJson(const JsonValue &json)
{
    const std::optional<QUrl> url = RecordJson::readUrl(json, QStringLiteral("url"));
    const std::optional<FileIdentity> identity
        = RecordJson::readRecord<FileIdentity>(json, QStringLiteral("identity"));
    // Without either half the record could not be matched to a file, so it is rejected whole.
    if (!url || !identity)
        return std::nullopt;
    return TrashedRemoval {*url, *identity};
}
