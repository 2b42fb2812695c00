#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Work off the calling thread whose result comes back to an object that may be gone by then.
namespace BackgroundTask {

// The pool our own background work runs on, apart from Qt's global pool: the raster paint
// engine splits large fills across the global pool and waits for them on the GUI thread, so
// work queued there (hundreds of icon decodes at start) would hold up every frame.
QThreadPool *pool();

// Runs `work` on pool(), then calls `deliver` with its result on the thread
// of `context`, in a later turn of that thread's event loop. Once `context` is destroyed
// nothing is delivered (the work itself still runs to its end). Call it on the context's
// thread. `work` must not touch what lives on that thread.
template <typename Work, typename Deliver> void run(QObject *context, Work work, Deliver deliver)
{
    using Result = std::invoke_result_t<Work>;
    // A child of the context: it dies with it, and with it the delivery.
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, watcher, [watcher, deliver = std::move(deliver)]() mutable {
            watcher->deleteLater();
            deliver(watcher->result());
        });
    watcher->setFuture(QtConcurrent::run(pool(), std::move(work)));
}

// Runs every one of `jobs` and returns once all have run: the first on the calling thread,
// the others on pool() as far as a worker is free for them; whichever no worker has begun by
// the time the calling thread is free runs there as well. So a frame that splits its work
// never waits for a worker that is busy elsewhere. The jobs may use what the caller holds.
void runAll(std::vector<std::function<void()>> jobs);

// Lets `value` go on pool(): a large container frees thousands of blocks
// when it goes, which the calling thread need not wait for. Whatever it shares with the
// caller's data stays alive there.
template <typename T> void release(T &&value)
{
    using Value = std::decay_t<T>;
    pool()->start([held = Value(std::forward<T>(value))]() mutable { held = Value(); });
}

} // namespace BackgroundTask
