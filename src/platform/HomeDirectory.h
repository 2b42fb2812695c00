#pragma once

#include <QString>

// Where the current user's files live. Both answers follow the environment at every
// call, so tests (and users) can point them somewhere else.
namespace HomeDirectory {

// $HOME when it is set and absolute, else the account's home directory.
QString path();

// $XDG_DATA_HOME when it is set and absolute (relative values are invalid by the XDG
// base directory rules and ignored), else path() + "/.local/share". No trailing slash.
QString dataHome();

} // namespace HomeDirectory
