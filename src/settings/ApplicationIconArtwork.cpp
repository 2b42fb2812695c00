#include "settings/ApplicationIconArtwork.h"

#include "model/CustomIconFile.h"
#include "settings/BundleResources.h"

#include <QPainter>
#include <QPainterPath>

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

} // namespace

QImage make(const QString &style, bool isDark, const QString &resourcesBundle, const QString &customDirectory)
{
    const QString suffix = appearanceSuffix(isDark);
    if (style == u"native15") {
        const QImage icon = BundleResources::image(
            resourcesBundle, QStringLiteral("VantorNative15") + suffix, QStringLiteral("icns"));
        if (!icon.isNull())
            return icon;
    }
    if (style == u"custom") {
        const QImage picture = customPicture(isDark, customDirectory);
        if (!picture.isNull())
            return drawArtwork(picture, kCustomCornerRadius);
    }
    const QString base
        = style == u"default" ? QStringLiteral("VantorNative") : QStringLiteral("VantorCorvel");
    const QImage artwork = BundleResources::image(resourcesBundle, base + suffix, QStringLiteral("png"));
    if (!artwork.isNull())
        return drawArtwork(artwork, 0);
    const QImage generic
        = BundleResources::image(resourcesBundle, QStringLiteral("AppIcon"), QStringLiteral("icns"));
    if (!generic.isNull())
        return generic;
    return drawnFallback();
}

} // namespace ApplicationIconArtwork
