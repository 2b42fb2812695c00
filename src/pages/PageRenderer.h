#pragma once

#include "pages/PageContent.h"

#include <QtGlobal>

class QWidget;

// Makes the widgets of the pages a pager hosts. The pager asks again only when what a page
// shows changed.
class PageRenderer
{
public:
    virtual ~PageRenderer() = default;

    // The widget that shows `content`: `current` (what this renderer returned for the same
    // page last time, or null) brought up to date, or a new widget in its place. The pager
    // owns what is returned and deletes `current` when another widget comes back.
    virtual QWidget *render(const PageContent &content, QWidget *current) = 0;

    // Whether `page` (a widget this renderer returned) is near the page on screen: a page far
    // from it may keep only what it was last given and build its widgets when it is near
    // again. Pages are built in full unless a renderer does otherwise.
    virtual void setLive(QWidget *page, bool live)
    {
        Q_UNUSED(page);
        Q_UNUSED(live);
    }

    // Pages were let go, or the pager hid: what only pages no longer live used (decoded
    // pictures) may go now, before the pager hands freed memory back to the system.
    virtual void releaseUnused() { }
};
