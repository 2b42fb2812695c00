#pragma once

#include "pages/PageContent.h"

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
};
