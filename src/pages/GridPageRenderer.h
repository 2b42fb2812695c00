#pragma once

#include "pages/PageRenderer.h"

// The pages of the launcher: the grid page of a launcher page, the folder grid of a page of
// an open folder.
class GridPageRenderer final : public PageRenderer
{
public:
    QWidget *render(const PageContent &content, QWidget *current) override;
};
