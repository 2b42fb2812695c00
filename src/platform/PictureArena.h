#pragma once

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <memory>

// Memory for a batch of large pictures drawn once and then only read, such as the pieces of
// one page's picture, taken in one stretch and given up when the last of them goes.
//
// Memory fresh from the system is written in small pages, each a fault the kernel serves on
// first touch: hundreds for one page's picture, and a jump across many pages pictures one in
// nearly every frame. So a stretch given up waits, already in place, for the next batch of
// its size, and goes back to the system a second after the last was given up (or at
// releaseSpares()). Where the kernel hands out transparent huge pages on request, a fresh
// stretch comes partly in those, one fault for each instead of hundreds.
class PictureArena : public std::enable_shared_from_this<PictureArena>
{
public:
    enum class Use {
        // Batch after batch, each of which may end early: only the first huge page, which
        // nearly every batch fills, is asked for whole, and a stretch given up is kept.
        Batches,
        // Pictures that fill the stretch, such as one of a whole window or the cards of an
        // overview, which may be written again while they live: all of it comes in huge pages,
        // and it goes back as soon as it is given up.
        Filled,
    };

    // An arena for up to `capacity` bytes of pictures. Only what pictures take is ever
    // touched; the rest stays an address range.
    static std::shared_ptr<PictureArena> reserve(std::size_t capacity, Use use = Use::Batches);
    // The bytes a picture of `pixels` takes.
    static std::size_t bytesFor(QSize pixels)
    {
        return std::size_t(std::max(pixels.width(), 0)) * 4 * std::size_t(std::max(pixels.height(), 0));
    }
    ~PictureArena();
    PictureArena(const PictureArena &) = delete;
    PictureArena &operator=(const PictureArena &) = delete;

    // A premultiplied ARGB picture of `pixels` in the arena, which it keeps while any copy of
    // it lives: transparent throughout, or as it comes for one the caller overwrites whole.
    // Where the arena has no room left, the picture is an ordinary one.
    QImage transparentImage(QSize pixels);
    QImage imageToOverwrite(QSize pixels);

    std::size_t used() const { return m_used; }

    // Gives the stretches kept for later batches back to the system at once.
    static void releaseSpares();
    // The bytes written of the stretches kept for later batches.
    static std::size_t spareBytes();

private:
    explicit PictureArena(Use use)
        : m_use(use)
    { }
    QImage take(QSize pixels, bool cleared);

    Use m_use;
    std::byte *m_start = nullptr;
    std::size_t m_length = 0;
    std::size_t m_used = 0;
    // How far earlier batches wrote in a kept stretch: what lies below needs clearing to be
    // transparent, what lies above is as the system gave it, zero.
    std::size_t m_written = 0;
};
