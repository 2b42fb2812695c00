#pragma once

#include "model/PageTransitionStyle.h"
#include "model/Preferences.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// What the controls of the appearance tab offer and how each reads and writes its field of
// the preferences. This is the one place that knows how the choices are stored.
namespace SettingsChoices {

// The three pickers.
enum class Picker {
    Shortcut, // "唤出或关闭"
    HotCorner, // "触发角"
    SortMode, // "应用顺序"
};

// One entry of a picker's menu: what it shows and the stored name it stands for.
struct Option
{
    QString text;
    QString value;
};

// The picker's title.
QString title(Picker picker);
// The picker's entries in menu order.
QList<Option> options(Picker picker);
// The entry the preferences hold; none when they hold a value no entry stands for.
std::optional<qsizetype> selectedOption(Picker picker, const Preferences &preferences);
// Stores entry `index` in `preferences`; returns whether the field changed.
bool chooseOption(Picker picker, qsizetype index, Preferences &preferences);

// The transition cards in their order: standard, magic, fade, flip, depth.
inline constexpr std::array<PageTransitionStyle, 5> cardOrder {PageTransitionStyle::Standard,
    PageTransitionStyle::Magic, PageTransitionStyle::Fade, PageTransitionStyle::Flip,
    PageTransitionStyle::Depth};
// Whether the preferences hold `style` (a stored name of no style selects no card).
bool isTransitionSelected(PageTransitionStyle style, const Preferences &preferences);
// Stores `style`.
void chooseTransition(PageTransitionStyle style, Preferences &preferences);

// The three toggles bound to the preferences, in their order.
struct Toggle
{
    QString title;
    bool Preferences::*field;
};
// "显示应用名称", "使用当前桌面壁纸和模糊效果", "每次从第一页打开".
QList<Toggle> displayToggles();
// "触控板五指捏和/张开手势".
Toggle pinchToggle();

// The two grid steppers.
struct Stepper
{
    QString label;
    int Preferences::*field;
    int minimum;
    int maximum;
    QString unit;
};
// "每页列数" 4 to 11 " 列" and "每页行数" 3 to 8 " 行".
Stepper columnsStepper();
Stepper rowsStepper();

} // namespace SettingsChoices
