/*
 * Looks up a schema, then its key, then the key's type, and creates a GSettings object only once
 * all three are known to fit. The order matters because GLib aborts on a missing schema or key.
 */
#include "platform/GnomeSettings.h"

#include <gio/gio.h>

namespace GnomeSettings {

std::optional<QString> string(const char *schemaId, const char *key)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    // TRUE also searches the parent sources. The reference returned is released at the end, on the
    // paths with and without a value.
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    std::optional<QString> result;
    if (g_settings_schema_has_key(schema, key)) {
        GSettingsSchemaKey *schemaKey = g_settings_schema_get_key(schema, key);
        // The type is compared before the unref because it belongs to the key.
        const bool isString
            = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), G_VARIANT_TYPE_STRING);
        g_settings_schema_key_unref(schemaKey);
        if (isString) {
            GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
            gchar *value = g_settings_get_string(settings, key);
            // fromUtf8() makes its own copy, so the GLib string can be freed next.
            result = QString::fromUtf8(value);
            g_free(value);
            g_object_unref(settings);
        }
    }
    g_settings_schema_unref(schema);
    return result;
}

} // namespace GnomeSettings
