/*
 * Turns an application's path into a picture in two stages: iconFile() picks a file by the kind of
 * path, then readImageFile() decodes it. forPath() joins the two and falls back to generic() when
 * either stage comes back empty. The overloads without a theme argument share one lazily built
 * desktop theme. fitted() stands apart: forPath() does not call it, so a picture may come back in
 * any size until the caller passes it through.
 */
#include "platform/ApplicationIcon.h"

#include "platform/DesktopAppInfoFile.h"
#include "platform/IcnsDirectory.h"
#include "platform/IconTheme.h"
#include "platform/PlainPath.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gio/gio.h>

namespace ApplicationIcon {

namespace {

const IconTheme &desktopTheme()
{
    // Built by the first call and kept until exit; C++ makes that first construction safe when
    // several threads arrive together. The theme name is read only then, so a later change of the
    // desktop's theme is not seen here.
    static const IconTheme theme(
        IconTheme::standardIconRoots(), IconTheme::standardPixmapRoots(), IconTheme::currentThemeName());
    return theme;
}

} // namespace

std::optional<QString> bundleIconFile(const QString &bundlePath)
{
    const auto info = PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return std::nullopt;
    // A missing key gives an invalid QVariant, so the type test below covers both an absent value
    // and one of the wrong type.
    const QVariant value = info->value(QStringLiteral("CFBundleIconFile"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString();
    // The name is appended to the Resources path below, so anything but a plain file name has to
    // be turned away first.
    if (!isPlainFileName(name))
        return std::nullopt;
    const QString resources = bundlePath + QStringLiteral("/Contents/Resources/");
    // The key may leave out the extension, in which case .icns is meant.
    const QStringList candidates = QFileInfo(name).suffix().isEmpty()
        ? QStringList {name + QStringLiteral(".icns"), name + QStringLiteral(".png"), name}
        : QStringList {name, name + QStringLiteral(".icns"), name + QStringLiteral(".png")};
    // The first existing file wins. "AppIcon" tries AppIcon.icns, AppIcon.png, then AppIcon;
    // "icon.v2" counts as having the suffix "v2", so it is tried as it stands before icon.v2.icns
    // and icon.v2.png.
    for (const QString &candidate : candidates) {
        if (QFileInfo(resources + candidate).isFile())
            return resources + candidate;
    }
    return std::nullopt;
}

QString desktopEntryIconFile(const QString &entryPath, int pixelSize, const IconTheme &theme)
{
    const GObjectPtr<GDesktopAppInfo> info = DesktopAppInfoFile::read(QFile::encodeName(entryPath));
    if (!info)
        return {};
    QString file;
    // The icon is borrowed from the entry, so it is not released here and must not be used after
    // `info` is gone.
    if (GIcon *icon = g_app_info_get_icon(G_APP_INFO(info.get()))) {
        if (G_IS_FILE_ICON(icon)) {
            // GIO returns null for a file without a local path, which leaves the result empty; a
            // returned string is ours to free.
            if (gchar *path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)))) {
                file = QString::fromLocal8Bit(path);
                g_free(path);
            }
        } else if (G_IS_THEMED_ICON(icon)) {
            // A themed icon can carry several names in order of preference, ending in a null
            // pointer; the loop stops at the first one the theme resolves.
            for (const gchar *const *name = g_themed_icon_get_names(G_THEMED_ICON(icon));
                 name && *name && file.isEmpty(); ++name)
                file = theme.findIconFile(QString::fromUtf8(*name), pixelSize);
        }
    }
    return file;
}

QImage readImageFile(const QString &file, int pixelSize)
{
    // Qt's own .icns handler believes every length the file declares: it never sees one.
    if (std::optional<QImage> icns = IcnsDirectory::readFile(file, pixelSize))
        return *std::move(icns);
    QImageReader reader(file);
    if (!reader.canRead())
        return {};
    // Some bitmap handlers offer ScaledSize too, so the format is tested as well: a bitmap keeps
    // its own size for the caller to scale.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && reader.format() == "svg") {
        reader.setScaledSize(QSize(pixelSize, pixelSize));
        return reader.read();
    }
    // A file with several sizes (.ico, .tiff) returns the first on a plain read().
    const int count = reader.imageCount();
    if (count <= 1)
        return reader.read();
    int bestIndex = -1;
    QSize bestSize;
    // A size that is wide enough beats one that is not; among wide ones the smaller wins, among
    // narrow ones the larger. For 64 and the sizes 16, 32, 128, 256 the choice moves from 16 to 32
    // to 128, and 256 is refused.
    auto better = [pixelSize](QSize candidate, QSize best) {
        if (!best.isValid())
            return true;
        const bool candidateFits = candidate.width() >= pixelSize;
        const bool bestFits = best.width() >= pixelSize;
        if (candidateFits != bestFits)
            return candidateFits;
        return candidateFits ? candidate.width() < best.width() : candidate.width() > best.width();
    };
    QImage decodedBest;
    for (int index = 0; index < count; ++index) {
        if (!reader.jumpToImage(index))
            continue;
        QSize size = reader.size();
        QImage decoded;
        if (!size.isValid()) {
            // The handler cannot tell the size without decoding.
            decoded = reader.read();
            size = decoded.size();
        }
        if (size.isValid() && better(size, bestSize)) {
            bestIndex = index;
            bestSize = size;
            // Assigned even when null, so that a picture decoded for an earlier candidate is never
            // returned for this one.
            decodedBest = decoded;
        }
    }
    if (bestIndex < 0)
        return {};
    if (!decodedBest.isNull())
        return decodedBest;
    // The loop left the reader at a later position, and only the size of the best image was read,
    // so go back and decode it now.
    reader.jumpToImage(bestIndex);
    return reader.read();
}

QImage fitted(QImage image, int pixelSize)
{
    // A size of zero or less would give a null QImage, which cannot be painted on.
    const int size = std::max(1, pixelSize);
    QImage result;
    if (!image.isNull()) {
        // Converted in place where the picture is not shared: a decoder's own picture is
        // neither copied nor converted a second time on its way to the screen.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // The aspect ratio is kept, so only a square picture fills the square: 200 x 100 fitted to
        // 64 becomes 64 x 32.
        result = image.size() == QSize(size, size)
            ? std::move(image)
            : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Scaling may change the format, hence the conversion; a picture already in this format is
    // passed on without converting pixels.
    if (result.size() == QSize(size, size))
        return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (result.isNull())
        return square;
    QPainter painter(&square);
    // Half of the unused space goes on each side: a 64 x 32 picture in a square of 64 is drawn at
    // (0, 16).
    painter.drawImage(QPoint((size - result.width()) / 2, (size - result.height()) / 2), result);
    return square;
}

QImage generic(int pixelSize)
{
    const int size = std::max(1, pixelSize);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates from here on are in units of the 128 box: at 64 pixels the factor is 0.5 and the
    // tile from 12 to 116 covers pixels 6 to 58.
    painter.scale(size / 128.0, size / 128.0);

    // Drawn in a 128-unit box: a rounded tile with a small application window on it.
    QLinearGradient tile(0, 12, 0, 116);
    tile.setColorAt(0, QColor(0x8e, 0x9a, 0xaf));
    tile.setColorAt(1, QColor(0x5b, 0x67, 0x7d));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(12, 12, 104, 104), 24, 24);

    const QRectF window(32, 38, 64, 52);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(window, 7, 7);
    painter.setBrush(QColor(0x5b, 0x67, 0x7d));
    // The content area leaves a 14-unit title strip above it and a margin of 5 at the sides and
    // the bottom.
    painter.drawRect(QRectF(window.left() + 5, window.top() + 14, window.width() - 10, window.height() - 19));
    painter.setBrush(QColor(255, 255, 255, 235));
    for (int dot = 0; dot < 3; ++dot)
        painter.drawEllipse(QPointF(window.left() + 9 + dot * 7, window.top() + 7), 2.4, 2.4);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

QString iconFile(const QString &path, int pixelSize, const IconTheme &theme)
{
    const QFileInfo info(path);
    if (info.isDir() && info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0)
        return bundleIconFile(path).value_or(QString());
    // Unlike ".app", this suffix must be in lower case.
    if (info.isFile() && info.suffix() == QLatin1String("desktop"))
        return desktopEntryIconFile(path, pixelSize, theme);
    return QString();
}

QString iconFile(const QString &path, int pixelSize)
{
    return iconFile(path, pixelSize, desktopTheme());
}

QImage forPath(const QString &path, int pixelSize, const IconTheme &theme)
{
    const QString file = iconFile(path, pixelSize, theme);
    if (!file.isEmpty()) {
        // A file that exists but cannot be decoded ends in the generic icon too, just like no file
        // at all.
        const QImage image = readImageFile(file, pixelSize);
        if (!image.isNull())
            return image;
    }
    return generic(pixelSize);
}

QImage forPath(const QString &path, int pixelSize)
{
    return forPath(path, pixelSize, desktopTheme());
}

} // namespace ApplicationIcon
