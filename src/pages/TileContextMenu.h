#pragma once

#include "model/LayoutItem.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;
class TileContext;

// The context menu of a grid tile: edit mode, then the folder commands or the application
// commands, each shown under its condition. Which entries show is decided by pure rules;
// the menu widget only shows them.
namespace TileContextMenu {

// What an entry does.
enum class Command {
    BeginEditing, // "整理应用"
    RenameFolder, // "重命名文件夹…"
    DissolveFolder, // "解散文件夹"
    MoveBackward, // "向前移动"
    MoveForward, // "向后移动"
    Open, // "打开"
    ShowInFinder, // "在访达中显示"
    Rename, // "重命名…"
    ResetAlias, // "恢复原名称"
    RemoveFromFolder, // "移出文件夹"
    MoveToFolder, // one folder of the submenu "移到文件夹"
    Hide, // "在Tilvane中隐藏"
    MoveToTrash, // "移到废纸篓…"
};

// One row of the menu: a command, a divider, or the submenu of folders.
struct Entry
{
    enum class Kind { Command, Divider, Submenu };
    Kind kind = Kind::Command;
    QString title; // the user's own folder title for MoveToFolder, shown verbatim
    Command command = Command::BeginEditing;
    QString folderID; // for MoveToFolder
    QList<Entry> submenu;
    bool destructive = false;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// What decides which entries show.
struct Conditions
{
    bool isFolder = false;
    bool insideFolder = false; // the tile sits in an open folder
    bool manualSort = false; // the sort mode is "manual" (the search text does not matter)
    bool hasAlias = false;
    QList<LayoutItem> folders; // the layout's top-level folders, in order
    bool removable = false; // the uninstaller's precheck lets it go
};

// The rows for `conditions`, in order.
QList<Entry> entries(const Conditions &conditions);
// The conditions of `item`'s tile as the model and the precheck stand now.
Conditions conditionsFor(
    TileContext &context, const LayoutItem &item, const std::optional<QString> &parentFolderID);
// Runs `entry` on the model for the tile of `item`.
void perform(TileContext &context, const LayoutItem &item, const std::optional<QString> &parentFolderID,
    const Entry &entry);

// `text` as a menu shows it literally: "&" does not mark a shortcut.
QString literalMenuText(const QString &text);
// A menu of `rows`, whose actions call `run` with their row.
QMenu *build(const QList<Entry> &rows, std::function<void(const Entry &)> run, QWidget *parent = nullptr);

} // namespace TileContextMenu
