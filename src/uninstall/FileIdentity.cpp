/*
 * Converts a device and inode pair to JSON and back, and hashes the same two fields that equality
 * compares, so equal identities hash alike.
 */
#include "uninstall/FileIdentity.h"

#include "uninstall/RecordJson.h"

JsonValue FileIdentity::toJson() const
{
    return JsonValue::object({{QStringLiteral("device"), JsonValue::unsignedInteger(device)},
        {QStringLiteral("inode"), JsonValue::unsignedInteger(inode)}});
}

std::optional<FileIdentity> FileIdentity::fromJson(const JsonValue &json)
{
    const std::optional<quint64> device = RecordJson::readUInt64(json, QStringLiteral("device"));
    const std::optional<quint64> inode = RecordJson::readUInt64(json, QStringLiteral("inode"));
    // Tests presence, not value: a stored 0 is accepted.
    if (!device || !inode)
        return std::nullopt;
    return FileIdentity {*device, *inode};
}

size_t qHash(const FileIdentity &identity, size_t seed)
{
    return qHashMulti(seed, identity.device, identity.inode);
}
