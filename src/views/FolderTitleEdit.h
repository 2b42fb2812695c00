#pragma once

#include <QString>

#include <optional>

// The state of an open folder's title being edited in place, kept by the launcher's root
// view for the folder panel: which folder, the text so far and whether the field is to hold
// the keyboard focus.
struct FolderTitleEdit
{
    // The folder whose title is edited; none while no edit runs.
    std::optional<QString> folderID;
    QString draft;
    bool focused = false;

    friend bool operator==(const FolderTitleEdit &, const FolderTitleEdit &) = default;
};
