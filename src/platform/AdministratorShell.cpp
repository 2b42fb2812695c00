/*
 * Runs a script by feeding it to a program's standard input and collecting what it prints. Each
 * run() uses its own process and blocks the calling thread until that process ends, then maps the
 * way it ended to a status.
 */
#include "platform/AdministratorShell.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// pkexec's own exit statuses (pkexec(1)).
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

} // namespace

ProcessAdministratorShell::ProcessAdministratorShell(QString program, QStringList arguments)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
{ }

AdministratorShell::Result ProcessAdministratorShell::run(const QByteArray &script) const
{
    Result result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_program, m_arguments);
    // −1 means no time limit.
    if (!process.waitForStarted(-1)) {
        result.status = Status::NotStarted;
        return result;
    }
    process.write(script);
    // The shell reads its script from this channel; closing it marks the end, without which the
    // shell would wait for more input.
    process.closeWriteChannel();
    // The user may take any time to answer the authorisation dialog.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(-1);
        result.output += process.readAll();
    }
    // Picks up output still buffered when the process stopped.
    result.output += process.readAll();
    // A crashed process has no meaningful exit code, so −1 stands in for it.
    if (process.exitStatus() != QProcess::NormalExit) {
        result.status = Status::Finished;
        result.exitCode = -1;
        return result;
    }
    result.exitCode = process.exitCode();
    result.status = Status::Finished;
    // These codes have their special meaning only for pkexec: 126 from another program stays
    // Finished with exit code 126.
    if (QFileInfo(m_program).fileName() == QLatin1String("pkexec")) {
        if (result.exitCode == kPkexecDismissed)
            result.status = Status::Cancelled;
        else if (result.exitCode == kPkexecNotAuthorized)
            result.status = Status::NotAuthorized;
    }
    return result;
}

const AdministratorShell &AdministratorShell::system()
{
    // Created on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const ProcessAdministratorShell shell(
        QStringLiteral("/usr/bin/pkexec"), {QStringLiteral("/bin/sh")});
    return shell;
}
