#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/PageGridGeometry.h"
#include "pages/PageHost.h"
#include "pages/PagePresentation.h"
#include "pages/PageRenderer.h"
#include "pages/PageSnapshot.h"
#include "pages/PagingSurface.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <memory>
#include <variant>

namespace {

// Frames of page transitions on a 2560 × 1440 screen with 35 icons a page, drawn on the CPU
// raster engine: what one frame of each style costs once the pages move, and what the pager's
// other per-update work costs. Set TILVANE_BENCH_FRAMES to a folder to keep a picture of the
// frame half way through each style.
const QSize screen(2560, 1440);
constexpr int columns = 7;
constexpr int rows = 5;
constexpr int iconsPerPage = columns * rows;
constexpr double iconSize = 118;
const double tileWidth = (screen.width() * 0.88 - 8 * (columns - 1)) / columns;

// An icon picture like an application's: a rounded square with a gradient and a glyph.
QPixmap iconPicture(int index)
{
    QImage image(QSize(128, 128), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 128);
    const QColor base = QColor::fromHsv((index * 37) % 360, 170, 230);
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(130));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(40, 40, 48, 48));
    return QPixmap::fromImage(image);
}

// One tile: the icon picture and its caption, as a page draws them.
class Tile : public QWidget
{
public:
    Tile(QPixmap icon, QString caption, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_caption(std::move(caption))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF iconRect((width() - iconSize) / 2, 4, iconSize, iconSize);
        painter.drawPixmap(iconRect, m_icon, QRectF(m_icon.rect()));
        painter.setPen(Qt::white);
        painter.drawText(QRectF((width() - 120) / 2.0, height() - 19, 120, 19), Qt::AlignCenter, m_caption);
    }

private:
    QPixmap m_icon;
    QString m_caption;
};

class BenchPage : public QWidget
{
public:
    explicit BenchPage(const LauncherPageContent &content)
    {
        for (int index = 0; index < content.items.size(); ++index)
            m_tiles.append(
                new Tile(iconPicture(index + content.items.size() * int(qHash(content.items.first().id) % 7)),
                    content.items.at(index).id.section(u'/', -1).chopped(4), this));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const PageGridGeometry grid(size(), columns, rows, iconSize, tileWidth);
        for (int index = 0; index < m_tiles.size(); ++index)
            m_tiles.at(index)->setGeometry(grid.cellFrame(index).toRect());
    }

private:
    QList<Tile *> m_tiles;
};

class BenchRenderer : public PageRenderer
{
public:
    QWidget *render(const PageContent &content, QWidget *current) override
    {
        delete current;
        return new BenchPage(std::get<LauncherPageContent>(content));
    }
};

// A launcher of three full pages in `style`, shown at the screen's size.
struct Launcher
{
    explicit Launcher(const QString &style)
    {
        SavedState state;
        state.preferences.columns = columns;
        state.preferences.rows = rows;
        state.preferences.pageTransition = style;
        QHash<QString, AppRecord> records;
        for (int index = 0; index < 3 * iconsPerPage; ++index) {
            const QString id = QStringLiteral("/Applications/App %1.app").arg(index);
            state.items.append(LayoutItem::app(id));
            records.insert(id, AppRecord(id, QStringLiteral("App %1").arg(index), QString(), QDateTime()));
        }
        model = std::make_unique<LauncherModel>(state, false, [](const SavedState &) {});
        model->setRecords(records);
        surface = std::make_unique<PagingSurface>(frames);
        surface->setPageRenderer(std::make_shared<BenchRenderer>());
        surface->resize(screen);
        surface->configure(*model, iconSize, tileWidth);
        surface->show();
        QCoreApplication::sendPostedEvents();
        frame.fill(Qt::transparent);
    }

    // One frame at the clock's time: the pager's work for the frame, then its painting.
    void drawFrame()
    {
        frames.tick();
        frame.fill(Qt::transparent);
        surface->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    ManualClock clock {10};
    FrameClock frames {clock, 120};
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<PagingSurface> surface;
    QImage frame {screen, QImage::Format_ARGB32_Premultiplied};
};

// Frames of a settle from page 0 to page 1, sampled through the settle: the pager's work
// for a frame, clearing the frame and painting the pages into it. The pictures of the pages
// are taken before the timed frames, as the pager takes them while the pages rest
// (BM_PagePicture gives what one costs).
void BM_TransitionFrame(benchmark::State &state, const char *style)
{
    Launcher launcher(QString::fromLatin1(style));
    const auto startSettle = [&] {
        launcher.surface->reset();
        launcher.surface->settle(1, 0);
        launcher.drawFrame();
    };
    startSettle();
    launcher.clock.advance(0.12);
    launcher.drawFrame();
    if (const QByteArray folder = qgetenv("TILVANE_BENCH_FRAMES"); !folder.isEmpty())
        launcher.frame.save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("%1.png").arg(style)));
    startSettle();
    int frame = 0;
    for (auto _ : state) {
        if (++frame > 40) {
            state.PauseTiming();
            startSettle();
            state.ResumeTiming();
            frame = 1;
        }
        launcher.clock.advance(1.0 / 120);
        launcher.drawFrame();
        benchmark::DoNotOptimize(launcher.frame.constBits());
    }
}
BENCHMARK_CAPTURE(BM_TransitionFrame, standard, "standard")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, fade, "fade")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, flip, "flip")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, depth, "depth")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, magic, "magic")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Taking the picture of one page of 35 icons (done ahead of a move, or on its first frame).
void BM_PagePicture(benchmark::State &state)
{
    Launcher launcher(QStringLiteral("standard"));
    for (auto _ : state) {
        const PageSnapshot snapshot = PageSnapshot::of(launcher.surface->hosts().at(1));
        benchmark::DoNotOptimize(snapshot.contentRects().size());
    }
}
BENCHMARK(BM_PagePicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Rebuilding one page whose content changed (an alias of one of its applications).
void BM_PageRebuild(benchmark::State &state)
{
    Launcher launcher(QStringLiteral("standard"));
    const QString id = QStringLiteral("/Applications/App 40.app");
    int round = 0;
    for (auto _ : state) {
        launcher.model->mutateAliases([&](QMap<QString, QString> &aliases) {
            aliases.insert(id, QStringLiteral("Alias %1").arg(++round));
        });
        launcher.surface->configure(*launcher.model, iconSize, tileWidth);
    }
}
BENCHMARK(BM_PageRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Configuring after a model change that touches nothing on screen.
void BM_ConfigureUnchanged(benchmark::State &state)
{
    Launcher launcher(QStringLiteral("standard"));
    int round = 0;
    for (auto _ : state) {
        launcher.model->setSearchFocusToken(++round);
        launcher.surface->configure(*launcher.model, iconSize, tileWidth);
    }
}
BENCHMARK(BM_ConfigureUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
