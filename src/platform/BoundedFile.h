#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads files that come from elsewhere (other applications' bundles) without trusting
// their size.
namespace BoundedFile {

// The whole file; nullopt when it cannot be opened or holds more than `maxBytes`.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes);

} // namespace BoundedFile
