/*
 * Times turning a 4K picture into a 1440p wallpaper, from memory and from a JPEG file, and loading
 * the icons of 500 generated bundles. Each benchmark prepares its inputs before its timed loop, so
 * writing fixtures is not measured. The runner creates the application object before any of them
 * runs.
 */
#include "GuiBenchmarkMain.h"
#include "IconFixtures.h"
#include "PictureFixtures.h"
#include "SampleApps.h"
#include "model/WallpaperRenderer.h"
#include "platform/ApplicationIcon.h"
#include "platform/IconTheme.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_WallpaperFrom4KPictureOn1440pScreen(benchmark::State &state)
{
    const QImage picture = PictureFixtures::desktopPicture(QSize(3840, 2160));
    for (auto _ : state)
        benchmark::DoNotOptimize(WallpaperRenderer::render(picture, QSize(2560, 1440)));
}
BENCHMARK(BM_WallpaperFrom4KPictureOn1440pScreen)->Unit(benchmark::kMillisecond);

// The whole background job: decoding a 4K JPEG file included.
void BM_WallpaperFrom4KJpegFileOn1440pScreen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    // Saved once, outside the loop; each iteration then renders from the path, so its excess over
    // the in-memory benchmark is roughly the cost of reading and decoding.
    PictureFixtures::desktopPicture(QSize(3840, 2160)).save(path, "JPEG", 90);
    for (auto _ : state)
        benchmark::DoNotOptimize(WallpaperRenderer::renderFile(path, QSize(2560, 1440)));
}
BENCHMARK(BM_WallpaperFrom4KJpegFileOn1440pScreen)->Unit(benchmark::kMillisecond);

// 500 bundles, each with an .icns of the usual sizes; every iteration loads all icons as
// the grid's first showing does (nothing is cached in this layer) and fits them to 128.
void BM_FirstIconLoadOf500Bundles(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList bundles;
    for (int i = 0; i < 500; ++i) {
        const QColor colour = QColor::fromHsv(i % 360, 200, 220);
        QList<QImage> sizes;
        for (const int size : {16, 32, 64, 128, 256, 512})
            sizes
                << PictureFixtures::desktopPicture(QSize(size, size)).convertToFormat(QImage::Format_ARGB32);
        // Index 3 is the 128-pixel image, so this depends on the order of the sizes above. Hues
        // repeat after 360 bundles: bundle 400 has hue 40, as bundle 40 does.
        sizes[3].fill(colour);
        // Names the resource below without its .icns suffix; the two must change together.
        const QVariantMap info {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}};
        bundles << SampleApps::writeBundle(dir.path(),
            {.path = QStringLiteral("App %1.app").arg(i),
                .info = info,
                .format = i % 2 ? PropertyList::Format::Binary : PropertyList::Format::Xml,
                .icon = SampleApps::IconFormat::None,
                .resources = {{QStringLiteral("AppIcon.icns"), IconFixtures::icns(sizes)}}});
    }
    const IconTheme theme({}, {}, QStringLiteral("hicolor"));
    // Both the size requested and the size fitted to, 128 or 256 by run.
    const int pixels = int(state.range(0));
    for (auto _ : state) {
        for (const QString &bundle : bundles)
            benchmark::DoNotOptimize(
                ApplicationIcon::fitted(ApplicationIcon::forPath(bundle, pixels, theme), pixels));
    }
    // Counts icons, 500 per iteration, so the report also gives icons per second.
    state.SetItemsProcessed(state.iterations() * bundles.size());
}
BENCHMARK(BM_FirstIconLoadOf500Bundles)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
