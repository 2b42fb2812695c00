/*
 * Takes a key combination through passive grabs on the X root window and turns its key events into
 * activated(). grab() connects if needed, resolves the keysym to keycodes and the modifiers to
 * masks, and grabs each pairing; release() undoes that but leaves the connection open for the next
 * grab. Events come in through a socket notifier or a queued call, both ending in readEvents(),
 * which also renews the grab after a mapping change. The shared state sits in one X11 object,
 * which exists only once a connection has been set up.
 */
#include "session/GlobalHotKey.h"

#include "session/KeyRepeatFilter.h"
#include "session/X11ModifierMap.h"

#include <QList>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(hotKeyLog, "tilvane.hotkey")

} // namespace

struct GlobalHotKey::X11
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_key_symbols_t *symbols = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    // What the program asked for, kept across mapping changes.
    std::optional<HotKeyCombination> wanted;
    // What the server holds for us now.
    QList<xcb_keycode_t> keycodes;
    // Modifier masks that go with the keycodes: each keycode is grabbed once per mask.
    QList<quint16> states;
    bool grabbed = false;
    bool readScheduled = false;
    KeyRepeatFilter repeats;

    ~X11()
    {
        // The order matters: the notifier watches the connection's socket and the symbols belong
        // to the connection, so both go before xcb_disconnect closes it.
        notifier.reset();
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }
};

QByteArray GlobalHotKey::sessionDisplayName()
{
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return {};
    return qgetenv("DISPLAY");
}

GlobalHotKey::GlobalHotKey(QByteArray displayName, QObject *parent)
    : QObject(parent)
    , m_displayName(std::move(displayName))
{ }

GlobalHotKey::~GlobalHotKey()
{
    release();
}

bool GlobalHotKey::isGrabbed() const
{
    return m_x && m_x->grabbed;
}

bool GlobalHotKey::grab(const HotKeyCombination &combination)
{
    release();
    if (!connectToServer())
        return false;
    m_x->wanted = combination;
    const bool grabbed = grabKeys();
    // Forgetting a refused combination keeps a later mapping change from grabbing something the
    // caller was told is not held.
    if (!grabbed)
        m_x->wanted.reset();
    scheduleRead();
    return grabbed;
}

void GlobalHotKey::release()
{
    if (!m_x)
        return;
    m_x->wanted.reset();
    ungrabKeys();
}

bool GlobalHotKey::connectToServer()
{
    // An xcb connection does not recover from an error, so a broken one is dropped with its
    // notifier and symbols and a new one is opened.
    if (m_x && !xcb_connection_has_error(m_x->connection))
        return true;
    m_x.reset();
    if (m_displayName.isEmpty()) {
        qCWarning(hotKeyLog) << "No X display: the global hot key needs an X11 session";
        return false;
    }
    auto x = std::make_unique<X11>();
    int screenNumber = 0;
    x->connection = xcb_connect(m_displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(x->connection)) {
        qCWarning(hotKeyLog) << "Cannot connect to the X display" << m_displayName;
        return false;
    }
    // The display name can select a screen: for ":0.1" screenNumber is 1, and the loop steps once
    // to reach that screen's root.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    x->root = screens.data->root;
    x->symbols = xcb_key_symbols_alloc(x->connection);
    if (!x->symbols)
        return false;
    x->notifier
        = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x->connection), QSocketNotifier::Read);
    connect(x->notifier.get(), &QSocketNotifier::activated, this, &GlobalHotKey::readEvents);
    // Stored only when complete. On the early returns above, the local object's destructor frees
    // whatever was already set up.
    m_x = std::move(x);
    return true;
}

// Needs a connected m_x. On failure nothing stays grabbed, while `wanted` is left for the caller
// to keep or clear.
bool GlobalHotKey::grabKeys()
{
    X11 &x = *m_x;
    if (!x.wanted)
        return false;
    // One keysym can sit on several keys. The returned array ends with XCB_NO_SYMBOL, may be null,
    // and is ours to free.
    xcb_keycode_t *found = xcb_key_symbols_get_keycode(x.symbols, x.wanted->keysym);
    QList<xcb_keycode_t> keycodes;
    for (const xcb_keycode_t *keycode = found; keycode && *keycode != XCB_NO_SYMBOL; ++keycode) {
        if (!keycodes.contains(*keycode))
            keycodes.append(*keycode);
    }
    std::free(found);
    if (keycodes.isEmpty()) {
        qCWarning(hotKeyLog) << "The keyboard mapping has no key for keysym" << Qt::hex << x.wanted->keysym;
        return false;
    }

    const X11ModifierMap modifiers = X11ModifierMap::read(x.connection, x.symbols);
    const QList<quint16> states = modifiers.lockVariants(modifiers.mask(x.wanted->modifiers));

    // All grabs are sent before any result is awaited, which saves a round trip for each. Two
    // keycodes with four masks, for example, make eight requests.
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : keycodes) {
        for (const quint16 state : states)
            cookies.append(xcb_grab_key_checked(
                x.connection, 1, x.root, state, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    // The loop goes on after a refusal so that every error is collected and freed.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(x.connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    // Recorded before the result is judged, because ungrabKeys() works from these lists and has to
    // undo the variants that did succeed. Ungrabbing a variant this client does not hold has no
    // effect on the server.
    x.keycodes = keycodes;
    x.states = states;
    if (refused || xcb_connection_has_error(x.connection)) {
        qCWarning(hotKeyLog) << "The X server refused the hot key: another program holds it";
        ungrabKeys();
        return false;
    }
    x.grabbed = true;
    return true;
}

void GlobalHotKey::ungrabKeys()
{
    X11 &x = *m_x;
    for (const xcb_keycode_t keycode : std::as_const(x.keycodes)) {
        for (const quint16 state : std::as_const(x.states))
            xcb_ungrab_key(x.connection, keycode, x.root, state);
    }
    // xcb only buffers the ungrab requests; without the flush the keys could stay taken until
    // something else is sent.
    xcb_flush(x.connection);
    x.keycodes.clear();
    x.states.clear();
    x.grabbed = false;
    x.repeats.reset();
}

void GlobalHotKey::scheduleRead()
{
    // Replies waited for above may have pulled events into xcb's queue without leaving the
    // socket readable, so the queue is read once more from the event loop.
    if (!m_x || m_x->readScheduled)
        return;
    // Keeps at most one queued read pending; readEvents() clears the flag before it drains the
    // queue.
    m_x->readScheduled = true;
    QMetaObject::invokeMethod(this, &GlobalHotKey::readEvents, Qt::QueuedConnection);
}

void GlobalHotKey::readEvents()
{
    if (!m_x)
        return;
    X11 &x = *m_x;
    x.readScheduled = false;
    bool mappingChanged = false;
    // Presses are counted here and emitted at the end, when the queue is drained and any renewed
    // grab is settled, so a slot that calls grab() or release() does not change state this loop is
    // using.
    int pressed = 0;
    while (xcb_generic_event_t *event = xcb_poll_for_event(x.connection)) {
        // The top bit marks events sent by another client through SendEvent; masking it off makes
        // 0x82 read as a key press, 2.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
            if (x.grabbed && x.keycodes.contains(key->detail)) {
                // A release counts whatever the modifiers are, since they may have been let go
                // first. A press goes to the repeat filter before its modifiers are compared. The
                // mask 0xff keeps the eight modifier bits and drops the mouse buttons: 0x105,
                // Control and Shift with button 1 down, becomes 0x05.
                if (type == XCB_KEY_RELEASE)
                    x.repeats.release(key->detail, key->time);
                else if (x.repeats.press(key->detail, key->time) && x.states.contains(key->state & 0xff))
                    ++pressed;
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            auto *mapping = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
            // Brings the cached symbols up to date, which grabKeys() looks the keysym up in.
            xcb_refresh_keyboard_mapping(x.symbols, mapping);
            if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER)
                mappingChanged = true;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(x.connection)) {
        qCWarning(hotKeyLog) << "Lost the connection to the X display; the hot key is gone";
        // A closed socket keeps reporting itself readable, so the notifier would fire without end.
        // m_x stays, and the next grab() sees its error and reconnects.
        x.notifier->setEnabled(false);
        x.grabbed = false;
        x.keycodes.clear();
        x.states.clear();
        return;
    }
    // The keysym may now be on other keycodes, so the old ones are given back first. If the new
    // grab fails, `wanted` remains and the next mapping change tries again.
    if (mappingChanged && x.wanted) {
        const std::optional<HotKeyCombination> wanted = x.wanted;
        ungrabKeys();
        x.wanted = wanted;
        if (!grabKeys())
            qCWarning(hotKeyLog) << "The hot key could not be taken again after a keyboard mapping change";
        scheduleRead();
    }
    for (int i = 0; i < pressed; ++i)
        Q_EMIT activated();
}
