#include "GuiBenchmarkMain.h"
#include "model/LauncherModel.h"
#include "pages/AppTile.h"
#include "pages/IconSurface.h"
#include "pages/LauncherPager.h"
#include "pages/PageHost.h"
#include "pages/PagingSurface.h"
#include "pages/TileContext.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

// One pointer move of an icon drag on the main thread, as the launcher meets it: the drag's
// event filter hit-tests the point and asks the model for a preview, the pages are brought
// up to date as the model sync does on the next turn, and the window repaints what changed.
// A 1,000-application layout (6 × 5 grid, 34 pages) on a 2560 × 1440 launcher; every move
// reorders the dragged item. Target: well under one 120 Hz frame (8.3 ms).

namespace {

QString appID(int i)
{
    return QStringLiteral("/Applications/App%1.app").arg(i);
}

struct Launcher
{
    explicit Launcher(int count)
    {
        SavedState state;
        QMap<QString, int> pages;
        QHash<QString, AppRecord> records;
        for (int i = 0; i < count; ++i) {
            state.items.append(LayoutItem::app(appID(i)));
            pages.insert(appID(i), i / 30);
            records.insert(
                appID(i), AppRecord(appID(i), QStringLiteral("App%1").arg(i), QString(), QDateTime()));
        }
        state.itemPages = pages;
        model = std::make_unique<LauncherModel>(state, false, [](const SavedState &) {});
        model->setRecords(records);
        context = std::make_unique<TileContext>(*model);
        context->pictures().setDecoder([](const QString &id, int pixels) {
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(int(qHash(id) % 360), 200, 200));
            return image;
        });
        window.resize(2560, 1440);
        surface = pager().makeView(*context, &window);
        surface->setGeometry(window.rect());
        window.show();
        QCoreApplication::processEvents();
        for (int turn = 0; turn < 200 && context->pictures().pendingCount() > 0; ++turn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::processEvents();
    }

    LauncherPager pager() const { return LauncherPager {*model, 120, 200}; }

    // Starts dragging the first icon of the page.
    void beginDrag()
    {
        IconSurface *cell = PagingSurface::iconSurface(appID(0), surface->hosts().first());
        const QPointF start = cell->mapTo(&window, cell->iconRect().center());
        QMouseEvent press(QEvent::MouseMove, start, window.mapToGlobal(start), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        surface->beginIconDrag(*cell, cell->image(), press);
    }

    // One pointer move to `point` of the window, and what follows it until the screen shows it.
    void moveTo(QPointF point)
    {
        QMouseEvent move(QEvent::MouseMove, point, window.mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(window.windowHandle(), &move);
        pager().updateView(*surface);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<TileContext> context;
    QWidget window;
    PagingSurface *surface = nullptr;
};

void BM_IconDragMove(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    launcher.beginDrag();
    if (!launcher.model->draggingID()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    // The centres of the last two tiles of the first row's right half: each move reorders.
    const QPointF points[] = {launcher.surface->mapTo(&launcher.window, QPointF(1900, 200)),
        launcher.surface->mapTo(&launcher.window, QPointF(1500, 200))};
    int k = 0;
    for (auto _ : state)
        launcher.moveTo(points[k++ & 1]);
    launcher.surface->finishIconDrag(false);
}
BENCHMARK(BM_IconDragMove)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks<QApplication>(argc, argv);
}
