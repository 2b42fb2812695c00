/*
 * Binds the hot key by writing an entry into GNOME's media-keys settings and listing its path
 * among the custom keybindings. bind() checks that the schemas exist and that writes persist,
 * changes the entry and the list, and reports held() or failed() later from the event loop. A bus
 * query then only adds a log line and does not affect the result. The static readers fetch the
 * stored values afresh through GSettings, so no copy of them is kept here.
 */
#include "session/GnomeCustomKeybinding.h"

#include "platform/GObjectPtr.h"
#include "session/BusCall.h"
#include "session/HotKeyTimeouts.h"

#include <QDBusMessage>
#include <QLoggingCategory>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(gnomeKeybindingLog, "tilvane.hotkey.gnome")

using Settings = GObjectPtr<GSettings>;

bool schemaInstalled(const char *id)
{
    // Null when no compiled schemas are found at all.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // TRUE extends the lookup to the parent sources, such as the system's schema directories
    // behind a user's own.
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (!schema)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

Settings listSettings()
{
    return Settings(g_settings_new(GnomeCustomKeybinding::kSchema));
}

Settings entrySettings()
{
    const QByteArray path = GnomeCustomKeybinding::entryPath().toUtf8();
    return Settings(g_settings_new_with_path(GnomeCustomKeybinding::kEntrySchema, path.constData()));
}

QStringList readList(GSettings *settings)
{
    QStringList paths;
    gchar **values = g_settings_get_strv(settings, GnomeCustomKeybinding::kListKey);
    for (gchar **value = values; value && *value; ++value)
        paths.append(QString::fromUtf8(*value));
    g_strfreev(values);
    return paths;
}

void writeList(GSettings *settings, const QStringList &paths)
{
    // The array passed to GSettings only borrows its strings, so `bytes` has to outlive the call.
    // The closing null ends the array; an empty list is that null alone.
    std::vector<QByteArray> bytes;
    for (const QString &path : paths)
        bytes.push_back(path.toUtf8());
    std::vector<const gchar *> values;
    for (const QByteArray &value : bytes)
        values.push_back(value.constData());
    values.push_back(nullptr);
    g_settings_set_strv(settings, GnomeCustomKeybinding::kListKey, values.data());
}

QString readString(GSettings *settings, const char *key)
{
    gchar *value = g_settings_get_string(settings, key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

} // namespace

bool GnomeCustomKeybinding::isOffered()
{
    return schemaInstalled(kSchema) && schemaInstalled(kEntrySchema);
}

bool GnomeCustomKeybinding::writesPersist()
{
    GSettingsBackend *backend = g_settings_backend_get_default();
    // The name is copied before the reference is given up. The two types compared are GIO's
    // backends that store nothing lasting.
    const QByteArray type = G_OBJECT_TYPE_NAME(backend);
    g_object_unref(backend);
    return type != "GMemorySettingsBackend" && type != "GNullSettingsBackend";
}

QString GnomeCustomKeybinding::commandFor(const QString &program)
{
    // The result is one shell word: /opt/my app/run becomes '/opt/my app/run', so the space does
    // not split the command.
    gchar *quoted = g_shell_quote(program.toUtf8().constData());
    const QString command = QString::fromUtf8(quoted);
    g_free(quoted);
    return command;
}

GnomeCustomKeybinding::GnomeCustomKeybinding(
    const QString &program, const QDBusConnection &bus, QObject *parent)
    : HotKeyService(parent)
    , m_program(program)
    , m_bus(bus)
{ }

GnomeCustomKeybinding::~GnomeCustomKeybinding()
{
    g_settings_sync();
}

void GnomeCustomKeybinding::bind(const std::optional<HotKeyCombination> &combination)
{
    // Each call outdates the answers still queued. After two calls in a row the first answer
    // carries 1 while m_generation is 2, so only the second is emitted; a call for no hot key
    // likewise silences an earlier one.
    const int generation = ++m_generation;
    // Answered from the event loop, as by the services on the bus.
    const auto answer = [this, generation](std::optional<QString> failure) {
        // With `this` as the context, an answer still queued when the object is destroyed is
        // dropped.
        QMetaObject::invokeMethod(
            this,
            [this, generation, failure] {
                if (generation != m_generation)
                    return;
                if (failure)
                    Q_EMIT failed(*failure);
                else
                    Q_EMIT held();
            },
            Qt::QueuedConnection);
    };
    if (!isOffered()) {
        // Without the schemas there is no entry to remove, so clearing the hot key ends here
        // quietly.
        if (combination)
            answer(QStringLiteral("GNOME's media-keys settings are not installed"));
        return;
    }
    // Only binding needs lasting storage; a removal goes on with any backend.
    if (combination && !writesPersist()) {
        answer(
            QStringLiteral("GSettings keeps its values in memory here (no dconf): GNOME would not see them"));
        return;
    }
    const Settings list = listSettings();
    const Settings entry = entrySettings();
    QStringList paths = readList(list.get());
    if (combination) {
        // The keys are written before the path is listed, so whoever follows the list finds a
        // filled entry. Removal runs the other way: first unlisted, then reset.
        g_settings_set_string(entry.get(), "name", entryName().toUtf8().constData());
        g_settings_set_string(entry.get(), "command", commandFor(m_program).toUtf8().constData());
        g_settings_set_string(entry.get(), "binding", combination->gnomeAccelerator().toUtf8().constData());
        // Rewriting an entry that is already listed leaves the list alone; a new path goes at the
        // end, after the user's own.
        if (!paths.contains(entryPath())) {
            paths.append(entryPath());
            writeList(list.get(), paths);
        }
    } else {
        if (paths.removeAll(entryPath()) > 0)
            writeList(list.get(), paths);
        // A reset drops the stored value, so the key reads as its schema default again.
        for (const char *key : {"name", "command", "binding"})
            g_settings_reset(entry.get(), key);
    }
    // Written without waiting: dconf sends them from the event loop, and the destructor
    // waits for what is left.
    qCDebug(gnomeKeybindingLog) << "GNOME custom keybinding"
                                << (combination ? combination->gnomeAccelerator()
                                                : QStringLiteral("removed"));
    if (combination) {
        // Success means that the settings were written; whether a daemon is running to act on them
        // is not waited for.
        answer(std::nullopt);
        checkDaemon();
    }
}

void GnomeCustomKeybinding::checkDaemon()
{
    // The question goes to the bus daemon itself, so asking does not start the media-keys service.
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    hasOwner << mediaKeysService();
    // Only a real reply of false is logged. An error or a timeout says nothing about the owner and
    // is ignored.
    BusCall::send(m_bus, hasOwner, HotKeyTimeouts().replyMs, this, [](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().value(0).toBool())
            qCInfo(gnomeKeybindingLog)
                << "gnome-settings-daemon's media keys are not on this session bus: GNOME "
                   "takes the keybinding at the daemon's next start";
    });
}

QStringList GnomeCustomKeybinding::entryPaths()
{
    if (!isOffered())
        return {};
    return readList(listSettings().get());
}

GnomeCustomKeybinding::Entry GnomeCustomKeybinding::entry()
{
    // Three empty strings stand for missing schemas, which must not be opened.
    if (!isOffered())
        return {};
    const Settings settings = entrySettings();
    return {readString(settings.get(), "name"), readString(settings.get(), "command"),
        readString(settings.get(), "binding")};
}
