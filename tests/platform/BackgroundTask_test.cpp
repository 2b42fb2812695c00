/*
 * Checks that work runs on a pool thread while its result is delivered on the thread of a context
 * object, that a destroyed context gets no delivery, and that a batch of jobs finishes even when
 * the pool is fully occupied. Semaphores hold workers at chosen points, so that each order of
 * events is forced and does not depend on timing. Values written on other threads are atomic where
 * this thread may read them at the same moment.
 */
#include "platform/BackgroundTask.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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
        // For a context on the main thread this calls the function at once; for the other it is
        // queued to that thread's event loop. Either way run() is called from the context's own
        // thread.
        QMetaObject::invokeMethod(context.get(), [&] {
            BackgroundTask::run(
                context.get(),
                [&] {
                    workThread = QThread::currentThread();
                    return 42;
                },
                [&](int result) {
                    // The thread is recorded before the result, so once the wait below sees 42 the
                    // delivery thread is known as well.
                    deliveryThread = QThread::currentThread();
                    delivered = result;
                });
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.load() == 42; }, TestWait::kDeadlineMs));
        EXPECT_NE(workThread.load(), context->thread());
        EXPECT_EQ(deliveryThread.load(), context->thread());
        if (row.contextOnWorkerThread) {
            // An object can be moved only from the thread it lives in, so the move back is run
            // there. The blocking call makes sure it is done before that thread ends and the
            // context is destroyed here.
            QMetaObject::invokeMethod(
                context.get(), [&] { context->moveToThread(QCoreApplication::instance()->thread()); },
                Qt::BlockingQueuedConnection);
            // A QThread must not be destroyed while it is still running, and quit() only asks the
            // event loop to end, so wait() has to follow.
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
    // The context is destroyed only after the work has begun, and the work cannot end before
    // release is signalled, so the destruction surely falls between the two.
    started.acquire();
    context.reset();
    release.release();
    BackgroundTask::pool()->waitForDone();
    // A delivery posted to this thread would run only when events are processed. Without this call
    // the count would stay at zero whether or not one had been posted.
    QCoreApplication::processEvents();
    // Losing the context stops the delivery but not the work, which still runs to its end.
    EXPECT_TRUE(finished);
    EXPECT_EQ(delivered, 0);
}

// Every job runs once, and all have run when runAll returns: with workers free, and with every
// worker busy elsewhere, when the calling thread runs them all itself rather than wait.
TEST(BackgroundTask, RunAllRunsEveryJobOnceAndNeverWaitsForABusyPool)
{
    struct Row
    {
        const char *name;
        bool poolBusy;
    };
    for (const Row row : {Row {"workers free", false}, Row {"every worker busy", true}}) {
        SCOPED_TRACE(row.name);
        QThreadPool *pool = BackgroundTask::pool();
        QSemaphore hold;
        QSemaphore holding;
        const int workers = pool->maxThreadCount();
        if (row.poolBusy) {
            for (int index = 0; index < workers; ++index)
                pool->start([&] {
                    holding.release();
                    hold.acquire();
                });
            // Each blocking task signals once it runs, so this returns only when every worker is
            // occupied.
            holding.acquire(workers);
        }
        std::vector<std::atomic<int>> runs(5);
        // Plain pointers are enough here: each job writes only its own slot, and the slots are
        // read after runAll has returned.
        std::vector<QThread *> threads(5);
        std::vector<std::function<void()>> jobs;
        for (std::size_t index = 0; index < runs.size(); ++index)
            jobs.push_back([&, index] {
                ++runs[index];
                threads[index] = QThread::currentThread();
            });
        BackgroundTask::runAll(std::move(jobs));
        for (std::size_t index = 0; index < runs.size(); ++index)
            EXPECT_EQ(runs[index].load(), 1) << index;
        EXPECT_EQ(threads[0], QThread::currentThread()) << "the first job runs on the calling thread";
        if (row.poolBusy) {
            // The workers are released only further down, so a runAll that waited for one of them
            // would never get this far.
            for (QThread *thread : threads)
                EXPECT_EQ(thread, QThread::currentThread());
            // This has to come before waitForDone(), which would otherwise wait forever for the
            // blocked tasks.
            hold.release(workers);
        }
        pool->waitForDone();
        for (std::size_t index = 0; index < runs.size(); ++index)
            EXPECT_EQ(runs[index].load(), 1) << "a worker that comes late runs nothing: " << index;
    }
}

} // namespace
