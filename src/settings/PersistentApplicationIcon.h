#pragma once

#include "platform/DeferredPicture.h"

#include <QString>

#include <functional>

// Writes the program's current icon onto its own bundle, so that the file manager shows
// it too, and skips the write when the same picture already went to the same place. The
// shell owns one for the life of the process and calls apply() on every icon refresh.
// Main thread only.
class PersistentApplicationIcon
{
public:
    // The side effects, injectable so that tests see what would be written where.
    struct Operations
    {
        // Sets `picture` as the file icon of the bundle folder at `bundlePath`; true on
        // success.
        std::function<bool(const DeferredPicture &picture, const QString &bundlePath)> writeIcon;
        // Makes the desktop notice the new icon of the bundle; throws on failure.
        std::function<void(const QString &bundlePath)> refreshBundle;
        // Whether this user may write the icon into the bundle at `bundlePath`.
        std::function<bool(const QString &bundlePath)> userCanWrite;

        // BundleFileIcon::write, nothing to refresh (file managers read the metadata
        // themselves), BundleFileIcon::userCanWrite.
        static Operations defaults();
    };

    // What became of one write.
    enum class Outcome {
        upToDate, // written now, written before, or nothing to write (not a bundle)
        failed, // the write or the refresh failed on a bundle this user can write
        failedOnReadOnlyBundle, // failed, but this user cannot write the bundle anyway
    };

    explicit PersistentApplicationIcon(Operations operations = Operations::defaults());

    // Writes `picture` onto the bundle at `bundlePath` (symbolic links resolved first) when
    // the resolved path ends in ".app" and either `force` is set or a picture of this name
    // was not the last one written to that bundle. A failure forgets the last write, so the
    // next call writes again. Nothing here draws the picture: the write does if it must.
    Outcome update(const DeferredPicture &picture, const QString &bundlePath, bool force);

    // update(), then `updateRunningIcon` with the same picture whatever update gave (when
    // set); returns update's outcome.
    Outcome apply(const DeferredPicture &picture, const QString &bundlePath, bool force,
        const std::function<void(const DeferredPicture &)> &updateRunningIcon);

    // Whether the shell should tell the user that the bundle icon could not be written:
    // only for a failure on a bundle the user can do something about.
    static bool needsFailureNotice(Outcome outcome) { return outcome == Outcome::failed; }

private:
    Operations m_operations;
    // The name of the picture written last; empty: nothing remembered.
    QString m_lastPicture;
    QString m_lastBundle;
};
