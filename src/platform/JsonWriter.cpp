#include "platform/JsonWriter.h"

#include <algorithm>
#include <vector>

namespace JsonWriter {
namespace {

// Appends UTF-8 bytes, escaping what JSON requires plus the forward slash.
void appendEscaped(QByteArray &out, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    const char *const begin = utf8.constData();
    const char *run = begin; // start of the bytes not yet copied
    for (const char *p = begin; p != begin + utf8.size(); ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const char *escape = nullptr;
        switch (byte) {
        case '"':
            escape = "\\\"";
            break;
        case '\\':
            escape = "\\\\";
            break;
        case '/':
            escape = "\\/";
            break;
        case '\b':
            escape = "\\b";
            break;
        case '\f':
            escape = "\\f";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\t':
            escape = "\\t";
            break;
        default:
            if (byte >= 0x20)
                continue;
        }
        out.append(run, p - run);
        run = p + 1;
        if (escape) {
            out += escape;
        } else {
            const char control[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
            out.append(control, sizeof control);
        }
    }
    out.append(run, begin + utf8.size() - run);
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
            m_out += value.numberLiteral().toLatin1();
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

    QByteArray take() { return std::move(m_out); }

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
    QByteArray m_out;
};

} // namespace

QByteArray write(const JsonValue &value, Options options)
{
    Writer writer(options);
    writer.value(value, 0);
    return writer.take();
}

void appendString(QByteArray &out, QStringView text)
{
    out += '"';
    appendEscaped(out, text.toUtf8());
    out += '"';
}

QByteArray write(const QJsonValue &value, Options options)
{
    return write(JsonValue::fromQJsonValue(value), options);
}

} // namespace JsonWriter
