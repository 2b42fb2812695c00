#pragma once

#include "model/AppIconStyle.h"

#include <QImage>
#include <QList>
#include <QString>

// What the application-icon section of the settings offers and says: the four icon
// choices, which of them is marked, the texts of the custom-icon block and the built-in
// thumbnails. Pure, except bundledIcon, which reads the bundle.
namespace ApplicationIconChoices {

// One choice of the section.
struct Choice
{
    QString title; // "Corvel版"
    AppIconStyle style;
    QString baseName; // the thumbnail's resource without appearance and extension; empty for "custom"
    QString extension; // the thumbnail's resource extension
};

// The heading above the choices and the caption under the section.
inline const QString kHeading = QStringLiteral("应用图标");
inline const QString kCaption = QStringLiteral(
    "Corvel版、原生版26+"
    "和原生版15随系统外观切换；自定义图标可分别选择浅色和深色图片，并自由裁切。圆角会自动生成。");
// The custom-icon block's clear button and the text beside its progress indicator.
inline const QString kClearTitle = QStringLiteral("清除自定义图标");
inline const QString kImportingText = QStringLiteral("正在导入…");

// The four choices in the order shown: "Corvel版", "原生版26+", "原生版15", "自定义".
const QList<Choice> &all();

// `baseName` followed by "Dark" for the dark appearance, "Light" otherwise.
QString colorIconName(const QString &baseName, bool dark);

// The resource `name`.`extension` of the bundle at `bundle` (its largest size for an icon
// file); null when the bundle has no such resource or it is no picture.
QImage bundledIcon(const QString &bundle, const QString &name, const QString &extension);

// The thumbnail of a built-in choice for an appearance, from the bundle; no fall-back to the
// other appearance. Null for the custom choice.
QImage thumbnail(const Choice &choice, bool dark, const QString &bundle);

// Whether the choice of `style` is marked: while a custom selection is pending only the
// custom choice is, otherwise the choice of the stored style.
bool isSelected(AppIconStyle style, AppIconStyle storedStyle, bool selectionPending);

// Whether the custom-icon block is shown: for the stored custom style, or while a custom
// selection is pending.
bool showsCustomBlock(AppIconStyle storedStyle, bool selectionPending);

// The title of the button that picks the light or the dark picture: "更改…" when that
// appearance's file exists, "上传…" otherwise.
QString pictureButtonTitle(bool dark, bool fileExists);

// The block's status text: whether the file of the current appearance exists.
QString statusText(bool currentAppearanceFileExists);

// What assistive technology announces for a choice: "应用图标：" and its title.
QString accessibleName(const QString &title);

} // namespace ApplicationIconChoices
