#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <atomic>
#include <memory>

namespace BackgroundTask {

QThreadPool *pool()
{
    static QThreadPool *const shared = [] {
        auto *created = new QThreadPool;
        // Like the global pool: nothing runs on once the application is gone.
        qAddPostRoutine([] { pool()->waitForDone(); });
        return created;
    }();
    return shared;
}

void runAll(std::vector<std::function<void()>> jobs)
{
    // Each job is run by whoever claims it first; a worker that comes late finds it claimed
    // and touches nothing else of the caller's.
    struct Shared
    {
        explicit Shared(std::vector<std::function<void()>> given)
            : jobs(std::move(given))
            , claimed(std::make_unique<std::atomic<bool>[]>(jobs.size()))
        { }

        void runIfUnclaimed(std::size_t index)
        {
            if (claimed[index].exchange(true))
                return;
            jobs[index]();
            done.release();
        }

        std::vector<std::function<void()>> jobs;
        std::unique_ptr<std::atomic<bool>[]> claimed;
        QSemaphore done;
    };
    const std::size_t count = jobs.size();
    const auto shared = std::make_shared<Shared>(std::move(jobs));
    for (std::size_t index = 1; index < count; ++index)
        pool()->start([shared, index] { shared->runIfUnclaimed(index); });
    for (std::size_t index = 0; index < count; ++index)
        shared->runIfUnclaimed(index);
    shared->done.acquire(int(count));
}

} // namespace BackgroundTask
