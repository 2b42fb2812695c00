#pragma once

#include <QImage>
#include <QList>
#include <QString>

class IconTheme;

// The eight application icons the transition previews show, four per miniature page.
namespace TransitionExampleIcons {

// Where one icon comes from: a system application of the design, and the icon of the
// freedesktop.org icon theme that stands for the same kind of application on a Linux
// desktop, where those applications do not exist.
struct Source
{
    QString applicationPath;
    QString themeIconName;
};

// The pixel size the icons are loaded at: the design's 96 points, ample for the at most
// 27-point icons of a preview on a screen of twice the density.
inline constexpr int kPixelSize = 96;

// Finder, Calendar, Safari, Photos, Mail, Music, Notes and System Settings, in this order.
QList<Source> systemSources();

// For each source in order: the application's icon when the application exists, else the
// theme icon when the theme has it, else the generic application icon, so that a preview
// never stands empty on a desktop whose theme lacks these names.
QList<QImage> load(const QList<Source> &sources, const IconTheme &theme, int pixelSize = kPixelSize);

// load() of systemSources() with the desktop's theme (Adwaita where the desktop names none),
// made on first use and kept for the life of the process.
const QList<QImage> &systemIcons();

} // namespace TransitionExampleIcons
