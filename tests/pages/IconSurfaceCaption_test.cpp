#include "motion/FrameClock.h"
#include "pages/BoxBlur.h"
#include "pages/IconCellMetrics.h"
#include "pages/IconSurface.h"
#include "pages/LauncherIcon.h"
#include "pages/PageRotationTarget.h"
#include "platform/Clock.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace {

using namespace IconCellMetrics;

// The caption as a cell drew it over the whole width of its line: the text, 22 % of its
// shadow one point lower and softened, in a picture two points larger on every side.
QImage wholeLineCaption(const QString &caption, const QRectF &line)
{
    const QFont font = captionFont();
    const QString text = QFontMetricsF(font).elidedText(caption, Qt::ElideRight, line.width());
    const QSize pixels = QSizeF(line.width() + 4, line.height() + 4).toSize();
    const QRectF textRect(2, 2, line.width(), line.height());
    const auto drawText = [&](QImage &image, const QColor &colour, QPointF offset) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(textRect.translated(offset), Qt::AlignHCenter | Qt::AlignTop, text);
    };
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    drawText(shadow, Qt::black, QPointF(0, 1));
    shadow = BoxBlur::blurred(shadow, 1);
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setOpacity(0.22);
        painter.drawImage(QPointF(0, 0), shadow);
    }
    drawText(picture, Qt::white, QPointF(0, 0));
    return picture;
}

// A page with one cell that shows only a caption.
struct CaptionPage
{
    // The cell shows `caption` at `geometry`; when `editing` it wiggles, for which the page
    // is shown.
    CaptionPage(const QString &caption, const QRectF &geometry, bool editing = false)
    {
        page.resize(320, 240);
        cell = new IconSurface(clock, &page);
        cell->setCellGeometry(geometry);
        LauncherIcon icon;
        icon.id = QStringLiteral("/Applications/Any.app");
        icon.title = caption;
        icon.iconSize = 90;
        icon.editing = editing;
        if (editing)
            page.show();
        icon.update(*cell);
        cell->layoutIfNeeded();
    }

    // What the page shows now.
    QImage shown()
    {
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The page with the picture of the caption's whole line drawn where the cell draws its
    // caption, under `turn` (in the cell) with `hints`.
    QImage wholeLine(const QString &caption, const QTransform &turn, QPainter::RenderHints hints) const
    {
        const QRectF bounds = cell->cellBounds();
        const qreal lineWidth = std::min(kCaptionMaxWidth, bounds.width());
        const QRectF line(bounds.left() + (bounds.width() - lineWidth) / 2, cell->captionRect().top(),
            lineWidth, kCaptionHeight);
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(hints);
        painter.setTransform(turn * QTransform::fromTranslate(cell->x(), cell->y()));
        painter.drawImage(line.topLeft() - QPointF(2, 2), wholeLineCaption(caption, line));
        return image;
    }

    ManualClock time {10};
    FrameClock clock {time, 60};
    QWidget page;
    IconSurface *cell = nullptr;
};

// Every pixel of `shown` is that of `expected`, of which more than `inked` show something.
void expectSamePixels(const QImage &shown, const QImage &expected, int inked)
{
    int shownInk = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
            shownInk += qAlpha(expected.pixel(x, y)) > 0;
        }
    }
    EXPECT_GT(shownInk, inked);
}

struct CaptionRow
{
    const char *label;
    QString caption;
    QSizeF cell;
    QPointF origin;
};

class IconSurfaceCaptionTest : public ::testing::TestWithParam<CaptionRow>
{
};

// A cell draws only the columns of its caption that hold anything; what shows on the page is
// exactly what the picture of the whole line showed.
TEST_P(IconSurfaceCaptionTest, ShowsExactlyTheCaptionOfTheWholeLine)
{
    const CaptionRow &row = GetParam();
    CaptionPage page(row.caption, QRectF(row.origin, row.cell));
    expectSamePixels(page.shown(), page.wholeLine(row.caption, QTransform(), {}), 20);
}

INSTANTIATE_TEST_SUITE_P(Captions, IconSurfaceCaptionTest,
    ::testing::Values(CaptionRow {"short", QStringLiteral("Mail"), QSizeF(120, 124), QPointF(40, 40)},
        CaptionRow {"cut_short", QStringLiteral("A Very Long Application Name Indeed"), QSizeF(120, 124),
            QPointF(40, 40)},
        CaptionRow {"chinese", QStringLiteral("系统偏好设置"), QSizeF(120, 124), QPointF(40, 40)},
        // A cell narrower than the longest line, placed off whole points.
        CaptionRow {"narrow_cell", QStringLiteral("Calculator"), QSizeF(84, 110), QPointF(33.5, 21.25)},
        CaptionRow {"one_letter", QStringLiteral("i"), QSizeF(120, 124), QPointF(12, 60)}),
    [](const ::testing::TestParamInfo<CaptionRow> &info) { return std::string(info.param.label); });

struct TurnedCaptionRow
{
    const char *label;
    // A caption as wide as its line, so that the cell's picture of it is the whole line's.
    QString caption;
    // Seconds since the wiggle started: fading in, then at different angles of its loop.
    double wiggleTime;
};

class IconSurfaceTurnedCaptionTest : public ::testing::TestWithParam<TurnedCaptionRow>
{
};

// A wiggling cell whose icon turns (the magic page turn in edit mode) draws its content
// afresh on every frame, its caption turned with the wiggle: it shows exactly the whole
// line's caption drawn under the same turn, smoothly and with smoothed edges.
TEST_P(IconSurfaceTurnedCaptionTest, ShowsExactlyTheSmoothedTurnedLine)
{
    const TurnedCaptionRow &row = GetParam();
    CaptionPage page(row.caption, QRectF(QPointF(40.5, 30.25), QSizeF(120, 124)), true);
    ASSERT_TRUE(page.cell->isWiggling());
    const double start = page.time.now();
    for (PageRotationTarget &target : page.cell->pageRotationTargets())
        target.addAnimation(PageRotationTarget::kSpinKey,
            Animation::basic(0, 2 * std::numbers::pi, 10).beginningAt(start), start);
    page.time.advance(row.wiggleTime);
    const QTransform turn = page.cell->contentTransform(page.time.now());
    ASSERT_GE(turn.type(), QTransform::TxRotate);
    expectSamePixels(page.shown(),
        page.wholeLine(row.caption, turn, QPainter::Antialiasing | QPainter::SmoothPixmapTransform), 200);
}

INSTANTIATE_TEST_SUITE_P(Captions, IconSurfaceTurnedCaptionTest,
    ::testing::Values(
        TurnedCaptionRow {"fading_in", QStringLiteral("A Very Long Application Name Indeed"), 0.05},
        TurnedCaptionRow {"early_loop", QStringLiteral("Another Rather Long Application Title"), 0.23},
        TurnedCaptionRow {"late_loop", QStringLiteral("系统偏好设置与更多的应用程序名称"), 0.61},
        TurnedCaptionRow {"next_loop", QStringLiteral("A Very Long Application Name Indeed"), 1.37}),
    [](const ::testing::TestParamInfo<TurnedCaptionRow> &info) { return std::string(info.param.label); });

} // namespace
