#include "platform/ApplicationBundle.h"

#include "platform/PropertyList.h"
#include "platform/StringsFile.h"

#include <QFile>
#include <QSet>

#include <dirent.h>

namespace ApplicationBundle {
namespace {

const QString kLprojSuffix = QStringLiteral(".lproj");

// One read of the Resources folder instead of a lookup per candidate language.
QSet<QString> localizationsPresent(const QString &resources)
{
    QSet<QString> found;
    DIR *dir = opendir(QFile::encodeName(resources).constData());
    if (!dir)
        return found;
    while (const dirent *item = readdir(dir)) {
        const QString name = QFile::decodeName(item->d_name);
        if (name.endsWith(kLprojSuffix) && name.size() > kLprojSuffix.size())
            found.insert(name.chopped(kLprojSuffix.size()));
    }
    closedir(dir);
    return found;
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
    const QSet<QString> present = localizationsPresent(resources);
    if (present.isEmpty())
        return {};
    QStringList candidates = localizations;
    appendUnique(
        candidates, stringValue(info, QStringLiteral("CFBundleDevelopmentRegion")).value_or(QString()));
    for (const QString &candidate : std::as_const(candidates)) {
        if (!present.contains(candidate))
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
