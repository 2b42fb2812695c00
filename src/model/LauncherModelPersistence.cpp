#include "model/LauncherModel.h"

// A stand-in until the document writing with its page repairs and failure message is
// built: it hands the layout to the injected persist operation and nothing more.
bool LauncherModel::save()
{
    if (!m_persistState)
        return true;
    SavedState state;
    state.items = items();
    state.hidden = QStringList(hidden().cbegin(), hidden().cend());
    state.hidden.sort();
    state.aliases = aliases();
    state.preferences = preferences();
    QMap<QString, int> pages;
    for (const LayoutItem &item : items())
        pages.insert(item.id, pageForItem(item.id));
    state.itemPages = pages;
    try {
        m_persistState(state);
    } catch (...) {
        return false;
    }
    return true;
}
