#pragma once

#include "pages/PageRenderer.h"

class TileContext;

// The pages of the launcher: the grid page of a launcher page, brought up to date in place
// so that its tiles keep their motion. The pages of an open folder are blank here: the
// folder's own grid draws them.
class GridPageRenderer final : public PageRenderer
{
public:
    // Tiles are made with `context`, which must outlive every page made.
    explicit GridPageRenderer(TileContext &context);

    // A new grid page starts without tiles: it builds them once the pager calls it live.
    QWidget *render(const PageContent &content, QWidget *current) override;
    void setLive(QWidget *page, bool live) override;
    void releaseUnused() override;

private:
    TileContext &m_context;
};
