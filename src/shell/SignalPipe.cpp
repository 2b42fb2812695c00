/*
 * Carries a signal number from the handler through a pipe to the event loop, where readPipe()
 * looks up and runs its callback. The file-wide writeEnd is set by the constructor and read by the
 * handler, while m_callbacks is touched only outside the handler. install() needs the pipe to
 * exist, and destruction cancels every handler before closing the ends.
 */
#include "shell/SignalPipe.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

Q_LOGGING_CATEGORY(signalLog, "tilvane.shell.signals")

// The pipe's write end, read by the handler: the only state a handler may touch.
volatile sig_atomic_t writeEnd = -1;

void writeSignalNumber(int signal)
{
    // write() may change errno, which the interrupted code could be about to inspect.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) [[maybe_unused]]
        const ssize_t written = ::write(writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

SignalPipe::SignalPipe(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    // Non-blocking matters at both ends: the handler cannot hang on a full pipe, and readPipe()
    // can drain until nothing is left.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(signalLog) << "cannot make the signal pipe:" << strerror(errno);
        return;
    }
    m_readEnd = ends[0];
    writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalPipe::readPipe);
}

SignalPipe::~SignalPipe()
{
    // A copy of the keys, because cancel() removes entries from the hash.
    const QList<int> installed = m_callbacks.keys();
    for (const int signal : installed)
        cancel(signal);
    m_notifier.reset();
    if (writeEnd >= 0) {
        const int end = writeEnd;
        writeEnd = -1;
        ::close(end);
    }
    if (m_readEnd >= 0)
        ::close(m_readEnd);
}

bool SignalPipe::install(int signal, std::function<void()> callback)
{
    if (m_readEnd < 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signal, &action, nullptr) != 0) {
        qCWarning(signalLog) << "cannot handle signal" << signal << ':' << strerror(errno);
        return false;
    }
    m_callbacks.insert(signal, std::move(callback));
    return true;
}

void SignalPipe::cancel(int signal)
{
    // A signal not installed here keeps whatever disposition it has.
    if (!m_callbacks.remove(signal))
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void SignalPipe::readPipe()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, numbers, sizeof numbers);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i) {
            // A callback may cancel signals or quit: look it up afresh for every number.
            const auto callback = m_callbacks.constFind(numbers[i]);
            // Runs a copy, since a callback that cancels its own signal destroys the stored
            // function.
            if (callback != m_callbacks.cend())
                std::function<void()>(callback.value())();
        }
    }
}
