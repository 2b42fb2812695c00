#pragma once

#include <QByteArray>
#include <QImage>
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
        // Sets `image` as the file icon of the bundle folder at `bundlePath`; true on
        // success.
        std::function<bool(const QImage &image, const QString &bundlePath)> writeIcon;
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

    // Writes `image` onto the bundle at `bundlePath` (symbolic links resolved first) when
    // the resolved path ends in ".app" and either `force` is set or this image was not the
    // last one written to that bundle. A failure forgets the last write, so the next call
    // writes again.
    Outcome update(const QImage &image, const QString &bundlePath, bool force);

    // update(), then `updateRunningIcon` with the same image whatever update gave (when
    // set); returns update's outcome.
    Outcome apply(const QImage &image, const QString &bundlePath, bool force,
        const std::function<void(const QImage &)> &updateRunningIcon);

    // Whether the shell should tell the user that the bundle icon could not be written:
    // only for a failure on a bundle the user can do something about.
    static bool needsFailureNotice(Outcome outcome) { return outcome == Outcome::failed; }

private:
    Operations m_operations;
    // The fingerprint of the picture written last (PictureFingerprint); empty: nothing
    // remembered.
    QByteArray m_lastPicture;
    QString m_lastBundle;
};
