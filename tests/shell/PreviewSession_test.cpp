/*
 * Checks how a session's optional page, query and visibility survive JSON, a single trip through
 * QSettings and the restore into a LauncherModel. Parsing comes first, then the life of the stored
 * entry, then the limits and order of the restore.
 */
#include "model/LauncherModel.h"
#include "shell/PreviewSession.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PreviewSession, ReadsEachValueOnlyWithItsType)
{
    struct Row
    {
        const char *name;
        QString json;
        std::optional<PreviewSession> expected;
    };
    // A value of the wrong type is dropped alone: the row with page 1.5 still keeps its
    // visibility. Text that is not a JSON object gives no session at all, which differs from the
    // empty session that "{}" gives.
    const Row rows[] = {
        {"everything", QStringLiteral(R"({"page": 2, "query": "zeph", "visible": false})"),
            PreviewSession {2, QStringLiteral("zeph"), false}},
        {"empty object", QStringLiteral("{}"), PreviewSession {}},
        {"a page that is not a whole number", QStringLiteral(R"({"page": 1.5, "visible": true})"),
            PreviewSession {std::nullopt, std::nullopt, true}},
        {"a page beyond an int", QStringLiteral(R"({"page": 1e12})"), PreviewSession {}},
        {"values of the wrong type", QStringLiteral(R"({"page": "2", "query": 3, "visible": "false"})"),
            PreviewSession {}},
        {"not an object", QStringLiteral("[1, 2]"), std::nullopt},
        {"not JSON", QStringLiteral("page=2"), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PreviewSession::fromJson(row.json), row.expected);
    }
    const PreviewSession session {3, QStringLiteral("计算器 & <b>"), true};
    EXPECT_EQ(PreviewSession::fromJson(session.toJson()), session);
}

TEST(PreviewSession, IsTakenOnceAndReadOnlyByAPreviewBuild)
{
    QTemporaryDir folder;
    QSettings defaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const PreviewSession session {1, QStringLiteral("mail"), false};

    session.store(defaults);
    // With false nothing is returned, yet the stored entry is removed all the same.
    EXPECT_EQ(PreviewSession::take(defaults, false), std::nullopt);
    EXPECT_FALSE(defaults.contains(PreviewSession::kKey));

    session.store(defaults);
    EXPECT_EQ(PreviewSession::take(defaults, true), session);
    // The first take removed the entry, so a second one finds nothing.
    EXPECT_EQ(PreviewSession::take(defaults, true), std::nullopt);
}

TEST(PreviewSession, RestoresThePageWithinThePagesShowsUnlessHiddenThenTheSearch)
{
    LauncherModel model(SavedState(), false, LauncherModel::PersistOperation());
    QHash<QString, AppRecord> records;
    QList<LayoutItem> items;
    QMap<QString, int> pages;
    for (int i = 0; i < 70; ++i) {
        const QString id = QStringLiteral("/Applications/App %1.app").arg(i);
        records.insert(id, AppRecord(id, QStringLiteral("App %1").arg(i), QString(), QDateTime()));
        items.append(LayoutItem::app(id));
        // Thirty applications to a page puts 70 on pages 0, 1 and 2, the last holding ten.
        pages.insert(id, i / 30);
    }
    model.setRecords(records);
    model.setItems(items);
    model.setItemPages(pages);
    ASSERT_EQ(model.pageCount(), 3);

    struct Row
    {
        const char *name;
        PreviewSession session;
        int page;
        int shows;
    };
    // Pages are clamped to 0 and 2, so 9 becomes 2 and -4 becomes 0. Only an explicit false
    // suppresses the show; a missing visibility still shows, and a hidden session still gets its
    // page and query.
    const Row rows[] = {
        {"a page that exists", {1, QStringLiteral("app"), true}, 1, 1},
        {"a page beyond the last", {9, std::nullopt, std::nullopt}, 2, 1},
        {"a negative page", {-4, std::nullopt, std::nullopt}, 0, 1},
        {"hidden", {2, QStringLiteral("app"), false}, 2, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one model, so the page and query of the previous row are cleared first.
        model.setPage(0);
        model.setQuery(QString());
        int shows = 0;
        // The show clears the search: the restored text must come after it.
        row.session.restore(model, [&] {
            ++shows;
            model.setQuery(QString());
        });
        EXPECT_EQ(model.page(), row.page);
        EXPECT_EQ(shows, row.shows);
        EXPECT_EQ(model.query(), row.session.query.value_or(QString()));
    }
}

} // namespace
