/*
 * Runs a private sway in a temporary folder and holds the constructor until the compositor is
 * usable. It writes the config, starts the process, waits for the Wayland and IPC sockets, then
 * takes screenshots until the middle pixel has the desktop colour; the first step to fail sets
 * m_error and ends the constructor. The socket paths found on the way feed environment(), which
 * screenshot() and tree() lay over the test's own environment to run grim and swaymsg. The
 * destructor stops sway before its folder is removed.
 */
#include "support/HeadlessSway.h"

#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user sway runs as when the test runs as root.
constexpr uid_t kNobody = 65534;

// Gives the standard output only of a program that ended normally with code 0 within the deadline.
// Any failure gives empty bytes, which the callers turn into a null image or an empty object.
QByteArray run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(TestWait::kDeadlineMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

std::optional<QString> HeadlessSway::skipReason()
{
    QStringList tools {
        QStringLiteral("sway"), QStringLiteral("swaybg"), QStringLiteral("grim"), QStringLiteral("swaymsg")};
    if (geteuid() == 0)
        tools.append(QStringLiteral("setpriv"));
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("%1 is not installed").arg(tool);
    }
    return std::nullopt;
}

HeadlessSway::HeadlessSway(QSize output, QColor desktop)
    : m_folder(QDir::tempPath() + QStringLiteral("/tilvane-sway-XXXXXX"))
{
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    const QString config = m_folder.filePath(QStringLiteral("config"));
    QFile file(config);
    if (!m_folder.isValid() || !QDir().mkpath(runtime) || !file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("no folder for sway");
        return;
    }
    // For an output of 800 by 600 and a red desktop the second line reads: output HEADLESS-1
    // resolution 800x600 bg #ff0000 solid_color.
    file.write(QStringLiteral("xwayland disable\noutput HEADLESS-1 resolution %1x%2 bg %3 solid_color\n")
                   .arg(output.width())
                   .arg(output.height())
                   .arg(desktop.name())
                   .toUtf8());
    file.close();
    // QTemporaryDir makes its folder for the owner alone, so under root the folder and the config
    // are opened to kNobody, while the runtime folder is handed over entirely.
    const bool root = geteuid() == 0;
    // Sway only runs in a runtime folder its user owns and no one else may enter.
    if (chmod(QFile::encodeName(runtime).constData(), 0700) != 0
        || (root
            && (chown(QFile::encodeName(runtime).constData(), kNobody, kNobody) != 0
                || chmod(QFile::encodeName(m_folder.path()).constData(), 0755) != 0
                || chmod(QFile::encodeName(config).constData(), 0644) != 0))) {
        m_error = QStringLiteral("cannot prepare sway's runtime folder");
        return;
    }

    // Starts empty, not from the test's environment, so that no display variable of the machine
    // reaches sway. PATH is passed on for finding sway and the programs it starts.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway = std::make_unique<QProcess>();
    m_sway->setProcessEnvironment(environment);
    m_sway->setProcessChannelMode(QProcess::MergedChannels);
    QStringList command {QStringLiteral("sway"), QStringLiteral("-c"), config};
    // setpriv changes the user and then becomes sway in the same process, so the destructor's
    // terminate() still reaches sway itself.
    if (root)
        command = QStringList {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kNobody),
                      QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups")}
            + command;
    // The arguments are taken by reference, so the program's name is gone from them whichever
    // argument is evaluated first.
    m_sway->start(command.takeFirst(), command);
    if (!m_sway->waitForStarted(TestWait::kDeadlineMs)) {
        m_error = QStringLiteral("sway did not start");
        return;
    }

    const bool up = QTest::qWaitFor(
        [&] {
            const QDir folder(runtime);
            // The single character matches wayland-1 but not wayland-1.lock, and QDir::System is
            // the filter that lists sockets.
            const QStringList sockets = folder.entryList({QStringLiteral("wayland-?")}, QDir::System);
            const QStringList ipc = folder.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            // A sway that ended stops the wait at once; m_wayland is still empty then, which the
            // check below takes as a failure.
            if (m_sway->state() != QProcess::Running)
                return true;
            if (sockets.isEmpty() || ipc.isEmpty())
                return false;
            m_wayland = folder.filePath(sockets.constFirst());
            m_ipc = folder.filePath(ipc.constFirst());
            return true;
        },
        TestWait::kDeadlineMs);
    if (!up || m_wayland.isEmpty()) {
        m_error = QStringLiteral("sway did not come up: %1").arg(log());
        return;
    }
    // The desktop colour is drawn by swaybg, started by sway a little later.
    const QRgb wanted = desktop.rgb();
    // A null picture or another colour keeps the wait going. The comparison can be exact because
    // ppm is lossless and both values have full alpha, from rgb() and from Format_RGB32.
    const bool drawn = QTest::qWaitFor(
        [&] {
            const QImage picture = screenshot();
            return !picture.isNull() && picture.pixel(picture.width() / 2, picture.height() / 2) == wanted;
        },
        TestWait::kDeadlineMs);
    if (!drawn)
        m_error = QStringLiteral("sway's output never showed the desktop colour: %1").arg(log());
}

HeadlessSway::~HeadlessSway()
{
    if (!m_sway || m_sway->state() == QProcess::NotRunning)
        return;
    m_sway->terminate();
    if (!m_sway->waitForFinished(TestWait::kDeadlineMs))
        m_sway->kill();
    // After a kill this waits for the process to go, so that m_sway and m_folder are not destroyed
    // under a running sway.
    m_sway->waitForFinished(TestWait::kDeadlineMs);
}

QProcessEnvironment HeadlessSway::environment() const
{
    QProcessEnvironment environment;
    // This is a full path, not a socket name, so a client finds the socket without sharing sway's
    // XDG_RUNTIME_DIR.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_wayland);
    environment.insert(QStringLiteral("SWAYSOCK"), m_ipc);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    return environment;
}

QImage HeadlessSway::screenshot() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted values replace those of the same name, so a WAYLAND_DISPLAY of the machine gives
    // way to this sway's.
    environment.insert(this->environment());
    const QByteArray picture = run(QStringLiteral("grim"),
        {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")}, environment);
    return QImage::fromData(picture, "PPM").convertToFormat(QImage::Format_RGB32);
}

QJsonObject HeadlessSway::tree() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(this->environment());
    return QJsonDocument::fromJson(
        run(QStringLiteral("swaymsg"),
            {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")}, environment))
        .object();
}

QString HeadlessSway::log() const
{
    // Reading empties the process's buffer: a later call returns only what sway wrote since this
    // one.
    return m_sway ? QString::fromLocal8Bit(m_sway->readAll()) : QString();
}
