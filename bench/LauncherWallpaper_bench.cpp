#include "GuiBenchmarkMain.h"
#include "PictureFixtures.h"
#include "views/CachedWallpaper.h"
#include "views/LauncherBackdrop.h"
#include "views/LauncherDim.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QSize kScreen(2560, 1440);
constexpr qreal kMenuBar = 33;

// RenderedBackdrop: the size WallpaperRenderer gives the launcher, a quarter of the screen's.
enum Background { ScreenSizedPicture, LargerPicture, Gradient, RenderedBackdrop };

LauncherWallpaper wallpaperFor(Background background)
{
    switch (background) {
    case ScreenSizedPicture:
        return LauncherWallpaper(PictureFixtures::desktopPicture(kScreen), true);
    case LargerPicture:
        return LauncherWallpaper(PictureFixtures::desktopPicture(QSize(3840, 2400)), true);
    case Gradient:
        break;
    case RenderedBackdrop:
        return LauncherWallpaper(PictureFixtures::desktopPicture(kScreen / 4), true);
    }
    return LauncherWallpaper(std::nullopt, false);
}

// One frame of the launcher's background: the wallpaper with its veil over the whole
// launcher window and the backdrop strip over the menu bar with the settings and
// permission dims, each into an image in the window's backing-store format.
struct Frame
{
    explicit Frame(const LauncherWallpaper &wallpaper)
        : window(kScreen, QImage::Format_ARGB32_Premultiplied)
        , strip(QSize(kScreen.width(), int(kMenuBar)), QImage::Format_ARGB32_Premultiplied)
        , backdrop {wallpaper, QSizeF(kScreen), kMenuBar, {LauncherDim::settings, LauncherDim::permissions}}
    { }

    void paint()
    {
        const QRectF screen(QPointF(0, 0), QSizeF(kScreen));
        QPainter windowPainter(&window);
        windowCache.paint(windowPainter, backdrop.wallpaper, screen, screen);
        windowPainter.end();
        QPainter stripPainter(&strip);
        LauncherBackdrop::paint(stripPainter, backdrop, stripCache);
    }

    QImage window;
    QImage strip;
    LauncherBackdrop::State backdrop;
    CachedWallpaper windowCache;
    CachedWallpaper stripCache;
};

// A frame while nothing about the wallpaper changed: what every frame of a page transition
// pays for the background below the moving pages.
void BM_WallpaperAndBackdropFrame(benchmark::State &state)
{
    Frame frame(wallpaperFor(Background(state.range(0))));
    frame.paint();
    for (auto _ : state) {
        frame.paint();
        benchmark::DoNotOptimize(frame.window.constBits());
    }
}
BENCHMARK(BM_WallpaperAndBackdropFrame)
    ->ArgName("background")
    ->Arg(ScreenSizedPicture)
    ->Arg(LargerPicture)
    ->Arg(Gradient)
    ->Arg(RenderedBackdrop)
    ->Unit(benchmark::kMillisecond);

// The first frame after a new wallpaper, a changed choice or another screen: the
// renderings are made again.
void BM_WallpaperAndBackdropFirstFrame(benchmark::State &state)
{
    Frame frame(wallpaperFor(Background(state.range(0))));
    for (auto _ : state) {
        frame.windowCache.clear();
        frame.stripCache.clear();
        frame.paint();
        benchmark::DoNotOptimize(frame.window.constBits());
    }
}
BENCHMARK(BM_WallpaperAndBackdropFirstFrame)
    ->ArgName("background")
    ->Arg(ScreenSizedPicture)
    ->Arg(LargerPicture)
    ->Arg(Gradient)
    ->Arg(RenderedBackdrop)
    ->Unit(benchmark::kMillisecond);

// What the wallpaper costs a hide and the show after it, the desktop picture and the screen
// unchanged: the picture of the launcher that the hide's shrink fades out, taken while the
// rendering is not kept, and the rendering made again once the shown launcher keeps it.
void BM_WallpaperHideAndShow(benchmark::State &state)
{
    const LauncherWallpaper wallpaper = wallpaperFor(RenderedBackdrop);
    const QRectF screen(QPointF(0, 0), QSizeF(kScreen));
    CachedWallpaper cache;
    cache.prepare(wallpaper, screen, screen, 1);
    QImage picture(kScreen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        cache.setKeepsRendering(false);
        QPainter painter(&picture);
        cache.paint(painter, wallpaper, screen, screen);
        painter.end();
        cache.setKeepsRendering(true);
        cache.prepare(wallpaper, screen, screen, 1);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["renderings"]
        = benchmark::Counter(cache.renderCount() - 1, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WallpaperHideAndShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
