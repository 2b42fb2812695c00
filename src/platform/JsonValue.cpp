/*
 * Builds, queries and parses JSON values whose numbers are kept as text, so that large integers
 * lose no digits on the way through a double. The factories set a kind and the one field that goes
 * with it; the typed getters answer nullopt for another kind. parse() decodes the bytes as UTF-8
 * and hands the text to JsonParser, whose methods advance one shared position and pass each
 * failure up as nullopt, so a broken document never yields a partial value. serialize() leaves the
 * writing to JsonWriter.
 */
#include "platform/JsonValue.h"

#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>
#include <limits>

JsonValue JsonValue::boolean(bool value)
{
    JsonValue v;
    v.m_kind = Kind::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::string(const QString &value)
{
    JsonValue v;
    v.m_kind = Kind::String;
    v.m_text = value;
    return v;
}

JsonValue JsonValue::integer(qint64 value)
{
    JsonValue v;
    v.m_kind = Kind::Number;
    v.m_text = QString::number(value);
    return v;
}

JsonValue JsonValue::unsignedInteger(quint64 value)
{
    JsonValue v;
    v.m_kind = Kind::Number;
    v.m_text = QString::number(value);
    return v;
}

namespace {

// toInteger() answers only for whole values that fit in qint64.
constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();

} // namespace

// A double with a whole value is stored in integer form, so 3.0 becomes the text "3" and toInt64()
// can read it back. Infinity and NaN have no form in JSON and become null.
JsonValue JsonValue::real(double value)
{
    const qint64 whole = QJsonValue(value).toInteger(kNotWhole);
    if (whole != kNotWhole)
        return integer(whole);
    if (!std::isfinite(value))
        return null();
    JsonValue v;
    v.m_kind = Kind::Number;
    // 17 significant digits are enough to get the same double back when the text is read; 0.1 is
    // stored as "0.10000000000000001".
    v.m_text = QString::number(value, 'g', 17);
    return v;
}

JsonValue JsonValue::array(std::vector<JsonValue> items)
{
    JsonValue v;
    v.m_kind = Kind::Array;
    v.m_items = std::move(items);
    return v;
}

JsonValue JsonValue::object(std::vector<Member> members)
{
    JsonValue v;
    v.m_kind = Kind::Object;
    v.m_members = std::move(members);
    return v;
}

// Converts a Qt value recursively, children before the container that takes them. Undefined, which
// JSON cannot express, becomes null just as Null does.
JsonValue JsonValue::fromQJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    case QJsonValue::Bool:
        return boolean(value.toBool());
    case QJsonValue::Double: {
        // Asked of the value itself: one made from a qint64 keeps all of its digits.
        const qint64 whole = value.toInteger(kNotWhole);
        // What toInteger() turned down, such as 0.5, goes on to real() as a double.
        return whole != kNotWhole ? integer(whole) : real(value.toDouble());
    }
    case QJsonValue::String:
        return string(value.toString());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        std::vector<JsonValue> items;
        items.reserve(array.size());
        for (const QJsonValue &item : array)
            items.push_back(fromQJsonValue(item));
        return JsonValue::array(std::move(items));
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        std::vector<Member> members;
        members.reserve(object.size());
        // QJsonObject iterates in key order, so the members come out sorted by key and not as they
        // stood in a source text.
        for (auto it = object.begin(); it != object.end(); ++it)
            members.emplace_back(it.key(), fromQJsonValue(it.value()));
        return JsonValue::object(std::move(members));
    }
    }
    return null();
}

std::optional<bool> JsonValue::toBool() const
{
    if (m_kind != Kind::Bool)
        return std::nullopt;
    return m_bool;
}

std::optional<QString> JsonValue::toString() const
{
    if (m_kind != Kind::String)
        return std::nullopt;
    return m_text;
}

namespace {

// True for "-?(0|[1-9][0-9]*)": fraction and exponent forms are not integers here.
bool isPlainInteger(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    if (i >= text.size())
        return false;
    // A leading zero is accepted only as the last character: "0" and "-0" pass, "007" does not. A
    // lone "-" has already failed the check above.
    if (text[i] == u'0')
        return i + 1 == text.size();
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

} // namespace

// Two steps: the text must have integer form, then the conversion must fit. "1.0" and "1e3" fail
// the first; "9223372036854775808", one above the largest qint64, fails the second, though
// toUInt64() accepts it.
std::optional<qint64> JsonValue::toInt64() const
{
    if (m_kind != Kind::Number || !isPlainInteger(m_text))
        return std::nullopt;
    bool ok = false;
    const qint64 value = m_text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<quint64> JsonValue::toUInt64() const
{
    // The sign alone rules a number out, so "-0" is refused here while toInt64() reads it as 0.
    if (m_kind != Kind::Number || !isPlainInteger(m_text) || m_text.startsWith(u'-'))
        return std::nullopt;
    bool ok = false;
    const quint64 value = m_text.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Searches from the back, so the last of several equal keys wins: for {"a":1,"a":2} the result is
// 2. The pointer leads into m_members, and a later insert() can invalidate it.
const JsonValue *JsonValue::find(const QString &key) const
{
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
}

// Appends without looking for the key, so duplicates stay in m_members and order is kept. m_kind
// is left alone; call this on an object.
void JsonValue::insert(const QString &key, JsonValue value)
{
    m_members.emplace_back(key, std::move(value));
}

QByteArray JsonValue::serialize() const
{
    return JsonWriter::write(*this, {});
}

// Recursive-descent reader over the decoded text.
class JsonParser
{
public:
    // Keeps a reference to the text and no copy, so the string must outlive the parser.
    explicit JsonParser(const QString &text)
        : m_text(text)
    { }

    // Reads exactly one value. Anything but white space after it, as in "1 2", makes the whole
    // document fail.
    std::optional<JsonValue> document()
    {
        std::optional<JsonValue> value = parseValue(0);
        skipSpace();
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;

    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null QChar, which equals none of the characters the callers test
    // for, so they can compare without asking atEnd() first.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }

    void skipSpace()
    {
        while (!atEnd()) {
            const QChar c = m_text[m_pos];
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return;
            ++m_pos;
        }
    }

    // Moves on only when the whole word matches. mid() stops at the end of the text, so a cut-off
    // "tru" compares unequal.
    bool consumeWord(QStringView word)
    {
        if (QStringView(m_text).mid(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    std::optional<JsonValue> parseValue(int depth)
    {
        // The outermost value has depth 0 and each array or object adds one. The limit bounds the
        // recursion, which deeply nested input could otherwise drive until the stack runs out.
        if (depth > JsonValue::kMaxDepth)
            return std::nullopt;
        skipSpace();
        if (atEnd())
            return std::nullopt;
        const QChar c = peek();
        if (c == u'{')
            return parseObject(depth);
        if (c == u'[')
            return parseArray(depth);
        if (c == u'"') {
            std::optional<QString> text = parseString();
            if (!text)
                return std::nullopt;
            return JsonValue::string(*text);
        }
        if (c == u't' && consumeWord(u"true"))
            return JsonValue::boolean(true);
        if (c == u'f' && consumeWord(u"false"))
            return JsonValue::boolean(false);
        if (c == u'n' && consumeWord(u"null"))
            return JsonValue::null();
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return parseNumber();
        // Also reached by a word that began like true, false or null but did not match.
        return std::nullopt;
    }

    // Skips a run of digits and tells whether there was at least one. With none, the position is
    // unchanged.
    bool digitsFollow()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9')
            ++m_pos;
        return m_pos > start;
    }

    // Checks the number's form and stores the text as written, without converting it. For
    // "-12.5e+3" the steps take "-", "12", ".5" and "e+3"; "1." and "1e" fail because digits must
    // follow.
    std::optional<JsonValue> parseNumber()
    {
        const qsizetype start = m_pos;
        if (peek() == u'-')
            ++m_pos;
        if (peek() == u'0') {
            // Just the one zero is taken. In "012" the "12" is left over, and the caller refuses
            // it because it expects a comma, a closing bracket or the end.
            ++m_pos;
        } else if (!digitsFollow()) {
            return std::nullopt;
        }
        if (peek() == u'.') {
            ++m_pos;
            if (!digitsFollow())
                return std::nullopt;
        }
        if (peek() == u'e' || peek() == u'E') {
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            if (!digitsFollow())
                return std::nullopt;
        }
        JsonValue v;
        v.m_kind = JsonValue::Kind::Number;
        v.m_text = m_text.mid(start, m_pos - start);
        return v;
    }

    std::optional<char16_t> hexQuad()
    {
        if (m_pos + 4 > m_text.size())
            return std::nullopt;
        char16_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t ch = m_text[m_pos + k].unicode();
            int digit;
            if (ch >= u'0' && ch <= u'9')
                digit = ch - u'0';
            else if (ch >= u'a' && ch <= u'f')
                digit = ch - u'a' + 10;
            else if (ch >= u'A' && ch <= u'F')
                digit = ch - u'A' + 10;
            else
                return std::nullopt;
            value = static_cast<char16_t>(value * 16 + digit);
        }
        m_pos += 4;
        return value;
    }

    // The position must be on the opening quote, which is skipped unchecked. On success it is just
    // past the closing one.
    std::optional<QString> parseString()
    {
        ++m_pos; // opening quote
        QString out;
        while (true) {
            if (atEnd())
                return std::nullopt;
            const QChar c = m_text[m_pos++];
            if (c == u'"')
                break;
            // JSON wants control characters escaped, so a raw line break or tab inside a string is
            // an error.
            if (c.unicode() < 0x20)
                return std::nullopt;
            if (c != u'\\') {
                // Surrogates in the decoded text come in valid pairs (the UTF-8 check saw to it).
                out += c;
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar e = m_text[m_pos++];
            switch (e.unicode()) {
            case u'"':
            case u'\\':
            case u'/':
                out += e;
                break;
            case u'b':
                out += u'\b';
                break;
            case u'f':
                out += u'\f';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'u': {
                // Escaped surrogates are kept as the code units they name, paired or not:
                // a lone one is how JsonWriter writes what UTF-8 cannot hold.
                const std::optional<char16_t> unit = hexQuad();
                if (!unit)
                    return std::nullopt;
                out += QChar(*unit);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return out;
    }

    std::optional<JsonValue> parseArray(int depth)
    {
        ++m_pos; // [
        JsonValue array = JsonValue::array();
        skipSpace();
        // The empty array is handled apart because the loop insists on an item. That is also what
        // refuses "[1,]": after the comma, parseValue() meets "]" and fails.
        if (peek() == u']') {
            ++m_pos;
            return array;
        }
        while (true) {
            std::optional<JsonValue> item = parseValue(depth + 1);
            if (!item)
                return std::nullopt;
            array.append(std::move(*item));
            skipSpace();
            if (atEnd())
                return std::nullopt;
            const QChar c = m_text[m_pos++];
            if (c == u']')
                return array;
            if (c != u',')
                return std::nullopt;
        }
    }

    // Works like parseArray(), with a quoted key and a colon before each value. A trailing comma
    // fails because a quote must follow it.
    std::optional<JsonValue> parseObject(int depth)
    {
        ++m_pos; // {
        JsonValue object = JsonValue::object();
        skipSpace();
        if (peek() == u'}') {
            ++m_pos;
            return object;
        }
        while (true) {
            skipSpace();
            if (peek() != u'"')
                return std::nullopt;
            std::optional<QString> key = parseString();
            if (!key)
                return std::nullopt;
            skipSpace();
            // The end is tested first, so the read and the step past the colon happen only while a
            // character is left.
            if (atEnd() || m_text[m_pos++] != u':')
                return std::nullopt;
            std::optional<JsonValue> value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            // Repeated keys are all stored, and find() then settles which one counts.
            object.insert(*key, std::move(*value));
            skipSpace();
            if (atEnd())
                return std::nullopt;
            const QChar c = m_text[m_pos++];
            if (c == u'}')
                return object;
            if (c != u',')
                return std::nullopt;
        }
    }
};

std::optional<JsonValue> JsonValue::parse(const QByteArray &data)
{
    // Stateless means nothing is held back for a further call, so a character cut off at the end
    // of the data counts as an error like any other invalid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    // `text` is a named local because the parser refers to it until document() returns.
    return JsonParser(text).document();
}
