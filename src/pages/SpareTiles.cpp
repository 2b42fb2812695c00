#include "pages/SpareTiles.h"

#include "pages/AppTile.h"
#include "pages/IconSurface.h"

#include <QWidget>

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
    if (m_tiles.size() >= m_capacity) {
        delete tile;
        return;
    }
    if (!m_holder)
        m_holder = std::make_unique<QWidget>();
    tile->stopWatchingPictures();
    // A kept tile holds no picture of what it showed: it draws its next item anew anyway.
    tile->icon()->releaseContentPicture();
    tile->hide();
    tile->setParent(m_holder.get());
    m_tiles.append(tile);
}

AppTile *SpareTiles::take(const LayoutItem &item, QWidget *page)
{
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
    qDeleteAll(std::exchange(m_tiles, {}));
    m_holder.reset();
}
