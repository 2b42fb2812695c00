#include "support/TestDesktop.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using FolderDragOut = DesktopTest;

// The items of layout.json as the program last wrote it; empty while it cannot be read.
QJsonArray layoutItems(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray();
}

QStringList idsOfKind(const QJsonArray &items, const QString &kind)
{
    QStringList ids;
    for (const QJsonValue &item : items) {
        if (item.toObject().value(QStringLiteral("kind")).toString() == kind)
            ids.append(item.toObject().value(QStringLiteral("id")).toString());
    }
    return ids;
}

// The fixture applications have no artwork of their own; the program gives them a saturated
// blue tile, which nothing else on the dark violet launcher (nor the blurred copy of the grid
// behind a panel) comes near.
bool isIconBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qBlue(pixel) - qRed(pixel) > 120 && qGreen(pixel) > 80;
}

// The icons in the topmost row of blue tiles on the screen, left to right, as rectangles: the
// columns holding blue pixels in a band as tall as a tile below the topmost blue pixel, joined
// into runs. Only tiles from `minimumEdge` to `maximumEdge` count: full icons, or the
// miniatures inside a folder's icon.
QList<QRect> iconsInTopRow(const QImage &screen, int minimumEdge, int maximumEdge)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    int top = -1;
    for (int y = 0; y < image.height() && top < 0; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isIconBlue(line[x])) {
                top = y;
                break;
            }
        }
    }
    if (top < 0)
        return {};
    const int bottom = std::min(image.height(), top + 200);
    QList<QRect> icons;
    QRect run;
    for (int x = 0; x <= image.width(); ++x) {
        QRect column;
        for (int y = top; x < image.width() && y < bottom; ++y) {
            if (isIconBlue(image.pixel(x, y)))
                column |= QRect(x, y, 1, 1);
        }
        if (!column.isNull()) {
            run |= column;
        } else if (!run.isNull()) {
            if (run.width() >= minimumEdge && run.height() >= minimumEdge && run.width() <= maximumEdge)
                icons.append(run);
            run = QRect();
        }
    }
    return icons;
}

// Waits until the top row shows `count` icons of `minimumEdge` to `maximumEdge` that stay put
// from one screenshot to the next (within the few pixels an editing wiggle moves them), so
// that an icon is not taken mid-animation; answers them, or none after the deadline.
QList<QRect> waitForSteadyIcons(
    const TestDesktop &desktop, int count, int minimumEdge, int maximumEdge = 1000)
{
    QList<QRect> previous;
    QList<QRect> steady;
    TestDesktop::waitUntil([&] {
        const QList<QRect> icons = iconsInTopRow(desktop.screenshot(), minimumEdge, maximumEdge);
        bool same = icons.size() == count && previous.size() == count;
        for (int index = 0; same && index < count; ++index)
            same = (icons[index].center() - previous[index].center()).manhattanLength() <= 4
                && std::abs(icons[index].width() - previous[index].width()) <= 4;
        previous = icons;
        if (same)
            steady = icons;
        return same;
    });
    return steady;
}

QStringList moveTo(QPoint point)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
        QString::number(point.y())};
}

// Drags with the left button as a hand does: press, a few short steps to lift the icon, along
// to `to`, a rest there of `holdMs` (the merge waits for the pointer to settle on its target),
// and the release.
bool drag(const TestDesktop &desktop, QPoint from, QPoint to, int holdMs)
{
    if (!desktop.xdotool(moveTo(from))
        || !desktop.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    for (int step = 1; step <= 3; ++step) {
        QThread::msleep(40);
        if (!desktop.xdotool(moveTo(from + QPoint(6 * step, 2 * step))))
            return false;
    }
    const QPoint start = from + QPoint(18, 6);
    for (int step = 1; step <= 8; ++step) {
        QThread::msleep(40);
        if (!desktop.xdotool(moveTo(start + (to - start) * step / 8)))
            return false;
    }
    // Small moves over the target keep it the one under the pointer while the hold runs.
    for (int elapsed = 0; elapsed < holdMs; elapsed += 200) {
        QThread::msleep(200);
        if (!desktop.xdotool(moveTo(to + QPoint(elapsed / 200 % 2, 1))))
            return false;
    }
    return desktop.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

TEST_F(FolderDragOut, AnIconDroppedOnAnotherMakesAFolderAndAMemberDraggedFarOutOfTheOpenFolderLeavesIt)
{
    const QString alpha = desktop().addApplication(QStringLiteral("Alpha"));
    const QString bravo = desktop().addApplication(QStringLiteral("Bravo"));
    ASSERT_FALSE(alpha.isEmpty());
    ASSERT_FALSE(bravo.isEmpty());
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return idsOfKind(layoutItems(desktop().layoutFile()), QStringLiteral("app")).size() == 2;
    })) << program->output().toStdString();

    // The two icons once both are drawn: the first in the grid's order is the leftmost.
    const QList<QRect> icons = waitForSteadyIcons(desktop(), 2, 30);
    ASSERT_EQ(icons.size(), 2) << desktop().keepScreenshot(QStringLiteral("icons-missing")).toStdString()
                               << ": the two application icons never showed";

    ASSERT_TRUE(drag(desktop(), icons[0].center(), icons[1].center(), 800));

    QStringList members;
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        const QJsonArray items = layoutItems(desktop().layoutFile());
        if (items.size() != 1 || items[0].toObject().value(QStringLiteral("kind")).toString() != u"folder")
            return false;
        const QJsonObject folder = items[0].toObject();
        members.clear();
        for (const QJsonValue &id : folder.value(QStringLiteral("apps")).toArray())
            members.append(id.toString());
        return folder.value(QStringLiteral("title")).toString() == QStringLiteral("文件夹");
    })) << "no folder \"文件夹\" replaced the two icons in layout.json\n"
        << program->output().toStdString();
    members.sort();
    QStringList expected {alpha, bravo};
    expected.sort();
    EXPECT_EQ(members, expected);

    // The folder's icon shows its members in miniature: blue, but smaller than a full icon.
    // It is clicked once it has settled: a click while the drop still settles may miss it.
    const QList<QRect> folderTile = waitForSteadyIcons(desktop(), 2, 4, 24);
    ASSERT_EQ(folderTile.size(), 2)
        << desktop().keepScreenshot(QStringLiteral("folder-missing")).toStdString()
        << ": the folder's icon never showed in place of the two icons";
    desktop().keepScreenshot(QStringLiteral("folder-made"));
    // The miniatures sit in one of the two icons' places; the folder's icon fills that place.
    QRect miniatures;
    for (const QRect &miniature : folderTile)
        miniatures |= miniature;
    const auto place = std::find_if(
        icons.cbegin(), icons.cend(), [&](const QRect &icon) { return icon.intersects(miniatures); });
    ASSERT_NE(place, icons.cend()) << "the folder's icon lies in neither icon's place";
    ASSERT_TRUE(desktop().click(place->center()));

    // The panel shows both members at full size again; the folder's icon behind it is
    // blurred and its miniatures too small to count.
    const QList<QRect> inPanel = waitForSteadyIcons(desktop(), 2, 30);
    ASSERT_EQ(inPanel.size(), 2) << desktop().keepScreenshot(QStringLiteral("folder-not-open")).toStdString()
                                 << ": the folder panel with its two members never showed\n"
                                 << program->output().toStdString();
    desktop().keepScreenshot(QStringLiteral("folder-open"));

    // Out to the screen's bottom-right corner: far beyond the panel's edge.
    const QImage screen = desktop().screenshot();
    const QPoint corner(screen.width() - 20, screen.height() - 20);
    ASSERT_TRUE(drag(desktop(), inPanel[0].center(), corner, 400));

    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        const QJsonArray items = layoutItems(desktop().layoutFile());
        QStringList apps = idsOfKind(items, QStringLiteral("app"));
        apps.sort();
        return idsOfKind(items, QStringLiteral("folder")).isEmpty() && apps == expected;
    })) << "layout.json still holds the folder, or not both applications at the top level:\n"
        << QJsonDocument(layoutItems(desktop().layoutFile())).toJson().toStdString()
        << program->output().toStdString();
    desktop().keepScreenshot(QStringLiteral("folder-left"));
    EXPECT_TRUE(program->isRunning());
}

} // namespace
