#include "PagingHostEnvironment.h"
#include "SampleApps.h"
#include "TestPrograms.h"
#include "model/StateStore.h"
#include "pages/GridPageMetrics.h"
#include "support/RootWindowPicture.h"
#include "support/Waiting.h"
#include "views/LauncherMetrics.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// An icon dragged by a real mouse on the X server (xdotool) in the launcher's window, shown
// by the host program on a fixture home of six applications on a 4 × 3 grid: dropped onto
// another icon it makes a folder "文件夹" in layout.json. Set TILVANE_E2E_SCREENSHOTS to a
// folder to keep the picture of the drag in progress.
namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

class LauncherWithSixApplications
{
public:
    LauncherWithSixApplications()
    {
        const QString home = m_folder.filePath(QStringLiteral("home"));
        const QString dataHome = home + QStringLiteral("/.local/share");
        const QString systemData = m_folder.filePath(QStringLiteral("system-share"));
        QDir().mkpath(systemData);
        SavedState state;
        state.preferences.columns = 4;
        state.preferences.rows = 3;
        QMap<QString, int> pages;
        for (int index = 0; index < 6; ++index) {
            SampleApps::DesktopEntrySpec entry;
            entry.fileName = QStringLiteral("applications/app%1.desktop").arg(index);
            entry.name = QStringLiteral("App %1").arg(index);
            const QString id = QFileInfo(SampleApps::writeDesktopEntry(dataHome, entry)).canonicalFilePath();
            ids.append(id);
            state.items.append(LayoutItem::app(id));
            pages.insert(id, 0);
        }
        state.itemPages = pages;
        const QString directory = StateStore::Locations::forBundle({}, dataHome).directory;
        StateStore::saveIn(directory, state);
        m_layout = QDir(directory).filePath(QStringLiteral("layout.json"));

        m_host.setProcessEnvironment(pagingHostEnvironment(home, dataHome, systemData));
        m_host.setProcessChannelMode(QProcess::ForwardedChannels);
        m_host.start(QStringLiteral(TILVANE_E2E_HOST), {m_folder.filePath(QStringLiteral("status"))});
    }

    ~LauncherWithSixApplications()
    {
        m_host.kill();
        m_host.waitForFinished();
    }

    // Waits until `accept` holds for what the host reports (its status line) and the layout
    // document on disk; false after the deadline.
    bool waitFor(const std::function<bool(const QString &status, const QJsonObject &layout)> &accept)
    {
        QDeadlineTimer deadline(kDeadlineMs);
        while (!deadline.hasExpired() && m_host.state() != QProcess::NotRunning) {
            QFile status(m_folder.filePath(QStringLiteral("status")));
            QFile layout(m_layout);
            if (status.open(QIODevice::ReadOnly) && layout.open(QIODevice::ReadOnly)) {
                const QString line = QString::fromUtf8(status.readAll());
                if (accept(line, QJsonDocument::fromJson(layout.readAll()).object()))
                    return true;
            }
            m_host.waitForFinished(20);
        }
        return false;
    }

    // The pager's rectangle on the screen, once the six applications show at rest.
    QRect pager()
    {
        QRect rect;
        static const QRegularExpression pattern(
            QStringLiteral(R"(items=6 .*animating=0 tracking=0 .*pager=(-?\d+),(-?\d+),(\d+),(\d+))"));
        waitFor([&](const QString &line, const QJsonObject &) {
            const QRegularExpressionMatch match = pattern.match(line);
            if (!match.hasMatch() || match.captured(3).toInt() <= 0)
                return false;
            rect = QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                match.captured(4).toInt());
            return true;
        });
        return rect;
    }

    QStringList ids;

private:
    QTemporaryDir m_folder;
    QProcess m_host;
    QString m_layout;
};

// The folders of a layout document.
QJsonArray folders(const QJsonObject &layout)
{
    QJsonArray result;
    for (const QJsonValue &item : layout.value(QStringLiteral("items")).toArray()) {
        if (item.toObject().value(QStringLiteral("kind")).toString() == u"folder")
            result.append(item);
    }
    return result;
}

QStringList moveSteps(QPoint from, QPoint to, int steps)
{
    QStringList arguments;
    for (int step = 1; step <= steps; ++step) {
        const QPoint point = from + (to - from) * step / steps;
        arguments << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(point.x())
                  << QString::number(point.y());
    }
    return arguments;
}

TEST(IconDragEndToEnd, AnIconDroppedOnAnotherMakesAFolder)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool (scripts/run-tests runs Xvfb)";
    LauncherWithSixApplications launcher;
    const QRect pager = launcher.pager();
    ASSERT_FALSE(pager.isEmpty());
    // Where the root view puts the icons: its grid metrics for the screen (no Dock here).
    const LauncherMetrics::GridMetrics grid
        = LauncherMetrics::grid(QSizeF(RootWindowPicture::screenSize()), QMarginsF(), 4, 3);
    const auto icon = [&](int index) {
        const QPointF centre
            = GridPageMetrics::tileCentre(index, QSizeF(pager.size()), 4, 3, grid.iconSize, grid.tileWidth);
        return pager.topLeft() + (centre - QPointF(0, 13)).toPoint();
    };
    const QPoint first = icon(0);
    const QPoint second = icon(1);

    // Press on the first icon, lift it past the start distance, then straight onto the
    // second icon's centre and hold there until the merge highlight shows.
    QStringList drag {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(first.x()),
        QString::number(first.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    drag << moveSteps(first, first + QPoint(12, 0), 3);
    drag << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(second.x())
         << QString::number(second.y()) << QStringLiteral("sleep") << QStringLiteral("0.6");
    drag << moveSteps(second, second + QPoint(2, 1), 2);
    ASSERT_TRUE(xdotool(drag));
    QThread::msleep(300);
    const QImage dragging = RootWindowPicture::grab(pager);
    if (const QString folder = qEnvironmentVariable("TILVANE_E2E_SCREENSHOTS"); !folder.isEmpty())
        dragging.save(QDir(folder).filePath(QStringLiteral("icon-drag.png")));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

    QString folderID;
    EXPECT_TRUE(launcher.waitFor([&](const QString &, const QJsonObject &layout) {
        const QJsonArray found = folders(layout);
        if (found.size() != 1)
            return false;
        const QJsonObject folder = found.first().toObject();
        folderID = folder.value(QStringLiteral("id")).toString();
        return folder.value(QStringLiteral("title")).toString() == QStringLiteral("文件夹")
            && folder.value(QStringLiteral("apps")).toArray().size() == 2;
    })) << "no folder \"文件夹\" of two applications in layout.json";
}

} // namespace
