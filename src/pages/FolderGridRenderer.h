#pragma once

#include "pages/PageRenderer.h"

class TileContext;

// The pages of an open folder's pager: one FolderGrid surface per folder page, brought up
// to date in place so that its tiles keep their motion and a drag in it goes on.
class FolderGridRenderer final : public PageRenderer
{
public:
    // Tiles are made with `context`, which must outlive every page made.
    explicit FolderGridRenderer(TileContext &context);

    QWidget *render(const PageContent &content, QWidget *current) override;

private:
    TileContext &m_context;
};
