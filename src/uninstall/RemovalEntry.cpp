/*
 * Converts categories and removal entries to text, hash values and JSON, and reads them back. One
 * table pairs each category with its text; both directions of the category conversion and the list
 * of categories walk it, so a new enum case needs a row there to be written, read or listed.
 * Reading an entry is strict and gives no value at all rather than a partly filled one.
 */
#include "uninstall/RemovalEntry.h"

#include "uninstall/ByteCountText.h"
#include "uninstall/FileUrls.h"
#include "uninstall/RecordJson.h"

namespace {

struct CategoryText
{
    RemovalEntry::Category category;
    const char16_t *text;
};

// Rows follow the enum's declaration order, because allRemovalCategories() returns them as they
// stand. Changing a text also changes the JSON form: records stored with the old text would then
// fail to load.
constexpr CategoryText kCategoryTexts[] = {
    {RemovalEntry::Category::Application, u"应用程序"},
    {RemovalEntry::Category::Cache, u"缓存与临时数据"},
    {RemovalEntry::Category::Preferences, u"偏好设置"},
    {RemovalEntry::Category::Support, u"应用支持文件"},
    {RemovalEntry::Category::State, u"窗口与恢复状态"},
    {RemovalEntry::Category::Container, u"沙盒与应用组"},
    {RemovalEntry::Category::Background, u"后台组件"},
    {RemovalEntry::Category::System, u"系统级关联文件"},
    {RemovalEntry::Category::Receipts, u"安装记录（仅提示）"},
};

} // namespace

// A value without a row in the table gives a null string, which removalCategoryFromString() does
// not turn back into a category.
QString toString(RemovalEntry::Category category)
{
    for (const CategoryText &entry : kCategoryTexts) {
        if (entry.category == category)
            return QString::fromUtf16(entry.text);
    }
    return QString();
}

// The text must match a row exactly; nothing is trimmed or folded.
std::optional<RemovalEntry::Category> removalCategoryFromString(const QString &text)
{
    for (const CategoryText &entry : kCategoryTexts) {
        if (text == QStringView(entry.text))
            return entry.category;
    }
    return std::nullopt;
}

QList<RemovalEntry::Category> allRemovalCategories()
{
    QList<RemovalEntry::Category> categories;
    for (const CategoryText &entry : kCategoryTexts)
        categories.append(entry.category);
    return categories;
}

size_t qHash(RemovalEntry::Category category, size_t seed)
{
    // The cast picks the integer overload; passing the enum itself would call this function again
    // without end.
    return qHash(static_cast<int>(category), seed);
}

QString RemovalEntry::id() const
{
    return FileUrls::standardizedPath(url);
}

QString RemovalEntry::sizeText() const
{
    if (category == Category::Receipts)
        return QStringLiteral("仅提示");
    QString text = fileStyleByteCount(bytes);
    if (approximate)
        text += QStringLiteral(" 约");
    return text;
}

bool operator==(const RemovalEntry &a, const RemovalEntry &b)
{
    return FileUrls::text(a.url) == FileUrls::text(b.url) && a.category == b.category && a.bytes == b.bytes
        && a.approximate == b.approximate && a.needsReview == b.needsReview && a.selectable == b.selectable
        && a.note == b.note && a.identity == b.identity;
}

// Hashes the same fields that operator== compares, so equal entries get equal hashes. The note
// goes in as presence plus text, which keeps a missing note apart from an empty one, as equality
// does.
size_t qHash(const RemovalEntry &entry, size_t seed)
{
    return qHashMulti(seed, FileUrls::text(entry.url), entry.category, entry.bytes, entry.approximate,
        entry.needsReview, entry.selectable, entry.note.has_value(), entry.note.value_or(QString()),
        entry.identity);
}

JsonValue RemovalEntry::toJson() const
{
    JsonValue json = JsonValue::object();
    json.insert(QStringLiteral("url"), RecordJson::fromUrl(url));
    json.insert(QStringLiteral("category"), JsonValue::string(toString(category)));
    json.insert(QStringLiteral("bytes"), JsonValue::integer(bytes));
    json.insert(QStringLiteral("approximate"), JsonValue::boolean(approximate));
    json.insert(QStringLiteral("needsReview"), JsonValue::boolean(needsReview));
    json.insert(QStringLiteral("selectable"), JsonValue::boolean(selectable));
    // An absent note leaves the key out instead of writing null; fromJson() accepts both.
    if (note)
        json.insert(QStringLiteral("note"), JsonValue::string(*note));
    json.insert(QStringLiteral("identity"), identity.toJson());
    return json;
}

std::optional<RemovalEntry> RemovalEntry::fromJson(const JsonValue &json)
{
    const std::optional<QUrl> url = RecordJson::readUrl(json, QStringLiteral("url"));
    const std::optional<QString> categoryText = RecordJson::readString(json, QStringLiteral("category"));
    const std::optional<Category> category
        = categoryText ? removalCategoryFromString(*categoryText) : std::nullopt;
    const std::optional<qint64> bytes = RecordJson::readInt64(json, QStringLiteral("bytes"));
    const std::optional<bool> approximate = RecordJson::readBool(json, QStringLiteral("approximate"));
    const std::optional<bool> needsReview = RecordJson::readBool(json, QStringLiteral("needsReview"));
    const std::optional<bool> selectable = RecordJson::readBool(json, QStringLiteral("selectable"));
    const std::optional<FileIdentity> identity
        = RecordJson::readRecord<FileIdentity>(json, QStringLiteral("identity"));
    // One missing or unreadable required field rejects the whole record. An unknown category text
    // counts as such, since the lookup above then yields nothing.
    if (!url || !category || !bytes || !approximate || !needsReview || !selectable || !identity)
        return std::nullopt;

    // A missing note and a null note both mean no note; anything else must be a string.
    std::optional<QString> note;
    if (const JsonValue *value = json.find(QStringLiteral("note")); value && !value->isNull()) {
        note = value->toString();
        if (!note)
            return std::nullopt;
    }
    // Positional initialisation: the values must stay in the order in which RemovalEntry declares
    // its fields.
    return RemovalEntry {*url, *category, *bytes, *approximate, *needsReview, *selectable, note, *identity};
}
