/*
 * Reads a table of strings into a map from key to value. parse() looks at the first bytes:
 * property lists go to PropertyList, and other data is decoded and handed to TextParser. The
 * parser moves forward through the text, and its methods that take text start at m_pos and, on
 * success, leave it just past what they took. The first syntax error gives nullopt for the whole
 * table, not the pairs read so far.
 */
#include "platform/StringsFile.h"

#include "platform/BoundedFile.h"
#include "platform/PropertyList.h"

#include <QStringDecoder>

#include <algorithm>

namespace StringsFile {
namespace {

// The byte order mark picks the encoding and is cut off before decoding. Without one the text is
// read as UTF-8.
QString decodeText(const QByteArray &data)
{
    if (data.startsWith("\xff\xfe"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    if (data.startsWith("\xfe\xff"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    if (data.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(data.mid(3));
    return QString::fromUtf8(data);
}

// The text form: a sequence of `key = value;` where keys and values are quoted strings or
// bare words, with C comments between the tokens.
class TextParser
{
public:
    explicit TextParser(const QString &text)
        : m_text(text)
    { }

    // The text `"a" = "b"; c;` maps a to b and c to c. Each pair must end in a semicolon, the last
    // one too, and empty text gives an empty map. Of two pairs with the same key the later one
    // wins.
    std::optional<QVariantMap> parse()
    {
        QVariantMap result;
        for (;;) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            if (atEnd())
                return result;
            const auto key = token();
            if (!key || !skipSpaceAndComments())
                return std::nullopt;
            QString value = *key; // `"key";` alone maps the key to itself
            if (peek() == u'=') {
                ++m_pos;
                if (!skipSpaceAndComments())
                    return std::nullopt;
                const auto parsed = token();
                if (!parsed || !skipSpaceAndComments())
                    return std::nullopt;
                value = *parsed;
            }
            if (peek() != u';')
                return std::nullopt;
            ++m_pos;
            result.insert(*key, value);
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Null at the end of the text, which equals none of the characters parse() looks for, so it
    // can compare without asking atEnd() first.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    // False on an unterminated block comment.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (m_text.mid(m_pos, 2) == u"//") {
                while (!atEnd() && peek() != u'\n')
                    ++m_pos;
            } else if (m_text.mid(m_pos, 2) == u"/*") {
                const qsizetype end = m_text.indexOf(u"*/", m_pos + 2);
                if (end < 0)
                    return false;
                m_pos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<QString> token()
    {
        if (peek() == u'"')
            return quoted();
        const qsizetype start = m_pos;
        // A slash is part of a bare word, so a//b is one word; comments are seen only where
        // skipSpaceAndComments() runs.
        while (!atEnd() && (peek().isLetterOrNumber() || QStringView(u"_$+/:.-").contains(peek())))
            ++m_pos;
        // An empty bare word is an error, while "" is a valid empty string.
        if (m_pos == start)
            return std::nullopt;
        return m_text.mid(start, m_pos - start);
    }

    // Must be called with m_pos on the opening quote. Line breaks inside the quotes are kept as
    // they are.
    std::optional<QString> quoted()
    {
        ++m_pos; // opening quote
        QString out;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar escaped = m_text.at(m_pos++);
            switch (escaped.unicode()) {
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            case 'U':
            case 'u': {
                // Exactly four hex digits (toUShort alone would also take "0x1" or " +1f").
                const QString digits = m_text.mid(m_pos, 4);
                const bool hex = digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                    return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
                });
                if (!hex)
                    return std::nullopt;
                const ushort code = digits.toUShort(nullptr, 16);
                out += QChar(code);
                m_pos += 4;
                break;
            }
            default:
                out += escaped; // \" \\ and any other character stand for themselves
            }
        }
        return std::nullopt; // unterminated
    }

    // A reference, so the text must outlive the parser.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<QVariantMap> parse(const QByteArray &data)
{
    // Leading space is allowed before XML only; a binary list must start at the first byte.
    if (data.startsWith("bplist") || data.trimmed().startsWith("<?xml")
        || data.trimmed().startsWith("<plist"))
        return PropertyList::parseDictionary(data);
    const QString text = decodeText(data);
    return TextParser(text).parse();
}

std::optional<QVariantMap> read(const QString &path, qint64 maxBytes)
{
    const auto data = BoundedFile::read(path, maxBytes);
    return data ? parse(*data) : std::nullopt;
}

} // namespace StringsFile
