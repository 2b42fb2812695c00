#pragma once

#include "model/LayoutItem.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class LauncherModel;

// What one launcher page shows: the fields of the grid page the pager hosts for it.
struct LauncherPageContent
{
    LauncherModel *model = nullptr;
    double iconSize = 0;
    double tileWidth = 0;
    // The page's items in display order.
    QList<LayoutItem> items;
    // The keyboard selection as an index into the visible items, when the selected item is
    // on this page.
    std::optional<int> selectedIndex;
    // The page's content digest, 0 while an item is dragged.
    quint64 revision = 0;
    // Edit mode applies to this page.
    bool editing = false;
};

// What one page of an open folder shows.
struct FolderPageContent
{
    LauncherModel *model = nullptr;
    QString folderID;
    double iconSize = 0;
    double panelWidth = 0;
    // The folder page shown.
    int pageIndex = 0;
};

// The content of one hosted page.
using PageContent = std::variant<LauncherPageContent, FolderPageContent>;
