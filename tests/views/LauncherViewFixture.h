#pragma once

#include "ViewTestSupport.h"
#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "platform/LaunchWorkspace.h"
#include "support/Waiting.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for texts and grid metrics.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << rect.x() << ',' << rect.y() << ' ' << rect.width() << " x " << rect.height();
}

namespace LauncherMetrics {
inline void PrintTo(const GridMetrics &metrics, std::ostream *os)
{
    *os << "tile " << metrics.tileWidth << ", icon " << metrics.iconSize;
}
} // namespace LauncherMetrics

// Records the applications the model starts.
struct RecordingWorkspace : LaunchWorkspace
{
    void openApplication(const QString &path) override { opened.append(path); }
    void revealInFileManager(const QString &) override { }
    QStringList opened;
};

// A launcher view of a quiet model at 1440 × 900 on a screen of that size, with the
// window's sync, a frame clock that moves only when a test ticks it, a workspace that only
// records launches, and a count of the hide requests.
class LauncherViewFixture : public ::testing::Test
{
protected:
    static constexpr QSize kWindow {1440, 900};

    LauncherViewFixture()
    {
        model->setScreenSize(QSizeF(kWindow));
        model->onHide = [this] { ++hides; };
        view = std::make_unique<LauncherView>(*model, sync, nullptr, &frameClock);
        view->resize(kWindow);
    }

    // The application id of `name`.
    static QString appID(const QString &name)
    {
        return QStringLiteral("/Applications/") + name + QStringLiteral(".app");
    }

    // Catalogues the named applications and lays them out in that order.
    void setApps(const QStringList &names)
    {
        QHash<QString, AppRecord> records;
        QList<LayoutItem> items;
        for (const QString &name : names) {
            records.insert(appID(name), AppRecord(appID(name), name, QString(), QDateTime()));
            items.append(LayoutItem::app(appID(name)));
        }
        model->setRecords(records);
        model->setItems(items);
    }

    // `count` applications named prefix0, prefix1, ...
    static QStringList numbered(const QString &prefix, int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(prefix + QString::number(i));
        return names;
    }

    // Lets the sync passes of the writes so far run, including those their reactions cause.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isPending(); }, TestWait::kDeadlineMs));
    }

    // Shows the view as an active window, so that focus and clicks behave as on screen.
    void showActive()
    {
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // A left click at `point` of the window, found by Qt's own hit testing.
    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view->windowHandle(), button, {}, point);
    }

    // The centre of `widget` in the view.
    QPoint centreOf(const QWidget *widget) const
    {
        return widget->mapTo(view.get(), widget->rect().center());
    }

    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    LauncherModelServices recordingServices()
    {
        LauncherModelServices services;
        services.workspace = workspace;
        return services;
    }
    int hides = 0;
    std::unique_ptr<LauncherModel> model = viewtest::quietModel(recordingServices());
    ModelSync sync {*model};
    ManualClock clock;
    FrameClock frameClock {clock, 60};
    std::unique_ptr<LauncherView> view;
};
