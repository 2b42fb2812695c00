/*
 * Swaps Qt's message handler for a static function during the object's lifetime, and puts the
 * previous one back at its end.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every message logged through Qt while it lives (one at a time).
class LogCapture
{
public:
    LogCapture()
    {
        // Set before the handler is installed, so that the first message already finds its object.
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    const QStringList &messages() const { return m_messages; }

    bool contains(const QString &text) const
    {
        for (const QString &message : m_messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Messages are only stored, not passed on to m_previous.
        if (s_current)
            s_current->m_messages.append(message);
    }

    inline static LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};
