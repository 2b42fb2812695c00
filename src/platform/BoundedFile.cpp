#include "platform/BoundedFile.h"

#include <QFile>

namespace BoundedFile {

std::optional<QByteArray> read(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the cap so an oversized file is recognised without trusting size().
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return std::nullopt;
    return data;
}

} // namespace BoundedFile
