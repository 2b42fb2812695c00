#pragma once

#include <QList>
#include <Qt>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// Which of the X server's eight modifier bits stand for Alt, Super and Num Lock. Shift, Lock
// and Control have fixed bits; the others depend on the keymap.
struct X11ModifierMap
{
    quint16 alt = XCB_MOD_MASK_1;
    quint16 super = XCB_MOD_MASK_4;
    quint16 numLock = XCB_MOD_MASK_2;

    // Reads the server's modifier map; a modifier that no key produces keeps the usual bit.
    static X11ModifierMap read(xcb_connection_t *connection, xcb_key_symbols_t *symbols);

    // The modifier bits of Qt's modifiers: Ctrl is Control, Alt is Alt, Meta is Super.
    quint16 mask(Qt::KeyboardModifiers modifiers) const;
    // `state` with and without Caps Lock and Num Lock: the states a grab must cover so that
    // the locks do not matter. No duplicates.
    QList<quint16> lockVariants(quint16 state) const;
};
