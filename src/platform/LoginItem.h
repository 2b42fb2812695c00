#pragma once

#include "platform/LocalizedError.h"

#include <QByteArray>
#include <QString>

// Why the autostart entry could not be written or removed: the sentence the user reads
// after "无法更新登录项：".
class LoginItemError : public LocalizedError
{
public:
    using LocalizedError::LocalizedError;
};

// Launch at login through the freedesktop.org autostart folder: the program starts at login
// while $XDG_CONFIG_HOME/autostart/<identifier>.desktop exists, is neither marked Hidden nor
// switched off for GNOME's session, and starts a copy of the program that exists.
namespace LoginItem {

// $XDG_CONFIG_HOME/autostart/local.vantor.tilvane.desktop ($XDG_CONFIG_HOME defaults to
// ~/.config; a relative value is ignored, as the base directory rules say).
QString autostartFile();

// Whether the autostart entry at `file` is in force: it exists, reads as a desktop entry,
// says neither Hidden=true nor X-GNOME-Autostart-enabled=false (the switch GNOME's and
// other desktops' startup settings write), and its Exec starts a program that exists (this
// copy or another; a bare program name as the search path finds it).
bool isEnabled(const QString &file = autostartFile());

// Whether the user switched the entry at `file` off: it reads as a desktop entry and says
// Hidden=true or X-GNOME-Autostart-enabled=false.
bool isSwitchedOff(const QString &file = autostartFile());

// Whether the entry at `file` should be rewritten to start `executable`, the running copy:
// it reads as a desktop entry, is not switched off, does not start `executable` already, and
// starts no program that exists (a copy since removed, a build folder deleted), or starts a
// build folder's copy while `executable` is an installed one (ProgramCopy).
bool needsRewriteFor(const QString &executable, const QString &file = autostartFile());

// The autostart entry that starts `executable` with no arguments: a desktop entry whose Exec
// holds the path quoted as the Desktop Entry Specification asks (in double quotes, with ",
// `, $ and \ escaped by a backslash and % written %%, then the string escapes of a key file
// applied), so that a desktop starts exactly that file whatever characters its path holds.
// Throws LoginItemError for a path that is not absolute or holds a line break, a carriage
// return or a NUL, which no Exec value can carry.
QByteArray entryText(const QString &executable);

// Writes entryText(executable) to `file` in one step, creating its folder; throws
// LoginItemError or FileError (the earlier file, if any, is left as it was).
void enable(const QString &executable, const QString &file = autostartFile());

// Removes `file`; a missing file is fine. Throws FileError when it stays.
void disable(const QString &file = autostartFile());

} // namespace LoginItem
