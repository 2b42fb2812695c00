#pragma once

class LauncherModel;
class PagingSurface;
class QWidget;
class TileContext;

// The launcher's pager as the root view places it: a value holding what the pages are shown
// with, which makes the paging surface of the launcher pages once and brings it up to date
// on every update of the root view.
struct LauncherPager
{
    LauncherModel &model;
    // Icon edge and grid cell width, in points.
    double iconSize;
    double tileWidth;

    // Makes the surface (a child of `parent`) with grid pages whose tiles share `context`
    // (the model's, which outlives the surface), on the context's frame clock, configures it
    // and installs the model's four paging hooks in their place: scroll, swipe, drag and
    // reset reach the surface for as long as it lives and fall silent once it is gone.
    PagingSurface *makeView(TileContext &context, QWidget *parent = nullptr) const;
    // Configures `surface` again with the current values.
    void updateView(PagingSurface &surface) const;
};
