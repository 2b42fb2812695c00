#pragma once

#include "platform/LocalizedError.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// The user's own application icons: reading the picture they picked and writing the
// cropped square icon. Both calls touch only their arguments and the file system, so the
// custom-icon workflow runs them off the main thread.
namespace CustomIconFile {

// Side of a written icon file, in pixels.
inline constexpr int kIconSide = 1024;
// Corner radius of the rounded square every written icon is clipped to, in pixels.
inline constexpr qreal kCornerRadius = 225;
// Longest side of a loaded picture; larger pictures are scaled down while they load.
inline constexpr int kMaxLoadedSide = 4096;

// Why a picture could not be read or an icon not be made; the description is what the
// user reads after "导入图标失败：" or "保存图标失败：".
class Failure : public LocalizedError
{
public:
    enum class Kind {
        invalidImage, // "无法读取图片，请选择 macOS 支持的图片文件"
        couldNotEncode, // "无法生成图标图片"
    };

    explicit Failure(Kind kind);
    Kind kind() const { return m_kind; }
    bool operator==(const Failure &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

// "custom-icon-dark.png" for the dark appearance, "custom-icon-light.png" for the light
// one: the file names inside the custom-icon folder.
QString fileName(bool dark);

// The custom icon of that appearance in `folder`, or null when the folder is not named, the
// file is missing or it is no picture: a file that does not load counts as absent.
QImage load(const QString &folder, bool dark);

// The picture at `path`, turned upright by its orientation tag and scaled down so that
// its longer side is at most kMaxLoadedSide (smaller pictures keep their size), fully
// decoded, premultiplied ARGB32. Throws Failure(invalidImage) when the file is no picture
// Qt can decode, has no positive size, or is too large to decode.
QImage loadImage(const QString &path);

// Where `imageSize` is drawn in the icon square (pixels, y downwards) for a crop preview
// of side `previewSide` showing the picture at `zoom` moved by `offset` (preview points,
// y downwards): the picture fills the square at zoom 1, a larger zoom enlarges it about
// the square's centre, and the offset moves it by the same fraction of the square as in
// the preview. nullopt when the arguments make no such rectangle: an empty image, a
// preview side that is not positive, a zoom below 1, or any number that is not finite.
std::optional<QRectF> cropRect(QSize imageSize, qreal zoom, QPointF offset, qreal previewSide);

// Renders the crop that `cropRect` describes as a kIconSide × kIconSide RGBA PNG whose
// corners outside the kCornerRadius rounded square are transparent, and writes it to
// `destination` atomically, creating its folder. Throws Failure(invalidImage) when
// cropRect gives no rectangle, Failure(couldNotEncode) when the PNG cannot be made, and
// FileError when the folder or the file cannot be written. On every failure a file
// already at `destination` is left as it was.
void saveCrop(const QImage &image, qreal zoom, QPointF offset, qreal previewSide, const QString &destination);

} // namespace CustomIconFile
