#include "settings/ApplicationIconArtwork.h"

#include "model/CustomIconFile.h"
#include "settings/BundleResources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <sys/stat.h>

namespace ApplicationIconArtwork {
namespace {

QString appearanceSuffix(bool isDark)
{
    return isDark ? QStringLiteral("Dark") : QStringLiteral("Light");
}

QImage emptyCanvas()
{
    QImage canvas(kCanvasSide, kCanvasSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The picture stretched over the artwork rectangle; `cornerRadius` 0 keeps the picture's
// own corners.
QImage drawArtwork(const QImage &picture, qreal cornerRadius)
{
    QImage canvas = emptyCanvas();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(kArtworkRect, cornerRadius, cornerRadius);
        painter.setClipPath(clip);
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(kArtworkRect, picture);
    painter.end();
    return canvas;
}

QImage customPicture(bool isDark, const QString &customDirectory)
{
    const QImage picture = CustomIconFile::load(customDirectory, isDark);
    return picture.isNull() ? CustomIconFile::load(customDirectory, !isDark) : picture;
}

// The last resort, drawn in a 512-pixel square; the layout is given y upwards from the
// lower-left corner, as the rest of the icon geometry is, and flipped here.
QImage drawnFallback()
{
    constexpr qreal side = kFallbackSide;
    QImage canvas(kFallbackSide, kFallbackSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    auto yDown = [side](qreal x, qreal yUp, qreal width, qreal height) {
        return QRectF(x, side - yUp - height, width, height);
    };
    painter.setBrush(QColor::fromRgbF(0.25f, 0.28f, 0.80f, 1.0f));
    painter.drawRoundedRect(yDown(20, 20, 472, 472), 105, 105);
    for (const qreal y : {103.0, 213.0, 323.0}) {
        for (const qreal x : {103.0, 213.0, 323.0}) {
            const bool centre = x == 213 && y == 213;
            painter.setBrush(QColor::fromRgbF(1, 1, 1, centre ? 1.0f : 0.83f));
            painter.drawRoundedRect(yDown(x, y, 78, 78), 18, 18);
        }
    }
    painter.end();
    return canvas;
}

// A picture of the bundle's resources that the artwork can be: an icon file as it is, or a
// picture that is drawn into the artwork's frame.
struct Resource
{
    QString name;
    QString extension;
    bool framed = false;
};

// The resources make() looks for, in its order (after a custom picture), and the name of
// the artwork is made from: one list, so that both see the same files.
QList<Resource> resourcesLookedAt(const QString &style, bool isDark)
{
    const QString suffix = appearanceSuffix(isDark);
    QList<Resource> resources;
    if (style == u"native15")
        resources.append({QStringLiteral("VantorNative15") + suffix, QStringLiteral("icns")});
    const QString base
        = style == u"default" ? QStringLiteral("VantorNative") : QStringLiteral("VantorCorvel");
    resources.append({base + suffix, QStringLiteral("png"), true});
    resources.append({QStringLiteral("AppIcon"), QStringLiteral("icns")});
    return resources;
}

// A file as far as a picture drawn from it can tell: where it is and, while it exists, which
// file it is, its size and its times; one line.
QByteArray fileLine(const QString &label, const QString &path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return label.toUtf8() + " absent\n";
    return label.toUtf8() + ' ' + QFile::encodeName(path)
        + QStringLiteral(" %1 %2 %3 %4.%5 %6.%7\n")
              .arg(qulonglong(info.st_dev))
              .arg(qulonglong(info.st_ino))
              .arg(qlonglong(info.st_size))
              .arg(qlonglong(info.st_mtim.tv_sec))
              .arg(qlonglong(info.st_mtim.tv_nsec))
              .arg(qlonglong(info.st_ctim.tv_sec))
              .arg(qlonglong(info.st_ctim.tv_nsec))
              .toLatin1();
}

QString sourceName(
    const QString &style, bool isDark, const QString &resourcesBundle, const QString &customDirectory)
{
    QByteArray sources = style.toUtf8() + (isDark ? " dark\n" : " light\n");
    // A new build or another Qt may draw the same files differently.
    sources += QByteArray("Qt ") + qVersion() + '\n';
    sources += fileLine(QStringLiteral("program"), QStringLiteral("/proc/self/exe"));
    if (style == u"custom") {
        for (const bool dark : {isDark, !isDark}) {
            const QString file = CustomIconFile::fileName(dark);
            sources += fileLine(
                file, customDirectory.isEmpty() ? QString() : QDir(customDirectory).filePath(file));
        }
    }
    for (const Resource &resource : resourcesLookedAt(style, isDark)) {
        sources += fileLine(resource.name + u'.' + resource.extension,
            BundleResources::path(resourcesBundle, resource.name, resource.extension));
    }
    return QStringLiteral("artwork ")
        + QString::fromLatin1(QCryptographicHash::hash(sources, QCryptographicHash::Sha1).toHex());
}

} // namespace

DeferredPicture deferred(
    const QString &style, bool isDark, const QString &resourcesBundle, const QString &customDirectory)
{
    return DeferredPicture(sourceName(style, isDark, resourcesBundle, customDirectory),
        [=] { return make(style, isDark, resourcesBundle, customDirectory); });
}

QImage make(const QString &style, bool isDark, const QString &resourcesBundle, const QString &customDirectory)
{
    // A custom style never looks at the native styles' icons, so its picture can come first.
    if (style == u"custom") {
        const QImage picture = customPicture(isDark, customDirectory);
        if (!picture.isNull())
            return drawArtwork(picture, kCustomCornerRadius);
    }
    for (const Resource &resource : resourcesLookedAt(style, isDark)) {
        const QImage image = BundleResources::image(resourcesBundle, resource.name, resource.extension);
        if (!image.isNull())
            return resource.framed ? drawArtwork(image, 0) : image;
    }
    return drawnFallback();
}

} // namespace ApplicationIconArtwork
