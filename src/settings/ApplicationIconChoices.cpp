/*
 * Supplies the fixed table of icon choices and the rules that turn a stored style, a pending flag
 * and the presence of files into marks, visibility and texts. A thumbnail is found by joining a
 * choice's base name with the appearance suffix and reading that resource from the bundle. Apart
 * from the constant table no state is kept, so the calls need no order.
 */
#include "settings/ApplicationIconChoices.h"

#include "settings/BundleResources.h"

namespace ApplicationIconChoices {

const QList<Choice> &all()
{
    // A choice's position here is also its key elsewhere: the section places its buttons by it and
    // caches thumbnails under it.
    static const QList<Choice> choices = {
        {QStringLiteral("Corvel版"), AppIconStyle::Corvel, QStringLiteral("VantorCorvel"),
            QStringLiteral("png")},
        {QStringLiteral("原生版26+"), AppIconStyle::Default, QStringLiteral("VantorNative"),
            QStringLiteral("png")},
        {QStringLiteral("原生版15"), AppIconStyle::Native15, QStringLiteral("VantorNative15"),
            QStringLiteral("icns")},
        {QStringLiteral("自定义"), AppIconStyle::Custom, QString(), QString()},
    };
    return choices;
}

QString colorIconName(const QString &baseName, bool dark)
{
    return baseName + (dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
}

QImage bundledIcon(const QString &bundle, const QString &name, const QString &extension)
{
    return BundleResources::image(bundle, name, extension);
}

QImage thumbnail(const Choice &choice, bool dark, const QString &bundle)
{
    if (choice.baseName.isEmpty())
        return QImage();
    return bundledIcon(bundle, colorIconName(choice.baseName, dark), choice.extension);
}

bool isSelected(AppIconStyle style, AppIconStyle storedStyle, bool selectionPending)
{
    // A pending selection outranks the stored style: with Corvel stored and a selection pending,
    // Custom gives true and Corvel false, so the mark moves before the stored style does.
    if (style == AppIconStyle::Custom)
        return selectionPending || storedStyle == AppIconStyle::Custom;
    return !selectionPending && storedStyle == style;
}

bool showsCustomBlock(AppIconStyle storedStyle, bool selectionPending)
{
    return storedStyle == AppIconStyle::Custom || selectionPending;
}

QString pictureButtonTitle(bool dark, bool fileExists)
{
    if (dark)
        return fileExists ? QStringLiteral("更改深色模式图标") : QStringLiteral("上传深色模式图标");
    return fileExists ? QStringLiteral("更改浅色模式图标") : QStringLiteral("上传浅色模式图标");
}

QString statusText(bool currentAppearanceFileExists)
{
    return currentAppearanceFileExists ? QStringLiteral("已设置对应外观图标")
                                       : QStringLiteral("可选任意尺寸图片");
}

QString accessibleName(const QString &title)
{
    return QStringLiteral("应用图标：") + title;
}

} // namespace ApplicationIconChoices
