#include "GuiBenchmarkMain.h"
#include "motion/ProjectiveTransform.h"
#include "pages/PageTransitionGeometry.h"

#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

// One frame of a page change on a 2560 × 1440 screen: two cached page pictures drawn into
// the frame as the styles place them, half way through the change. Qt's raster engine
// spreads large transformed drawing over worker threads, so the time that counts is the
// real time, and the CPU time is that of the whole process.
const QSize screen(2560, 1440);

// A page picture with something on it everywhere, as a page of icons has.
QPixmap pagePicture(QColor tint)
{
    QImage page(screen, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 7; ++column) {
            painter.setBrush(tint.lighter(100 + 10 * ((row + column) % 5)));
            painter.drawRoundedRect(QRectF(260 + column * 300, 120 + row * 250, 180, 180), 40, 40);
        }
    }
    painter.end();
    return QPixmap::fromImage(page);
}

struct Pages
{
    QPixmap source = pagePicture(QColor(80, 140, 220));
    QPixmap target = pagePicture(QColor(220, 120, 80));
    QImage frame {screen, QImage::Format_ARGB32_Premultiplied};
};

void BM_CubeFacesHalfWay(benchmark::State &state)
{
    Pages pages;
    const QPointF centre(screen.width() / 2.0, screen.height() / 2.0);
    for (auto _ : state) {
        pages.frame.fill(Qt::black);
        QPainter painter(&pages.frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, state.range(0) != 0);
        for (int index : {0, 1}) {
            const auto face = PageTransitionGeometry::cubeFace(screen.width(), index, 0.5, 0, 1, 1);
            if (!ProjectiveTransform::showsFront(face.transform))
                continue;
            painter.setTransform(ProjectiveTransform::toQTransform(face.transform, centre));
            painter.setOpacity(face.opacity);
            painter.drawPixmap(0, 0, index == 0 ? pages.source : pages.target);
        }
        painter.end();
        benchmark::DoNotOptimize(pages.frame.constBits());
    }
}
BENCHMARK(BM_CubeFacesHalfWay)
    ->Arg(1)
    ->Arg(0)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FadeHalfWay(benchmark::State &state)
{
    Pages pages;
    const QPointF centre(screen.width() / 2.0, screen.height() / 2.0);
    for (auto _ : state) {
        pages.frame.fill(Qt::black);
        QPainter painter(&pages.frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int index : {0, 1}) {
            const auto look = PageTransitionGeometry::visual(PageTransitionStyle::Fade, 0.3, index == 0);
            painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y())
                * QTransform::fromScale(look.scale, look.scale)
                * QTransform::fromTranslate(centre.x(), centre.y()));
            painter.setOpacity(look.opacity);
            painter.drawPixmap(0, 0, index == 0 ? pages.source : pages.target);
        }
        painter.end();
        benchmark::DoNotOptimize(pages.frame.constBits());
    }
}
BENCHMARK(BM_FadeHalfWay)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SlideHalfWay(benchmark::State &state)
{
    Pages pages;
    for (auto _ : state) {
        pages.frame.fill(Qt::black);
        QPainter painter(&pages.frame);
        painter.drawPixmap(-screen.width() / 2, 0, pages.source);
        painter.drawPixmap(screen.width() / 2, 0, pages.target);
        painter.end();
        benchmark::DoNotOptimize(pages.frame.constBits());
    }
}
BENCHMARK(BM_SlideHalfWay)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
