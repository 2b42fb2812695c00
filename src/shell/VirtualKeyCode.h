#pragma once

#include "model/LauncherModel.h"

#include <QString>
#include <Qt>

#include <optional>

class QKeyEvent;

// The launcher's keyboard rules speak in the virtual key codes of the platform the launcher
// was first made for; the model's navigation takes them too. This is the one table that
// turns Qt's keys into those codes.
namespace VirtualKeyCode {

// The model's navigation knows the arrows, Return and keypad Enter.
inline constexpr quint16 kReturn = LauncherModel::kKeyReturn;
inline constexpr quint16 kDelete = 51; // backspace
inline constexpr quint16 kEscape = 53;
inline constexpr quint16 kKeypadEnter = LauncherModel::kKeyKeypadEnter;
inline constexpr quint16 kForwardDelete = 117;
inline constexpr quint16 kLeftArrow = LauncherModel::kKeyLeft;
inline constexpr quint16 kRightArrow = LauncherModel::kKeyRight;
inline constexpr quint16 kDownArrow = LauncherModel::kKeyDown;
inline constexpr quint16 kUpArrow = LauncherModel::kKeyUp;

// The code of a Qt key (Qt::Key_Return, Qt::Key_Enter for the keypad's Enter, ...); none for
// keys the rules do not name.
std::optional<quint16> fromQtKey(int key);

// The code of the key pressed in `event`.
std::optional<quint16> of(const QKeyEvent &event);

// Whether the code is one of the four arrows.
bool isArrow(quint16 code);

// The character the key types without modifiers, lower-cased ("q" for Ctrl+Q, "," for
// Ctrl+comma); empty for keys that type no printable ASCII character.
QString charactersIgnoringModifiers(const QKeyEvent &event);

} // namespace VirtualKeyCode
