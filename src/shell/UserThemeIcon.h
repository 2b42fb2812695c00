#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The program's icon in the user's own hicolor icon theme, under its desktop-file id: what
// menus, docks, task switchers and the window list show for the program, in front of an
// icon installed elsewhere. Writing the chosen style's icon there is the Linux side of the
// icon on the bundle and the Dock tile.
class UserThemeIcon
{
public:
    // The side of the written icon, a size every hicolor theme lists.
    static constexpr int kSide = 256;

    // $XDG_DATA_HOME/icons/hicolor/256x256/apps/<identifier>.png.
    static QString pathFor(const QString &identifier);

    // Writes to `path`; an empty path writes nothing.
    explicit UserThemeIcon(QString path);

    // Writes `icon`, scaled to kSide, unless it is the icon written last; the file is
    // replaced in one step and the theme folder's time touched, so that desktops read it
    // again. False when it could not be written (logged); the next call tries again.
    bool write(const QImage &icon);

    QString path() const { return m_path; }

private:
    QString m_path;
    // The fingerprint of the icon written last (PictureFingerprint), not the icon itself.
    QByteArray m_written;
};
