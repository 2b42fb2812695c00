/*
 * Learns from the server's modifier mapping which bits carry Alt, Super and Num Lock, and applies
 * them to Qt modifiers and X states. read() fills the three fields; mask() and lockVariants() then
 * combine them with the fixed bits without asking the server again.
 */
#include "session/X11ModifierMap.h"

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <cstdlib>

X11ModifierMap X11ModifierMap::read(xcb_connection_t *connection, xcb_key_symbols_t *symbols)
{
    X11ModifierMap map;
    xcb_get_modifier_mapping_reply_t *reply
        = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!reply)
        return map;
    quint16 alt = 0, super = 0, numLock = 0;
    // The keycodes form one flat array of eight rows: with 4 per modifier, row 3 (Mod1) takes
    // indices 12 to 15. A keycode of 0 marks an unused place.
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0)
                continue;
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, keycode, column);
                if (keysym == XK_Alt_L || keysym == XK_Alt_R)
                    alt |= quint16(1u << modifier);
                else if (keysym == XK_Super_L || keysym == XK_Super_R)
                    super |= quint16(1u << modifier);
                else if (keysym == XK_Num_Lock)
                    numLock |= quint16(1u << modifier);
            }
        }
    }
    std::free(reply);
    constexpr quint16 fixed = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL;
    // If Alt keys sit on both Control (0x04) and Mod1 (0x08), alt is 0x0C and 0x08 remains. When
    // nothing remains, the default stays.
    if (alt & ~fixed)
        map.alt = alt & ~fixed;
    if (super & ~fixed)
        map.super = super & ~fixed;
    if (numLock & ~fixed)
        map.numLock = numLock & ~fixed;
    return map;
}

quint16 X11ModifierMap::mask(Qt::KeyboardModifiers modifiers) const
{
    quint16 bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        bits |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        bits |= alt;
    if (modifiers & Qt::MetaModifier)
        bits |= super;
    return bits;
}

QList<quint16> X11ModifierMap::lockVariants(quint16 state) const
{
    QList<quint16> variants;
    // A lock bit already in the state makes variants coincide: with numLock 0x10, state 0x10 gives
    // 0x10, 0x12, 0x10, 0x12, and two are kept.
    for (const quint16 locks :
        {quint16(0), quint16(XCB_MOD_MASK_LOCK), numLock, quint16(XCB_MOD_MASK_LOCK | numLock)}) {
        if (!variants.contains(quint16(state | locks)))
            variants.append(quint16(state | locks));
    }
    return variants;
}
