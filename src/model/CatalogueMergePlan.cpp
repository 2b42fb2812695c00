#include "model/CatalogueMergePlan.h"

namespace CatalogueMergePlan {

std::optional<Result> plan(
    const Start &start, const QHash<QString, AppRecord> &catalogue, const QList<LayoutItem> &newItems)
{
    PageLayout layout(start.layout);
    // The merge makes the catalogue ready before it repairs.
    const PageLayout::Visibility visibility {catalogue, start.hidden, true};
    // Renumbers the pages as the model does, as long as the current page keeps its number
    // and stays within the pages.
    const auto pagesStayDense = [&] {
        const auto renumbering = layout.removeEmptyPages(visibility, start.editing, start.currentPage, true);
        return renumbering && !renumbering->changed && renumbering->currentPage == start.currentPage
            && start.currentPage < layout.layoutPageCount();
    };

    bool changed = layout.movePageOverflowToEnd(visibility);
    if (!pagesStayDense())
        return std::nullopt;
    layout.appendToLastLayoutPage(newItems, visibility);
    changed = changed || !newItems.isEmpty();
    if (changed) {
        // The save's own repairs, as it runs them.
        layout.movePageOverflowToEnd(visibility);
        if (!pagesStayDense())
            return std::nullopt;
    }
    if (!changed)
        return Result {};
    return Result {true, layout.snapshot()};
}

} // namespace CatalogueMergePlan
