#pragma once

#include <QString>

// The root view's own texts, chosen by the model's state.
namespace LauncherTexts {

// The result count: empty without a search text, else "找到 N 个应用".
QString resultCount(const QString &query, qsizetype visibleCount);

// The empty launcher's title and description: nothing installed (no search text) or
// nothing matching the search text.
QString emptyTitle(const QString &query);
QString emptyDescription(const QString &query);

// The hint on an empty page added in the page overview.
QString emptyPageHint();

} // namespace LauncherTexts
