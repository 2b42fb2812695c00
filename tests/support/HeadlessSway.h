#pragma once

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A sway compositor of a test's own, on the headless backend with the CPU renderer: one output
// of a chosen size whose desktop is one plain colour (drawn by swaybg), no X server, no input
// devices. Programs join it through environment(); screenshot() reads the output as shown,
// through grim. Sway refuses to run as root: under root it runs as the nobody user, in a
// runtime folder of its own that root's programs still reach.
class HeadlessSway
{
public:
    // Why sway cannot be started here (sway, swaybg, grim or swaymsg missing), or none.
    static std::optional<QString> skipReason();

    HeadlessSway(QSize output, QColor desktop);
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;

    // Sway is up with its output drawn; otherwise error() says what failed.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // What a program needs to run natively on this compositor: the Wayland socket, sway's IPC
    // socket (which sway gives its own children) and Qt's Wayland platform.
    QProcessEnvironment environment() const;
    // The output as it shows now; null when it cannot be read.
    QImage screenshot() const;
    // Sway's layout tree (swaymsg -t get_tree); empty when it cannot be read.
    QJsonObject tree() const;
    // What sway wrote so far.
    QString log() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_sway;
    QString m_wayland;
    QString m_ipc;
    QString m_error;
};
