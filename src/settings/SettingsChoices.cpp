#include "settings/SettingsChoices.h"

#include "model/LauncherModel.h"

namespace SettingsChoices {

namespace {

QString Preferences::*storedField(Picker picker)
{
    switch (picker) {
    case Picker::Shortcut:
        return &Preferences::shortcut;
    case Picker::HotCorner:
        return &Preferences::hotCorner;
    case Picker::SortMode:
        break;
    }
    return &Preferences::sortMode;
}

} // namespace

QString title(Picker picker)
{
    switch (picker) {
    case Picker::Shortcut:
        return QStringLiteral("唤出或关闭");
    case Picker::HotCorner:
        return QStringLiteral("触发角");
    case Picker::SortMode:
        break;
    }
    return QStringLiteral("应用顺序");
}

QList<Option> options(Picker picker)
{
    switch (picker) {
    case Picker::Shortcut:
        return {{QStringLiteral("⌘ ⇧ 空格"), QStringLiteral("commandShiftSpace")},
            {QStringLiteral("⌃ ⌥ 空格"), QStringLiteral("controlOptionSpace")},
            {QStringLiteral("F4"), QStringLiteral("f4")},
            {QStringLiteral("关闭快捷键"), QStringLiteral("none")}};
    case Picker::HotCorner:
        return {{QStringLiteral("关闭"), QStringLiteral("none")},
            {QStringLiteral("左上角"), QStringLiteral("topLeft")},
            {QStringLiteral("右上角"), QStringLiteral("topRight")},
            {QStringLiteral("左下角"), QStringLiteral("bottomLeft")},
            {QStringLiteral("右下角"), QStringLiteral("bottomRight")}};
    case Picker::SortMode:
        break;
    }
    return {{QStringLiteral("手动"), QStringLiteral("manual")},
        {QStringLiteral("名称"), QStringLiteral("name")},
        {QStringLiteral("安装时间"), QStringLiteral("added")}};
}

std::optional<qsizetype> selectedOption(Picker picker, const Preferences &preferences)
{
    const QList<Option> entries = options(picker);
    const QString &stored = preferences.*storedField(picker);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].value == stored)
            return i;
    }
    return std::nullopt;
}

bool chooseOption(Picker picker, qsizetype index, Preferences &preferences)
{
    QString &stored = preferences.*storedField(picker);
    const QString value = options(picker).value(index).value;
    if (value.isEmpty() || stored == value)
        return false;
    stored = value;
    return true;
}

bool isTransitionSelected(PageTransitionStyle style, const Preferences &preferences)
{
    return preferences.pageTransition == PageTransitionStyles::toString(style);
}

void chooseTransition(PageTransitionStyle style, Preferences &preferences)
{
    preferences.pageTransition = PageTransitionStyles::toString(style);
}

QList<Toggle> displayToggles()
{
    return {{QStringLiteral("显示应用名称"), &Preferences::showNames},
        {QStringLiteral("使用当前桌面壁纸和模糊效果"), &Preferences::useWallpaper},
        {QStringLiteral("每次从第一页打开"), &Preferences::returnToFirstPage}};
}

Toggle pinchToggle()
{
    return {QStringLiteral("触控板五指捏和/张开手势"), &Preferences::trackpadPinch};
}

Stepper columnsStepper()
{
    return {QStringLiteral("每页列数"), &Preferences::columns, LauncherModel::kMinColumns,
        LauncherModel::kMaxColumns, QStringLiteral(" 列")};
}

Stepper rowsStepper()
{
    return {QStringLiteral("每页行数"), &Preferences::rows, LauncherModel::kMinRows, LauncherModel::kMaxRows,
        QStringLiteral(" 行")};
}

} // namespace SettingsChoices
