#pragma once

#include "platform/ItemIdentity.h"

#include <QString>

#include <optional>

// Deletes a file or a folder tree without ever following a symbolic link and without
// leaving the file system the item lives on.
//
// Every step works on open folder descriptors (openat with O_NOFOLLOW, fstatat without
// following, unlinkat), so a folder swapped for a link while the removal runs is never
// entered, and a link inside the tree is removed as a link while its target stays.
namespace SafeRemoval {

// Device and inode of the item the caller means to remove.
using Identity = ItemIdentity;

struct Outcome
{
    int errorNumber = 0; // errno of the first failure; 0 when everything went
    QString failedPath; // where that failure happened
    // The item was not the expected one, or a folder on its path was a link: nothing was
    // touched.
    bool identityChanged = false;

    bool removed() const { return errorNumber == 0; }
    QString errorText() const;
};

// Removes the item at the absolute `path`. No folder of the path may be a link (see
// ParentFolder). With `expected`, the item is removed only when it still has that device
// and inode (checked on the opened parent folder, so there is no window for a swap).
// A folder's contents are removed as far as possible, like `rm -rf --one-file-system`:
// a folder on another file system is left alone and reported as EXDEV.
Outcome removeItem(const QString &path, std::optional<Identity> expected = std::nullopt);

} // namespace SafeRemoval
