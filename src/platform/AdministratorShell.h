#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a shell script with administrator rights. The script goes to the shell on its
// standard input: it never touches a temporary file and never appears in an argument
// list, where other users could read or change it.
class AdministratorShell
{
public:
    enum class Status {
        Finished, // the shell ran; see exitCode
        NotStarted, // the program could not be started (not installed, not executable)
        Cancelled, // the user dismissed the authorisation dialog
        NotAuthorized, // no authorisation could be obtained (denied, no agent, error)
    };

    struct Result
    {
        Status status = Status::NotStarted;
        int exitCode = -1;
        QByteArray output; // standard output and standard error, joined
    };

    virtual ~AdministratorShell() = default;

    // Blocks until the shell has ended.
    virtual Result run(const QByteArray &script) const = 0;

    // The system's: `/usr/bin/pkexec /bin/sh`.
    static const AdministratorShell &system();
};

// Runs `program arguments...` with the script on standard input and reads its joined
// output. With pkexec as program, its exit statuses 126 (dialog dismissed) and 127 (not
// authorised) become Cancelled and NotAuthorized; for any other program every exit
// status is a Finished one.
class ProcessAdministratorShell : public AdministratorShell
{
public:
    ProcessAdministratorShell(QString program, QStringList arguments);
    Result run(const QByteArray &script) const override;

private:
    QString m_program;
    QStringList m_arguments;
};
