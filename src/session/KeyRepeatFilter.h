#pragma once

#include <QSet>
#include <QtGlobal>

#include <optional>

// Tells the first press of a key from the presses that auto-repeat adds while it is held.
// The core X protocol repeats a held key either as further presses without a release in
// between, or as release/press pairs that carry the same server time; both are repeats.
class KeyRepeatFilter
{
public:
    // A press of `keycode` at server time `time`: true when it starts a new keystroke, false
    // for a repeat.
    bool press(quint32 keycode, quint32 time);
    // A release of `keycode` at server time `time`.
    void release(quint32 keycode, quint32 time);
    // Forgets every key held, e.g. when the grab that delivered them ends.
    void reset();

private:
    struct Release
    {
        quint32 keycode;
        quint32 time;
    };

    QSet<quint32> m_held;
    std::optional<Release> m_lastRelease;
};
