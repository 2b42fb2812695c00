#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>

#include <optional>

// The desktop picture the user chose, read from the desktop's own settings: GNOME's
// org.gnome.desktop.background (the dark variant under a dark colour scheme, a timed XML
// background as the picture it shows now) through GSettings, or KDE Plasma's wallpaper in
// plasma-org.kde.plasma.desktop-appletsrc. Only local files count; anything else means no
// picture.
namespace DesktopPicture {

// The picture for a screen of `screenSize` (used to pick an image from a KDE wallpaper
// package or among the sizes of a GNOME background) and KDE screen number `screenNumber`; nullopt when the
// desktop sets none.
std::optional<QString> current(QSize screenSize, int screenNumber);

// GNOME's choice from its three settings: the dark picture under a dark scheme when it is
// there, else the light one; a timed background (XML) gives the file it shows at `now` on a
// screen of `screenSize`. Nullopt unless that is a local file.
std::optional<QString> fromGnomeSettings(const QString &pictureUri, const QString &pictureUriDark,
    const QString &colorScheme, QSize screenSize, const QDateTime &now);
// GNOME's current settings, now; nullopt when the schemas are not installed.
std::optional<QString> fromGnome(QSize screenSize);

// KDE's choice from the text of plasma-org.kde.plasma.desktop-appletsrc: the Image= of the
// image wallpaper plugin of the containment on `screenNumber`, else of the first one.
std::optional<QString> fromKdeAppletsrc(const QByteArray &contents, int screenNumber, QSize screenSize);
// KDE's current setting in $XDG_CONFIG_HOME.
std::optional<QString> fromKde(int screenNumber, QSize screenSize);

// A wallpaper value as a file: a file URI or path as it stands, a KDE wallpaper package
// folder as the image in contents/images that best covers `screenSize`.
std::optional<QString> resolveImage(const QString &value, QSize screenSize);

} // namespace DesktopPicture
