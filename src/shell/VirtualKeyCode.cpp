#include "shell/VirtualKeyCode.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace VirtualKeyCode {

std::optional<quint16> fromQtKey(int key)
{
    static constexpr std::array<std::pair<int, quint16>, 9> table {{
        {Qt::Key_Return, kReturn},
        {Qt::Key_Backspace, kDelete},
        {Qt::Key_Escape, kEscape},
        {Qt::Key_Enter, kKeypadEnter},
        {Qt::Key_Delete, kForwardDelete},
        {Qt::Key_Left, kLeftArrow},
        {Qt::Key_Right, kRightArrow},
        {Qt::Key_Down, kDownArrow},
        {Qt::Key_Up, kUpArrow},
    }};
    for (const auto &[qtKey, code] : table) {
        if (qtKey == key)
            return code;
    }
    return std::nullopt;
}

std::optional<quint16> of(const QKeyEvent &event)
{
    return fromQtKey(event.key());
}

bool isArrow(quint16 code)
{
    return code >= kLeftArrow && code <= kUpArrow;
}

QString charactersIgnoringModifiers(const QKeyEvent &event)
{
    // With Ctrl held the event's text is a control character; the key names what the
    // keyboard would type without it. Qt names letters in upper case.
    const int key = event.key();
    if (key < Qt::Key_Space || key > Qt::Key_AsciiTilde)
        return {};
    return QString(QChar(key)).toLower();
}

} // namespace VirtualKeyCode
