#include "motion/FrameClock.h"
#include "pages/BoxBlur.h"
#include "pages/IconCellMetrics.h"
#include "pages/IconSurface.h"
#include "pages/LauncherIcon.h"
#include "platform/Clock.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
    ManualClock time {10};
    FrameClock clock {time, 60};
    QWidget page;
    page.resize(320, 240);
    auto *cell = new IconSurface(clock, &page);
    cell->setCellGeometry(QRectF(row.origin, row.cell));
    LauncherIcon icon;
    icon.id = QStringLiteral("/Applications/Any.app");
    icon.title = row.caption;
    icon.iconSize = 90;
    icon.update(*cell);
    cell->layoutIfNeeded();

    QImage shown(page.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    page.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);

    const QRectF bounds = cell->cellBounds();
    const qreal lineWidth = std::min(kCaptionMaxWidth, bounds.width());
    const QRectF line(bounds.left() + (bounds.width() - lineWidth) / 2, cell->captionRect().top(), lineWidth,
        kCaptionHeight);
    QImage expected(page.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.drawImage(QPointF(cell->mapTo(&page, QPoint())) + line.topLeft() - QPointF(2, 2),
            wholeLineCaption(row.caption, line));
    }
    int inked = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
            inked += qAlpha(expected.pixel(x, y)) > 0;
        }
    }
    EXPECT_GT(inked, 20);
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

} // namespace
