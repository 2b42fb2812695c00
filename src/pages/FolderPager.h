#pragma once

#include <QString>

#include <functional>

class LauncherModel;
class PagingSurface;
class QWidget;
class TileContext;

// An open folder's pages as the folder panel places them: a value holding what they are
// shown with, which makes a paging surface in folder mode (one FolderGrid a page) and brings
// it up to date.
struct FolderPager
{
    LauncherModel &model;
    QString folderID;
    // The folder page shown, and who hears the page the surface settles on.
    int page;
    std::function<void(int)> onPage;
    double iconSize;
    // The width of the folder panel.
    double width;

    // Makes the surface (a child of `parent`) with folder pages whose tiles share `context`,
    // on the context's frame clock, and configures it.
    PagingSurface *makeView(TileContext &context, QWidget *parent = nullptr) const;
    // Configures `surface` again with the current values.
    void updateView(PagingSurface &surface) const;
};
