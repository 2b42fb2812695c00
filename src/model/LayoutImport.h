#pragma once

#include "model/SavedState.h"
#include "platform/LocalizedError.h"

#include <QByteArray>
#include <QString>

// Why a layout backup cannot be taken over, in the words the user reads after "导入失败：".
class LayoutImportError : public LocalizedError
{
public:
    using LocalizedError::LocalizedError;
};

// Reads a layout backup the user chose. The file comes from anywhere, so the whole document
// is read, decoded and checked before the model sees any of it.
namespace LayoutImport {

// Far beyond any layout (thousands of applications take well under a megabyte); a larger
// file is not a backup and is not read into memory.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// The document in `data`, ready to replace the model's layout: decoded as layout.json is
// (LayoutDocument), refused when an id is laid out twice (as a top-level item, a folder
// member, or both) or a folder holds a folder, or when a page number is negative; then the
// grid is brought into the settings' range (4–11 columns, 3–8 rows) as a commit of the
// preferences does, and a document without page map gets one from positions for that grid.
// Throws LayoutDocumentError or LayoutImportError.
SavedState fromBytes(const QByteArray &data);

// fromBytes() of the regular file at `path`, read whole up to kMaxFileBytes; throws
// FileError when it cannot be read or is larger.
SavedState readFile(const QString &path);

} // namespace LayoutImport
