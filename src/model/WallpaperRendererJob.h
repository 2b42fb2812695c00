#pragma once

#include <QImage>

#include <functional>
#include <memory>

// One render of the wallpaper on the background pool that a waiting thread can take over.
// The launcher shows its picture from its first frame on, so a show that finds the render
// still queued (the pool busy with a scan or icon decodes, as at start-up) runs it itself
// instead of waiting its turn, and one that finds it under way waits for that render alone.
class WallpaperRendererJob
{
public:
    using Render = std::function<QImage()>;

    // A job that runs `render` once, on whichever thread claims it first.
    explicit WallpaperRendererJob(Render render);
    ~WallpaperRendererJob();
    WallpaperRendererJob(const WallpaperRendererJob &) = delete;
    WallpaperRendererJob &operator=(const WallpaperRendererJob &) = delete;

    // Runs the render here unless another thread claimed it; for the pool's worker.
    void runIfUnclaimed();
    // The rendered picture: rendered now on this thread when no thread has begun it, else
    // waited for. Null when the picture could not be rendered.
    QImage take();
    // Whether the render has ended.
    bool isDone() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
