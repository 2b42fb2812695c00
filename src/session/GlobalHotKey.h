#pragma once

#include "session/HotKeyCombination.h"

#include <QByteArray>
#include <QObject>

#include <memory>

// A key combination taken for this program alone on the X server, wherever the focus is:
// passive grabs on the root window for every Caps Lock and Num Lock state, through a
// connection of its own. Auto-repeat of a held combination is filtered out, and the grab
// follows changes of the keyboard mapping.
class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    // The X display of this desktop session: $DISPLAY, or empty in a Wayland session, where
    // a grab on the X server would see only the keys typed into X programs.
    static QByteArray sessionDisplayName();

    // Connects to `displayName` on the first grab; an empty name means no X server.
    explicit GlobalHotKey(QByteArray displayName = sessionDisplayName(), QObject *parent = nullptr);
    ~GlobalHotKey() override;

    // Releases what is held, then takes `combination` in every lock state. False, holding
    // nothing, when there is no X server, the keymap has no key for it, or another client
    // holds the combination in any lock state.
    bool grab(const HotKeyCombination &combination);
    // Gives the combination back to the X server; nothing when nothing is held.
    void release();
    // The combination is held now. It stops being held when a keyboard-mapping change makes
    // the grab fail or the connection to the X server breaks.
    bool isGrabbed() const;

Q_SIGNALS:
    // The combination was pressed (not a repeat of a held press); emitted from the event loop.
    void activated();

private:
    struct X11;

    bool connectToServer();
    bool grabKeys();
    void ungrabKeys();
    void readEvents();
    void scheduleRead();

    QByteArray m_displayName;
    std::unique_ptr<X11> m_x;
};
