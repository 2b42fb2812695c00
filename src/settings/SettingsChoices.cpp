/*
 * Connects the settings controls to the fields of Preferences. Pickers work by stored name:
 * options() pairs each label with a name, and both reading and choosing compare that name with the
 * text LayoutDocument gives for the picker's key. A choice is then parsed into the field's own
 * type and written by storeNamed(), which also drops any unrecognised text kept under the key.
 * Toggles and steppers carry a pointer to their field instead, so whoever holds one can read and
 * write any Preferences object through it.
 */
#include "settings/SettingsChoices.h"

#include "model/LauncherModel.h"
#include "model/LayoutDocument.h"

namespace SettingsChoices {

namespace {

// The key layout.json stores the picker's field under.
QString storedKey(Picker picker)
{
    switch (picker) {
    case Picker::Shortcut:
        return QStringLiteral("shortcut");
    case Picker::HotCorner:
        return QStringLiteral("hotCorner");
    case Picker::SortMode:
        // The last picker leaves the switch for the final return, so the function returns a key on
        // every path; title() and options() are built the same way.
        break;
    }
    return QStringLiteral("sortMode");
}

// Stores the value named `name` in the field of `key`; a name of no value stores nothing.
template <typename Choice>
void storeNamed(
    Preferences &preferences, Choice Preferences::*field, const QString &key, std::optional<Choice> value)
{
    if (!value)
        return;
    // The field and the kept text must change together, so a new choice never leaves the old text
    // behind.
    preferences.*field = *value;
    // The choice replaces a text of another version that the field stood in for.
    preferences.unrecognizedTexts.remove(key);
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
        // Only the second text is compared and stored. A label can be reworded freely, but a
        // changed name would no longer match saved preferences: commandShiftSpace stays the stored
        // name although the menu reads Ctrl Shift.
        return {{QStringLiteral("Ctrl Shift 空格"), QStringLiteral("commandShiftSpace")},
            {QStringLiteral("Ctrl Alt 空格"), QStringLiteral("controlOptionSpace")},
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
    const QString stored = LayoutDocument::storedPreferenceText(preferences, storedKey(picker));
    // The result is a position in the menu: a stored topRight gives 2 for the hot corner. A text
    // that matches no entry gives no selection rather than the first entry.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].value == stored)
            return i;
    }
    return std::nullopt;
}

bool chooseOption(Picker picker, qsizetype index, Preferences &preferences)
{
    const QString key = storedKey(picker);
    // value() returns an empty Option for an index outside the list, so −1 or a number past the
    // end yields an empty name and the next check returns false without touching the preferences.
    const QString value = options(picker).value(index).value;
    if (value.isEmpty() || LayoutDocument::storedPreferenceText(preferences, key) == value)
        return false;
    // Each field has its own enumeration, so each picker needs its own parser. For SortMode, index
    // 2 gives "added", which SortModes::fromString turns into the value to store.
    switch (picker) {
    case Picker::Shortcut:
        storeNamed(preferences, &Preferences::shortcut, key, Shortcuts::fromString(value));
        break;
    case Picker::HotCorner:
        storeNamed(preferences, &Preferences::hotCorner, key, HotCorners::fromString(value));
        break;
    case Picker::SortMode:
        storeNamed(preferences, &Preferences::sortMode, key, SortModes::fromString(value));
        break;
    }
    return true;
}

bool isTransitionSelected(PageTransitionStyle style, const Preferences &preferences)
{
    return LayoutDocument::storedPreferenceText(preferences, QStringLiteral("pageTransition"))
        == PageTransitionStyles::toString(style);
}

void chooseTransition(PageTransitionStyle style, Preferences &preferences)
{
    // The optional is always filled here, so this stores unconditionally, even when the style is
    // already selected, and clears any unrecognised text under the key.
    storeNamed(preferences, &Preferences::pageTransition, QStringLiteral("pageTransition"),
        std::optional<PageTransitionStyle>(style));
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
    // The limits come from the model's constants, so changing those moves the stepper's range too.
    // The unit begins with a space because it is meant to follow a number.
    return {QStringLiteral("每页列数"), &Preferences::columns, LauncherModel::kMinColumns,
        LauncherModel::kMaxColumns, QStringLiteral(" 列")};
}

Stepper rowsStepper()
{
    return {QStringLiteral("每页行数"), &Preferences::rows, LauncherModel::kMinRows, LauncherModel::kMaxRows,
        QStringLiteral(" 行")};
}

} // namespace SettingsChoices
