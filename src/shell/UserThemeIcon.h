#pragma once

#include "platform/DeferredPicture.h"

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

    // Writes `icon`, scaled to kSide, unless the file holds that icon already (written
    // under the same name, its pixels as written); the file is replaced in one step and the
    // theme folder's time touched, so that desktops read it again. Either way the icon is
    // offered the copy in the file (DeferredPicture::offerCopy), so that its smaller copies
    // need not draw it. False when it could not be written (logged); the next call tries
    // again.
    bool write(const DeferredPicture &icon);

    QString path() const { return m_path; }

private:
    QString m_path;
};
