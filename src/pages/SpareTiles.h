#pragma once

#include <QList>

#include <memory>

class AppTile;
class QWidget;
struct LayoutItem;

// Tiles of pages let go, kept for the pages built next while pages turn: a jump across many
// pages builds a page and lets one go in nearly every frame, and a tile taken from here costs
// a fraction of one made anew. Kept tiles are hidden under a widget that is never shown and
// watch no pictures; at most `capacity` are kept, and empty() lets them all go (the pager
// does once the pages rest for a moment, and when it hides).
class SpareTiles
{
public:
    explicit SpareTiles(int capacity);
    ~SpareTiles();

    SpareTiles(const SpareTiles &) = delete;
    SpareTiles &operator=(const SpareTiles &) = delete;

    // Keeps `tile` (it stops watching pictures first), or deletes it when as many are kept
    // as may be.
    void keep(AppTile *tile);
    // A kept tile that may show `item` instead of what it showed, now a hidden child of
    // `page`; null when none may. The caller configures and shows it.
    AppTile *take(const LayoutItem &item, QWidget *page);
    // Deletes every kept tile.
    void empty();

    int count() const { return int(m_tiles.size()); }

private:
    int m_capacity;
    std::unique_ptr<QWidget> m_holder;
    QList<AppTile *> m_tiles;
};
