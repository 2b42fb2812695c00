#include "GuiBenchmarkMain.h"
#include "SampleApps.h"
#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/AppTile.h"
#include "pages/IconSurface.h"
#include "pages/LauncherGridPage.h"
#include "pages/TileContext.h"
#include "views/LauncherWallpaper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// One launcher page of a 2560 × 1440 screen, 7 × 5 tiles: 34 applications and a folder of
// nine, their icons decoded from 512-pixel .icns files as the desktop's would be.
const QSize kScreen(2560, 1440);
constexpr qreal kIconSize = 112;
constexpr qreal kTileWidth = 180;

const QStringList kApplications {"邮件", "日历", "地图", "照片", "音乐", "备忘录", "提醒事项", "Safari",
    "Terminal", "Xcode", "Figma", "Slack", "Zoom", "Notion", "Visual Studio Code", "Firefox", "Blender",
    "GIMP", "Inkscape", "Krita", "LibreOffice", "Thunderbird", "VLC", "Steam", "Discord", "Spotify",
    "Obsidian", "OBS Studio", "Audacity", "Kdenlive", "HandBrake", "Transmission", "计算器", "天气"};
const QStringList kTools {
    "活动监视器", "磁盘工具", "控制台", "钥匙串访问", "字体册", "截屏", "预览", "文本编辑", "自动操作"};

// The applications on disk, written once per run.
class Applications
{
public:
    Applications()
    {
        int index = 0;
        for (const QString &name : kApplications + kTools) {
            SampleApps::BundleSpec spec;
            spec.path = name + QStringLiteral(".app");
            spec.info = SampleApps::standardInfo(name, QStringLiteral("bench.app%1").arg(index));
            spec.iconColor = QColor::fromHsv((index * 37) % 360, 170, 230);
            spec.iconSize = 512;
            const QString path = SampleApps::writeBundle(m_folder.path(), spec);
            m_records.insert(path,
                AppRecord(path, name, spec.info.value("CFBundleIdentifier").toString(),
                    QDateTime::currentDateTimeUtc()));
            (index < kApplications.size() ? m_applications : m_tools) << path;
            ++index;
        }
    }

    static const Applications &shared()
    {
        static const Applications applications;
        return applications;
    }

    QHash<QString, AppRecord> m_records;
    QStringList m_applications;
    QStringList m_tools;

private:
    QTemporaryDir m_folder;
};

// The model, the tiles' shared context and one page of tiles, on a clock that moves by hand.
struct Scene
{
    explicit Scene(bool editing = false)
    {
        const Applications &apps = Applications::shared();
        model.setRecords(apps.m_records);
        QList<LayoutItem> items;
        for (const QString &id : apps.m_applications.mid(0, 20))
            items << LayoutItem::app(id);
        items << LayoutItem {
            QStringLiteral("TOOLS"), LayoutItem::Kind::Folder, QStringLiteral("系统工具"), apps.m_tools};
        for (const QString &id : apps.m_applications.mid(20))
            items << LayoutItem::app(id);
        model.setItems(items);
        model.mutatePreferences([](Preferences &p) {
            p.columns = 7;
            p.rows = 5;
        });
        content.iconSize = kIconSize;
        content.tileWidth = kTileWidth;
        content.items = items;
        content.editing = editing;
    }

    // A new page, shown, built from the content.
    std::unique_ptr<LauncherGridPage> makePage(TileContext &tiles)
    {
        auto page = std::make_unique<LauncherGridPage>(tiles);
        page->resize(kScreen);
        page->configure(content);
        page->show();
        return page;
    }

    // A page of the scene's context with its pictures decoded, drawn once: a page at rest.
    std::unique_ptr<LauncherGridPage> drawnPage()
    {
        std::unique_ptr<LauncherGridPage> page = makePage(context);
        waitForPictures(context);
        render(*page);
        return page;
    }

    static void waitForPictures(TileContext &tiles)
    {
        while (tiles.pictures().pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
    }

    void render(QWidget &widget)
    {
        frame.fill(Qt::transparent);
        widget.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    LauncherModel model {SavedState(), false, LauncherModel::PersistOperation()};
    ManualClock time {1};
    FrameClock clock {time, 120};
    TileContext context {model, clock};
    LauncherGridPage::Content content;
    QImage frame {kScreen, QImage::Format_ARGB32_Premultiplied};
};

// The page's first frame with nothing cached: tiles built, every icon decoded in the
// background and measured, captions laid out, then the frame drawn.
void BM_PageOfTilesCold(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        TileContext fresh(scene.model, scene.clock);
        const std::unique_ptr<LauncherGridPage> page = scene.makePage(fresh);
        Scene::waitForPictures(fresh);
        scene.render(*page);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_PageOfTilesCold)->UseRealTime()->Unit(benchmark::kMillisecond);

// A new page whose pictures are cached: tiles built, captions laid out, frame drawn.
void BM_PageOfTilesBuiltFromCache(benchmark::State &state)
{
    Scene scene;
    {
        const std::unique_ptr<LauncherGridPage> warm = scene.makePage(scene.context);
        Scene::waitForPictures(scene.context);
    }
    for (auto _ : state) {
        const std::unique_ptr<LauncherGridPage> page = scene.makePage(scene.context);
        scene.render(*page);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_PageOfTilesBuiltFromCache)->UseRealTime()->Unit(benchmark::kMillisecond);

// Drawing a page that stands: every tile repainted from what it keeps.
void BM_PageOfTilesCached(benchmark::State &state)
{
    Scene scene;
    const std::unique_ptr<LauncherGridPage> page = scene.drawnPage();
    for (auto _ : state) {
        scene.render(*page);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_PageOfTilesCached)->UseRealTime()->Unit(benchmark::kMillisecond);

// The page built again after a change of the model (a new revision): every tile reads the
// model and hands its cell new values, the cells lay out, and the frame is drawn.
void BM_PageOfTilesRebuilt(benchmark::State &state)
{
    Scene scene;
    const std::unique_ptr<LauncherGridPage> page = scene.drawnPage();
    for (auto _ : state) {
        ++scene.content.revision;
        page->configure(scene.content);
        for (AppTile *tile : page->tiles())
            tile->icon()->layoutIfNeeded();
        scene.render(*page);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_PageOfTilesRebuilt)->UseRealTime()->Unit(benchmark::kMillisecond);

// A page let go as the pages move on and built again when they come back, as every page a
// jump passes is: its tiles go, and come back built for its items, then the page is drawn.
void BM_PageLetGoAndBuiltAgain(benchmark::State &state)
{
    Scene scene;
    const std::unique_ptr<LauncherGridPage> page = scene.drawnPage();
    for (auto _ : state) {
        page->setLive(false);
        page->setLive(true);
        scene.render(*page);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_PageLetGoAndBuiltAgain)->UseRealTime()->Unit(benchmark::kMillisecond);

// One frame of the edit-mode wiggle: the shared clock steps the 35 cells, and the page is
// drawn with every cell turned and lifted.
void BM_WiggleFrameOf35Cells(benchmark::State &state)
{
    Scene scene(true);
    const std::unique_ptr<LauncherGridPage> page = scene.makePage(scene.context);
    Scene::waitForPictures(scene.context);
    QCoreApplication::processEvents();
    int wiggling = 0;
    for (AppTile *tile : page->tiles())
        wiggling += tile->icon()->isWiggling();
    if (wiggling != 35)
        state.SkipWithError("not every cell wiggles");
    for (auto _ : state) {
        scene.time.advance(1.0 / 120);
        scene.clock.tick();
        scene.render(*page);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_WiggleFrameOf35Cells)->UseRealTime()->Unit(benchmark::kMillisecond);

// The benchmarked page in edit mode over the launcher's gradient, saved as a PNG. On a real
// display (QT_QPA_PLATFORM=xcb) the picture is taken from the screen.
int snapshot(const QString &path)
{
    Scene scene(true);
    scene.content.selectedIndex = 3;
    scene.model.setQuery(QString());
    QWidget window;
    window.resize(kScreen);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    class Background : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            LauncherWallpaper(std::nullopt, false).paint(painter, rect());
        }
    };
    Background background(&window);
    background.resize(kScreen);
    // The selection marks the first occurrence of the selected item in the visible list.
    auto page = std::make_unique<LauncherGridPage>(scene.context, &window);
    page->resize(kScreen);
    page->configure(scene.content);
    window.show();
    window.setGeometry(window.screen()->geometry().topLeft().x(), window.screen()->geometry().topLeft().y(),
        kScreen.width(), kScreen.height());
    Scene::waitForPictures(scene.context);
    page->configure(scene.content);
    // Some wiggle on the icons.
    scene.time.advance(0.37);
    scene.clock.tick();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QPixmap shot = QGuiApplication::platformName() == u"xcb"
        ? window.screen()->grabWindow(window.winId())
        : window.grab();
    return shot.save(path) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--snapshot=", 11) == 0) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            return snapshot(QString::fromLocal8Bit(argv[i] + 11));
        }
    }
    return runGuiBenchmarks<QApplication>(argc, argv);
}
