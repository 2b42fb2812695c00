/*
 * Draws the program's icon pictures in code and packs them as PNG and ICNS files. A public picture
 * function hands a painting to render(), which sets up a transparent image and a painter scaled to
 * the 1024-unit design; the painting then works in design units whatever the output side. The
 * paintings layer background, motif, sheen and rim in that order, as later layers must lie over
 * earlier ones. resources() encodes the pictures, with icns() building the container from
 * separately drawn sizes, and writeResources() puts the results into a folder.
 */
#include "settings/BundledIconArtwork.h"

#include "model/PngEncoding.h"
#include "platform/ApplicationIcon.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <functional>

namespace BundledIconArtwork {
namespace {

// Every picture is designed on a 1024-unit square and scaled to the side asked for.
constexpr qreal kDesign = 1024;
// Corner radius of the edge-to-edge artwork: the same 22 % as the custom icons.
constexpr qreal kTileRadius = 225;
// The older native style's body: 100 units of margin, the platform's icon grid.
const QRectF kPaddedBody(100, 100, 824, 824);
// 185 of 824 is about 22 %, the same proportion as 225 of 1024, so padded and edge-to-edge shapes
// have equally round corners.
constexpr qreal kPaddedRadius = 185;

// Each side needs an entry in the type table of icns(); an image of another width is left out of
// the file there.
const QList<int> kIcnsSides = {16, 32, 64, 128, 256, 512, 1024};

using Painting = std::function<void(QPainter &)>;

// Runs `paint` on a fresh square image. A painting starts with no pen and can rely on that: one
// that sets a pen has to put it back before it fills further shapes.
QImage render(int side, const Painting &paint)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // For a side of 256 the factor is 0.25, so an 8-unit rim comes out 2 pixels wide.
    painter.scale(side / kDesign, side / kDesign);
    paint(painter);
    // Ends painting before the image is returned, so that no active painter is left on it.
    painter.end();
    return image;
}

QPainterPath roundedSquare(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The gradient's ends are absolute design coordinates, so `rect` should be the bounds of the shape
// being filled; outside them the end colours simply continue.
QLinearGradient diagonal(const QRectF &rect, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QLinearGradient vertical(const QRectF &rect, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A soft light from above, fading out towards the middle: what makes a flat tile read
// as a lit surface.
void paintSheen(QPainter &painter, const QPainterPath &shape, const QRectF &rect, qreal strength)
{
    // The clip is set only for this fill; without the restore it would also cut whatever is
    // painted next.
    painter.save();
    painter.setClipPath(shape);
    // Ends at the vertical centre: on the full tile the light falls from `strength` at y = 0 to
    // nothing at y = 512, and the lower half keeps the transparent end colour.
    QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, strength));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillRect(rect, sheen);
    painter.restore();
}

void paintRim(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal width)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    // A pen is centred on its outline, so the outline moves in by half the width to keep the whole
    // stroke inside `rect`. For a width of 8 on the full tile it runs from 4 to 1020 with a radius
    // of 221; without the inset, the outer half would fall off the image.
    const qreal inset = width / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

// A blurred-looking shadow under a padded body, built from rings of falling opacity.
void paintDropShadow(QPainter &painter, const QRectF &body, qreal radius, bool dark)
{
    constexpr int rings = 14;
    // Goes from the widest, faintest ring to the narrowest, strongest one. In the light version
    // ring 14 spreads 30.8 units at an opacity of 0.0025, ring 1 spreads 2.2 units at 0.035. The
    // rings overlap, so their opacities add up towards the body. All are shifted down by 14 units;
    // the lowest edge for kPaddedBody is 924 + 30.8 + 14 = 968.8, still inside the design square.
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = ring * 2.2;
        const qreal alpha = (dark ? 0.05 : 0.035) * (rings - ring + 1) / rings;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, alpha));
        painter.drawRoundedRect(
            body.adjusted(-spread, -spread + 14, spread, spread + 14), radius + spread, radius + spread);
    }
}

// A four-pointed star centred on `centre`.
QPainterPath sparkle(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - outer);
    // Each side is a curve whose control point lies a quarter of `inner` from the centre on both
    // axes, which pulls it inwards. With `inner` 30 that is 7.5 units; a larger value makes the
    // star fatter, while `outer` sets only the tips.
    path.quadTo(centre.x() + inner * 0.25, centre.y() - inner * 0.25, centre.x() + outer, centre.y());
    path.quadTo(centre.x() + inner * 0.25, centre.y() + inner * 0.25, centre.x(), centre.y() + outer);
    path.quadTo(centre.x() - inner * 0.25, centre.y() + inner * 0.25, centre.x() - outer, centre.y());
    path.quadTo(centre.x() - inner * 0.25, centre.y() - inner * 0.25, centre.x(), centre.y() - outer);
    path.closeSubpath();
    return path;
}

const QRectF kTile(0, 0, kDesign, kDesign);

// Fills the edge-to-edge tile and returns its outline.
QPainterPath paintTile(QPainter &painter, const QBrush &background)
{
    const QPainterPath shape = roundedSquare(kTile, kTileRadius);
    painter.fillPath(shape, background);
    return shape;
}

void paintCorvel(QPainter &painter, bool dark)
{
    const QPainterPath shape = paintTile(painter,
        dark ? diagonal(kTile, QColor(0x23, 0x25, 0x45), QColor(0x0c, 0x0d, 0x1c))
             : diagonal(kTile, QColor(0xfb, 0xf6, 0xff), QColor(0xdc, 0xd0, 0xf6)));

    // The last colour is fully transparent and continues beyond the radius of 420, so the whole
    // tile can be filled without a visible edge.
    QRadialGradient glow(QPointF(512, 512), 420);
    glow.setColorAt(0, dark ? QColor(0x8a, 0x7c, 0xff, 90) : QColor(0x9d, 0x86, 0xff, 46));
    glow.setColorAt(1, QColor(0x9d, 0x86, 0xff, 0));
    painter.fillPath(shape, glow);

    // The mark: a crescent "C" open to the right, holding a star.
    const QRectF ring(512 - 262, 512 - 262, 524, 524);
    QLinearGradient ink(ring.topLeft(), ring.bottomRight());
    ink.setColorAt(0, dark ? QColor(0x9c, 0xb0, 0xff) : QColor(0x3f, 0x33, 0xc9));
    ink.setColorAt(1, dark ? QColor(0xdb, 0xa8, 0xff) : QColor(0x9a, 0x4d, 0xdf));
    // The stroke reaches 64 units to either side of the 262-unit radius, thus from 198 to 326 from
    // the centre. The arc below runs from 42 degrees over 276 to 318, which leaves an opening of
    // 84 degrees centred on three o'clock; the round caps narrow it a little.
    QPen stroke(QBrush(ink), 128, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise from three o'clock, in sixteenths of a degree.
    painter.drawArc(ring, 42 * 16, 276 * 16);
    // Back to no pen, or the star would get the 128-unit stroke as an outline.
    painter.setPen(Qt::NoPen);

    painter.setBrush(dark ? QColor(0xff, 0xd6, 0x73) : QColor(0xf2, 0xa9, 0x2c));
    // Spans x = 580 to 772, so it sits in the opening, just short of the ring's centre line at
    // 774.
    painter.drawPath(sparkle(QPointF(676, 512), 96, 30));
    paintSheen(painter, shape, kTile, dark ? 0.10 : 0.45);
    paintRim(painter, kTile, kTileRadius, dark ? QColor(255, 255, 255, 40) : QColor(0x3f, 0x33, 0xc9, 34), 8);
}

// Four tiles of colour under glass: the launcher's grid as the newer native style draws it.
void paintNative(QPainter &painter, bool dark)
{
    const QPainterPath shape = paintTile(painter,
        dark ? vertical(kTile, QColor(0x3b, 0x40, 0x4a), QColor(0x14, 0x16, 0x1b))
             : vertical(kTile, QColor(0xf7, 0xf9, 0xfc), QColor(0xd3, 0xdb, 0xe7)));

    const QList<std::pair<QColor, QColor>> colours = {
        {QColor(0x5a, 0xc8, 0xfa), QColor(0x00, 0x7a, 0xff)},
        {QColor(0xff, 0x9f, 0x6b), QColor(0xff, 0x37, 0x5f)},
        {QColor(0x8c, 0xe9, 0x8a), QColor(0x28, 0xb4, 0x63)},
        {QColor(0xd4, 0x9b, 0xff), QColor(0x8e, 0x44, 0xec)},
    };
    constexpr qreal side = 292;
    constexpr qreal gap = 64;
    // Centres the grid: (1024 - 584 - 64) / 2 = 188, and the last cell ends at 836, again 188 from
    // the edge.
    constexpr qreal start = (kDesign - 2 * side - gap) / 2;
    for (int index = 0; index < 4; ++index) {
        // The remainder gives the column and the integer quotient the row: index 3 is column 1,
        // row 1, with its corner at 188 + 356 = 544 on both axes.
        const QRectF cell(start + (index % 2) * (side + gap), start + (index / 2) * (side + gap), side, side);
        const QPainterPath cellShape = roundedSquare(cell, 78);
        QColor from = colours[index].first;
        QColor to = colours[index].second;
        if (dark) {
            from = from.darker(112);
            to = to.darker(118);
        }
        painter.fillPath(cellShape, diagonal(cell, from, to));
        // The sheen and rim of a cell are painted before the tile's own, so the tile's sheen also
        // lies over the cells.
        paintSheen(painter, cellShape, cell, 0.42);
        paintRim(painter, cell, 78, QColor(255, 255, 255, dark ? 70 : 130), 6);
    }
    paintSheen(painter, shape, kTile, dark ? 0.12 : 0.55);
    // Light: a faint dark edge so that the pale glass still stands out on a white desktop.
    paintRim(painter, kTile, kTileRadius, dark ? QColor(255, 255, 255, 56) : QColor(0x40, 0x4c, 0x60, 40), 8);
}

// Nine flat tiles on a brushed body with the platform's margin and a drop shadow.
void paintNative15(QPainter &painter, bool dark)
{
    // Comes first so that the body covers the middle of the shadow and only its edge shows.
    paintDropShadow(painter, kPaddedBody, kPaddedRadius, dark);
    const QPainterPath body = roundedSquare(kPaddedBody, kPaddedRadius);
    painter.fillPath(body,
        dark ? vertical(kPaddedBody, QColor(0x4d, 0x51, 0x5a), QColor(0x22, 0x24, 0x29))
             : vertical(kPaddedBody, QColor(0xf7, 0xf7, 0xf9), QColor(0xcf, 0xd3, 0xdb)));

    const QList<QColor> colours = {
        QColor(0xff, 0x5f, 0x57),
        QColor(0xff, 0xbd, 0x2e),
        QColor(0x28, 0xc8, 0x40),
        QColor(0x0a, 0x84, 0xff),
        QColor(0x5e, 0x5c, 0xe6),
        QColor(0xbf, 0x5a, 0xf2),
        QColor(0x30, 0xd1, 0xc8),
        QColor(0xff, 0x6b, 0x9d),
        QColor(0x8e, 0x8e, 0x93),
    };
    constexpr qreal side = 176;
    constexpr qreal gap = 58;
    // (824 - 528 - 116) / 2 = 90 from the body's edge, so the columns start at 190, 424 and 658.
    // The same start serves the rows, which holds only while the body is square and has equal left
    // and top margins.
    const qreal start = kPaddedBody.left() + (kPaddedBody.width() - 3 * side - 2 * gap) / 2;
    for (int index = 0; index < 9; ++index) {
        const QRectF cell(start + (index % 3) * (side + gap), start + (index / 3) * (side + gap), side, side);
        const QColor colour = dark ? colours[index].darker(108) : colours[index];
        painter.fillPath(roundedSquare(cell, 44), vertical(cell, colour.lighter(118), colour));
    }
    paintSheen(painter, body, kPaddedBody, dark ? 0.10 : 0.35);
    paintRim(painter, kPaddedBody, kPaddedRadius, dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 30), 4);
}

QByteArray bigEndian32(quint32 value)
{
    const quint32 stored = qToBigEndian(value);
    // This constructor copies the four bytes, so the result does not depend on the local variable.
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

// Calls `draw` once per side instead of scaling one large picture down, so curves and thin rims
// are rendered for each size.
QList<QImage> everyIcnsSide(const std::function<QImage(int)> &draw)
{
    QList<QImage> images;
    for (const int side : kIcnsSides)
        images.append(draw(side));
    return images;
}

} // namespace

QImage corvel(bool dark, int side)
{
    return render(side, [dark](QPainter &painter) { paintCorvel(painter, dark); });
}

QImage native(bool dark, int side)
{
    return render(side, [dark](QPainter &painter) { paintNative(painter, dark); });
}

QImage native15(bool dark, int side)
{
    return render(side, [dark](QPainter &painter) { paintNative15(painter, dark); });
}

// Packs square images into an ICNS container, in the order given: a header, then for each image a
// four-byte type, a length and the PNG data.
QByteArray icns(const QList<QImage> &images)
{
    // PNG entry types by pixel width.
    static const QHash<int, QByteArray> types = {{16, "icp4"}, {32, "icp5"}, {64, "icp6"}, {128, "ic07"},
        {256, "ic08"}, {512, "ic09"}, {1024, "ic10"}};
    QByteArray body;
    for (const QImage &image : images) {
        // value() gives an empty type for a width that isn't in the table, so a 48-pixel or a null
        // image is skipped, as is one that isn't square.
        const QByteArray type = types.value(image.width());
        if (type.isEmpty() || image.height() != image.width())
            continue;
        const QByteArray data = PngEncoding::encode(image);
        // The length counts the entry's own eight bytes of type and length: a PNG of 1000 bytes is
        // stored with 1008.
        body += type + bigEndian32(quint32(data.size() + 8)) + data;
    }
    // The file's length includes its own header too; with no usable image the result is just that
    // header, with a length of 8.
    return QByteArray("icns") + bigEndian32(quint32(body.size() + 8)) + body;
}

QList<Resource> resources()
{
    QList<Resource> files;
    // Three files for each appearance, light first; with the single AppIcon.icns added after the
    // loop, the list has seven.
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("Dark") : QStringLiteral("Light");
        files.append({QStringLiteral("VantorCorvel") + suffix + QStringLiteral(".png"),
            PngEncoding::encode(corvel(dark, 1024))});
        files.append({QStringLiteral("VantorNative") + suffix + QStringLiteral(".png"),
            PngEncoding::encode(native(dark, 1024))});
        files.append({QStringLiteral("VantorNative15") + suffix + QStringLiteral(".icns"),
            icns(everyIcnsSide([dark](int side) { return native15(dark, side); }))});
    }
    // The generic icon has no light and dark versions; its function takes a side and is passed on
    // directly as the drawing function.
    files.append({QStringLiteral("AppIcon.icns"), icns(everyIcnsSide(ApplicationIcon::generic))});
    return files;
}

void writeResources(const QString &folder)
{
    const QDir target(folder);
    // resources() finishes all drawing and encoding before the first file is written. A FileError
    // from a write is not caught here: it ends the loop and reaches the caller, with the earlier
    // files already in place.
    for (const Resource &resource : resources())
        AtomicFile::write(target.filePath(resource.fileName), resource.data);
}

} // namespace BundledIconArtwork
