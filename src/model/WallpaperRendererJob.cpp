/*
 * Lets the pool's worker and a waiting thread compete for one render: the first to set `claimed`
 * runs it, and take() sleeps on `finished` until the picture is stored.
 */
#include "model/WallpaperRendererJob.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

struct WallpaperRendererJob::State
{
    Render render;
    std::atomic<bool> claimed = false;
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QImage result;

    void run()
    {
        // Rendered without the lock, so isDone() can answer meanwhile.
        QImage image = render();
        {
            const std::lock_guard lock(mutex);
            result = std::move(image);
            done = true;
        }
        finished.notify_all();
    }
};

WallpaperRendererJob::WallpaperRendererJob(Render render)
    : m_state(std::make_unique<State>())
{
    m_state->render = std::move(render);
}

WallpaperRendererJob::~WallpaperRendererJob() = default;

void WallpaperRendererJob::runIfUnclaimed()
{
    // The exchange tests and sets in one step, so two threads arriving together cannot both see
    // false.
    if (!m_state->claimed.exchange(true))
        m_state->run();
}

QImage WallpaperRendererJob::take()
{
    runIfUnclaimed();
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [this] { return m_state->done; });
    return m_state->result;
}

bool WallpaperRendererJob::isDone() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->done;
}
