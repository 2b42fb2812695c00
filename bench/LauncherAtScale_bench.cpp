// What a user feels with thousands of applications, measured on the real program: a private
// X server (Xvfb) and bus with a fixture home holding N generated applications, as `.app`
// bundles or as desktop entries with icons, driven with real input (xdotool) and judged by
// the pixels on the screen and by the process's own counters in /proc.
//
//   build/bench/LauncherAtScale_bench --apps 1000 --kind bundles
//   build/bench/LauncherAtScale_bench --apps 10000 --kind entries --cpu-seconds 10
//   build/bench/LauncherAtScale_bench --program /other/build/app/tilvane ...   (another build)
//   build/bench/LauncherAtScale_bench --frames /tmp/frames ...   (the icon row's pictures
//     during a warm show, as PNG files)
//   build/bench/LauncherAtScale_bench --wallpaper ...   (a 3840×2160 desktop picture set, as
//     most desktops have one; without it the launcher shows its gradient)
//   build/bench/LauncherAtScale_bench --wrapper "perf record -g -k CLOCK_MONOTONIC -o run.data" ...
//     (a profile; the memory and CPU figures are then those of the wrapper; the times the
//     phases begin at are printed, for `perf report --time`; every start of the program
//     starts the wrapper again, so a script that names its file after its own process id
//     keeps the profile of each; `--wrapper /usr/bin/env` prints the phases with the
//     program's own figures)
//
// Printed: first start and restart → the first frame with icons and icons at nearly full
// brightness, typed letter → changed picture and → results settled, warm show → first icons
// and → the fade's end, VmHWM/VmRSS with the screen up and after paging through every page,
// CPU over a window shown and hidden, and the CPU each event costs the program (all its
// threads, from the scheduler's per-thread counters). Times are medians of several tries.
// The clock for a key starts when xdotool has handed the key to the server.

#include "SampleApps.h"
#include "SyllableNames.h"
#include "support/TestDesktop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <time.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

struct Options
{
    int apps = 1000;
    bool bundles = true;
    QString program;
    // A command the program runs under (a profiler), split at spaces.
    QStringList wrapper;
    int cpuSeconds = 60;
    int tries = 7;
    int pageLimit = 0; // 0: every page
    // Where the pictures of the icon row during the first timed warm show go (none: empty).
    QString framesFolder;
    bool wallpaper = false;
    QSize screen {2560, 1440};
};

// Distinct, fully saturated colours: nothing else on the launcher's screen has them.
constexpr int kIconColours = 24;

QColor iconColour(int index)
{
    return QColor::fromHsv((index % kIconColours) * 360 / kIconColours, 255, 255);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // Of an even count, the upper of the two middle figures would make two tries read as the
    // slower one.
    return values.size() % 2 == 1 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

QString describe(const QList<double> &values, const QString &unit = QStringLiteral("ms"))
{
    if (values.isEmpty())
        return QStringLiteral("n/a");
    return QStringLiteral("median %1 %5 (min %2, max %3, n=%4)")
        .arg(median(values), 0, 'f', 1)
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', 1)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', 1)
        .arg(values.size())
        .arg(unit);
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Under a profiler, where a phase begins on CLOCK_MONOTONIC, which `perf record -k
// CLOCK_MONOTONIC` stamps its samples with: `perf report --time A,B` then shows that phase.
void markPhase(const Options &options, const char *phase)
{
    if (options.wrapper.isEmpty())
        return;
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("phase %s at %lld.%06ld\n", phase, static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
    std::fflush(stdout);
}

// Writes the catalogue: N bundles into ~/Applications or N desktop entries into
// ~/.local/share/applications, each with a 128-pixel icon.
bool writeApplications(const TestDesktop &desktop, const Options &options)
{
    QList<QByteArray> icns;
    QList<QString> pngs;
    const QString iconFolder = desktop.home() + QStringLiteral("/bench-icons");
    QDir().mkpath(iconFolder);
    for (int colour = 0; colour < kIconColours; ++colour) {
        const QImage image = SampleApps::sampleIcon(iconColour(colour), 128);
        icns << SampleApps::icnsData(image);
        const QString png = QStringLiteral("%1/%2.png").arg(iconFolder).arg(colour);
        if (!image.save(png))
            return false;
        pngs << png;
    }
    const QString entries = desktop.home() + QStringLiteral("/.local/share/applications");
    for (int index = 0; index < options.apps; ++index) {
        const QString name = syllableName(index) + QStringLiteral(" %1").arg(index);
        if (options.bundles) {
            SampleApps::BundleSpec spec;
            spec.path = name + QStringLiteral(".app");
            spec.info = SampleApps::standardInfo(name, QStringLiteral("org.bench.app%1").arg(index));
            spec.info.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon.icns"));
            spec.icon = SampleApps::IconFormat::None;
            spec.resources = {{QStringLiteral("AppIcon.icns"), icns.at(index % kIconColours)}};
            if (SampleApps::writeBundle(desktop.applicationsFolder(), spec).isEmpty())
                return false;
        } else {
            SampleApps::DesktopEntrySpec spec;
            spec.fileName = QStringLiteral("bench-%1.desktop").arg(index);
            spec.name = name;
            spec.icon = pngs.at(index % kIconColours);
            if (SampleApps::writeDesktopEntry(entries, spec).isEmpty())
                return false;
        }
    }
    return true;
}

// Sets a 3840×2160 JPEG as the KDE desktop picture of the fixture home (the program finds no
// GNOME schemas there). Its colours are muted so that the icon colours stay the only fully
// saturated ones on screen.
bool writeWallpaper(const TestDesktop &desktop)
{
    QImage picture(3840, 2160, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor(70, 84, 110));
    sky.setColorAt(0.6, QColor(150, 140, 128));
    sky.setColorAt(1, QColor(60, 66, 58));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(200, 196, 180));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(2800, 600), 260, 260);
    painter.end();
    const QString path = desktop.home() + QStringLiteral("/bench-wallpaper.jpg");
    if (!picture.save(path, "JPEG", 90))
        return false;
    QDir().mkpath(desktop.home() + QStringLiteral("/.config"));
    QFile appletsrc(desktop.home() + QStringLiteral("/.config/plasma-org.kde.plasma.desktop-appletsrc"));
    if (!appletsrc.open(QIODevice::WriteOnly))
        return false;
    appletsrc.write("[Containments][1]\nlastScreen=0\nwallpaperplugin=org.kde.image\n\n"
                    "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://"
        + QFile::encodeName(path) + "\n");
    return appletsrc.error() == QFile::NoError;
}

// Reads rectangles of the screen on a connection of its own.
class ScreenReader
{
public:
    explicit ScreenReader(const QString &display)
    {
        m_connection = xcb_connect(qPrintable(display), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~ScreenReader() { xcb_disconnect(m_connection); }

    QImage grab(const QRect &rect) const
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(rect.x()), qint16(rect.y()),
                quint16(rect.width()), quint16(rect.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image;
        if (xcb_get_image_data_length(reply) >= rect.width() * rect.height() * 4)
            image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 4,
                QImage::Format_RGB32)
                        .copy();
        free(reply);
        return image;
    }

    // Every `step`-th row of `rect`, top first, as one picture: a look at a large area that
    // neither holds the server for the time a whole grab takes (the program's requests wait
    // meanwhile) nor writes a screen-sized buffer for each look.
    QImage grabRows(const QRect &rect, int step) const
    {
        QList<xcb_get_image_cookie_t> requests;
        for (int y = rect.top(); y <= rect.bottom(); y += step) {
            requests.append(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(rect.x()),
                qint16(y), quint16(rect.width()), 1, ~0u));
        }
        QImage rows(rect.width(), int(requests.size()), QImage::Format_RGB32);
        bool complete = true;
        for (int row = 0; row < requests.size(); ++row) {
            xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, requests.at(row), nullptr);
            complete = complete && reply && xcb_get_image_data_length(reply) >= rect.width() * 4;
            if (complete)
                std::memcpy(rows.scanLine(row), xcb_get_image_data(reply), size_t(rect.width()) * 4);
            free(reply);
        }
        return complete ? rows : QImage();
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// The pixels of `image` whose colour's largest and smallest channels satisfy `counts`.
int pixelsWhere(const QImage &image, const std::function<bool(int high, int low)> &counts)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            count += counts(std::max({r, g, b}), std::min({r, g, b}));
        }
    }
    return count;
}

// Pixels in the icons' colours: bright and fully saturated.
int iconPixels(const QImage &image)
{
    return pixelsWhere(image, [](int high, int low) { return high >= 200 && high - low >= 170; });
}

// Pixels in the icons' colours at any opacity over black, as a window that cannot fade as a
// whole shows them while its content fades in: hue and saturation kept, brightness scaled.
int fadingIconPixels(const QImage &image)
{
    return pixelsWhere(image, [](int high, int low) { return high >= 24 && (high - low) * 3 >= high * 2; });
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += (la[x] & 0xffffff) != (lb[x] & 0xffffff);
    }
    return count;
}

// Polls `probe` until it holds; the milliseconds it took, or nothing at the deadline.
std::optional<double> timeUntil(
    const QElapsedTimer &since, const std::function<bool()> &probe, int deadlineMs)
{
    while (since.elapsed() < deadlineMs) {
        if (probe())
            return since.nsecsElapsed() / 1e6;
        QThread::usleep(500);
    }
    return std::nullopt;
}

// Waits until the icons on the screen stay the same for `quietMs` (a blinking caret does not
// count).
void waitForIconsStill(const ScreenReader &screen, const QRect &rect, int quietMs, int deadlineMs = 60000)
{
    QElapsedTimer total;
    total.start();
    int last = iconPixels(screen.grab(rect));
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < quietMs && total.elapsed() < deadlineMs) {
        QThread::msleep(100);
        const int now = iconPixels(screen.grab(rect));
        if (now != last) {
            last = now;
            still.restart();
        }
    }
}

// Waits until `rect` shows the same picture for `quietMs`.
QImage waitForStill(const ScreenReader &screen, const QRect &rect, int quietMs, int deadlineMs = 10000)
{
    QElapsedTimer total;
    total.start();
    QImage last = screen.grab(rect);
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < quietMs && total.elapsed() < deadlineMs) {
        QThread::msleep(20);
        const QImage now = screen.grab(rect);
        if (differingPixels(now, last) > 0) {
            last = now;
            still.restart();
        }
    }
    return last;
}

// The grid is watched on every this many rows: an icon is seen on 16 of its 128.
constexpr int kGridRowStep = 8;
// Results are settled once the grid shows the same picture this long (several frames).
constexpr int kSettledQuietMs = 120;
// A key's CPU is also counted over this window from the key: work it sets off for later.
constexpr int kKeyCpuWindowMs = 1500;

struct ProcessFigures
{
    qint64 rssKb = 0;
    qint64 hwmKb = 0;
};

ProcessFigures memoryOf(qint64 pid)
{
    ProcessFigures figures;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return figures;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto value = [&line] { return line.simplified().split(' ').value(1).toLongLong(); };
        if (line.startsWith("VmRSS:"))
            figures.rssKb = value();
        else if (line.startsWith("VmHWM:"))
            figures.hwmKb = value();
    }
    return figures;
}

// CPU time of each thread of the process so far, in nanoseconds counted by the scheduler
// (finer than the clock ticks of /proc/<pid>/stat), by thread id.
QHash<QString, double> threadCpuOf(qint64 pid)
{
    QHash<QString, double> nanoseconds;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds.insert(task, schedstat.readAll().split(' ').value(0).toDouble());
    }
    return nanoseconds;
}

// The CPU time all threads of the process spend from start() on. Threads are read at every
// sample(): a thread that ends in between (an idle pool thread expires) takes its counter
// with it, so the last reading of each one counts, and a thread born meanwhile counts from 0.
class CpuMeter
{
public:
    explicit CpuMeter(qint64 pid)
        : m_pid(pid)
    { }

    void start()
    {
        m_start = threadCpuOf(m_pid);
        m_last = m_start;
    }
    void sample()
    {
        const QHash<QString, double> now = threadCpuOf(m_pid);
        for (auto thread = now.cbegin(); thread != now.cend(); ++thread)
            m_last.insert(thread.key(), thread.value());
    }
    // Milliseconds since start(), as of a sample taken now.
    double milliseconds()
    {
        sample();
        double nanoseconds = 0;
        for (auto thread = m_last.cbegin(); thread != m_last.cend(); ++thread)
            nanoseconds += thread.value() - m_start.value(thread.key());
        return nanoseconds / 1e6;
    }

private:
    qint64 m_pid;
    QHash<QString, double> m_start;
    QHash<QString, double> m_last;
};

// The CPU time the process spends over `seconds`, in milliseconds, sampled every tenth of a
// second.
double cpuMsOver(qint64 pid, int seconds)
{
    CpuMeter meter(pid);
    meter.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QThread::msleep(100);
        meter.sample();
    }
    return meter.milliseconds();
}

// From `clock`'s start to the last change of `rect` (every kGridRowStep-th row) after it
// first differed from `before`, once it then stayed the same for kSettledQuietMs; nothing
// when it never changed or never came to rest. `meter` is sampled on the way.
std::optional<double> timeToSettle(const ScreenReader &screen, const QRect &rect, const QImage &before,
    const QElapsedTimer &clock, CpuMeter &meter, int deadlineMs = 30000)
{
    std::optional<double> lastChange;
    QImage last = before;
    while (clock.elapsed() < deadlineMs) {
        const QImage now = screen.grabRows(rect, kGridRowStep);
        const double at = clock.nsecsElapsed() / 1e6;
        if (!lastChange) {
            if (differingPixels(now, before) > 200) {
                lastChange = at;
                last = now;
            }
        } else if (differingPixels(now, last) > 0) {
            lastChange = at;
            last = now;
        } else if (at - *lastChange >= kSettledQuietMs) {
            return lastChange;
        }
        meter.sample();
        QThread::usleep(500);
    }
    return std::nullopt;
}

QString megabytes(qint64 kb)
{
    return QStringLiteral("%1 MB").arg(kb / 1024.0, 0, 'f', 1);
}

std::unique_ptr<TestDesktop::Program> startProgram(TestDesktop &desktop, const Options &options)
{
    if (options.program.isEmpty() && options.wrapper.isEmpty())
        return desktop.start();
    const QString program = options.program.isEmpty() ? TestDesktop::programPath() : options.program;
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(desktop.environment());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(desktop.home());
    if (options.wrapper.isEmpty())
        process->start(program, {});
    else
        process->start(options.wrapper.first(), options.wrapper.mid(1) + QStringList {program});
    process->waitForStarted(TestDesktop::kDeadlineMs);
    return std::make_unique<TestDesktop::Program>(std::move(process));
}

// Ends the program (or the wrapper, which then writes what it recorded) and waits for it.
void stopProgram(std::unique_ptr<TestDesktop::Program> &program, const Options &options)
{
    if (program && program->isRunning()) {
        program->signal(options.wrapper.isEmpty() ? SIGTERM : SIGINT);
        program->waitForExit(20000);
    }
    program.reset();
}

constexpr int kIconsShownPixels = 3000;

// From the program's start to the first frame with icons in `rect` (while the launcher fades
// in they show at part of their opacity) and to icons at nearly full brightness; nothing for
// what never came.
struct StartFigures
{
    std::optional<double> firstIcons;
    std::optional<double> brightIcons;
    // The CPU the program spent up to the bright icons (threads that ended before are lost).
    std::optional<double> cpuMs;
};

// A start whose icons may show anywhere (`rect` is large) is watched on every `rowStep`-th
// row: the pixels counted there stand for `rowStep` times as many.
StartFigures startToIcons(TestDesktop &desktop, const Options &options, const ScreenReader &screen,
    std::unique_ptr<TestDesktop::Program> &program, const QRect &rect, int rowStep = 1)
{
    QElapsedTimer clock;
    clock.start();
    program = startProgram(desktop, options);
    StartFigures figures;
    while (clock.elapsed() < 120000) {
        const QImage now = rowStep > 1 ? screen.grabRows(rect, rowStep) : screen.grab(rect);
        const double at = clock.nsecsElapsed() / 1e6;
        if (!figures.firstIcons && fadingIconPixels(now) * rowStep >= kIconsShownPixels)
            figures.firstIcons = at;
        if (iconPixels(now) * rowStep >= kIconsShownPixels) {
            figures.brightIcons = at;
            CpuMeter meter(program->pid());
            figures.cpuMs = meter.milliseconds();
            break;
        }
        QThread::usleep(500);
    }
    return figures;
}

// The rows of the first icons on the screen, full width.
QRect firstIconBand(const ScreenReader &screen, const Options &options)
{
    const QImage whole = screen.grab(QRect(QPoint(0, 0), options.screen));
    for (int y = 0; y < whole.height(); ++y) {
        if (iconPixels(whole.copy(0, y, whole.width(), 1)) >= 20)
            return QRect(0, y, whole.width(), std::min(140, whole.height() - y));
    }
    return QRect(0, whole.height() / 4, whole.width(), 140);
}

int run(const Options &options)
{
    TestDesktop::Options desktopOptions;
    desktopOptions.screen = options.screen;
    TestDesktop desktop(desktopOptions);
    if (!desktop.isReady()) {
        say(QStringLiteral("the desktop did not start: %1").arg(desktop.error()));
        return 1;
    }
    say(QStringLiteral("# %1 applications as %2 on %3x%4, program %5")
            .arg(options.apps)
            .arg(options.bundles ? QStringLiteral(".app bundles") : QStringLiteral("desktop entries"))
            .arg(options.screen.width())
            .arg(options.screen.height())
            .arg(options.program.isEmpty() ? TestDesktop::programPath() : options.program));
    QElapsedTimer writing;
    writing.start();
    if (!writeApplications(desktop, options)) {
        say(QStringLiteral("the applications could not be written"));
        return 1;
    }
    if (options.wallpaper && !writeWallpaper(desktop)) {
        say(QStringLiteral("the desktop picture could not be written"));
        return 1;
    }
    say(QStringLiteral("fixture written in %1 s").arg(writing.elapsed() / 1000.0, 0, 'f', 1));

    ScreenReader screen(desktop.display());
    std::unique_ptr<TestDesktop::Program> program;
    const QRect whole(QPoint(0, 0), options.screen);
    // Icons are 128 pixels high: every one is seen on 16 of its rows.
    constexpr int kFirstStartRowStep = 8;
    const StartFigures first = startToIcons(desktop, options, screen, program, whole, kFirstStartRowStep);
    const std::optional<double> firstStart = first.brightIcons;
    const auto milliseconds = [](const std::optional<double> &value) {
        return value ? QStringLiteral("%1 ms").arg(*value, 0, 'f', 0) : QStringLiteral("never");
    };
    say(QStringLiteral(
        "first start (no layout yet) → first frame with icons: %1, icons at nearly full brightness: %2")
            .arg(milliseconds(first.firstIcons), milliseconds(first.brightIcons)));
    if (!firstStart) {
        say(program->output());
        return 1;
    }
    waitForIconsStill(screen, whole, 1500);
    const ProcessFigures up = memoryOf(program->pid());
    say(QStringLiteral("screen up: VmHWM %1, VmRSS %2").arg(megabytes(up.hwmKb), megabytes(up.rssKb)));

    // Typing: a letter, then its removal, each timed to the first changed picture of the
    // first row of icons and to the results settled: the grid below the field changed and
    // then stayed the same for a few frames. The CPU the program spends is counted from the
    // key to the settled results, and over a while after the key (what the key sets off
    // later: pictures taken of pages, icons decoded ahead).
    const QRect band = firstIconBand(screen, options);
    const QRect grid(band.topLeft(), QPoint(band.right(), options.screen.height() - 1));
    CpuMeter meter(program->pid());
    struct KeyFigures
    {
        QList<double> firstChange, settled, cpuToSettled, cpuOver;
    };
    KeyFigures letters;
    KeyFigures erasures;
    std::optional<double> firstLetterCpu;
    const QString keys = QStringLiteral("kmsptvdrgz");
    markPhase(options, "typing");
    for (int attempt = 0; attempt < options.tries; ++attempt) {
        for (const QString &key : {QString(keys.at(attempt % keys.size())), QStringLiteral("BackSpace")}) {
            const QImage before = waitForStill(screen, band, 400);
            const QImage gridBefore = screen.grabRows(grid, kGridRowStep);
            meter.start();
            QElapsedTimer clock;
            if (!desktop.key(key))
                continue;
            clock.start();
            KeyFigures &figures = key == QStringLiteral("BackSpace") ? erasures : letters;
            const std::optional<double> took = timeUntil(
                clock, [&] { return differingPixels(screen.grab(band), before) > 200; }, 30000);
            if (took)
                figures.firstChange.append(*took);
            const std::optional<double> settled = timeToSettle(screen, grid, gridBefore, clock, meter);
            if (!settled)
                continue;
            figures.settled.append(*settled);
            figures.cpuToSettled.append(meter.milliseconds());
            while (clock.elapsed() < kKeyCpuWindowMs) {
                QThread::msleep(50);
                meter.sample();
            }
            figures.cpuOver.append(meter.milliseconds());
            if (attempt == 0 && &figures == &letters)
                firstLetterCpu = figures.cpuOver.last();
        }
    }
    for (const auto &[name, figures] : {std::pair {QStringLiteral("typed letter"), &letters},
             std::pair {QStringLiteral("erased letter"), &erasures}}) {
        say(QStringLiteral("%1 → changed picture: %2").arg(name, describe(figures->firstChange)));
        say(QStringLiteral("%1 → results settled: %2").arg(name, describe(figures->settled)));
        say(QStringLiteral("%1: CPU to the results settled: %2").arg(name, describe(figures->cpuToSettled)));
        say(QStringLiteral("%1: CPU in the %2 ms from the key: %3")
                .arg(name)
                .arg(kKeyCpuWindowMs)
                .arg(describe(figures->cpuOver)));
    }
    if (firstLetterCpu)
        say(QStringLiteral("first letter after the first show: CPU in the %1 ms from the key: %2 ms")
                .arg(kKeyCpuWindowMs)
                .arg(*firstLetterCpu, 0, 'f', 1));

    markPhase(options, "paging");
    // Paging through every page with the wheel, each turn waited for.
    desktop.xdotool({QStringLiteral("mousemove"), QString::number(options.screen.width() / 2),
        QString::number(options.screen.height() / 2)});
    int pages = 0;
    const int limit = options.pageLimit > 0 ? options.pageLimit : 100000;
    QElapsedTimer paging;
    paging.start();
    while (pages < limit) {
        const QImage before = waitForStill(screen, band, 250);
        if (!desktop.xdotool({QStringLiteral("click"), QStringLiteral("5")}))
            break;
        QElapsedTimer clock;
        clock.start();
        if (!timeUntil(
                clock, [&] { return differingPixels(screen.grab(band), before) > 200; }, 2000))
            break; // the last page
        ++pages;
    }
    waitForIconsStill(screen, whole, 1500);
    const ProcessFigures paged = memoryOf(program->pid());
    say(QStringLiteral("after paging through %1 pages (%2 s): VmHWM %3, VmRSS %4")
            .arg(pages + 1)
            .arg(paging.elapsed() / 1000.0, 0, 'f', 1)
            .arg(megabytes(paged.hwmKb), megabytes(paged.rssKb)));
    // Back to the first page for what follows.
    desktop.key(QStringLiteral("Escape"));
    desktop.waitForWindowGone(TestDesktop::kLauncherTitle);

    markPhase(options, "hidden");
    const auto cpuOver = [&](int seconds) { return cpuMsOver(program->pid(), seconds); };
    QThread::sleep(2);
    const double hiddenCpu = cpuOver(options.cpuSeconds);
    say(QStringLiteral("hidden: CPU %1 ms over %2 s (%3 ms per 5 s), VmRSS %4")
            .arg(hiddenCpu, 0, 'f', 0)
            .arg(options.cpuSeconds)
            .arg(hiddenCpu * 5 / options.cpuSeconds, 0, 'f', 1)
            .arg(megabytes(memoryOf(program->pid()).rssKb)));

    markPhase(options, "warm shows");
    // Warm shows: the hot key, timed to the first frame with icons on the screen (while the
    // launcher fades in they show at part of their opacity), to icons at nearly full
    // brightness, and to the fade's end: the icon row exactly as a show that has come to rest
    // shows it.
    QList<double> hideCpu;
    const auto showAndHide = [&](const std::function<void(const QElapsedTimer &)> &whileShowing) {
        QElapsedTimer clock;
        meter.start();
        if (!desktop.key(QStringLiteral("ctrl+shift+space")))
            return false;
        clock.start();
        whileShowing(clock);
        meter.start();
        desktop.key(QStringLiteral("Escape"));
        desktop.waitForWindowGone(TestDesktop::kLauncherTitle);
        QThread::msleep(700);
        hideCpu.append(meter.milliseconds());
        return true;
    };
    QImage rested;
    showAndHide([&](const QElapsedTimer &clock) {
        timeUntil(
            clock, [&] { return iconPixels(screen.grab(band)) >= kIconsShownPixels; }, 30000);
        rested = waitForStill(screen, band, 500);
    });
    QList<double> firstIcons;
    QList<double> brightIcons;
    QList<double> fullPictures;
    QList<double> fadeFrames;
    QList<double> showCpu;
    hideCpu.clear();
    for (int attempt = 0; attempt < options.tries; ++attempt) {
        showAndHide([&](const QElapsedTimer &clock) {
            // One watch of the icon row from the key to the full picture, counting the
            // different pictures it passes through on the way (the fade's frames as shown).
            QImage last;
            int frames = 0;
            while (clock.elapsed() < 30000) {
                const QImage now = screen.grab(band);
                const double at = clock.nsecsElapsed() / 1e6;
                if (!last.isNull() && differingPixels(now, last) > 0) {
                    ++frames;
                    if (attempt == 0 && !options.framesFolder.isEmpty())
                        now.save(QStringLiteral("%1/show-%2-%3ms.png")
                                     .arg(options.framesFolder)
                                     .arg(frames, 2, 10, QLatin1Char('0'))
                                     .arg(at, 0, 'f', 0));
                }
                last = now;
                if (firstIcons.size() == attempt && fadingIconPixels(now) >= kIconsShownPixels)
                    firstIcons.append(at);
                if (brightIcons.size() == attempt && iconPixels(now) >= kIconsShownPixels)
                    brightIcons.append(at);
                if (differingPixels(now, rested) == 0) {
                    fullPictures.append(at);
                    fadeFrames.append(frames);
                    showCpu.append(meter.milliseconds());
                    break;
                }
                meter.sample();
            }
            waitForStill(screen, band, 500);
        });
        // A try that never came to its full picture is left out of every figure.
        firstIcons.resize(fullPictures.size());
        brightIcons.resize(fullPictures.size());
    }
    say(QStringLiteral("warm show → first frame with icons: %1").arg(describe(firstIcons)));
    say(QStringLiteral("warm show → icons at nearly full brightness: %1").arg(describe(brightIcons)));
    say(QStringLiteral("warm show → full picture (fade ended): %1").arg(describe(fullPictures)));
    say(QStringLiteral("warm show: different pictures of the icon row on the way: %1")
            .arg(describe(fadeFrames, QStringLiteral("pictures"))));
    say(QStringLiteral("warm show: CPU from the key to the fade's end: %1").arg(describe(showCpu)));
    say(QStringLiteral("hide: CPU from the key to 0.7 s after the window went: %1").arg(describe(hideCpu)));

    markPhase(options, "shown idle");
    desktop.key(QStringLiteral("ctrl+shift+space"));
    desktop.waitForWindowShown(TestDesktop::kLauncherTitle);
    waitForIconsStill(screen, whole, 1500);
    const double shownCpu = cpuOver(options.cpuSeconds);
    say(QStringLiteral("shown, idle: CPU %1 ms over %2 s (%3 ms per 5 s)")
            .arg(shownCpu, 0, 'f', 0)
            .arg(options.cpuSeconds)
            .arg(shownCpu * 5 / options.cpuSeconds, 0, 'f', 1));

    markPhase(options, "restarts");
    // A start with the layout and the catalogue of the first run in place. The band is looked
    // at on every fourth row: a whole grab of it (1.4 MB at 2560 pixels) every half millisecond
    // kept the X server busy most of the time, and the start's own requests waited behind it.
    constexpr int kRestartRowStep = 4;
    stopProgram(program, options);
    QList<double> restartFirstIcons;
    QList<double> restartBrightIcons;
    QList<double> restartCpu;
    for (int attempt = 0; attempt < std::max(1, options.tries / 2); ++attempt) {
        const StartFigures again = startToIcons(desktop, options, screen, program, band, kRestartRowStep);
        if (again.firstIcons && again.brightIcons) {
            restartFirstIcons.append(*again.firstIcons);
            restartBrightIcons.append(*again.brightIcons);
            if (again.cpuMs)
                restartCpu.append(*again.cpuMs);
        }
        waitForIconsStill(screen, whole, 1000);
        if (attempt == 0) {
            const ProcessFigures memory = memoryOf(program->pid());
            say(QStringLiteral("restart, screen up: VmHWM %1, VmRSS %2")
                    .arg(megabytes(memory.hwmKb), megabytes(memory.rssKb)));
        }
        stopProgram(program, options);
        desktop.waitForWindowGone(TestDesktop::kLauncherTitle);
    }
    say(QStringLiteral("cold start → first frame with icons: %1").arg(describe(restartFirstIcons)));
    say(QStringLiteral("cold start → icons at nearly full brightness: %1").arg(describe(restartBrightIcons)));
    say(QStringLiteral("cold start: CPU of the program up to the bright icons: %1")
            .arg(describe(restartCpu)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Options options;
    const QStringList arguments = application.arguments();
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString argument = arguments.at(index);
        const QString value = arguments.value(index + 1);
        if (argument == QStringLiteral("--apps"))
            options.apps = value.toInt();
        else if (argument == QStringLiteral("--kind"))
            options.bundles = value != QStringLiteral("entries");
        else if (argument == QStringLiteral("--program"))
            options.program = value;
        else if (argument == QStringLiteral("--cpu-seconds"))
            options.cpuSeconds = std::max(1, value.toInt());
        else if (argument == QStringLiteral("--tries"))
            options.tries = std::max(1, value.toInt());
        else if (argument == QStringLiteral("--wrapper"))
            options.wrapper = value.split(u' ', Qt::SkipEmptyParts);
        else if (argument == QStringLiteral("--pages"))
            options.pageLimit = value.toInt();
        else if (argument == QStringLiteral("--frames"))
            options.framesFolder = value;
        else if (argument == QStringLiteral("--wallpaper")) {
            options.wallpaper = true;
            continue;
        } else {
            say(QStringLiteral("usage: %1 [--apps N] [--kind bundles|entries] [--program PATH] "
                               "[--cpu-seconds S] [--tries N] [--pages N] [--frames FOLDER] [--wallpaper] "
                               "[--wrapper \"COMMAND ARGS\"]")
                    .arg(arguments.first()));
            return 2;
        }
        ++index;
    }
    if (const std::optional<QString> reason = TestDesktop::skipReason()) {
        say(QStringLiteral("cannot run: %1").arg(*reason));
        return 1;
    }
    return run(options);
}
