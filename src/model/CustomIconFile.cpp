/*
 * Reads pictures for custom icons and writes the cropped result. A picked picture is decoded
 * within a bounded size, the preview's zoom and offset become a rectangle in icon pixels, and that
 * rectangle is drawn through a rounded clip, encoded and written. Problems in these steps are
 * thrown, whereas loading a stored icon answers with a null image. The only state shared between
 * calls is Qt's process-wide image allocation limit, raised once before the first picture is
 * decoded.
 */
#include "model/CustomIconFile.h"

#include "model/PngEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace CustomIconFile {
namespace {

// Qt refuses to decode images above 128 MB; a large photograph in a format that cannot
// be decoded at a reduced size (TIFF, WebP) needs more before it is scaled down. The
// limit stays in place so that a hostile file cannot make us allocate gigabytes.
constexpr int kAllocationLimitMegabytes = 512;

// Runs once even when several threads load pictures together. A limit of 0 means unlimited in Qt,
// so it is left alone, as is a limit that is already higher.
void raiseAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() > 0
            && QImageReader::allocationLimit() < kAllocationLimitMegabytes)
            QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    });
}

// Needs two positive sides, as it divides by the longer one. 8192×4096 gives factor 0.5 and
// 4096×2048; for 10000×1 the short side would round to 0, so it is held at 1.
QSize fittedToMaxSide(QSize size)
{
    const qreal factor = qreal(kMaxLoadedSide) / std::max(size.width(), size.height());
    return QSize(std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor)));
}

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// `drawn` is where the whole picture lies in canvas pixels and may reach far beyond the canvas;
// what it does not cover stays transparent.
QImage renderCrop(const QImage &image, const QRectF &drawn)
{
    QImage canvas(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        throw Failure(Failure::Kind::invalidImage);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kIconSide, kIconSide), kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    // Only the part that lands on the square is drawn: at a very large zoom the whole
    // picture's rectangle is too big for the raster engine's fixed-point coordinates,
    // which then draws nothing at all.
    const QRectF visible = drawn.intersected(QRectF(0, 0, kIconSide, kIconSide));
    if (!visible.isEmpty()) {
        // Maps the visible part back to picture pixels. A 2048×1024 picture at zoom 2 has `drawn`
        // at (-1536, -512) sized 4096×2048, so both scales are 0.5 and the source is 512×512 at
        // (768, 256).
        const qreal scaleX = image.width() / drawn.width();
        const qreal scaleY = image.height() / drawn.height();
        const QRectF source((visible.left() - drawn.left()) * scaleX, (visible.top() - drawn.top()) * scaleY,
            visible.width() * scaleX, visible.height() * scaleY);
        painter.drawImage(visible, image, source);
    }
    // The painter must let go of the canvas before the image is handed to the caller.
    painter.end();
    return canvas;
}

// A folder that already exists is no error. The error_code overload keeps the standard library's
// filesystem exception out, so that callers see a FileError naming the path.
void createFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), error);
    if (error)
        throw FileError::fromErrno(FileError::Operation::CreateFolder, path, error.value());
}

QString describe(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::invalidImage:
        return QStringLiteral("无法读取图片，请选择 macOS 支持的图片文件");
    case Failure::Kind::couldNotEncode:
        return QStringLiteral("无法生成图标图片");
    }
    return {};
}

} // namespace

Failure::Failure(Kind kind)
    : LocalizedError(describe(kind))
    , m_kind(kind)
{ }

QString fileName(bool dark)
{
    return dark ? QStringLiteral("custom-icon-dark.png") : QStringLiteral("custom-icon-light.png");
}

QImage load(const QString &folder, bool dark)
{
    // An empty name would make QDir mean the working directory, and a file of that name there
    // would pass for the icon.
    if (folder.isEmpty())
        return QImage();
    return QImage(QDir(folder).filePath(fileName(dark)));
}

QImage loadImage(const QString &path)
{
    raiseAllocationLimit();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // With the orientation applied, size() and the scaled size are both upright.
    const QSize size = reader.size();
    if (size.isValid()) {
        // A size such as 0×100 is valid to Qt but has no area; it is refused before any scaling is
        // computed from it.
        if (size.isEmpty())
            throw Failure(Failure::Kind::invalidImage);
        if (std::max(size.width(), size.height()) > kMaxLoadedSide)
            reader.setScaledSize(fittedToMaxSide(size));
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw Failure(Failure::Kind::invalidImage);
    // Handlers that cannot tell the size before decoding are scaled afterwards.
    if (std::max(image.width(), image.height()) > kMaxLoadedSide)
        image = image.scaled(fittedToMaxSide(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Converting needs a new buffer when the format differs, and a failed allocation leaves a null
    // image, hence the second check.
    if (image.isNull())
        throw Failure(Failure::Kind::invalidImage);
    return image;
}

std::optional<QRectF> cropRect(QSize imageSize, qreal zoom, QPointF offset, qreal previewSide)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return std::nullopt;
    if (!std::isfinite(previewSide) || previewSide <= 0 || !std::isfinite(zoom) || zoom < 1
        || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return std::nullopt;
    // The larger ratio makes the picture cover the square: 2048×1024 gives max(0.5, 1) = 1, so at
    // zoom 1 it is 2048×1024 with 512 pixels hanging over on the left and right.
    const qreal fill = std::max(qreal(kIconSide) / imageSize.width(), qreal(kIconSide) / imageSize.height());
    const qreal scale = fill * zoom;
    const qreal width = imageSize.width() * scale;
    const qreal height = imageSize.height() * scale;
    // With a preview side of 256 one point is 4 pixels, so an offset of 10 moves the picture by
    // 40. The offset is not clamped, so part of the square may stay uncovered.
    const qreal pointsToPixels = kIconSide / previewSide;
    const QRectF rect(offset.x() * pointsToPixels + (kIconSide - width) * 0.5,
        (kIconSide - height) * 0.5 + offset.y() * pointsToPixels, width, height);
    // Finite arguments can still overflow once multiplied, for example with an enormous zoom, so
    // the result is checked too.
    if (!isFinite(rect) || rect.isEmpty())
        return std::nullopt;
    return rect;
}

void saveCrop(const QImage &image, qreal zoom, QPointF offset, qreal previewSide, const QString &destination)
{
    const std::optional<QRectF> drawn = cropRect(image.size(), zoom, offset, previewSide);
    if (image.isNull() || !drawn)
        throw Failure(Failure::Kind::invalidImage);
    // Rendering and encoding finish before the disk is touched, so a picture that cannot be made
    // into an icon leaves no new folder behind.
    const QByteArray png = PngEncoding::encode(renderCrop(image, *drawn));
    if (png.isEmpty())
        throw Failure(Failure::Kind::couldNotEncode);
    createFolder(QFileInfo(destination).absolutePath());
    AtomicFile::write(destination, png);
}

} // namespace CustomIconFile
