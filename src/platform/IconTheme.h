#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Finds named icons in freedesktop.org icon themes with plain file access, so that it
// works on any thread (QIcon::fromTheme is for the GUI thread only).
//
// A theme's index.theme is read from the first root that has one; its directories are
// then searched in every root, so icons installed under ~/.local/share/icons/hicolor
// without an index.theme of their own are found too. Themes are searched in their
// inheritance order, always ending with hicolor, then the pixmap folders.
//
// Folder contents are listed once and listed again only when the folder's modification
// time changes, so a lookup costs one stat per folder tried; icons installed while the
// program runs are still found. Safe to use from several threads.
class IconTheme
{
public:
    IconTheme(QStringList iconRoots, QStringList pixmapRoots, const QString &themeName);

    // ~/.icons, $XDG_DATA_HOME/icons and each $XDG_DATA_DIRS/icons.
    static QStringList standardIconRoots();
    // /usr/share/pixmaps.
    static QStringList standardPixmapRoots();
    // The desktop's icon theme: GNOME's setting, else KDE's, else hicolor.
    static QString currentThemeName();

    // The file of the icon `name` that best fits `pixelSize`: a directory of that size,
    // else the smallest one above it, else the largest below it. Empty when not found.
    QString findIconFile(const QString &name, int pixelSize) const;

    // The themes searched, in order.
    QStringList themeChain() const;

private:
    struct Directory
    {
        QString path; // relative to the theme folder
        int size = 0;
        int scale = 1;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        enum class Type { Fixed, Scalable, Threshold } type = Type::Threshold;
        QStringList folders; // the existing folders of this directory, one per icon root
        bool matches(int pixelSize) const;
        int lowestPixelSize() const;
        int highestPixelSize() const;
    };
    struct Theme
    {
        QString name;
        QList<Directory> directories;
    };

    void addTheme(const QString &name, int depth);
    QString findInTheme(const Theme &theme, const QString &name, int pixelSize) const;

    struct FolderListings;

    QStringList m_iconRoots;
    QStringList m_pixmapRoots;
    QList<Theme> m_themes;
    std::shared_ptr<FolderListings> m_listings;
};
