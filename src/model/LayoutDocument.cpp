#include "model/LayoutDocument.h"

#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <limits>

LayoutDocumentError::LayoutDocumentError(QString detail)
    : LocalizedError(QStringLiteral("布局文件格式不正确：") + detail)
    , m_detail(std::move(detail))
{ }

namespace LayoutDocument {
namespace {

// ---- writing ----

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray array;
    for (const QString &text : list)
        array.append(text);
    return array;
}

QJsonObject itemObject(const LayoutItem &item)
{
    return QJsonObject {
        {QStringLiteral("apps"), stringArray(item.apps)},
        {QStringLiteral("id"), item.id},
        {QStringLiteral("kind"), toString(item.kind)},
        {QStringLiteral("title"), item.title},
    };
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

QJsonObject preferencesObject(const Preferences &preferences)
{
    return QJsonObject {
        {QStringLiteral("appIconStyle"), kAppIconStyle.storedText(preferences)},
        {QStringLiteral("columns"), preferences.columns},
        {QStringLiteral("customDirectories"), stringArray(preferences.customDirectories)},
        {QStringLiteral("didApplySystemToolsFolder"), preferences.didApplySystemToolsFolder},
        {QStringLiteral("hotCorner"), kHotCorner.storedText(preferences)},
        {QStringLiteral("pageTransition"), kPageTransition.storedText(preferences)},
        {QStringLiteral("returnToFirstPage"), preferences.returnToFirstPage},
        {QStringLiteral("rows"), preferences.rows},
        {QStringLiteral("shortcut"), kShortcut.storedText(preferences)},
        {QStringLiteral("showNames"), preferences.showNames},
        {QStringLiteral("sortMode"), kSortMode.storedText(preferences)},
        {QStringLiteral("trackpadPinch"), preferences.trackpadPinch},
        {QStringLiteral("useWallpaper"), preferences.useWallpaper},
    };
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

QByteArray encode(const SavedState &state)
{
    QJsonArray items;
    for (const LayoutItem &item : state.items)
        items.append(itemObject(item));
    QJsonObject aliases;
    for (auto it = state.aliases.cbegin(); it != state.aliases.cend(); ++it)
        aliases.insert(it.key(), it.value());

    QJsonObject document {
        {QStringLiteral("aliases"), aliases},
        {QStringLiteral("hidden"), stringArray(state.hidden)},
        {QStringLiteral("items"), items},
        {QStringLiteral("preferences"), preferencesObject(state.preferences)},
    };
    if (state.itemPages) {
        QJsonObject pages;
        for (auto it = state.itemPages->cbegin(); it != state.itemPages->cend(); ++it)
            pages.insert(it.key(), it.value());
        document.insert(QStringLiteral("itemPages"), pages);
    }
    return JsonWriter::write(document, {.pretty = true, .sortedKeys = true});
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
