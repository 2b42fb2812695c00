/*
 * Checks the picture drawn for a folder: where its nine slots lie, that member icons fill them in
 * order at either pixel ratio, and that the rest stays transparent. Solid colours serve as icons,
 * so one pixel tells which member filled a slot. Further cases cover bottom-left coordinates and
 * the cache key, and the last writes a sample image to look at.
 */
#include "model/FolderTile.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QList<QImage> distinctIcons(int count)
{
    QList<QImage> icons;
    for (int i = 0; i < count; ++i) {
        QImage icon(64, 64, QImage::Format_ARGB32);
        // Hues step by 30 degrees, so icon 5 gets 150 and twelve icons all differ; a thirteenth
        // would repeat the first.
        icon.fill(QColor::fromHsv((i * 360 / 12) % 360, 255, 230));
        icons << icon;
    }
    return icons;
}

TEST(FolderTile, ConvertsBottomLeftRectanglesOnce)
{
    // The four corners of a 128-point surface.
    EXPECT_EQ(FolderTile::fromBottomLeft(QRectF(0, 0, 10, 10), 128), QRectF(0, 118, 10, 10));
    // The new top edge is the surface height less the rectangle's y and height: 128 - 0 - 10 gives
    // 118.
    EXPECT_EQ(FolderTile::fromBottomLeft(QRectF(118, 0, 10, 10), 128), QRectF(118, 118, 10, 10));
    EXPECT_EQ(FolderTile::fromBottomLeft(QRectF(0, 118, 10, 10), 128), QRectF(0, 0, 10, 10));
    EXPECT_EQ(FolderTile::fromBottomLeft(QRectF(118, 118, 10, 10), 128), QRectF(118, 0, 10, 10));
}

TEST(FolderTile, FirstMemberSitsTopLeftAndRowsFillDownwards)
{
    // Columns start at 10 and rows at 14, both 36 apart, which leaves 4 between slots of 32. Slot
    // 5 is column 2, row 1: 10 + 72 = 82 and 14 + 36 = 50.
    const QRectF expected[] = {
        {10, 14, 32, 32},
        {46, 14, 32, 32},
        {82, 14, 32, 32},
        {10, 50, 32, 32},
        {46, 50, 32, 32},
        {82, 50, 32, 32},
        {10, 86, 32, 32},
        {46, 86, 32, 32},
        {82, 86, 32, 32},
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(FolderTile::slotRect(i), expected[i]) << i;
}

TEST(FolderTile, DrawsUpToNineMembersIntoTheirSlots)
{
    for (const qreal ratio : {1.0, 2.0}) {
        // One member leaves eight slots empty, nine fill the tile, and of twelve the last three
        // are not drawn.
        for (const int members : {1, 9, 12}) {
            const QList<QImage> icons = distinctIcons(members);
            const QImage tile = FolderTile::compose(icons, ratio);
            ASSERT_EQ(tile.size(), QSize(128 * ratio, 128 * ratio));
            EXPECT_EQ(tile.devicePixelRatio(), ratio);
            for (int slot = 0; slot < 9; ++slot) {
                // Pixels are read in device coordinates, so slot 0's centre at (26, 30) is read at
                // (52, 60) for ratio 2.
                const QPointF centre = FolderTile::slotRect(slot).center() * ratio;
                const QColor pixel = tile.pixelColor(centre.toPoint());
                if (slot < members)
                    EXPECT_EQ(pixel, icons[slot].pixelColor(0, 0)) << members << " members, slot " << slot;
                else
                    EXPECT_EQ(pixel.alpha(), 0) << members << " members, slot " << slot;
            }
            // Margins and the gaps between slots stay transparent.
            for (const QPoint point :
                {QPoint(5, 5), QPoint(44, 30), QPoint(30, 48), QPoint(120, 120), QPoint(127, 0)})
                EXPECT_EQ(tile.pixelColor(point * ratio).alpha(), 0)
                    << members << " members at " << point.x() << "," << point.y();
        }
    }
}

TEST(FolderTile, EmptyFolderIsTransparent)
{
    const QImage tile = FolderTile::compose({});
    ASSERT_EQ(tile.size(), QSize(128, 128));
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 7)
            ASSERT_EQ(tile.pixelColor(x, y).alpha(), 0);
}

TEST(FolderTile, CacheKeyListsEveryShownMember)
{
    QStringList members;
    // Twelve members, though a tile draws nine: the key must carry them all, in order.
    for (int i = 0; i < 12; ++i)
        members << QStringLiteral("/Applications/App%1.app").arg(i);
    const QString key = FolderTile::cacheKey(QStringLiteral("F00D"), members);
    EXPECT_EQ(key, QStringLiteral("folder:F00D") + members.join(QString()));
    EXPECT_TRUE(key.endsWith(QLatin1String("/Applications/App11.app")));
    EXPECT_EQ(FolderTile::cacheKey(QStringLiteral("F00D"), {}), QStringLiteral("folder:F00D"));
}

} // namespace

namespace {

TEST(FolderTile, SavesASampleForAVisualCheck)
{
    const QImage tile = FolderTile::compose(distinctIcons(7), 2);
    // Shown over the folder's rounded background, as the grid draws it.
    QImage shown(tile.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(40, 44, 52));
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 31));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 256, 256), 0.23 * 256, 0.23 * 256);
    painter.drawImage(QPointF(0, 0), tile);
    painter.end();
    // Only a successful write is checked, so /tmp has to be writable.
    EXPECT_TRUE(shown.save(QStringLiteral("/tmp/tilvane-tile.png")));
}

} // namespace
