#include "platform/JsonWriter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace JsonWriter {
namespace {

const char kHexDigits[] = "0123456789abcdef";

// For each ASCII code unit, the letter of its short escape after the backslash, 'u' for the
// other control characters (written as \u00XX), or 0 when it is written as it is: what JSON
// requires, plus the forward slash.
constexpr std::array<char, 128> kEscapes = [] {
    std::array<char, 128> escapes {};
    for (int unit = 0; unit < 0x20; ++unit)
        escapes[size_t(unit)] = 'u';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    escapes['/'] = '/';
    escapes['\b'] = 'b';
    escapes['\f'] = 'f';
    escapes['\n'] = 'n';
    escapes['\r'] = 'r';
    escapes['\t'] = 't';
    return escapes;
}();

// \uXXXX for one UTF-16 code unit.
void appendUnitEscape(std::string &out, char16_t unit)
{
    const char escape[] = {'\\', 'u', kHexDigits[unit >> 12], kHexDigits[(unit >> 8) & 0xf],
        kHexDigits[(unit >> 4) & 0xf], kHexDigits[unit & 0xf]};
    out.append(escape, sizeof escape);
}

class Writer
{
public:
    explicit Writer(Options options)
        : m_options(options)
    { }

    void value(const JsonValue &value, int depth)
    {
        switch (value.kind()) {
        case JsonValue::Kind::Null:
            m_out += "null";
            break;
        case JsonValue::Kind::Bool:
            m_out += *value.toBool() ? "true" : "false";
            break;
        case JsonValue::Kind::Number:
            m_out += value.numberLiteral().toStdString();
            break;
        case JsonValue::Kind::String:
            string(*value.toString());
            break;
        case JsonValue::Kind::Array:
            array(value.items(), depth);
            break;
        case JsonValue::Kind::Object:
            object(value.members(), depth);
            break;
        }
    }

    QByteArray take() const { return QByteArray(m_out.data(), qsizetype(m_out.size())); }

private:
    void string(const QString &text) { appendString(m_out, text); }

    void array(const std::vector<JsonValue> &items, int depth)
    {
        if (items.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        bool first = true;
        for (const JsonValue &element : items) {
            separator(first, depth + 1);
            value(element, depth + 1);
        }
        close(depth, ']');
    }

    void object(const std::vector<JsonValue::Member> &stored, int depth)
    {
        if (stored.empty()) {
            m_out += "{}";
            return;
        }
        std::vector<const JsonValue::Member *> members;
        members.reserve(stored.size());
        for (const JsonValue::Member &member : stored)
            members.push_back(&member);
        const auto byKey
            = [](const JsonValue::Member *a, const JsonValue::Member *b) { return a->first < b->first; };
        // Members made from an ordered map come sorted already; checking is cheaper than sorting.
        if (m_options.sortedKeys && !std::is_sorted(members.begin(), members.end(), byKey))
            std::stable_sort(members.begin(), members.end(), byKey);
        m_out += '{';
        bool first = true;
        for (const JsonValue::Member *member : members) {
            separator(first, depth + 1);
            string(member->first);
            m_out += m_options.pretty ? " : " : ":";
            value(member->second, depth + 1);
        }
        close(depth, '}');
    }

    void separator(bool &first, int depth)
    {
        if (!first)
            m_out += ',';
        first = false;
        newline(depth);
    }

    void close(int depth, char bracket)
    {
        newline(depth);
        m_out += bracket;
    }

    void newline(int depth)
    {
        if (!m_options.pretty)
            return;
        m_out += '\n';
        for (int i = 0; i < depth; ++i)
            m_out += "  ";
    }

    Options m_options;
    std::string m_out;
};

} // namespace

QByteArray write(const JsonValue &value, Options options)
{
    Writer writer(options);
    writer.value(value, 0);
    return writer.take();
}

void appendString(std::string &out, QStringView text)
{
    out += '"';
    const char16_t *const end = text.utf16() + text.size();
    for (const char16_t *unit = text.utf16(); unit != end;) {
        if (*unit >= 0x80) {
            // A whole non-ASCII run through Qt's encoder, up to a surrogate without its
            // partner; none of its bytes needs escaping.
            const char16_t *runEnd = unit;
            while (runEnd != end && *runEnd >= 0x80) {
                if (!QChar::isSurrogate(*runEnd))
                    ++runEnd;
                else if (QChar::isHighSurrogate(*runEnd) && runEnd + 1 != end
                    && QChar::isLowSurrogate(runEnd[1]))
                    runEnd += 2;
                else
                    break;
            }
            if (runEnd != unit) {
                const QByteArray utf8 = QStringView(unit, runEnd - unit).toUtf8();
                out.append(utf8.constData(), size_t(utf8.size()));
                unit = runEnd;
                continue;
            }
            // UTF-8 cannot hold a lone surrogate (Qt's encoder would write "?", and two texts
            // that differ only there would become one); the escape keeps it.
            appendUnitEscape(out, *unit++);
            continue;
        }
        const char escape = kEscapes[*unit];
        if (escape == 0) {
            out += char(*unit);
        } else if (escape == 'u') {
            appendUnitEscape(out, *unit);
        } else {
            out += '\\';
            out += escape;
        }
        ++unit;
    }
    out += '"';
}

QByteArray write(const QJsonValue &value, Options options)
{
    return write(JsonValue::fromQJsonValue(value), options);
}

} // namespace JsonWriter
