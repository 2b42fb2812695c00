/*
 * Turns the shortcut preference into a key with modifiers and writes that in the notations of the
 * portal, GNOME and Qt. The three writers share two tables, one for keys and one for modifiers, so
 * their output agrees on both.
 */
#include "session/HotKeyCombination.h"

#include <QStringList>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace {

// The keys a preference can name, with their names in each notation.
struct KeyName
{
    quint32 keysym;
    const char *name; // the keysym's name, which both notations use
    Qt::Key qtKey;
};

// Every keysym that forShortcut() can return needs a row here; the writers find the key's name and
// Qt code through it.
constexpr KeyName kKeys[] = {
    {XK_space, "space", Qt::Key_Space},
    {XK_F4, "F4", Qt::Key_F4},
};

// The modifiers in the order both notations write them, with their names there.
struct ModifierName
{
    Qt::KeyboardModifier modifier;
    const char *portal;
    const char *gnome;
    int qtBits;
};

// The row order fixes the output order, whichever way the flags were combined: Alt with Ctrl is
// still written "CTRL+ALT+space".
constexpr ModifierName kModifiers[] = {
    {Qt::ControlModifier, "CTRL", "<Control>", Qt::CTRL},
    {Qt::AltModifier, "ALT", "<Alt>", Qt::ALT},
    {Qt::ShiftModifier, "SHIFT", "<Shift>", Qt::SHIFT},
    {Qt::MetaModifier, "LOGO", "<Super>", Qt::META},
};

// Null for a keysym without a row; callers have to check.
const KeyName *keyName(quint32 keysym)
{
    for (const KeyName &key : kKeys) {
        if (key.keysym == keysym)
            return &key;
    }
    return nullptr;
}

} // namespace

std::optional<HotKeyCombination> HotKeyCombination::forShortcut(const QString &shortcut)
{
    if (shortcut == QLatin1String("controlOptionSpace"))
        return HotKeyCombination {XK_space, Qt::ControlModifier | Qt::AltModifier};
    if (shortcut == QLatin1String("f4"))
        return HotKeyCombination {XK_F4, Qt::NoModifier};
    // Handled apart from unknown text, which falls through to the default below.
    if (shortcut == QLatin1String("none"))
        return std::nullopt;
    return HotKeyCombination {XK_space, Qt::ControlModifier | Qt::ShiftModifier};
}

QString HotKeyCombination::portalTrigger() const
{
    QStringList parts;
    for (const ModifierName &modifier : kModifiers) {
        if (modifiers.testFlag(modifier.modifier))
            parts.append(QString::fromLatin1(modifier.portal));
    }
    const KeyName *key = keyName(keysym);
    parts.append(key ? QString::fromLatin1(key->name) : QString());
    return parts.join(u'+');
}

QString HotKeyCombination::gnomeAccelerator() const
{
    QString accelerator;
    for (const ModifierName &modifier : kModifiers) {
        if (modifiers.testFlag(modifier.modifier))
            accelerator += QString::fromLatin1(modifier.gnome);
    }
    const KeyName *key = keyName(keysym);
    // Without a key name the result is empty, not a string of bare modifiers.
    return key ? accelerator + QString::fromLatin1(key->name) : QString();
}

int HotKeyCombination::qtKeyCode() const
{
    const KeyName *key = keyName(keysym);
    // 0 stands for a key that has no row.
    if (!key)
        return 0;
    // Qt's modifier bits lie above its key codes, so they combine without overlap: Space 0x20 with
    // Ctrl 0x04000000 and Shift 0x02000000 gives 0x06000020.
    int code = key->qtKey;
    for (const ModifierName &modifier : kModifiers) {
        if (modifiers.testFlag(modifier.modifier))
            code |= modifier.qtBits;
    }
    return code;
}
