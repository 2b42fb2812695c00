#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns POSIX signals into calls on the main thread. The signal handler only writes the
// signal's number into a pipe (safe inside a handler); a notifier on the pipe's other end
// runs the callback from the event loop. No signal is blocked, so programs started later
// inherit no blocked mask; the signals have a handler rather than being ignored, so those
// programs start with the default action (exec resets handlers, not an ignore), and the pipe
// is closed in them.
//
// Signal dispositions belong to the whole process: make one instance and keep it.
class SignalPipe : public QObject
{
    Q_OBJECT

public:
    explicit SignalPipe(QObject *parent = nullptr);
    // Gives every signal still installed its default action back.
    ~SignalPipe() override;

    // Delivers `signal` to `callback` from now on, replacing an earlier callback. False when
    // the pipe or the handler cannot be set up.
    bool install(int signal, std::function<void()> callback);
    // Gives `signal` its default action back.
    void cancel(int signal);
    bool isInstalled(int signal) const { return m_callbacks.contains(signal); }

private:
    void readPipe();

    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, std::function<void()>> m_callbacks;
};
