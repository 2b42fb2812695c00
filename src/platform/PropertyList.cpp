/*
 * Turns property lists into QVariant trees and back through libplist's node trees. Reading parses
 * the bytes into nodes, checks that the root is a dictionary and copies it recursively with
 * toVariant(); writing builds nodes with fromVariant() and has libplist print them. Both
 * directions count depth from 0 at the root and stop past the same limit. A PlistPtr owns the root
 * and frees the whole tree with it, while strings and buffers that libplist hands out are released
 * one by one with free().
 */
#include "platform/PropertyList.h"

#include "platform/BoundedFile.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace PropertyList {
namespace {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kPlistEpochOffset = 978307200;
// Nesting deeper than this is not a real Info.plist and would only risk the stack.
constexpr int kMaxDepth = 64;

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

QVariant toVariant(plist_t node, int depth);

// Takes over a string libplist allocated: copies it, then frees it. Null gives an empty string,
// and free() accepts null.
QString takeString(char *raw)
{
    QString text = raw ? QString::fromUtf8(raw) : QString();
    std::free(raw);
    return text;
}

QVariant toVariant(plist_t node, int depth)
{
    // The root has depth 0, so a node at depth 64 is still read and one at 65 becomes an invalid
    // QVariant.
    if (!node || depth > kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // libplist 2.2 stores negative integers as their two's complement.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char *value = nullptr;
        plist_get_string_val(node, &value);
        return takeString(value);
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // 1.5 seconds after the 2001 epoch is sec 1 and usec 500000, which gives 978307201000 +
        // 500 ms since 1970.
        const qint64 ms = (qint64(sec) + kPlistEpochOffset) * 1000 + usec / 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        QByteArray bytes(value, qsizetype(length));
        std::free(value);
        return bytes;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        // An item that cannot be mapped stays as an invalid QVariant, so the indexes match the
        // list's.
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i), depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it)
            return map;
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null key marks the end. The value still belongs to the dictionary and is not freed
            // here; the key is the caller's, and takeString() frees it.
            if (!key)
                break;
            map.insert(takeString(key), toVariant(value, depth + 1));
        }
        std::free(it);
        return map;
    }
    default:
        return {};
    }
}

// Builds a node the caller owns, or null for a type not listed or nested too deep. Containers take
// over the children added to them and leave null ones out, so later array items move up.
plist_t fromVariant(const QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Negative numbers wrap to two's complement, -1 to 2^64 - 1, which toVariant() turns back
        // into -1.
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // The reverse of the reading side: 978307201500 ms since 1970 leaves 1500, so sec 1 and
        // usec 500000.
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList()) {
            if (plist_t child = fromVariant(item, depth + 1))
                plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (plist_t child = fromVariant(it.value(), depth + 1))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariantMap> parseDictionary(const QByteArray &data)
{
    // The size is narrowed to 32 bits below, so larger data is refused first.
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &raw);
    PlistPtr root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    return toVariant(root.get(), 0).toMap();
}

std::optional<QVariantMap> readDictionary(const QString &path, qint64 maxBytes)
{
    const auto data = BoundedFile::read(path, maxBytes);
    return data ? parseDictionary(*data) : std::nullopt;
}

QByteArray serialize(const QVariantMap &dictionary, Format format)
{
    PlistPtr root(fromVariant(dictionary, 0));
    char *out = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root.get(), &out, &length);
    else
        plist_to_bin(root.get(), &out, &length);
    // If libplist wrote nothing, the null buffer and length 0 give an empty array.
    QByteArray bytes(out, qsizetype(length));
    std::free(out);
    return bytes;
}

} // namespace PropertyList
