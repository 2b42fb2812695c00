/*
 * Checks the context menu of a launcher tile: which entries it offers for an item in a given
 * state, and what triggering them does to the model. The fixture lays out applications and folders
 * in a model, and menuFor configures a fresh tile and has it build its menu. Helpers then flatten
 * the menu to text or look up an entry by its title. The menu reflects the model at the time it is
 * built, so a test changes the model first and asks for the menu afterwards.
 */
#include "TileTestSupport.h"
#include "pages/AppTile.h"
#include "pages/TileContextMenu.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace {

using fixtures::appID;
using fixtures::appItem;
using fixtures::folderItem;

// The rows of a menu as the user reads them: titles, "—" for dividers, submenus as
// "title ▸ [entries]".
QStringList rowsOf(const QMenu &menu)
{
    // A submenu is flattened by the same function, its entries joined with commas, so one list of
    // strings describes the whole menu.
    QStringList rows;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            rows << QStringLiteral("—");
        else if (action->menu())
            rows << action->text() + QStringLiteral(" ▸ [") + rowsOf(*action->menu()).join(u',') + u']';
        else
            rows << action->text();
    }
    return rows;
}

// Searches depth first and gives the first match, or null if there is none. Titles are compared as
// the action stores them, so a folder with an ampersand has to be asked for as "Tools && More".
QAction *actionTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
        if (action->menu()) {
            if (QAction *inner = actionTitled(*action->menu(), title))
                return inner;
        }
    }
    return nullptr;
}

// Applications Mail, Maps, Notes, a folder "Tools & More" (Clock, Chess), a second
// folder "Games" (Chess2, Go); a tile for any of them on demand.
class TileContextMenuTest : public tiletest::TileFixture
{
protected:
    TileContextMenuTest()
    {
        model->setRecords(fixtures::catalogue({"Mail", "Maps", "Notes", "Clock", "Chess", "Chess2", "Go"}));
        // Notes stands for an application that cannot be removed; its menu has to end without
        // "移到废纸篓…".
        notRemovable << appID("Notes");
        reset();
    }

    // The layout above, manual order, no alias, no search.
    void reset()
    {
        // Replaces the whole layout, so applications that a test moved into or out of a folder are
        // back in their places.
        model->setItems({appItem("Mail"), appItem("Maps"), appItem("Notes"),
            folderItem(QStringLiteral("TOOLS"), QStringLiteral("Tools & More"), {"Clock", "Chess"}),
            folderItem(QStringLiteral("GAMES"), QStringLiteral("Games"), {"Chess2", "Go"})});
        model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Manual; });
        model->setAliases({});
        model->setQuery(QString());
    }

    // The menu of a tile for `item`, as the tile builds it now.
    std::unique_ptr<QMenu> menuFor(const LayoutItem &item, std::optional<QString> folder = std::nullopt)
    {
        // The tile stays in the member while its menu is in use. The next call replaces it, so a
        // test lets go of one menu before asking for another.
        tile = std::make_unique<AppTile>(context);
        AppTile::Fields fields;
        fields.item = item;
        // Without a folder the item counts as top level, which decides between "移到文件夹" and
        // "移出文件夹".
        fields.parentFolderID = folder;
        tile->configure(fields);
        // The caller owns the menu that the tile creates.
        return std::unique_ptr<QMenu>(tile->createContextMenu());
    }

    std::unique_ptr<AppTile> tile;
};

// The rows cover these conditions: the move entries appear in manual order only, "恢复原名称" needs an
// alias, "移出文件夹" needs a containing folder, and the submenu of folders needs a top-level
// application and at least one folder. The dividers are compared too, so a group that is left out
// must not leave a double one behind.
TEST_F(TileContextMenuTest, EntriesFollowTheirConditions)
{
    // Stands for a divider as rowsOf writes it; it is not a wildcard, and must match exactly.
    const QString any = QStringLiteral("—");
    const struct
    {
        const char *name;
        // Changes the model on top of the fixture's layout, before the menu is built.
        std::function<void(LauncherModel &)> setUp;
        LayoutItem item;
        std::optional<QString> folder;
        QStringList rows;
    } rows[] = {
        {"folder under name order",
            [](LauncherModel &m) {
                m.mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
            },
            folderItem(QStringLiteral("TOOLS"), QStringLiteral("Tools & More"), {"Clock", "Chess"}),
            std::nullopt, {"整理应用", any, "重命名文件夹…", "解散文件夹"}},
        {"folder in manual order", [](LauncherModel &) {},
            folderItem(QStringLiteral("TOOLS"), QStringLiteral("Tools & More"), {"Clock", "Chess"}),
            std::nullopt, {"整理应用", any, "重命名文件夹…", "解散文件夹", any, "向前移动", "向后移动"}},
        {"unremovable application, no folders, added order",
            [](LauncherModel &m) {
                m.setItems({appItem("Mail"), appItem("Notes")});
                m.mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Added; });
            },
            appItem("Notes"), std::nullopt,
            {"整理应用", any, "打开", "在访达中显示", any, "重命名…", "在Tilvane中隐藏"}},
        {"removable application inside a folder, with an alias, manual order",
            [](LauncherModel &m) {
                m.setAliases({{appID("Clock"), QStringLiteral("Uhr")}});
            },
            appItem("Clock"), QStringLiteral("TOOLS"),
            {"整理应用", any, "打开", "在访达中显示", any, "重命名…", "恢复原名称", "移出文件夹", any,
                "向前移动", "向后移动", "在Tilvane中隐藏", any, "移到废纸篓…"}},
        {"top-level application lists every folder, titles kept literally",
            [](LauncherModel &m) {
                m.mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
            },
            appItem("Mail"), std::nullopt,
            {"整理应用", any, "打开", "在访达中显示", any, "重命名…", "移到文件夹 ▸ [Tools && More,Games]",
                "在Tilvane中隐藏", any, "移到废纸篓…"}},
        {"move items stay under a search text", [](LauncherModel &m) { m.setQuery(QStringLiteral("ma")); },
            appItem("Maps"), std::nullopt,
            {"整理应用", any, "打开", "在访达中显示", any, "重命名…", "移到文件夹 ▸ [Tools && More,Games]",
                any, "向前移动", "向后移动", "在Tilvane中隐藏", any, "移到废纸篓…"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one model, so without this an alias, a sort mode or a search text would
        // carry over into the next row.
        reset();
        row.setUp(*model);
        const std::unique_ptr<QMenu> menu = menuFor(row.item, row.folder);
        EXPECT_EQ(rowsOf(*menu), row.rows);
    }
}

TEST_F(TileContextMenuTest, FolderTitlesShowTheirAmpersand)
{
    // Qt reads a single "&" in a menu title as the mark of a mnemonic, so it is doubled to be
    // shown.
    EXPECT_EQ(
        TileContextMenu::literalMenuText(QStringLiteral("Tools & More")), QStringLiteral("Tools && More"));
    const std::unique_ptr<QMenu> menu = menuFor(appItem("Mail"));
    QAction *move = actionTitled(*menu, QStringLiteral("Tools && More"));
    ASSERT_NE(move, nullptr);
    // Qt shows "&&" as one literal "&" and takes no shortcut from it.
    EXPECT_TRUE(move->shortcut().isEmpty());
    // The icon text is the title with the marks taken out, which turns "&&" back into the folder's
    // real name.
    EXPECT_EQ(move->iconText(), QStringLiteral("Tools & More"));
}

// The blocks run on one model without a reset in between, so each starts from what the earlier
// ones left: Mail is in Games from the second block on. A triggered action runs its handler at
// once, so the model can be checked on the next line.
TEST_F(TileContextMenuTest, CommandsActOnTheModel)
{
    const LayoutItem tools
        = folderItem(QStringLiteral("TOOLS"), QStringLiteral("Tools & More"), {"Clock", "Chess"});
    {
        const std::unique_ptr<QMenu> menu = menuFor(tools);
        actionTitled(*menu, QStringLiteral("重命名文件夹…"))->trigger();
        // Renaming a folder from its tile also opens it, as both IDs have to be set.
        EXPECT_EQ(model->openFolderID(), QStringLiteral("TOOLS"));
        EXPECT_EQ(model->renameTarget(), QStringLiteral("TOOLS"));
    }
    {
        const std::unique_ptr<QMenu> menu = menuFor(appItem("Mail"));
        // Games is an entry of the submenu, which the lookup reaches by descending into it.
        actionTitled(*menu, QStringLiteral("Games"))->trigger();
        const auto games = std::find_if(model->items().cbegin(), model->items().cend(),
            [](const LayoutItem &item) { return item.id == u"GAMES"; });
        ASSERT_NE(games, model->items().cend());
        // A moved application goes to the end of the folder, here after Chess2 and Go.
        EXPECT_EQ(games->apps.last(), appID("Mail"));
    }
    {
        // The folder has to be passed along, since "移出文件夹" is offered only for a tile inside one.
        const std::unique_ptr<QMenu> menu = menuFor(appItem("Clock"), QStringLiteral("TOOLS"));
        actionTitled(*menu, QStringLiteral("移出文件夹"))->trigger();
        EXPECT_TRUE(std::any_of(model->items().cbegin(), model->items().cend(),
            [](const LayoutItem &item) { return item.id == appID("Clock"); }));
    }
    {
        const std::unique_ptr<QMenu> menu = menuFor(appItem("Maps"));
        actionTitled(*menu, QStringLiteral("在Tilvane中隐藏"))->trigger();
        EXPECT_TRUE(model->hidden().contains(appID("Maps")));
    }
    {
        QStringList requested;
        // The menu hands the application's ID to this callback, and the test only records it, so
        // nothing is removed.
        context.onRequestUninstall = [&](const QString &id) { requested << id; };
        const std::unique_ptr<QMenu> menu = menuFor(appItem("Mail"));
        actionTitled(*menu, QStringLiteral("移到废纸篓…"))->trigger();
        EXPECT_EQ(requested, QStringList {appID("Mail")});
    }
    {
        const std::unique_ptr<QMenu> menu = menuFor(appItem("Notes"));
        // The order matters: this entry switches edit mode on, and "打开" is then triggered from the
        // same menu, so edit mode has to be looked up when the entry is triggered and not when the
        // menu is built.
        actionTitled(*menu, QStringLiteral("整理应用"))->trigger();
        EXPECT_TRUE(model->isEditing());
        // "打开" in edit mode launches nothing: the launcher is not hidden.
        int hides = 0;
        model->onLaunchHide = [&] { ++hides; };
        actionTitled(*menu, QStringLiteral("打开"))->trigger();
        EXPECT_EQ(hides, 0);
    }
}

} // namespace
