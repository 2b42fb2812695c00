/*
 * Finds the wallpaper file that the desktop shows, from GNOME's settings or Plasma's applet
 * configuration. current() picks which of the two to ask first by the session's name and falls
 * back to the other when the first gives nothing. Each source has a thin function that fetches the
 * raw settings and a second one that interprets values passed in, so the interpretation depends on
 * its arguments and the files they name. The screen size travels along because one setting may
 * stand for several images of different sizes.
 */
#include "platform/DesktopPicture.h"

#include "platform/BoundedFile.h"
#include "platform/DesktopPictureSlideshow.h"
#include "platform/GnomeSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace DesktopPicture {

namespace {

// Section headers of Plasma's applet configuration nest as [Containments][7][Wallpaper]….
QStringList sectionPath(const QString &header)
{
    // "[Containments][7][Wallpaper][org.kde.image][General]" gives five parts, and the Image key
    // is looked for at exactly that depth.
    static const QRegularExpression part(QStringLiteral("\\[([^\\]]*)\\]"));
    QStringList path;
    for (auto it = part.globalMatch(header); it.hasNext();)
        path << it.next().captured(1);
    return path;
}

// Wallpaper packages name their images by size, as in 1920x1080.png.
std::optional<QSize> sizeFromFileName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+)\\."));
    const auto match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // A number too large for int converts to 0.
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

std::optional<QString> imageFromPackage(const QString &folder, QSize screenSize)
{
    const QDir images(folder + QStringLiteral("/contents/images"));
    QStringList names;
    QList<QSize> sizes;
    for (const QString &name : images.entryList(QDir::Files, QDir::Name)) {
        if (const auto size = sizeFromFileName(name)) {
            // Both lists grow together, because the index chosen from `sizes` is used to look up
            // `names`.
            names.append(name);
            sizes.append(*size);
        }
    }
    const std::optional<qsizetype> best = DesktopPictureSlideshow::bestCovering(sizes, screenSize);
    if (!best)
        return std::nullopt;
    return images.filePath(names[*best]);
}

// A GNOME picture setting as a picture file: a URI or a plain path of a local file, or of a
// timed background, which gives the picture it shows at `now`.
std::optional<QString> gnomePicture(const QString &setting, QSize screenSize, const QDateTime &now)
{
    if (setting.isEmpty())
        return std::nullopt;
    // A remote address has a scheme but is no local file, so its path stays empty and is refused
    // below; so is a relative path.
    const QUrl url(setting);
    // GNOME stores URIs; a bare path is accepted as well, anything remote is not a picture here.
    QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? setting : QString());
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // The timed background is replaced by its picture before the file test, so that test applies
    // to the picture actually shown.
    if (DesktopPictureSlideshow::isSlideshowPath(path)) {
        const std::optional<QString> shown = DesktopPictureSlideshow::pictureAt(path, now, screenSize);
        if (!shown)
            return std::nullopt;
        path = *shown;
    }
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> resolveImage(const QString &value, QSize screenSize)
{
    QString path = value.trimmed();
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (!url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
    }
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const QFileInfo info(QDir::cleanPath(path));
    // A folder is taken as a wallpaper package, from which one image is chosen for the screen
    // size.
    if (info.isDir())
        return imageFromPackage(info.absoluteFilePath(), screenSize);
    if (info.isFile())
        return info.absoluteFilePath();
    return std::nullopt;
}

std::optional<QString> fromGnomeSettings(const QString &pictureUri, const QString &pictureUriDark,
    const QString &colorScheme, QSize screenSize, const QDateTime &now)
{
    // A dark picture that is not there (a package removed, a file moved) leaves the light one,
    // as GNOME's own background does.
    if (colorScheme == QLatin1String("prefer-dark")) {
        if (auto dark = gnomePicture(pictureUriDark, screenSize, now))
            return dark;
    }
    return gnomePicture(pictureUri, screenSize, now);
}

std::optional<QString> fromGnome(QSize screenSize)
{
    const auto uri = GnomeSettings::string("org.gnome.desktop.background", "picture-uri");
    if (!uri)
        return std::nullopt;
    // Both of these may be missing: an empty scheme is not "prefer-dark", and an empty dark
    // setting yields no picture, so the light one is used.
    const auto dark = GnomeSettings::string("org.gnome.desktop.background", "picture-uri-dark");
    const auto scheme = GnomeSettings::string("org.gnome.desktop.interface", "color-scheme");
    return fromGnomeSettings(
        *uri, dark.value_or(QString()), scheme.value_or(QString()), screenSize, QDateTime::currentDateTime());
}

std::optional<QString> fromKdeAppletsrc(const QByteArray &contents, int screenNumber, QSize screenSize)
{
    struct Containment
    {
        std::optional<int> lastScreen;
        QString image;
    };
    // Ordered by containment id, which makes the fallback choice below repeatable. A containment's
    // keys are spread over several sections, so they are gathered here before anything is chosen.
    QMap<int, Containment> containments;
    QStringList section;
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The section stays in force for the key lines that follow, until the next header.
            section = sectionPath(line);
            continue;
        }
        if (section.size() < 2 || section[0] != QLatin1String("Containments"))
            continue;
        bool isNumber = false;
        const int id = section[1].toInt(&isNumber);
        if (!isNumber)
            continue;
        // Splits at the first "=", so a value may contain more of them; a line without a key is
        // skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // lastScreen belongs to the containment's own section, two parts deep; the same key in a
        // deeper section is ignored.
        if (section.size() == 2 && key == QLatin1String("lastScreen")) {
            bool ok = false;
            const int screen = value.toInt(&ok);
            if (ok)
                containments[id].lastScreen = screen;
        } else if (section.size() == 5 && section[2] == QLatin1String("Wallpaper")
            && section[3] == QLatin1String("org.kde.image") && section[4] == QLatin1String("General")
            && key == QLatin1String("Image")) {
            containments[id].image = value;
        }
    }
    const Containment *chosen = nullptr;
    for (const Containment &containment : containments) {
        if (containment.image.isEmpty())
            continue;
        // An unset lastScreen equals no screen number, so such a containment can only be the
        // fallback.
        if (containment.lastScreen == screenNumber) {
            chosen = &containment;
            break;
        }
        // The lowest id with an image serves when no screen matches. With images in 3 (screen 1)
        // and 7 (screen 0), screen 0 gets 7 and screen 2 gets 3.
        if (!chosen)
            chosen = &containment;
    }
    if (!chosen)
        return std::nullopt;
    return resolveImage(chosen->image, screenSize);
}

std::optional<QString> fromKde(int screenNumber, QSize screenSize)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    // The file is a few kilobytes; a huge one is not Plasma's.
    constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    const std::optional<QByteArray> data = BoundedFile::read(
        configHome + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"), kMaxBytes);
    // A missing, unreadable or oversized file counts as no Plasma wallpaper, which lets current()
    // go on to its other source.
    if (!data)
        return std::nullopt;
    return fromKdeAppletsrc(*data, screenNumber, screenSize);
}

std::optional<QString> current(QSize screenSize, int screenNumber)
{
    // The variable can list several names, so KDE is matched as a whole entry, in exactly this
    // case.
    const bool kdeSession
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QStringLiteral("KDE"));
    if (kdeSession) {
        if (auto picture = fromKde(screenNumber, screenSize))
            return picture;
        return fromGnome(screenSize);
    }
    if (auto picture = fromGnome(screenSize))
        return picture;
    return fromKde(screenNumber, screenSize);
}

} // namespace DesktopPicture
