/*
 * Checks how the launcher model starts applications, hands a keystroke to the search field and
 * moves the keyboard selection. A fake workspace notes what would have been opened or revealed,
 * and the model's show and hide hooks write to one list, so a test can compare both what happened
 * and in which order. Launches and replayed keystrokes are deferred to the event loop; tests look
 * once before and once after running the pending turns to tell immediate effects from deferred
 * ones. The selection tests are mostly tables, with a fresh model for each row.
 */
#include "PlacedLayout.h"
#include "platform/ApplicationLauncher.h"
#include "platform/LaunchWorkspace.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

using namespace fixtures;
using namespace placed;

namespace {

// Records what the model asked of the desktop; fails to open while `failure` is set.
struct FakeWorkspace : LaunchWorkspace
{
    // The path is noted before the throw, so a failed attempt is listed as well.
    void openApplication(const QString &path) override
    {
        opened.append(path);
        if (failure)
            throw ApplicationLaunchError(*failure);
    }
    void revealInFileManager(const QString &path) override { revealed.append(path); }

    QStringList opened;
    QStringList revealed;
    // Becomes the message of the thrown error, which the model puts behind its own prefix in the
    // toast.
    std::optional<QString> failure;
};

// Lets the deferred work of the model run: one turn of the event loop is enough.
void runPendingTurns()
{
    // The later calls pick up work that the first pass itself posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The hooks capture this, so the fixture has to stay where it was built. A test may replace or
// clear a hook afterwards.
struct LaunchFixture
{
    explicit LaunchFixture(const Layout &layout = {.items = onPage({appItem("Mail"), appItem("Notes")}, 0)})
        : model(build(layout, {}, workspace))
    {
        model->onHide = [this] { events.append(QStringLiteral("hide")); };
        model->onLaunchHide = [this] { events.append(QStringLiteral("launchHide")); };
        model->onShow = [this] {
            // The toast must not be there yet when the launcher comes back.
            events.append(model->toast() ? QStringLiteral("show after toast") : QStringLiteral("show"));
        };
    }

    // Declared before the model because the model's initialiser passes it on. Sharing it also lets
    // a test read the log after the model is gone.
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<LauncherModel> model;
    QStringList events;
};

// --- Launching ------------------------------------------------------------------------

TEST(LauncherModelLaunching, LaunchHidesAtOnceAndOpensOnTheNextTurn)
{
    LaunchFixture f;
    f.model->launch(appID("Mail"));

    // Checked before the event loop runs: hiding must not wait for the application to open.
    EXPECT_EQ(f.events, QStringList {QStringLiteral("launchHide")});
    EXPECT_TRUE(f.workspace->opened.isEmpty());
    runPendingTurns();
    EXPECT_EQ(f.workspace->opened, QStringList {appID("Mail")});
    EXPECT_FALSE(f.model->toast().has_value());
}

TEST(LauncherModelLaunching, WithoutTheLaunchHookTheOrdinaryHideRuns)
{
    LaunchFixture f;
    f.model->onLaunchHide = nullptr;
    f.model->launch(appID("Mail"));
    EXPECT_EQ(f.events, QStringList {QStringLiteral("hide")});

    // With neither hook set there is nothing to call, and the launch must still go through.
    f.model->onHide = nullptr;
    f.model->launch(appID("Mail"));
    runPendingTurns();
    // The event loop ran only once, after both launches, so a second launch does not cancel one
    // that is still pending.
    EXPECT_EQ(f.workspace->opened.size(), 2);
}

TEST(LauncherModelLaunching, GuardedLaunchesDoNothing)
{
    struct Row
    {
        const char *name;
        // Brings the fresh model into the state that should block the launch.
        std::function<void(LauncherModel &)> prepare;
        QString id;
    };
    const QList<Row> rows {
        {"edit mode", [](LauncherModel &m) { m.setIsEditing(true); }, appID("Mail")},
        {"uninstall panel open", [](LauncherModel &m) { m.setPendingUninstallID(appID("Notes")); },
            appID("Mail")},
        {"no record", [](LauncherModel &) {}, appID("Gone")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LaunchFixture f;
        row.prepare(*f.model);
        f.model->launch(row.id);
        runPendingTurns();
        // A refused launch must not hide the launcher either, or the user would lose it for
        // nothing.
        EXPECT_TRUE(f.events.isEmpty());
        EXPECT_TRUE(f.workspace->opened.isEmpty());
    }
}

TEST(LauncherModelLaunching, AFailedLaunchShowsTheLauncherThenTheReason)
{
    LaunchFixture f;
    f.workspace->failure = QStringLiteral("应用程序已不存在。");
    f.model->launch(appID("Mail"));
    runPendingTurns();

    // A plain "show" proves the order: had the toast been set first, the hook would have logged
    // "show after toast".
    EXPECT_EQ(f.events, (QStringList {QStringLiteral("launchHide"), QStringLiteral("show")}));
    EXPECT_EQ(f.model->toast(), QStringLiteral("无法打开：应用程序已不存在。"));
}

TEST(LauncherModelLaunching, TheDesktopsOwnReasonReachesTheToast)
{
    // No fake: the model starts applications through the real desktop layer.
    auto model = build({.items = onPage({appItem("Removed Since The Scan")}, 0)});
    int shows = 0;
    model->onShow = [&] { ++shows; };
    model->launch(appID("Removed Since The Scan"));
    runPendingTurns();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(model->toast(), QStringLiteral("无法打开：应用程序已不存在。"));
}

TEST(LauncherModelLaunching, ALaunchPendingWhenTheModelGoesAwayIsDropped)
{
    LaunchFixture f;
    f.model->launch(appID("Mail"));
    // Destroys the model while its launch is still waiting for the event loop. The deferred work
    // must notice that rather than call into a dead object.
    f.model.reset();
    runPendingTurns();
    EXPECT_TRUE(f.workspace->opened.isEmpty());
}

TEST(LauncherModelLaunching, OpenShowsAFolderEvenInEditModeButLaunchesNothingThere)
{
    LaunchFixture f({.items = onPage({appItem("Mail"), folderItem("F", "Work", {"Notes", "Maps"})}, 0)});
    f.model->setIsEditing(true);
    // Set so that the check below can see the selection being cleared when the folder opens.
    f.model->setSelectedIndex(1);

    f.model->open(f.model->items().at(1));
    EXPECT_EQ(f.model->openFolderID(), QStringLiteral("F"));
    EXPECT_FALSE(f.model->selectedIndex().has_value());

    f.model->open(f.model->items().at(0));
    runPendingTurns();
    EXPECT_TRUE(f.workspace->opened.isEmpty());

    // The same item opens once editing ends, so the edit mode alone held it back.
    f.model->setIsEditing(false);
    f.model->open(f.model->items().at(0));
    runPendingTurns();
    EXPECT_EQ(f.workspace->opened, QStringList {appID("Mail")});
}

TEST(LauncherModelLaunching, ShowInFinderRevealsTheApplicationThenHides)
{
    LaunchFixture f;
    // Logs how many paths had been revealed when the hide came; "1" means the reveal went first.
    f.model->onHide
        = [&] { f.events.append(QStringLiteral("hide after %1 reveals").arg(f.workspace->revealed.size())); };
    // This id has no record. Unlike launch(), revealing does not ask for one.
    f.model->showInFinder(appID("Vanished"));
    EXPECT_EQ(f.workspace->revealed, QStringList {appID("Vanished")});
    EXPECT_EQ(f.events, QStringList {QStringLiteral("hide after 1 reveals")});
}

// --- The keystroke that opens the search ----------------------------------------------------

// Stands in for the search field: counts the characters typed into it.
class KeyRecorder : public QObject
{
public:
    QString typed;
    // Counts presses only, so a release with the same text would not be taken for a second
    // character. The event then takes its normal course.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            typed += static_cast<QKeyEvent *>(event)->text();
        return QObject::event(event);
    }
};

// A launcher window whose focus object is the search field.
class FocusWindow : public QWindow
{
public:
    // Does not own the object. The tests declare the recorder before the window so that it
    // outlives it.
    explicit FocusWindow(QObject *focus)
        : m_focus(focus)
    { }
    // A plain QWindow names itself as focus object, and a keystroke sent there would never reach
    // the recorder.
    QObject *focusObject() const override { return m_focus; }

private:
    QObject *m_focus;
};

void requestFocusWith(LauncherModel &model, const QString &text)
{
    // The shell's event is gone once its handler returns: the model keeps a copy.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    model.requestSearchFocus(event);
}

TEST(LauncherModelLaunching, AKeystrokeThatAsksForTheSearchIsTypedIntoItExactlyOnce)
{
    auto model = makeModel();
    KeyRecorder field;
    FocusWindow window(&field);
    model->setPresentationWindow(&window);

    requestFocusWith(*model, QStringLiteral("m"));
    EXPECT_EQ(model->searchFocusRequestToken(), 1);

    // Word that the field has no focus neither delivers the keystroke nor throws it away: it is
    // still there for the next report.
    model->updateSearchInputFocus(false);
    runPendingTurns();
    EXPECT_EQ(field.typed, QString());
    EXPECT_FALSE(model->searchInputFocused());

    model->updateSearchInputFocus(true);
    EXPECT_TRUE(model->searchInputFocused());
    EXPECT_EQ(field.typed, QString()); // after the focus change has been applied
    runPendingTurns();
    EXPECT_EQ(field.typed, QStringLiteral("m"));

    // A repeated focus report finds nothing left to replay.
    model->updateSearchInputFocus(true);
    runPendingTurns();
    EXPECT_EQ(field.typed, QStringLiteral("m"));
}

TEST(LauncherModelLaunching, ANewerKeystrokeReplacesTheDeferredOne)
{
    auto model = makeModel();
    KeyRecorder field;
    FocusWindow window(&field);
    model->setPresentationWindow(&window);

    requestFocusWith(*model, QStringLiteral("a"));
    requestFocusWith(*model, QStringLiteral("b"));
    // The token counts requests, not deliveries: two were made although only the second character
    // arrives.
    EXPECT_EQ(model->searchFocusRequestToken(), 2);
    model->updateSearchInputFocus(true);
    runPendingTurns();
    EXPECT_EQ(field.typed, QStringLiteral("b"));
}

TEST(LauncherModelLaunching, AKeystrokeWithoutWindowIsDroppedQuietly)
{
    auto model = makeModel();
    KeyRecorder field;
    {
        // The window dies at the end of this block while the model still has it set; the model
        // must then report no window instead of keeping a dangling pointer.
        FocusWindow window(&field);
        model->setPresentationWindow(&window);
    }
    requestFocusWith(*model, QStringLiteral("x"));
    model->updateSearchInputFocus(true);
    runPendingTurns();
    EXPECT_EQ(model->presentationWindow(), nullptr);
    EXPECT_EQ(field.typed, QString());
}

// --- Keyboard selection ---------------------------------------------------------------------

// Applications P<page>_<n>, `counts[p]` of them on page p.
Layout pagesOf(int columns, int rows, const QList<int> &counts)
{
    // Numbers are padded to two digits, as in P0_05, so that sorting by name gives the same order
    // as the index: "P0_09" comes before "P0_10".
    Layout layout {.columns = columns, .rows = rows};
    for (int page = 0; page < counts.size(); ++page) {
        for (int n = 0; n < counts[page]; ++n)
            layout.items.append(
                {appItem(QStringLiteral("P%1_%2").arg(page).arg(n, 2, 10, QChar(u'0'))), page});
    }
    return layout;
}

TEST(LauncherModelLaunching, ArrowKeysMoveTheSelectionAndThePageFollows)
{
    // One key press: the state before it, the key, and the index and page expected after it. An
    // empty index means that nothing is selected.
    struct Row
    {
        const char *name;
        Layout layout;
        SortMode sortMode;
        QString query;
        int page;
        std::optional<int> selected;
        quint16 key;
        std::optional<int> expectedIndex;
        int expectedPage;
    };
    // Down and Up move by the number of columns, and the result is held within the list: 15 + 8 =
    // 23 becomes 19 of twenty entries, and 5 - 8 becomes 0. On pages of 4, 4 and 2 entries, page 2
    // starts at index 8. In manual order the page is the entry's own: with 1 and 4 entries, index
    // 1 is on page 1, though dividing by four slots would give 0. Other sorts slice the list
    // evenly, so with 30 slots index 30 opens page 1.
    const QList<Row> rows {
        {"first press selects the first entry of the current page", pagesOf(2, 2, {4, 4, 2}),
            SortMode::Manual, "", 2, std::nullopt, LauncherModel::kKeyDown, 8, 2},
        {"first press with any arrow", pagesOf(2, 2, {4, 4, 2}), SortMode::Manual, "", 1, std::nullopt,
            LauncherModel::kKeyLeft, 4, 1},
        {"first press on a page without entries", pagesOf(2, 2, {4}), SortMode::Manual, "", 3, std::nullopt,
            LauncherModel::kKeyRight, 0, 0},
        {"left at the first entry stays", pagesOf(2, 2, {4}), SortMode::Manual, "", 0, 0,
            LauncherModel::kKeyLeft, 0, 0},
        {"right at the last entry stays", pagesOf(2, 2, {4, 2}), SortMode::Manual, "", 1, 5,
            LauncherModel::kKeyRight, 5, 1},
        {"down beyond the end lands on the last", pagesOf(8, 5, {20}), SortMode::Manual, "", 0, 15,
            LauncherModel::kKeyDown, 19, 0},
        {"up above the start lands on the first", pagesOf(8, 5, {20}), SortMode::Manual, "", 0, 5,
            LauncherModel::kKeyUp, 0, 0},
        {"a row down crosses onto the next page", pagesOf(2, 2, {4, 4}), SortMode::Manual, "", 0, 3,
            LauncherModel::kKeyDown, 5, 1},
        {"partly filled pages follow the entry's own page", pagesOf(2, 2, {1, 4}), SortMode::Manual, "", 0, 0,
            LauncherModel::kKeyRight, 1, 1},
        {"sliced pages follow the index", pagesOf(6, 5, {31}), SortMode::Name, "", 0, 29,
            LauncherModel::kKeyRight, 30, 1},
        {"first press under another sort selects the first entry", pagesOf(2, 2, {4, 4}), SortMode::Added, "",
            1, std::nullopt, LauncherModel::kKeyDown, 0, 0},
        {"a search moves the selection but not the page", pagesOf(2, 2, {4, 4}), SortMode::Manual, "P", 0, 0,
            LauncherModel::kKeyDown, 2, 0},
        {"another key changes nothing", pagesOf(2, 2, {4, 4}), SortMode::Manual, "", 1, 5, 49, 5, 1},
        {"nothing to select", pagesOf(2, 2, {}), SortMode::Manual, "", 0, std::nullopt,
            LauncherModel::kKeyRight, std::nullopt, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Layout layout = row.layout;
        layout.sortMode = row.sortMode;
        auto model = build(layout);
        model->setQuery(row.query);
        model->setPage(row.page);
        // Set last, so that navigate() starts from the row's selection whatever the earlier
        // setters do to it.
        model->setSelectedIndex(row.selected);

        model->navigate(row.key);
        EXPECT_EQ(model->selectedIndex(), row.expectedIndex);
        // During a search the page must stay where it was, so the row's expected page does not
        // count there.
        EXPECT_EQ(model->page(), row.query.isEmpty() ? row.expectedPage : row.page);
    }
}

TEST(LauncherModelLaunching, InsideAFolderTheSelectionWalksItsShownMembers)
{
    Layout layout {.columns = 3, .rows = 2};
    // Leaving out the hidden member and the one without a record, the folder shows A, B, C, D and
    // E at indices 0 to 4.
    layout.items = onPage({folderItem("F", "Tools", {"A", "Hidden", "B", "Gone", "C", "D", "E"})}, 0);
    layout.items.append(onPage(appItems("X", 6), 1));
    layout.hidden = {"Hidden"};
    layout.missing = {"Gone"};
    auto model = build(layout);
    model->setPage(1);
    model->setOpenFolderID(QStringLiteral("F"));

    // The first press counts from the folder's first member. Index 1, the first entry of page 1 in
    // the grid behind it, would be wrong.
    model->navigate(LauncherModel::kKeyUp);
    EXPECT_EQ(model->selectedIndex(), 0);
    model->navigate(LauncherModel::kKeyDown); // the launcher grid's three columns
    EXPECT_EQ(model->selectedIndex(), 3);
    // Two steps from index 3, but the list ends at 4, so the second one stays put.
    model->navigate(LauncherModel::kKeyRight);
    model->navigate(LauncherModel::kKeyRight);
    EXPECT_EQ(model->selectedIndex(), 4);
    EXPECT_EQ(model->page(), 1);

    // An open folder that does not exist has no members to walk, and the old selection is left
    // alone.
    model->setOpenFolderID(QStringLiteral("no such folder"));
    model->navigate(LauncherModel::kKeyLeft);
    EXPECT_EQ(model->selectedIndex(), 4);
}

TEST(LauncherModelLaunching, ReturnOpensTheSelectedEntry)
{
    Layout layout {.columns = 2, .rows = 2};
    // Only Bolt and Crane can be seen in the folder, so index 1 means Crane and index 2 is already
    // past the end, although the folder has three members.
    layout.items = onPage(
        {appItem("Atlas"), folderItem("F", "Tools", {"Hidden", "Bolt", "Crane"}), appItem("Dune")}, 0);
    layout.hidden = {"Hidden"};

    struct Row
    {
        const char *name;
        std::function<void(LauncherModel &)> prepare;
        QStringList opened;
        std::optional<QString> openFolder;
    };
    const QList<Row> rows {
        {"the selected application", [](LauncherModel &m) { m.setSelectedIndex(2); }, {appID("Dune")}, {}},
        {"the selected folder opens", [](LauncherModel &m) { m.setSelectedIndex(1); }, {},
            QStringLiteral("F")},
        {"nothing selected without search", [](LauncherModel &) {}, {}, {}},
        {"a selection beyond the list", [](LauncherModel &m) { m.setSelectedIndex(3); }, {}, {}},
        {"a search without selection opens the best match",
            [](LauncherModel &m) {
                m.setQuery(QStringLiteral("dune"));
                // Cleared after the query so that Return has to fall back on the best match.
                m.setSelectedIndex(std::nullopt);
            },
            {appID("Dune")}, {}},
        {"a shown member of the open folder",
            [](LauncherModel &m) {
                m.setOpenFolderID(QStringLiteral("F"));
                m.setSelectedIndex(1);
            },
            {appID("Crane")}, QStringLiteral("F")},
        {"a folder selection beyond its shown members",
            [](LauncherModel &m) {
                m.setOpenFolderID(QStringLiteral("F"));
                m.setSelectedIndex(2);
            },
            {}, QStringLiteral("F")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LaunchFixture f(layout);
        row.prepare(*f.model);
        f.model->activateSelection();
        runPendingTurns();
        EXPECT_EQ(f.workspace->opened, row.opened);
        // Launching a member leaves its folder open, and a row that ends without a launch must not
        // close it either.
        EXPECT_EQ(f.model->openFolderID(), row.openFolder);
    }
}

TEST(LauncherModelLaunching, PageByStaysWithinThePagesAndClearsTheSelection)
{
    struct Row
    {
        int from;
        int delta;
        int expected;
    };
    // Four, four and one entries make three pages, so the last is page 2. The extreme deltas guard
    // the arithmetic: 1 plus the largest int does not fit in an int, so adding before limiting
    // would overflow instead of stopping at page 2.
    const QList<Row> rows {
        {0, 1, 1},
        {2, 5, 2},
        {0, -1, 0},
        {1, std::numeric_limits<int>::max(), 2},
        {1, std::numeric_limits<int>::min(), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " by " << row.delta);
        auto model = build(pagesOf(2, 2, {4, 4, 1}));
        model->setPage(row.from);
        // Gives pageBy() something to clear. The rows that stay on their page expect it cleared
        // too.
        model->setSelectedIndex(1);
        model->pageBy(row.delta);
        EXPECT_EQ(model->page(), row.expected);
        EXPECT_FALSE(model->selectedIndex().has_value());
    }
}

} // namespace
