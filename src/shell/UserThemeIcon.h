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

    // Writes to `path`; an empty path writes nothing. `largerCopy` is a PNG file that may
    // hold the same icon at a larger size, written for it by PngEncoding::encodeNamingSource
    // (the bundle's icon file): a missing or outdated theme file is then scaled from it
    // instead of from the icon drawn anew.
    explicit UserThemeIcon(QString path, QString largerCopy = {});

    // Writes `icon`, scaled to kSide, unless the file holds that icon already (written
    // under the same name, its pixels as written); the file is replaced in one step and the
    // theme folder's time touched, so that desktops read it again. Either way the icon is
    // offered the copy in the file (DeferredPicture::offerCopy), so that its smaller copies
    // need not draw it. False when it could not be written (logged); the next call tries
    // again.
    bool write(const DeferredPicture &icon);

    QString path() const { return m_path; }

private:
    // The icon at hand to scale down: the larger copy in its file while the icon is not
    // drawn and the file holds it, else the icon drawn.
    QImage largestAtHand(const DeferredPicture &icon) const;

    QString m_path;
    QString m_largerCopy;
};
