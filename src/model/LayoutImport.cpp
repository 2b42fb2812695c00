/*
 * Turns the bytes of a chosen backup into a state that can replace the layout. Decoding comes
 * first, then the id and page checks, which throw rather than repair, and last the grid and page
 * map are adjusted. Since a failing step throws before the return, a caller gets a whole state or
 * none.
 */
#include "model/LayoutImport.h"

#include "model/LauncherModel.h"
#include "model/LayoutDocument.h"
#include "model/PageLayout.h"
#include "platform/BoundedFile.h"

#include <QSet>

#include <algorithm>

namespace LayoutImport {

namespace {

// Every map of the model is keyed by item id: one place per id, or the layout would be
// changed on the way in.
void checkIdentities(const QList<LayoutItem> &items)
{
    // Collected before the main loop so that a folder listed later is still recognised as a member
    // here, and gets the nested-folder message instead of the repeated-id one.
    QSet<QString> folders;
    for (const LayoutItem &item : items) {
        if (item.isFolder())
            folders.insert(item.id);
    }
    QSet<QString> placed;
    const auto place = [&placed](const QString &id) {
        if (placed.contains(id))
            throw LayoutImportError(QStringLiteral("布局中“") + id + QStringLiteral("”出现了不止一次"));
        placed.insert(id);
    };
    for (const LayoutItem &item : items) {
        place(item.id);
        for (const QString &member : item.apps) {
            if (folders.contains(member))
                throw LayoutImportError(QStringLiteral("文件夹中含有文件夹“") + member + u'”');
            place(member);
        }
    }
}

void checkPages(const std::optional<QMap<QString, int>> &itemPages)
{
    if (!itemPages)
        return;
    for (auto it = itemPages->cbegin(); it != itemPages->cend(); ++it) {
        if (it.value() < 0)
            throw LayoutImportError(QStringLiteral("“") + it.key() + QStringLiteral("”的页码为负数"));
    }
}

} // namespace

SavedState fromBytes(const QByteArray &data)
{
    SavedState state = LayoutDocument::decodeOrThrow(data);
    checkIdentities(state.items);
    checkPages(state.itemPages);
    // Must precede the page map below, whose capacity comes from these values; 20 columns become
    // kMaxColumns. A page map the document already has is kept as it is.
    state.preferences.columns
        = std::clamp(state.preferences.columns, LauncherModel::kMinColumns, LauncherModel::kMaxColumns);
    state.preferences.rows
        = std::clamp(state.preferences.rows, LauncherModel::kMinRows, LauncherModel::kMaxRows);
    if (!state.itemPages) {
        state.itemPages = PageLayout::pagesFromPositions(
            state.items, PageLayout::capacityOf(state.preferences.columns, state.preferences.rows));
    }
    return state;
}

SavedState readFile(const QString &path)
{
    return fromBytes(BoundedFile::readOrThrow(path, kMaxFileBytes));
}

} // namespace LayoutImport
