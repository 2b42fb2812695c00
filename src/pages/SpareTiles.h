#pragma once

#include <QList>
#include <QPointer>

class AppTile;
class QWidget;
struct LayoutItem;

// Tiles of pages let go, kept for the pages built next while pages turn: a jump across many
// pages builds a page and lets one go in nearly every frame, and a tile taken from here costs
// a fraction of one made anew. Kept tiles are hidden under a widget that is never shown and
// watch no pictures; at most `capacity` are kept, and empty() lets them all go (the pager
// does once the pages rest for a moment, and when it hides).
//
// The widget they are kept under lies in the window of their pages: a widget moved to
// another window leaves the focus chain of the one it was in, which Qt finds by walking that
// window's whole chain (thousands of widgets in a full launcher), twice for every tile kept
// and taken back.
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

    int count() const;

private:
    QWidget *holderFor(const AppTile &tile);
    void dropDeleted();

    int m_capacity;
    // A child of the pages' window, which deletes it (and the tiles in it) when it goes
    // first; of its own where a page is a window itself.
    QPointer<QWidget> m_holder;
    QList<QPointer<AppTile>> m_tiles;
};
