#pragma once

#include "session/HotKeyService.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// The hot key on GNOME before 48, which offers no global-shortcut service: one custom
// keybinding of GNOME's media-keys settings that runs the program, so that pressing it is a
// second start, which the running copy answers by showing or hiding the launcher. The entry
// is the program's own (its path ends in "local-vantor-tilvane/"): it is written when a
// combination is bound, rewritten when it changes and removed for none; the user's other
// custom keybindings are never touched. The entry stays when the program quits, since GNOME
// starts the program through it.
//
// gnome-settings-daemon's media keys take an entry written while they run at once (they watch
// the list and every entry in it); the change reaches them as dconf's notice on the session
// bus, so the daemon and the program have to share that bus and the settings database (one
// written from another D-Bus session is taken only at the daemon's next start; the log says
// so when the daemon is not on the program's bus). Where
// GSettings only keeps the values in memory (no dconf module), nothing reaches the desktop
// and the binding fails.
class GnomeCustomKeybinding : public HotKeyService
{
    Q_OBJECT

public:
    static constexpr const char *kSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char *kEntrySchema
        = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char *kListKey = "custom-keybindings";
    static QString entryPath()
    {
        return QStringLiteral(
            "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/local-vantor-tilvane/");
    }
    // The name GNOME's keyboard settings list the entry under.
    static QString entryName() { return QStringLiteral("Tilvane"); }

    // Whether GNOME's media-keys schemas are installed (reading them otherwise aborts).
    static bool isOffered();
    // Whether what GSettings writes outlives the program (not the memory backend).
    static bool writesPersist();

    // The command line of the entry: `program`, quoted for GNOME's command-line parsing.
    static QString commandFor(const QString &program);

    // The media keys of gnome-settings-daemon on the session bus.
    static QString mediaKeysService() { return QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"); }

    // An entry that starts `program` (an absolute path), for the session on `bus`.
    explicit GnomeCustomKeybinding(const QString &program,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    // Waits until the writes reached the settings database: the program may end right after.
    ~GnomeCustomKeybinding() override;

    QString name() const override { return QStringLiteral("GNOME's custom keybinding"); }
    void bind(const std::optional<HotKeyCombination> &combination) override;

    // What GNOME holds now: the list of custom keybinding paths and the entry's three keys.
    static QStringList entryPaths();
    struct Entry
    {
        QString name;
        QString command;
        QString binding;
    };
    static Entry entry();

private:
    // Logs when no gnome-settings-daemon on the program's bus takes the entry now.
    void checkDaemon();

    QString m_program;
    QDBusConnection m_bus;
    int m_generation = 0;
};
