#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace JsonWriter {
namespace {

class Writer
{
public:
    explicit Writer(Options options)
        : m_options(options)
    { }

    void value(const QJsonValue &value, int depth)
    {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            m_out += "null";
            break;
        case QJsonValue::Bool:
            m_out += value.toBool() ? "true" : "false";
            break;
        case QJsonValue::Double:
            number(value);
            break;
        case QJsonValue::String:
            string(value.toString());
            break;
        case QJsonValue::Array:
            array(value.toArray(), depth);
            break;
        case QJsonValue::Object:
            object(value.toObject(), depth);
            break;
        }
    }

    QByteArray take() { return std::move(m_out); }

private:
    void number(const QJsonValue &value)
    {
        // toInteger() answers only for whole values that fit in qint64.
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole) {
            m_out += QByteArray::number(whole);
            return;
        }
        const double real = value.toDouble();
        // JSON has no infinity or NaN.
        m_out += std::isfinite(real) ? QByteArray::number(real, 'g', 17) : QByteArray("null");
    }

    void string(const QString &text)
    {
        static const char hex[] = "0123456789abcdef";
        m_out += '"';
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            switch (byte) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '/':
                m_out += "\\/";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\f':
                m_out += "\\f";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    m_out += "\\u00";
                    m_out += hex[byte >> 4];
                    m_out += hex[byte & 0xf];
                } else {
                    m_out += c;
                }
            }
        }
        m_out += '"';
    }

    void array(const QJsonArray &array, int depth)
    {
        if (array.isEmpty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        bool first = true;
        for (const QJsonValue &element : array) {
            separator(first, depth + 1);
            value(element, depth + 1);
        }
        close(depth, ']');
    }

    void object(const QJsonObject &object, int depth)
    {
        if (object.isEmpty()) {
            m_out += "{}";
            return;
        }
        QStringList keys = object.keys();
        if (m_options.sortedKeys)
            std::sort(keys.begin(), keys.end());
        m_out += '{';
        bool first = true;
        for (const QString &key : keys) {
            separator(first, depth + 1);
            string(key);
            m_out += m_options.pretty ? " : " : ":";
            value(object.value(key), depth + 1);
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
        m_out += QByteArray(depth * 2, ' ');
    }

    Options m_options;
    QByteArray m_out;
};

} // namespace

QByteArray write(const QJsonValue &value, Options options)
{
    Writer writer(options);
    writer.value(value, 0);
    return writer.take();
}

} // namespace JsonWriter
