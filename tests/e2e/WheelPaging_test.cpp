#include "PagingHostEnvironment.h"
#include "SampleApps.h"
#include "TestPrograms.h"
#include "model/StateStore.h"
#include "support/PixelDifference.h"
#include "support/RootWindowPicture.h"
#include "support/Waiting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// The launcher's pages on a real X server, turned by real input from xdotool: the host
// program shows the launcher's window on a fixture home of three pages and reports where its
// pages are (tests/e2e/PagingHost_main.cpp). Set TILVANE_E2E_SCREENSHOTS to a folder to keep
// the screenshots.
namespace {

constexpr const char *kNoDisplay = "needs an X server: DISPLAY is unset (scripts/run-tests runs Xvfb)";
constexpr int kDeadlineMs = TestWait::kDeadlineMs;
// Wheel buttons of X: 4 turns the wheel away from the user, 5 toward.
constexpr const char *kWheelUp = "4";
constexpr const char *kWheelDown = "5";

// One line of the host's status file.
struct Status
{
    int page = -1;
    int pages = 0;
    int items = 0;
    int origin = 0;
    int rest = 0;
    bool animating = false;
    bool tracking = false;
    int wheels = 0;
    QRect pager;

    bool atRest() const { return !animating && !tracking && origin == rest; }

    static std::optional<Status> parse(const QString &line)
    {
        static const QRegularExpression pattern(QStringLiteral(
            R"(page=(-?\d+) pages=(\d+) items=(\d+) origin=(-?\d+) rest=(-?\d+) animating=([01]) )"
            R"(tracking=([01]) wheels=(\d+) pager=(-?\d+),(-?\d+),(\d+),(\d+))"));
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch())
            return std::nullopt;
        Status status;
        status.page = match.captured(1).toInt();
        status.pages = match.captured(2).toInt();
        status.items = match.captured(3).toInt();
        status.origin = match.captured(4).toInt();
        status.rest = match.captured(5).toInt();
        status.animating = match.captured(6) == u"1";
        status.tracking = match.captured(7) == u"1";
        status.wheels = match.captured(8).toInt();
        status.pager = QRect(match.captured(9).toInt(), match.captured(10).toInt(),
            match.captured(11).toInt(), match.captured(12).toInt());
        return status;
    }
};

void PrintTo(const Status &status, std::ostream *os)
{
    *os << "page " << status.page << " of " << status.pages << ", origin " << status.origin << " (rest "
        << status.rest << ")" << (status.animating ? ", animating" : "")
        << (status.tracking ? ", tracking" : "") << ", " << status.wheels << " wheel events";
}

// A home with 30 applications (desktop entries) laid out ten to a page on a 4 × 3 grid, in
// `style`, and the launcher's window shown on it.
class LauncherOnFixtureHome
{
public:
    explicit LauncherOnFixtureHome(PageTransitionStyle style)
    {
        const QString home = m_folder.filePath(QStringLiteral("home"));
        const QString dataHome = home + QStringLiteral("/.local/share");
        const QString systemData = m_folder.filePath(QStringLiteral("system-share"));
        QDir().mkpath(systemData);
        SavedState state;
        state.preferences.columns = 4;
        state.preferences.rows = 3;
        state.preferences.pageTransition = style;
        QMap<QString, int> pages;
        for (int index = 0; index < 30; ++index) {
            SampleApps::DesktopEntrySpec entry;
            entry.fileName = QStringLiteral("applications/app%1.desktop").arg(index, 2, 10, QChar(u'0'));
            entry.name = QStringLiteral("App %1").arg(index, 2, 10, QChar(u'0'));
            const QString path = SampleApps::writeDesktopEntry(dataHome, entry);
            EXPECT_FALSE(path.isEmpty());
            const QString id = QFileInfo(path).canonicalFilePath();
            state.items.append(LayoutItem::app(id));
            pages.insert(id, index / 10);
        }
        state.itemPages = pages;
        StateStore::saveIn(StateStore::Locations::forBundle({}, dataHome).directory, state);

        m_host.setProcessEnvironment(pagingHostEnvironment(home, dataHome, systemData));
        m_host.setProcessChannelMode(QProcess::ForwardedChannels);
        m_host.start(QStringLiteral(TILVANE_E2E_HOST), {statusPath()});
    }

    ~LauncherOnFixtureHome()
    {
        m_host.kill();
        m_host.waitForFinished();
    }

    QString statusPath() const { return m_folder.filePath(QStringLiteral("status")); }

    // The first status that `accept` takes, read as the host rewrites it.
    Status waitFor(const std::function<bool(const Status &)> &accept, const char *what)
    {
        QDeadlineTimer deadline(kDeadlineMs);
        std::optional<Status> last;
        while (!deadline.hasExpired() && m_host.state() != QProcess::NotRunning) {
            QFile file(statusPath());
            if (file.open(QIODevice::ReadOnly)) {
                last = Status::parse(QString::fromUtf8(file.readAll()));
                if (last && accept(*last))
                    return *last;
            }
            m_host.waitForFinished(20);
        }
        ADD_FAILURE() << "waited in vain for " << what
                      << "; last: " << (last ? ::testing::PrintToString(*last) : std::string("no status"));
        return last.value_or(Status());
    }

    // The launcher with its three pages laid out and at rest.
    Status waitUntilShown()
    {
        return waitFor(
            [](const Status &status) {
                return status.pages == 3 && status.pager.width() > 0 && status.atRest();
            },
            "the launcher's three pages");
    }

private:
    QTemporaryDir m_folder;
    QProcess m_host;
};

// Runs xdotool with `arguments`; true when it succeeded.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Three clicks of a wheel button, 40 ms apart: one burst.
bool wheelBurst(const char *button)
{
    return xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
        QStringLiteral("--delay"), QStringLiteral("40"), QString::fromLatin1(button)});
}

// What the X server shows in `area` once two grabs in a row agree: the window has painted
// what it was last told.
QImage settledScreenshot(const QRect &area)
{
    QDeadlineTimer deadline(kDeadlineMs);
    QImage last = RootWindowPicture::grab(area);
    while (!deadline.hasExpired()) {
        QThread::msleep(50);
        QImage next = RootWindowPicture::grab(area);
        if (next == last)
            return next;
        last = std::move(next);
    }
    ADD_FAILURE() << "the screen did not settle";
    return last;
}

void keep(const QImage &image, const QString &name)
{
    if (const QString folder = qEnvironmentVariable("TILVANE_E2E_SCREENSHOTS"); !folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

TEST(WheelPagingEndToEnd, EachBurstOfWheelClicksTurnsOnePage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << kNoDisplay;
    LauncherOnFixtureHome launcher(PageTransitionStyle::Standard);
    Status status = launcher.waitUntilShown();
    ASSERT_EQ(status.page, 0);
    const QPoint centre = status.pager.center();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
        QString::number(centre.y())}));

    struct Step
    {
        const char *label;
        const char *button;
        int page;
    };
    // Each step waits for the pages to come to rest, longer than the quiet time that ends a
    // burst, so that the next burst is a burst of its own. The burst before the first page
    // comes last: it turns nothing, so nothing would separate it from a next one.
    const Step steps[] = {
        {"down to the second page", kWheelDown, 1},
        {"down to the third page", kWheelDown, 2},
        {"up to the second page", kWheelUp, 1},
        {"up to the first page", kWheelUp, 0},
        {"up before the first page", kWheelUp, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        const int wheelsBefore = status.wheels;
        ASSERT_TRUE(wheelBurst(step.button));
        status = launcher.waitFor(
            [&](const Status &s) { return s.wheels >= wheelsBefore + 3 && s.atRest(); }, step.label);
        EXPECT_EQ(status.page, step.page);
    }
}

TEST(WheelPagingEndToEnd, ACubeTurnHeldPartWayIsDrawnAndTheReleaseFinishesIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << kNoDisplay;
    LauncherOnFixtureHome launcher(PageTransitionStyle::Flip);
    Status status = launcher.waitUntilShown();
    const QRect pager = status.pager;
    const QImage atRest = settledScreenshot(pager);
    ASSERT_FALSE(atRest.isNull());
    keep(atRest, QStringLiteral("flip-rest.png"));

    // Pressed on the empty margin right of the icons, dragged 700 points to the left and held.
    const QPoint press(pager.right() - 20, pager.center().y());
    QStringList drag {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(press.x()),
        QString::number(press.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 14; ++step)
        drag << QStringLiteral("mousemove") << QStringLiteral("--sync")
             << QString::number(press.x() - 50 * step) << QString::number(press.y());
    ASSERT_TRUE(xdotool(drag));
    status = launcher.waitFor(
        [](const Status &s) { return s.tracking && s.origin <= -650; }, "the pages held 700 points along");
    const QImage held = settledScreenshot(pager);
    keep(held, QStringLiteral("flip-held.png"));
    // The page turned away on the cube, the next one coming into view.
    EXPECT_GT(PixelDifference::between(held, atRest, 16).share, 0.02);

    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    status = launcher.waitFor([](const Status &s) { return s.page == 1 && s.atRest(); }, "the second page");
    const QImage turned = settledScreenshot(pager);
    keep(turned, QStringLiteral("flip-turned.png"));
    EXPECT_GT(PixelDifference::between(turned, held, 16).share, 0.02);
}

} // namespace
