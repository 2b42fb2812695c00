/*
 * Builds a tile's context menu in separate steps: conditionsFor() reads the model and the removal
 * precheck, entries() turns that snapshot into rows without touching the model, and build() makes
 * the widget. A chosen row goes to the caller's callback, and perform() carries a row out on the
 * model or the context. Rows are plain values, so they stay usable after the conditions are gone.
 */
#include "pages/TileContextMenu.h"

#include "model/LauncherModel.h"
#include "pages/ManualOrder.h"
#include "pages/TileContext.h"

#include <QMenu>

namespace TileContextMenu {

namespace {

Entry command(const QString &title, Command command)
{
    Entry entry;
    entry.title = title;
    entry.command = command;
    return entry;
}

Entry divider()
{
    Entry entry;
    entry.kind = Entry::Kind::Divider;
    return entry;
}

// Brings its own divider, so no stray one is left when the sort is not manual and nothing is
// added.
void appendMoves(QList<Entry> &rows, const Conditions &conditions)
{
    if (!conditions.manualSort)
        return;
    rows << divider() << command(QStringLiteral("向前移动"), Command::MoveBackward)
         << command(QStringLiteral("向后移动"), Command::MoveForward);
}

} // namespace

// Folders return early, so the alias, parent folder, folder list and removal conditions affect
// applications only.
QList<Entry> entries(const Conditions &conditions)
{
    QList<Entry> rows {command(QStringLiteral("整理应用"), Command::BeginEditing), divider()};
    if (conditions.isFolder) {
        rows << command(QStringLiteral("重命名文件夹…"), Command::RenameFolder)
             << command(QStringLiteral("解散文件夹"), Command::DissolveFolder);
        appendMoves(rows, conditions);
        return rows;
    }
    rows << command(QStringLiteral("打开"), Command::Open)
         << command(QStringLiteral("在访达中显示"), Command::ShowInFinder) << divider()
         << command(QStringLiteral("重命名…"), Command::Rename);
    if (conditions.hasAlias)
        rows << command(QStringLiteral("恢复原名称"), Command::ResetAlias);
    // Inside a folder the way out replaces the submenu of folders. With no folders at all the
    // submenu is left out instead of being shown empty.
    if (conditions.insideFolder) {
        rows << command(QStringLiteral("移出文件夹"), Command::RemoveFromFolder);
    } else if (!conditions.folders.isEmpty()) {
        Entry submenu;
        submenu.kind = Entry::Kind::Submenu;
        submenu.title = QStringLiteral("移到文件夹");
        for (const LayoutItem &folder : conditions.folders) {
            Entry move = command(folder.title, Command::MoveToFolder);
            // The id travels with the row, so folders with equal titles stay distinct when the row
            // is run.
            move.folderID = folder.id;
            submenu.submenu << move;
        }
        rows << submenu;
    }
    appendMoves(rows, conditions);
    rows << command(QStringLiteral("在Tilvane中隐藏"), Command::Hide);
    if (conditions.removable) {
        Entry trash = command(QStringLiteral("移到废纸篓…"), Command::MoveToTrash);
        trash.destructive = true;
        rows << divider() << trash;
    }
    return rows;
}

Conditions conditionsFor(
    TileContext &context, const LayoutItem &item, const std::optional<QString> &parentFolderID)
{
    const LauncherModel &model = context.model();
    Conditions conditions;
    conditions.isFolder = item.isFolder();
    conditions.insideFolder = parentFolderID.has_value();
    conditions.manualSort = ManualOrder::isManualSort(model.preferences());
    conditions.hasAlias = model.aliases().contains(item.id);
    for (const LayoutItem &candidate : model.items()) {
        if (candidate.isFolder())
            conditions.folders << candidate;
    }
    // The precheck is asked only for applications; for a folder the test stops at the first
    // operand.
    conditions.removable = !item.isFolder() && context.removal().mayRemove(item.id);
    return conditions;
}

// Expects a row of kind Command. Dividers and submenus carry the default command, BeginEditing,
// and would start editing if passed here; build() connects only command rows.
void perform(TileContext &context, const LayoutItem &item, const std::optional<QString> &parentFolderID,
    const Entry &entry)
{
    LauncherModel &model = context.model();
    switch (entry.command) {
    case Command::BeginEditing:
        model.beginEditing();
        return;
    case Command::RenameFolder:
        // A folder is opened before it becomes the rename target, while an application's rename
        // sets the target alone.
        model.open(item);
        model.setRenameTarget(item.id);
        return;
    case Command::DissolveFolder:
        model.dissolve(item.id);
        return;
    case Command::MoveBackward:
    case Command::MoveForward:
        // A folder moves among the top-level items; an application among its folder's members.
        model.move(item.id, entry.command == Command::MoveBackward ? -1 : 1,
            item.isFolder() ? std::nullopt : parentFolderID);
        return;
    case Command::Open:
        model.launch(item.id);
        return;
    case Command::ShowInFinder:
        model.showInFinder(item.id);
        return;
    case Command::Rename:
        model.setRenameTarget(item.id);
        return;
    case Command::ResetAlias:
        model.resetAlias(item.id);
        return;
    case Command::RemoveFromFolder:
        // Without a parent folder there is nothing to leave, so the command does nothing.
        if (parentFolderID)
            model.removeFromFolder(item.id, *parentFolderID);
        return;
    case Command::MoveToFolder:
        model.moveToFolder(item.id, entry.folderID);
        return;
    case Command::Hide:
        model.hideApp(item.id);
        return;
    case Command::MoveToTrash:
        context.requestUninstall(item.id);
        return;
    }
}

// Qt menus read a single "&" as a shortcut mark and a doubled one as the character itself: "R&D"
// becomes "R&&D".
QString literalMenuText(const QString &text)
{
    QString literal = text;
    return literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The caller owns the menu unless it passes a parent. Submenus are built by recursion with the
// enclosing menu as their parent.
QMenu *build(const QList<Entry> &rows, std::function<void(const Entry &)> run, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    for (const Entry &row : rows) {
        switch (row.kind) {
        case Entry::Kind::Divider:
            menu->addSeparator();
            break;
        case Entry::Kind::Submenu:
            // addMenu() does not take ownership, so the parent given to build() is what deletes
            // the submenu. It returns the submenu's action, which carries the title.
            menu->addMenu(build(row.submenu, run, menu))->setText(literalMenuText(row.title));
            break;
        case Entry::Kind::Command:
            // The callback and row are captured by value because the action may fire long after
            // `rows` is gone. With the menu as context, the connection ends when the menu is
            // deleted.
            QObject::connect(menu->addAction(literalMenuText(row.title)), &QAction::triggered, menu,
                [run, row] { run(row); });
            break;
        }
    }
    return menu;
}

} // namespace TileContextMenu
