#pragma once

#include "LauncherModelFixtures.h"
#include "model/StateStore.h"

#include <memory>
#include <utility>

// A layout placed on explicit pages with a catalogue of every application it names
// (except the missing ones), for the tests of the operations that act on the layout.
// The model counts its saves and keeps the last document it saved.
namespace placed {

struct Layout
{
    int columns = 6;
    int rows = 5;
    QList<std::pair<LayoutItem, int>> items; // item and its page
    QStringList missing; // applications no scan finds
    QStringList hidden;
    SortMode sortMode = SortMode::Manual;
};

inline QList<std::pair<LayoutItem, int>> onPage(const QList<LayoutItem> &items, int page)
{
    QList<std::pair<LayoutItem, int>> result;
    for (const LayoutItem &item : items)
        result.append({item, page});
    return result;
}

struct Saves
{
    int count = 0;
    SavedState last;
};

// `workspace`, when given, replaces the desktop the model launches through.
inline std::unique_ptr<LauncherModel> build(const Layout &layout, const std::shared_ptr<Saves> &saves = {},
    const std::shared_ptr<LaunchWorkspace> &workspace = {})
{
    SavedState state = fixtures::grid(layout.columns, layout.rows);
    state.preferences.sortMode = layout.sortMode;
    QMap<QString, int> pages;
    QStringList present;
    for (const auto &[item, page] : layout.items) {
        state.items.append(item);
        pages.insert(item.id, page);
        for (const QString &id : item.isFolder() ? item.apps : QStringList {item.id}) {
            const QString name = id.section(u'/', -1).chopped(4);
            if (!layout.missing.contains(name))
                present.append(name);
        }
    }
    for (const QString &name : layout.hidden)
        state.hidden.append(fixtures::appID(name));
    state.itemPages = pages;
    LauncherModel::PersistOperation persist;
    if (saves) {
        persist = [saves](const SavedState &saved) {
            ++saves->count;
            saves->last = saved;
        };
    }
    LauncherModelServices services;
    if (workspace)
        services.workspace = workspace;
    auto model = std::make_unique<LauncherModel>(state, false, persist, StateStore::directory(), services);
    model->setRecords(fixtures::catalogue(present));
    return model;
}

using Paged = QList<std::pair<QString, int>>;

// Each item's name (a folder's id) with its page.
inline Paged pagedNames(const LauncherModel &model)
{
    Paged result;
    for (const LayoutItem &item : model.items()) {
        const QString name = item.isFolder() ? item.id : item.id.section(u'/', -1).chopped(4);
        result.append({name, model.pageForItem(item.id)});
    }
    return result;
}

} // namespace placed
