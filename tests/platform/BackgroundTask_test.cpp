#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

TEST(BackgroundTask, RunsElsewhereAndDeliversOnTheContextsThread)
{
    struct Row
    {
        const char *name;
        bool contextOnWorkerThread;
    };
    for (const Row row : {Row {"main thread", false}, Row {"a thread of its own", true}}) {
        SCOPED_TRACE(row.name);
        QThread owner;
        auto context = std::make_unique<QObject>();
        if (row.contextOnWorkerThread) {
            owner.start();
            context->moveToThread(&owner);
        }
        std::atomic<QThread *> workThread = nullptr;
        std::atomic<QThread *> deliveryThread = nullptr;
        std::atomic<int> delivered = 0;
        QMetaObject::invokeMethod(context.get(), [&] {
            BackgroundTask::run(
                context.get(),
                [&] {
                    workThread = QThread::currentThread();
                    return 42;
                },
                [&](int result) {
                    deliveryThread = QThread::currentThread();
                    delivered = result;
                });
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.load() == 42; }));
        EXPECT_NE(workThread.load(), context->thread());
        EXPECT_EQ(deliveryThread.load(), context->thread());
        if (row.contextOnWorkerThread) {
            QMetaObject::invokeMethod(
                context.get(), [&] { context->moveToThread(QCoreApplication::instance()->thread()); },
                Qt::BlockingQueuedConnection);
            owner.quit();
            owner.wait();
        }
    }
}

TEST(BackgroundTask, NothingIsDeliveredOnceTheContextIsGone)
{
    auto context = std::make_unique<QObject>();
    QSemaphore started;
    QSemaphore release;
    std::atomic<bool> finished = false;
    int delivered = 0;
    BackgroundTask::run(
        context.get(),
        [&] {
            started.release();
            release.acquire();
            finished = true;
            return 1;
        },
        [&](int) { ++delivered; });
    started.acquire();
    context.reset();
    release.release();
    BackgroundTask::pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished);
    EXPECT_EQ(delivered, 0);
}

} // namespace
