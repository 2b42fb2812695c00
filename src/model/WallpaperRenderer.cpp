/*
 * Turns a desktop picture into a small blurred backdrop and builds the key that identifies such a
 * render. renderFile decodes the file, at a reduced size where it can, and hands it to render,
 * which scales the picture to a quarter of the screen, surrounds it with repeated edge pixels
 * through clampedRegion, blurs that larger area and cuts the margin off again. The helpers address
 * pixels as QRgb, so images are converted to 32-bit premultiplied form before they reach them.
 * fileDate and shortestDecimal supply parts of what requestKey joins.
 */
#include "model/WallpaperRenderer.h"

#include <QFile>
#include <QImageReader>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace WallpaperRenderer {

namespace {

// The blur runs at 1/kWorkScale of the screen's resolution.
constexpr int kWorkScale = 4;

// Widths of three box filters whose succession approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma)
{
    constexpr int passes = 3;
    // A box of width w has the variance (w² - 1) / 12, so three boxes of this width add up to
    // sigma². For sigma 9 it is sqrt(325), about 18.03.
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    // Widths must be odd so that a box has a centre pixel: 18 becomes 17, and the wider box is 19.
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    // How many passes take the narrower box for the total variance to come closest to sigma². For
    // sigma 9: (972 - 867 - 204 - 9) / -72 = 1.5, rounded to 2, so the widths are 17, 17 and 19.
    const double idealCount
        = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
        / (-4.0 * lower - 4.0);
    const int lowerCount = int(std::lround(idealCount));
    std::array<int, 3> widths {};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box pass along a line of `count` pixels `stride` apart, edges repeated.
void boxLine(const QRgb *in, QRgb *out, int count, qsizetype stride, int radius)
{
    const int width = 2 * radius + 1;
    auto at = [&](int i) { return in[qsizetype(std::clamp(i, 0, count - 1)) * stride]; };
    quint32 a = 0, r = 0, g = 0, b = 0;
    // The sums start as the window centred on pixel -1, so that the loop below needs no special
    // first step: at i = 0 it adds pixel `radius` and removes pixel `-radius - 1`.
    for (int i = -radius - 1; i < radius; ++i) {
        const QRgb p = at(i);
        a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
    // Makes the integer division round to the nearest value; truncating would darken the picture a
    // little on each pass.
    const quint32 half = width / 2;
    for (int i = 0; i < count; ++i) {
        const QRgb enter = at(i + radius);
        const QRgb leave = at(i - radius - 1);
        // A negative difference wraps around in unsigned arithmetic, and the sum still comes out
        // right. `in` and `out` must be separate buffers, or the leaving pixel would be one that
        // is already blurred.
        a += qAlpha(enter) - qAlpha(leave);
        r += qRed(enter) - qRed(leave);
        g += qGreen(enter) - qGreen(leave);
        b += qBlue(enter) - qBlue(leave);
        out[qsizetype(i) * stride]
            = qRgba((r + half) / width, (g + half) / width, (b + half) / width, (a + half) / width);
    }
}

// The part `region` of `source`, coordinates outside it taking the nearest edge pixel.
QImage clampedRegion(const QImage &source, const QRect &region)
{
    QImage result(region.size(), QImage::Format_ARGB32_Premultiplied);
    const int maxX = source.width() - 1;
    const int maxY = source.height() - 1;
    // Source columns are clamped once and reused for the rows. With region.x() = -8, output
    // columns 0 to 8 all read source column 0.
    std::vector<int> columns(region.width());
    for (int x = 0; x < region.width(); ++x)
        columns[x] = std::clamp(region.x() + x, 0, maxX);
    for (int y = 0; y < region.height(); ++y) {
        const auto *in
            = reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(region.y() + y, 0, maxY)));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < region.width(); ++x)
            out[x] = in[columns[x]];
    }
    return result;
}

} // namespace

QImage blur(const QImage &image, double sigma)
{
    // With premultiplied colours a transparent pixel adds no colour of its own to the averages
    // around it.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull() || sigma <= 0)
        return result;
    QImage scratch(result.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = result.width();
    const int height = result.height();
    const qsizetype rowStride = result.bytesPerLine() / sizeof(QRgb);
    for (const int boxWidth : boxWidths(sigma)) {
        const int radius = (boxWidth - 1) / 2;
        // A box one pixel wide changes nothing; skipping both directions leaves the picture in
        // `result`.
        if (radius == 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxLine(reinterpret_cast<const QRgb *>(result.constScanLine(y)),
                reinterpret_cast<QRgb *>(scratch.scanLine(y)), width, 1, radius);
        // Rows went from `result` to `scratch`, columns now go back, so `result` holds the
        // finished pass when the next box starts. Both images are stepped through with one row
        // stride and so need rows of equal length.
        const auto *in = reinterpret_cast<const QRgb *>(scratch.constBits());
        auto *out = reinterpret_cast<QRgb *>(result.bits());
        for (int x = 0; x < width; ++x)
            boxLine(in + x, out + x, height, rowStride, radius);
    }
    return result;
}

QImage render(const QImage &picture, QSize screenSize, double blurRadius)
{
    if (picture.isNull() || screenSize.isEmpty())
        return {};
    const int width = screenSize.width();
    const int height = screenSize.height();
    const double workWidth = double(width) / kWorkScale;
    const double workHeight = double(height) / kWorkScale;
    const double sigma = blurRadius / kWorkScale;

    // Aspect fill at the working resolution, centred on the screen.
    const double scale = std::max(workWidth / picture.width(), workHeight / picture.height());
    // A 3840x2160 picture on a 1440x900 screen has a work area of 360x225 and the scale 225 /
    // 2160, giving 400x225 and the offset (-20, 0): 20 columns are cut off on either side.
    const QSize scaledSize(std::max(1, int(std::lround(picture.width() * scale))),
        std::max(1, int(std::lround(picture.height() * scale))));
    const QImage scaled = picture.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint offset(int(std::lround((workWidth - scaledSize.width()) * 0.5)),
        int(std::lround((workHeight - scaledSize.height()) * 0.5)));

    // The screen plus a margin wide enough for the blur, the picture's edges repeated into it.
    const QSize work(int(std::ceil(workWidth)), int(std::ceil(workHeight)));
    // Must be at least the reach of the three boxes together. For sigma 9 it is 28, while the
    // radii add up to 8 + 8 + 9 = 25.
    const int margin = int(std::ceil(3 * sigma)) + 1;
    // The work area in the scaled picture's coordinates, grown by the margin: in the example above
    // it starts at (-8, -28) and measures 416x281. Where rounding up asks for a column or row the
    // scaled picture lacks, the repeated edge fills it.
    const QRect region(
        -offset.x() - margin, -offset.y() - margin, work.width() + 2 * margin, work.height() + 2 * margin);
    const QImage blurred = blur(clampedRegion(scaled, region), sigma);

    QImage result = blurred.copy(margin, margin, work.width(), work.height());
    return picture.hasAlphaChannel() ? result : result.convertToFormat(QImage::Format_RGB32);
}

QImage renderFile(const QString &path, QSize screenSize)
{
    if (screenSize.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Decode no larger than the blur needs (JPEG scales while decoding); skipped for
    // rotated pictures, whose stored size is not their shown size.
    if (full.isValid() && !(reader.transformation() & QImageIOHandler::TransformationRotate90)) {
        // The larger ratio is the one that covers the screen, as in render. Rounding the size up
        // keeps the decoded picture from falling short of it, and a picture smaller than the work
        // area is left for render to enlarge.
        const double scale = std::max(double(screenSize.width()) / kWorkScale / full.width(),
            double(screenSize.height()) / kWorkScale / full.height());
        if (scale < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::ceil(full.width() * scale))),
                std::max(1, int(std::ceil(full.height() * scale)))));
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    return render(picture, screenSize);
}

double fileDate(const QString &path)
{
    struct stat info
    {
    };
    // A symbolic link is followed, so the date is that of the picture it points to.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
}

QString shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double;
    // the fixed format rules out an exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString requestKey(const QString &path, QSizeF screenSize, double fileDate)
{
    const QString dash = QStringLiteral("-");
    // "/a.jpg" at 1728 x 1117 with the date 1700000000.25 gives
    // "/a.jpg-1728.0-1117.0-1700000000.25"; a file saved anew under the same path gets another key
    // through its date.
    return path + dash + shortestDecimal(screenSize.width()) + dash + shortestDecimal(screenSize.height())
        + dash + shortestDecimal(fileDate);
}

} // namespace WallpaperRenderer
