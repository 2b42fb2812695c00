#include "session/GnomeCustomKeybinding.h"

#include "platform/GObjectPtr.h"

#include <QLoggingCategory>

#include <gio/gio.h>

#include <memory>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(gnomeKeybindingLog, "tilvane.hotkey.gnome")

using Settings = GObjectPtr<GSettings>;

bool schemaInstalled(const char *id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return false;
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

QString GnomeCustomKeybinding::commandFor(const QString &program)
{
    gchar *quoted = g_shell_quote(program.toUtf8().constData());
    const QString command = QString::fromUtf8(quoted);
    g_free(quoted);
    return command;
}

GnomeCustomKeybinding::GnomeCustomKeybinding(const QString &program, QObject *parent)
    : HotKeyService(parent)
    , m_program(program)
{ }

void GnomeCustomKeybinding::bind(const std::optional<HotKeyCombination> &combination)
{
    if (!isOffered())
        return;
    const Settings list = listSettings();
    const Settings entry = entrySettings();
    QStringList paths = readList(list.get());
    if (combination) {
        g_settings_set_string(entry.get(), "name", entryName().toUtf8().constData());
        g_settings_set_string(entry.get(), "command", commandFor(m_program).toUtf8().constData());
        g_settings_set_string(entry.get(), "binding", combination->gnomeAccelerator().toUtf8().constData());
        if (!paths.contains(entryPath())) {
            paths.append(entryPath());
            writeList(list.get(), paths);
        }
    } else {
        if (paths.removeAll(entryPath()) > 0)
            writeList(list.get(), paths);
        for (const char *key : {"name", "command", "binding"})
            g_settings_reset(entry.get(), key);
    }
    // The writes reach the settings daemon before the program might quit.
    g_settings_sync();
    qCDebug(gnomeKeybindingLog) << "GNOME custom keybinding"
                                << (combination ? combination->gnomeAccelerator()
                                                : QStringLiteral("removed"));
}

QStringList GnomeCustomKeybinding::entryPaths()
{
    if (!isOffered())
        return {};
    return readList(listSettings().get());
}

GnomeCustomKeybinding::Entry GnomeCustomKeybinding::entry()
{
    if (!isOffered())
        return {};
    const Settings settings = entrySettings();
    return {readString(settings.get(), "name"), readString(settings.get(), "command"),
        readString(settings.get(), "binding")};
}
