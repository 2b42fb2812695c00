#pragma once

#include <QString>

// The folder that holds this user's single-instance lock file and socket when there is no
// session bus. Only this user may enter it, so only this user's processes can reach the
// socket inside.
namespace PrivateRuntimeFolder {

// $XDG_RUNTIME_DIR when it is an absolute path to a private folder (isPrivate); otherwise
// "<temp>/tilvane-runtime-<uid>", created with mode 0700 when missing. Empty when neither
// qualifies, for example when someone else made a folder or a link under that name.
QString path();

// A folder itself (not a link to one), owned by this user, with no permission bits for the
// group or others.
bool isPrivate(const QString &folder);

} // namespace PrivateRuntimeFolder
