#include "GuiBenchmarkMain.h"
#include "pages/BandedFill.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// One fill of a folder's container (a 118-point rounded square of the translucent material)
// at one device pixel a point, upright or turned as a magic page turn or a wiggle turns it:
// filled whole by QPainter::fillPath, or in bands. Process CPU time, so that the worker
// threads a fill is handed to are counted.
const double kAngles[] = {0, 0.0008, 0.035, std::numbers::pi / 4};

void BM_FolderContainerFill(benchmark::State &state)
{
    const bool banded = state.range(0) != 0;
    const double angle = kAngles[state.range(1)];
    QPainterPath container;
    container.addRoundedRect(QRectF(0, 0, 118, 118), 0.23 * 118, 0.23 * 118);
    const QColor material(28, 28, 30, 214);
    const QPolygonF outline = BandedFill::engineOutline(container, 1);
    QImage frame(QSize(400, 400), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(200.3, 199.6);
    painter.rotate(angle * 180 / std::numbers::pi);
    painter.translate(-59, -59);
    for (auto _ : state) {
        if (banded)
            BandedFill::fill(painter, outline, material);
        else
            painter.fillPath(container, material);
    }
    benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_FolderContainerFill)
    ->ArgNames({"banded", "angle"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
