#include "platform/ApplicationBundle.h"

#include "platform/PropertyList.h"
#include "platform/StringsFile.h"

#include <QFile>

namespace ApplicationBundle {
namespace {

const QString kLprojSuffix = QStringLiteral(".lproj");

// A language name from a locale or from the bundle's own Info.plist becomes one path
// component: a slash could lead out of the Resources folder, a NUL would cut the path.
bool isPlainName(const QString &name)
{
    return !name.contains(u'/') && !name.contains(QChar(0));
}

void appendUnique(QStringList &list, const QString &value)
{
    if (!value.isEmpty() && !list.contains(value))
        list.append(value);
}

} // namespace

bool hasBundleExtension(QStringView name)
{
    return name.size() > 4 && name.endsWith(u".app", Qt::CaseInsensitive);
}

std::optional<QVariantMap> infoDictionary(const QString &bundlePath)
{
    return PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"));
}

QStringList preferredLocalizations(const QLocale &locale)
{
    // Every tag with its script or territory ("zh-Hans-CN", "zh-Hans", "zh_CN", ...) comes
    // before any bare language ("zh"), so that a regional localization wins over a generic one.
    QStringList specific;
    QStringList languagesOnly;
    for (const QString &tag : locale.uiLanguages()) {
        const QLocale tagLocale(tag);
        QStringList parts = tag.split(u'-');
        const QString language = parts.constFirst();
        const QString script = QLocale::scriptToCode(tagLocale.script());
        const QString territory = QLocale::territoryToCode(tagLocale.territory());
        while (parts.size() > 1) {
            appendUnique(specific, parts.join(u'-'));
            appendUnique(specific, parts.join(u'_'));
            parts.removeLast();
        }
        if (tagLocale.language() != QLocale::C) {
            if (!script.isEmpty())
                appendUnique(specific, language + u'-' + script);
            if (!territory.isEmpty())
                appendUnique(specific, language + u'_' + territory);
        }
        appendUnique(languagesOnly, language);
    }
    for (const QString &language : std::as_const(languagesOnly))
        appendUnique(specific, language);
    return specific;
}

QVariantMap localizedInfoDictionary(
    const QString &bundlePath, const QVariantMap &info, const QStringList &localizations)
{
    const QString resources = bundlePath + QStringLiteral("/Contents/Resources/");
    QStringList candidates = localizations;
    appendUnique(
        candidates, stringValue(info, QStringLiteral("CFBundleDevelopmentRegion")).value_or(QString()));
    // Each candidate's file is opened directly: a bundle may hold hundreds of localizations,
    // and a failed open costs less than listing them all.
    for (const QString &candidate : std::as_const(candidates)) {
        if (!isPlainName(candidate))
            continue;
        const auto strings
            = StringsFile::read(resources + candidate + kLprojSuffix + QStringLiteral("/InfoPlist.strings"));
        if (strings)
            return *strings;
    }
    return {};
}

QVariantMap withLocalizedInfo(
    const QString &bundlePath, const QVariantMap &info, const QStringList &localizations)
{
    QVariantMap merged = info;
    const QVariantMap localized = localizedInfoDictionary(bundlePath, info, localizations);
    for (auto it = localized.cbegin(); it != localized.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

QVariantMap information(const QString &bundlePath, const QStringList &localizations)
{
    return withLocalizedInfo(bundlePath, infoDictionary(bundlePath).value_or(QVariantMap()), localizations);
}

std::optional<QString> stringValue(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace ApplicationBundle
