#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// Reads the entitlements embedded in a Mach-O executable's code signature, thin or
// universal ("fat"): LC_CODE_SIGNATURE → embedded-signature SuperBlob → the blob that holds
// the entitlements property list. Executables come from any application, so every offset
// and length is checked against what holds it, nothing large is read, and anything
// malformed gives no entitlements.
namespace MachOEntitlements {

// Bounds on what a real executable needs; larger values are taken as malformed.
inline constexpr quint32 kMaxFatArchitectures = 64;
inline constexpr quint64 kMaxLoadCommandBytes = 16 * 1024 * 1024;
inline constexpr quint32 kMaxSignatureSlots = 1024;
inline constexpr quint64 kMaxEntitlementsBytes = 1024 * 1024;

// Random access to the bytes of an executable: `read(offset, length)` gives exactly
// `length` bytes or nullopt.
struct ByteSource
{
    quint64 size = 0;
    std::function<std::optional<QByteArray>(quint64 offset, quint64 length)> read;
};

// The entitlements property list as stored in the signature (normally XML); nullopt when
// the data is not Mach-O, has no signature or entitlements, or is malformed. For a
// universal file the first architecture that carries a code signature decides.
std::optional<QByteArray> entitlementsData(const ByteSource &source);
std::optional<QByteArray> entitlementsData(const QByteArray &image);

// The same for a file; only regular files are read (a FIFO or device never is).
std::optional<QByteArray> entitlementsDataOfFile(const QString &path);

// The parsed entitlements dictionary of the executable at `path`.
std::optional<QVariantMap> readEntitlements(const QString &path);

} // namespace MachOEntitlements
