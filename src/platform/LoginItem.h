#pragma once

#include <QString>

// Launch at login through the freedesktop.org autostart folder: the program starts at login
// while $XDG_CONFIG_HOME/autostart/<identifier>.desktop exists and is not marked Hidden.
namespace LoginItem {

// $XDG_CONFIG_HOME/autostart/local.vantor.tilvane.desktop ($XDG_CONFIG_HOME defaults to
// ~/.config; a relative value is ignored, as the base directory rules say).
QString autostartFile();

// Whether the autostart entry at `file` is in force: it exists, reads as a desktop entry
// and does not say Hidden=true.
bool isEnabled(const QString &file = autostartFile());

} // namespace LoginItem
