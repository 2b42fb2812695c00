#include "platform/PictureArena.h"

#include "platform/PageSupply.h"

#include <QList>
#include <QTimer>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Pictures start on a cache line, as the SIMD paths of the raster engine like them to.
constexpr std::size_t pictureAlignment = 64;
// At most this many stretches, of at most this many written bytes in all, wait for reuse:
// a jump across pages keeps a few page pictures and lets one go for each one it takes.
constexpr qsizetype sparesKept = 4;
constexpr std::size_t spareBytesKept = 24u << 20;
constexpr int spareLifeMs = 1000;

std::size_t roundUp(std::size_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// A stretch of `length` bytes (whole small pages) fresh from the system, null when there is
// none; in huge pages as `use` asks. The rest of a batch's stretch comes in small pages, so
// that a batch that ends early holds little more than it wrote.
std::byte *freshStretch(std::size_t length, PictureArena::Use use)
{
    const std::size_t hugePage = PageSupply::hugePageSize();
    const std::size_t slack = hugePage > 0 && length >= hugePage ? hugePage : 0;
    void *mapped = ::mmap(
        nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    if (slack == 0)
        return static_cast<std::byte *>(mapped);
    // Asked for a huge page more than needed, the stretch can start on a huge page's
    // boundary; the slack on either side goes back at once.
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = roundUp(base, hugePage);
    if (start > base)
        ::munmap(mapped, start - base);
    if (const std::uintptr_t end = base + length + slack; end > start + length)
        ::munmap(reinterpret_cast<void *>(start + length), end - (start + length));
    const std::size_t advised = use == PictureArena::Use::Filled ? length / hugePage * hugePage : hugePage;
    ::madvise(reinterpret_cast<void *>(start), advised, MADV_HUGEPAGE);
    return reinterpret_cast<std::byte *>(start);
}

struct Stretch
{
    std::byte *start = nullptr;
    std::size_t length = 0;
    std::size_t written = 0;
};

// Pictures are drawn on the GUI thread alone.
QList<Stretch> &spares()
{
    static QList<Stretch> kept;
    return kept;
}

std::size_t writtenBytes(const QList<Stretch> &stretches)
{
    std::size_t bytes = 0;
    for (const Stretch &stretch : stretches)
        bytes += stretch.written;
    return bytes;
}

// The spares go a moment after the last was given up: only batches that follow each other
// closely reuse them, and nothing is held once the pictures rest.
void releaseSparesSoon()
{
    static quint64 generation = 0;
    const quint64 scheduled = ++generation;
    QTimer::singleShot(spareLifeMs, [scheduled] {
        if (scheduled == generation)
            PictureArena::releaseSpares();
    });
}

QImage ordinaryImage(QSize pixels, bool cleared)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (cleared)
        image.fill(Qt::transparent);
    return image;
}

} // namespace

std::shared_ptr<PictureArena> PictureArena::reserve(std::size_t capacity, Use use)
{
    std::shared_ptr<PictureArena> arena(new PictureArena(use));
    if (capacity == 0)
        return arena;
    std::size_t length = roundUp(capacity, PageSupply::smallPageSize());
    // Pictures that fill half of a last huge page take all of it: one fault, and at most half
    // a huge page held unwritten, instead of hundreds of faults.
    if (const std::size_t hugePage = PageSupply::hugePageSize();
        use == Use::Filled && hugePage > 0 && length % hugePage >= hugePage / 2)
        length = roundUp(length, hugePage);
    QList<Stretch> &kept = spares();
    // The shortest stretch long enough, of those the most written: the least memory both
    // fresh to the touch and held beyond what the batch needs.
    qsizetype best = -1;
    for (qsizetype index = 0; use == Use::Batches && index < kept.size(); ++index) {
        const Stretch &stretch = kept.at(index);
        if (stretch.length < length)
            continue;
        if (best < 0 || stretch.length < kept.at(best).length
            || (stretch.length == kept.at(best).length && stretch.written > kept.at(best).written))
            best = index;
    }
    if (best >= 0) {
        const Stretch stretch = kept.takeAt(best);
        arena->m_start = stretch.start;
        arena->m_length = stretch.length;
        arena->m_written = stretch.written;
        return arena;
    }
    arena->m_start = freshStretch(length, use);
    if (arena->m_start) {
        arena->m_length = length;
        // The pictures that fill the stretch need not wait for its pages to be cleared.
        if (use == Use::Filled)
            PageSupply::supplySoon(arena->m_start, length);
    }
    return arena;
}

PictureArena::~PictureArena()
{
    if (!m_start)
        return;
    const Stretch stretch {
        m_start, m_length, roundUp(std::max(m_used, m_written), PageSupply::smallPageSize())};
    QList<Stretch> &kept = spares();
    if (m_use == Use::Batches && kept.size() < sparesKept
        && writtenBytes(kept) + stretch.written <= spareBytesKept) {
        kept.append(stretch);
        releaseSparesSoon();
    } else {
        ::munmap(m_start, m_length);
    }
}

QImage PictureArena::transparentImage(QSize pixels)
{
    return take(pixels, true);
}

QImage PictureArena::imageToOverwrite(QSize pixels)
{
    return take(pixels, false);
}

QImage PictureArena::take(QSize pixels, bool cleared)
{
    if (pixels.isEmpty())
        return {};
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
    const std::size_t bytes = bytesFor(pixels);
    const std::size_t offset = roundUp(m_used, pictureAlignment);
    if (!m_start || offset + bytes > m_length)
        return ordinaryImage(pixels, cleared);
    m_used = offset + bytes;
    if (cleared && offset < m_written)
        std::memset(m_start + offset, 0, std::min(m_written, m_used) - offset);
    // Each picture holds the arena, so that the stretch outlives the last of them.
    auto *keeper = new std::shared_ptr<PictureArena>(shared_from_this());
    return QImage(
        reinterpret_cast<uchar *>(m_start + offset), pixels.width(), pixels.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied,
        [](void *info) { delete static_cast<std::shared_ptr<PictureArena> *>(info); }, keeper);
}

void PictureArena::releaseSpares()
{
    for (const Stretch &stretch : std::exchange(spares(), {}))
        ::munmap(stretch.start, stretch.length);
}

std::size_t PictureArena::spareBytes()
{
    return writtenBytes(spares());
}
