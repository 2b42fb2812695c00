#include "pages/SpareTiles.h"

#include "pages/AppTile.h"
#include "pages/IconSurface.h"

#include <QWidget>

#include <algorithm>

SpareTiles::SpareTiles(int capacity)
    : m_capacity(capacity)
{ }

SpareTiles::~SpareTiles()
{
    empty();
}

void SpareTiles::keep(AppTile *tile)
{
    if (!tile)
        return;
    dropDeleted();
    if (m_tiles.size() >= m_capacity) {
        delete tile;
        return;
    }
    tile->stopWatchingPictures();
    // A kept tile holds no picture of what it showed: it draws its next item anew anyway.
    tile->icon()->releaseContentPicture();
    tile->hide();
    tile->setParent(holderFor(*tile));
    m_tiles.append(tile);
}

AppTile *SpareTiles::take(const LayoutItem &item, QWidget *page)
{
    dropDeleted();
    for (qsizetype index = m_tiles.size() - 1; index >= 0; --index) {
        AppTile *tile = m_tiles.at(index);
        if (!tile->mayShowInstead(item))
            continue;
        m_tiles.removeAt(index);
        tile->setParent(page);
        // Without a place, as a new tile: it appears where it belongs on its new page instead
        // of gliding there from where it lay on the old one.
        tile->setSlot(QRectF());
        return tile;
    }
    return nullptr;
}

void SpareTiles::empty()
{
    for (const QPointer<AppTile> &tile : std::exchange(m_tiles, {}))
        delete tile.data();
    delete m_holder.data();
}

int SpareTiles::count() const
{
    return int(std::count_if(
        m_tiles.cbegin(), m_tiles.cend(), [](const QPointer<AppTile> &tile) { return !tile.isNull(); }));
}

QWidget *SpareTiles::holderFor(const AppTile &tile)
{
    if (!m_holder) {
        QWidget *window = tile.window();
        m_holder = new QWidget(window != tile.parentWidget() ? window : nullptr);
        m_holder->hide();
    }
    return m_holder;
}

void SpareTiles::dropDeleted()
{
    m_tiles.removeIf([](const QPointer<AppTile> &tile) { return tile.isNull(); });
}
