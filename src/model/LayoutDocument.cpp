#include "model/LayoutDocument.h"

#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <limits>
#include <string>
#include <vector>

LayoutDocumentError::LayoutDocumentError(QString detail)
    : LocalizedError(QStringLiteral("布局文件格式不正确：") + detail)
    , m_detail(std::move(detail))
{ }

namespace LayoutDocument {
namespace {

// ---- writing ----

// The document written straight to bytes in the form JsonWriter gives a tree with sorted
// keys, indented: its shape is known, so no tree is built. Each object's members are
// written in key order (code units), the maps' entries in theirs.
class PrettyWriter
{
public:
    // Writes into `out`, which it empties first.
    explicit PrettyWriter(std::string &out)
        : m_out(out)
    {
        m_out.clear();
    }

    void beginObject() { begin('{'); }
    void endObject() { end('}'); }
    void beginArray() { begin('['); }
    void endArray() { end(']'); }
    // The key of the next member; its value follows.
    void key(QStringView name)
    {
        separate();
        JsonWriter::appendString(m_out, name);
        m_out += " : ";
        m_valuePending = true;
    }
    void string(QStringView text)
    {
        separate();
        JsonWriter::appendString(m_out, text);
    }
    void integer(int value)
    {
        separate();
        m_out += std::to_string(value);
    }
    void boolean(bool value)
    {
        separate();
        m_out += value ? "true" : "false";
    }
    void strings(const QStringList &list)
    {
        beginArray();
        for (const QString &text : list)
            string(text);
        endArray();
    }

private:
    // Before a value: the comma after the previous element and the new line, unless the
    // value is a member's, which follows its key on the same line.
    void separate()
    {
        if (m_valuePending) {
            m_valuePending = false;
            return;
        }
        if (m_depth == 0)
            return;
        if (!m_empty.back())
            m_out += ',';
        m_empty.back() = false;
        newline(m_depth);
    }
    void begin(char bracket)
    {
        separate();
        m_out += bracket;
        ++m_depth;
        m_empty.push_back(true);
    }
    void end(char bracket)
    {
        --m_depth;
        const bool empty = m_empty.back();
        m_empty.pop_back();
        if (!empty)
            newline(m_depth);
        m_out += bracket;
    }
    void newline(int depth)
    {
        m_out += '\n';
        m_out.append(size_t(depth) * 2, ' ');
    }

    // A standard string: thousands of small appends are inlined, as QByteArray's are not.
    std::string &m_out;
    int m_depth = 0;
    std::vector<bool> m_empty; // per open bracket: nothing written inside yet
    bool m_valuePending = false;
};

void writeItem(PrettyWriter &out, const LayoutItem &item)
{
    out.beginObject();
    out.key(u"apps");
    out.strings(item.apps);
    out.key(u"id");
    out.string(item.id);
    out.key(u"kind");
    out.string(toString(item.kind));
    out.key(u"title");
    out.string(item.title);
    out.endObject();
}

// ---- the preferences stored as names ----

// What a stored text means. A text that names no known value still means something: the
// choice each setting falls back to, as the parts that act on it would read it.
SortMode sortModeMeant(const QString &text)
{
    return SortModes::fromString(text).value_or(SortMode::Unrecognized);
}

Shortcut shortcutMeant(const QString &text)
{
    return Shortcuts::fromString(text).value_or(Shortcut::CommandShiftSpace);
}

// Any text but "none" names a corner: "…Left" is on the left, else the right; "top…" at
// the top, else the bottom.
HotCorner hotCornerMeant(const QString &text)
{
    if (const auto corner = HotCorners::fromString(text))
        return *corner;
    const bool left = text.endsWith(u"Left");
    if (text.startsWith(u"top"))
        return left ? HotCorner::TopLeft : HotCorner::TopRight;
    return left ? HotCorner::BottomLeft : HotCorner::BottomRight;
}

AppIconStyle appIconStyleMeant(const QString &text)
{
    return AppIconStyles::fromString(text).value_or(AppIconStyle::Unrecognized);
}

PageTransitionStyle pageTransitionMeant(const QString &text)
{
    return PageTransitionStyles::fromString(text).value_or(PageTransitionStyle::Standard);
}

// A preference stored as the name of one of its values.
template <typename Choice> struct NamedField
{
    const char *key;
    Choice Preferences::*field;
    Choice (*meaning)(const QString &text);
    QString (*name)(Choice choice);

    QString keyText() const { return QString::fromLatin1(key); }

    // The text read for the field, kept while the field still means it; else the value's name.
    QString storedText(const Preferences &preferences) const
    {
        const Choice value = preferences.*field;
        const auto kept = preferences.unrecognizedTexts.constFind(keyText());
        if (kept != preferences.unrecognizedTexts.cend() && meaning(*kept) == value)
            return *kept;
        return name(value);
    }

    // The value a stored text means; a text that is not the value's own name is kept.
    Choice read(const QString &text, Preferences &preferences) const
    {
        const Choice value = meaning(text);
        if (name(value) != text)
            preferences.unrecognizedTexts.insert(keyText(), text);
        return value;
    }
};

constexpr NamedField<SortMode> kSortMode {
    "sortMode", &Preferences::sortMode, sortModeMeant, SortModes::toString};
constexpr NamedField<Shortcut> kShortcut {
    "shortcut", &Preferences::shortcut, shortcutMeant, Shortcuts::toString};
constexpr NamedField<HotCorner> kHotCorner {
    "hotCorner", &Preferences::hotCorner, hotCornerMeant, HotCorners::toString};
constexpr NamedField<AppIconStyle> kAppIconStyle {
    "appIconStyle", &Preferences::appIconStyle, appIconStyleMeant, AppIconStyles::toString};
constexpr NamedField<PageTransitionStyle> kPageTransition {
    "pageTransition", &Preferences::pageTransition, pageTransitionMeant, PageTransitionStyles::toString};

void writePreferences(PrettyWriter &out, const Preferences &preferences)
{
    out.beginObject();
    out.key(u"appIconStyle");
    out.string(kAppIconStyle.storedText(preferences));
    out.key(u"columns");
    out.integer(preferences.columns);
    out.key(u"customDirectories");
    out.strings(preferences.customDirectories);
    out.key(u"didApplySystemToolsFolder");
    out.boolean(preferences.didApplySystemToolsFolder);
    out.key(u"hotCorner");
    out.string(kHotCorner.storedText(preferences));
    out.key(u"pageTransition");
    out.string(kPageTransition.storedText(preferences));
    out.key(u"returnToFirstPage");
    out.boolean(preferences.returnToFirstPage);
    out.key(u"rows");
    out.integer(preferences.rows);
    out.key(u"shortcut");
    out.string(kShortcut.storedText(preferences));
    out.key(u"showNames");
    out.boolean(preferences.showNames);
    out.key(u"sortMode");
    out.string(kSortMode.storedText(preferences));
    out.key(u"trackpadPinch");
    out.boolean(preferences.trackpadPinch);
    out.key(u"useWallpaper");
    out.boolean(preferences.useWallpaper);
    out.endObject();
}

// ---- reading ----

[[noreturn]] void fail(const QString &where, const QString &problem)
{
    throw LayoutDocumentError(u'“' + where + u'”' + problem);
}

QString path(const QString &parent, const QString &key)
{
    return parent.isEmpty() ? key : parent + u'.' + key;
}

QString readString(const QJsonValue &value, const QString &where)
{
    if (!value.isString())
        fail(where, QStringLiteral("不是文本"));
    return value.toString();
}

bool readBool(const QJsonValue &value, const QString &where)
{
    if (!value.isBool())
        fail(where, QStringLiteral("不是布尔值"));
    return value.toBool();
}

int readInt(const QJsonValue &value, const QString &where)
{
    if (!value.isDouble())
        fail(where, QStringLiteral("不是整数"));
    // toInteger() answers only for whole values within qint64; the sentinel is outside int anyway.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(notWhole);
    if (whole == notWhole || whole < std::numeric_limits<int>::min()
        || whole > std::numeric_limits<int>::max())
        fail(where, QStringLiteral("不是范围内的整数"));
    return int(whole);
}

QJsonArray readArray(const QJsonValue &value, const QString &where)
{
    if (!value.isArray())
        fail(where, QStringLiteral("不是数组"));
    return value.toArray();
}

QJsonObject readObject(const QJsonValue &value, const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("不是对象"));
    return value.toObject();
}

QStringList readStringArray(const QJsonValue &value, const QString &where)
{
    QStringList list;
    const QJsonArray array = readArray(value, where);
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        list.append(readString(array.at(i), where + u'[' + QString::number(i) + u']'));
    return list;
}

// A key that must be present and not null.
QJsonValue required(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        fail(where, QStringLiteral("缺失"));
    return value;
}

LayoutItem readItem(const QJsonValue &value, const QString &where)
{
    const QJsonObject object = readObject(value, where);
    LayoutItem item;
    const QString idKey = QStringLiteral("id");
    const QString kindKey = QStringLiteral("kind");
    const QString titleKey = QStringLiteral("title");
    const QString appsKey = QStringLiteral("apps");
    item.id = readString(required(object, idKey, path(where, idKey)), path(where, idKey));
    const QString kind = readString(required(object, kindKey, path(where, kindKey)), path(where, kindKey));
    const auto parsedKind = layoutItemKindFromString(kind);
    if (!parsedKind)
        fail(path(where, kindKey), QStringLiteral("既不是“app”也不是“folder”"));
    item.kind = *parsedKind;
    item.title = readString(required(object, titleKey, path(where, titleKey)), path(where, titleKey));
    item.apps = readStringArray(required(object, appsKey, path(where, appsKey)), path(where, appsKey));
    return item;
}

// Stores the value under `key` in `field` unless the key is missing or null, which keeps
// the field's default: each preference key is read on its own.
template <typename T, typename Reader>
void readPreference(const QJsonObject &object, const char *key, T &field, Reader read)
{
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = object.value(name);
    if (!value.isUndefined() && !value.isNull())
        field = read(value, QStringLiteral("preferences.") + name);
}

Preferences readPreferences(const QJsonObject &object)
{
    Preferences preferences;
    const auto named = [&](const auto &field) {
        return [&](const QJsonValue &value, const QString &where) {
            return field.read(readString(value, where), preferences);
        };
    };
    readPreference(object, "columns", preferences.columns, readInt);
    readPreference(object, "rows", preferences.rows, readInt);
    readPreference(object, "showNames", preferences.showNames, readBool);
    readPreference(object, "useWallpaper", preferences.useWallpaper, readBool);
    readPreference(object, "returnToFirstPage", preferences.returnToFirstPage, readBool);
    readPreference(object, "customDirectories", preferences.customDirectories, readStringArray);
    readPreference(object, "sortMode", preferences.sortMode, named(kSortMode));
    readPreference(object, "shortcut", preferences.shortcut, named(kShortcut));
    readPreference(object, "hotCorner", preferences.hotCorner, named(kHotCorner));
    readPreference(object, "trackpadPinch", preferences.trackpadPinch, readBool);
    readPreference(object, "appIconStyle", preferences.appIconStyle, named(kAppIconStyle));
    readPreference(object, "pageTransition", preferences.pageTransition, named(kPageTransition));
    readPreference(object, "didApplySystemToolsFolder", preferences.didApplySystemToolsFolder, readBool);
    return preferences;
}

} // namespace

QString storedPreferenceText(const Preferences &preferences, const QString &key)
{
    if (key == kSortMode.keyText())
        return kSortMode.storedText(preferences);
    if (key == kShortcut.keyText())
        return kShortcut.storedText(preferences);
    if (key == kHotCorner.keyText())
        return kHotCorner.storedText(preferences);
    if (key == kAppIconStyle.keyText())
        return kAppIconStyle.storedText(preferences);
    if (key == kPageTransition.keyText())
        return kPageTransition.storedText(preferences);
    return {};
}

// About the bytes the document of `state` takes, counting one byte per code unit: room made
// once instead of a buffer grown step by step.
size_t encodedSizeHint(const SavedState &state)
{
    qsizetype units = 4096;
    for (const LayoutItem &item : state.items) {
        units += 2 * item.id.size() + item.title.size() + 100; // the id again in the page map
        for (const QString &member : item.apps)
            units += member.size() + 8;
    }
    for (auto it = state.aliases.cbegin(); it != state.aliases.cend(); ++it)
        units += it.key().size() + it.value().size() + 8;
    for (const QString &id : state.hidden)
        units += id.size() + 8;
    return size_t(units);
}

QByteArray encode(const SavedState &state)
{
    // The document of a few thousand applications takes a megabyte. Memory of that size is
    // mapped afresh for every allocation and faulted in page by page, which costs more than
    // writing it; so both buffers stay for the next document on this thread. The bytes handed
    // out share the second until the caller lets go; one still held is not written over.
    thread_local std::string text;
    thread_local QByteArray bytes;
    text.reserve(encodedSizeHint(state));
    PrettyWriter out(text);
    out.beginObject();
    out.key(u"aliases");
    out.beginObject();
    for (auto it = state.aliases.cbegin(); it != state.aliases.cend(); ++it) {
        out.key(it.key());
        out.string(it.value());
    }
    out.endObject();
    out.key(u"hidden");
    out.strings(state.hidden);
    if (state.itemPages) {
        out.key(u"itemPages");
        out.beginObject();
        for (auto it = state.itemPages->cbegin(); it != state.itemPages->cend(); ++it) {
            out.key(it.key());
            out.integer(it.value());
        }
        out.endObject();
    }
    out.key(u"items");
    out.beginArray();
    for (const LayoutItem &item : state.items)
        writeItem(out, item);
    out.endArray();
    out.key(u"preferences");
    writePreferences(out, state.preferences);
    out.endObject();
    bytes.resize(qsizetype(text.size()));
    std::copy(text.cbegin(), text.cend(), bytes.data());
    return bytes;
}

SavedState decodeOrThrow(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw LayoutDocumentError(
            QStringLiteral("不是有效的 JSON（位置 %1：%2）").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw LayoutDocumentError(QStringLiteral("顶层不是对象"));
    const QJsonObject root = document.object();

    SavedState state;
    const QString itemsKey = QStringLiteral("items");
    const QJsonArray items = readArray(required(root, itemsKey, itemsKey), itemsKey);
    state.items.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        state.items.append(readItem(items.at(i), itemsKey + u'[' + QString::number(i) + u']'));

    const QString hiddenKey = QStringLiteral("hidden");
    state.hidden = readStringArray(required(root, hiddenKey, hiddenKey), hiddenKey);

    const QString aliasesKey = QStringLiteral("aliases");
    const QJsonObject aliases = readObject(required(root, aliasesKey, aliasesKey), aliasesKey);
    for (auto it = aliases.constBegin(); it != aliases.constEnd(); ++it)
        state.aliases.insert(it.key(), readString(it.value(), path(aliasesKey, it.key())));

    const QString preferencesKey = QStringLiteral("preferences");
    state.preferences
        = readPreferences(readObject(required(root, preferencesKey, preferencesKey), preferencesKey));

    const QString pagesKey = QStringLiteral("itemPages");
    const QJsonValue pagesValue = root.value(pagesKey);
    if (!pagesValue.isUndefined() && !pagesValue.isNull()) {
        const QJsonObject pages = readObject(pagesValue, pagesKey);
        QMap<QString, int> itemPages;
        for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
            itemPages.insert(it.key(), readInt(it.value(), path(pagesKey, it.key())));
        state.itemPages = std::move(itemPages);
    }
    return state;
}

std::optional<SavedState> decode(const QByteArray &data)
{
    try {
        return decodeOrThrow(data);
    } catch (const LayoutDocumentError &) {
        return std::nullopt;
    }
}

} // namespace LayoutDocument
