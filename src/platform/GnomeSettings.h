#pragma once

#include <QString>

#include <optional>

// Reads single values from GSettings without ever touching a schema that is not installed:
// GLib aborts the process when asked for a missing schema or key, and desktops other than
// GNOME often lack the GNOME schemas.
namespace GnomeSettings {

// The string value of `key` in `schemaId`; nullopt when the schema or the key is not
// installed or the key is not of type string.
std::optional<QString> string(const char *schemaId, const char *key);

} // namespace GnomeSettings
