#include "platform/BackgroundTask.h"

#include <QCoreApplication>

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

} // namespace BackgroundTask
