/*
 * Judges each press by the keys held and the latest release. After release(38, 500), press(38,
 * 500) is paired with it and returns false, while press(38, 530) would return true.
 */
#include "session/KeyRepeatFilter.h"

bool KeyRepeatFilter::press(quint32 keycode, quint32 time)
{
    const bool pairedWithRelease
        = m_lastRelease && m_lastRelease->keycode == keycode && m_lastRelease->time == time;
    m_lastRelease.reset();
    if (m_held.contains(keycode) || pairedWithRelease) {
        m_held.insert(keycode);
        return false;
    }
    m_held.insert(keycode);
    return true;
}

void KeyRepeatFilter::release(quint32 keycode, quint32 time)
{
    m_held.remove(keycode);
    m_lastRelease = Release {keycode, time};
}

void KeyRepeatFilter::reset()
{
    m_held.clear();
    m_lastRelease.reset();
}
