/*
 * Checks which key, wheel and touchpad events the launcher takes and which it leaves to the thing
 * in front. Some tests ask the delegate's handle directly to see whether an event is consumed;
 * others send events through the window, so that focus decides where they end up. The two large
 * tables launch a new delegate for each row, which keeps one row's model state out of the next.
 * Uninstall steps and started applications go to recorders, so no application is removed or run.
 * The last test needs no launcher, as it calls a static function.
 */
#include "DelegateFixture.h"
#include "model/CustomIconFile.h"
#include "model/UninstallEngine.h"
#include "platform/LaunchWorkspace.h"
#include "support/TouchpadGestures.h"
#include "support/Waiting.h"
#include "uninstall/RemovalReport.h"
#include "views/DestructiveAlert.h"
#include "views/OverlayLayer.h"
#include "views/RenamePanel.h"
#include "views/UninstallPanel.h"
#include "views/UninstallResultPanel.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// The path serves as the item's id: the catalogue, the saved layout and the uninstall rows must
// all use this same string.
QString appID(const QString &name)
{
    return QStringLiteral("/Applications/") + name + QStringLiteral(".app");
}

// Records the applications the launcher starts.
class RecordingWorkspace final : public LaunchWorkspace
{
public:
    // Paths are kept in order and with repeats, so a test can tell one opening from two.
    void openApplication(const QString &path) override { opened.append(path); }
    void revealInFileManager(const QString &) override { }
    QStringList opened;
};

// An uninstaller that removes nothing and records what it was asked, from worker threads.
struct RecordingUninstaller
{
    // The mutex guards both the list and the counter, which worker threads write while the test's
    // thread reads.
    struct Calls
    {
        QMutex mutex;
        QList<std::pair<QSet<QString>, bool>> cleanups; // the ids chosen, for good or not
        int purges = 0;
    };
    // Shared, because the engine's closures need the record for as long as they live and a QMutex
    // cannot be copied. Assigning a new RecordingUninstaller therefore starts a new record and
    // leaves the old one to any closure still holding it.
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();

    // Builds an engine whose steps run through without touching a file: no application is refused,
    // the plan has no entries, and cleanup and purge only note the call.
    UninstallEngine engine() const
    {
        UninstallEngine engine;
        engine.unavailableReason = [](const QUrl &) { return std::optional<QString>(); };
        engine.plan = [](const QUrl &application, const QString &name, const QString &) {
            UninstallPlan plan;
            plan.application = application;
            plan.applicationName = name;
            return plan;
        };
        // Handing the plan back unchanged keeps the entries a test has put into it; a new plan
        // would be empty.
        engine.rescan = [](const UninstallPlan &inputs) { return inputs; };
        // The capture copies the shared pointer, not the struct, so the closure stays valid after
        // this object is replaced.
        engine.cleanup
            = [calls = calls](const UninstallPlan &, const QSet<QString> &selected, bool permanently, bool) {
                  QMutexLocker lock(&calls->mutex);
                  calls->cleanups.append({selected, permanently});
                  // An empty report: nothing remained and nothing went to the Trash.
                  return RemovalReport();
              };
        engine.purge = [calls = calls](const QList<TrashedRemoval> &) {
            QMutexLocker lock(&calls->mutex);
            ++calls->purges;
            return TrashPurgeResult();
        };
        return engine;
    }
    QList<std::pair<QSet<QString>, bool>> cleanups() const
    {
        // The lock is held while the list is copied, so the caller can look at the result while a
        // worker appends to the original.
        QMutexLocker lock(&calls->mutex);
        return calls->cleanups;
    }
    int purges() const
    {
        QMutexLocker lock(&calls->mutex);
        return calls->purges;
    }
};

// Makes an entry that may be ticked for removal. The path need not exist, because the recorder
// never looks at the disk.
RemovalEntry removalEntry(const QString &path, RemovalEntry::Category category)
{
    RemovalEntry entry;
    entry.url = QUrl::fromLocalFile(path);
    entry.category = category;
    entry.bytes = 100;
    entry.selectable = true;
    return entry;
}

// Offers two ways to send a key. press asks the delegate and returns its verdict; typeIntoWindow
// and deliverTogether go through the window, with and without turns of the event loop between
// keys.
class Input : public DelegateFixture
{
protected:
    void SetUp() override
    {
        // Must be set before launch. The fixture gets the same object that the tests later read
        // through recordingWorkspace.
        workspace = recordingWorkspace;
        // Forty applications: two pages of the 6 × 5 grid.
        savedState.itemPages.emplace();
        for (int i = 0; i < 40; ++i) {
            // Two digits with a leading zero, App 00 to App 39, so that a search for "app 07" can
            // single out one application.
            const QString name = QStringLiteral("App %1").arg(i, 2, 10, QChar(u'0'));
            catalogue.append(AppRecord(appID(name), name, QString(), QDateTime()));
            savedState.items.append(LayoutItem::app(appID(name)));
            // Thirty items fill a page: App 29 gives 29 / 30 = 0 and App 30 gives 1, so the second
            // page holds ten.
            savedState.itemPages->insert(appID(name), i / 30);
        }
        ASSERT_TRUE(launch(false));
        finishAnimations();
        // The records arrive after launch has returned. Tests that select, search or turn pages
        // need all forty in place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model().records().size() == 40; }, TestWait::kDeadlineMs));
    }

    static QKeyEvent keyPress(
        int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
    }
    // Judges the key as the launcher's window would receive it; true when consumed.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent event = keyPress(key, modifiers, text);
        // The receiver is the window handle, not a widget; the delegate passes events addressed to
        // other objects.
        return delegate->handle(windowHandle(), &event);
    }
    // Presses the keys of `text` in the launcher's window, with a turn of the event loop
    // after each, as a person types.
    void typeIntoWindow(const QString &text) const
    {
        // Only Latin-1 text can be typed this way, since toLatin1 turns any other character into
        // 0.
        for (const QChar character : text)
            QTest::keyClick(windowHandle(), character.toLatin1());
    }
    // Delivers key presses to the launcher's window one after the other with no turn of the
    // event loop in between, as keys read from the display together arrive.
    void deliverTogether(const QList<std::pair<int, QString>> &keys) const
    {
        for (const auto &[key, text] : keys) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            // sendEvent returns only when the press has been handled, while work posted to the
            // event loop waits until the whole list is through.
            QCoreApplication::sendEvent(windowHandle(), &press);
        }
    }
    static QList<std::pair<int, QString>> keysOf(const QString &text)
    {
        QList<std::pair<int, QString>> keys;
        // Letters count from Key_A whatever their case, so "z" gives Key_A + 25, which is Key_Z.
        // Digits and the space have key codes equal to their characters. Letters outside a to z
        // would get a wrong key.
        for (const QChar character : text)
            keys.append({character.isLetter() ? Qt::Key_A + (character.toLower().unicode() - u'a')
                                              : int(character.unicode()),
                QString(character)});
        return keys;
    }
    // Fetched anew at each call, because a relaunch replaces the view and with it the field.
    QLineEdit &searchField() const { return *view().searchField(); }

    std::shared_ptr<RecordingWorkspace> recordingWorkspace = std::make_shared<RecordingWorkspace>();
};

TEST_F(Input, EveryEventPassesWhileTheLauncherIsHiddenOrClosingAndEventsOfOtherReceiversPass)
{
    QObject elsewhere;
    QKeyEvent escape = keyPress(Qt::Key_Escape);
    // The same Escape would be consumed if the window handle received it; neither a foreign object
    // nor the window's own content widget counts as that.
    EXPECT_FALSE(delegate->handle(&elsewhere, &escape));
    EXPECT_FALSE(delegate->handle(window().content(), &escape));

    delegate->hide(AppDelegate::HideMotion::Animated, AppDelegate::HideScope::Application);
    ASSERT_TRUE(delegate->isClosing());
    // While closing, even the quit shortcut passes, which the count of terminations confirms at
    // the end.
    EXPECT_FALSE(press(Qt::Key_Q, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    finishAnimations();
    // After the animation the launcher is hidden rather than closing, which is a second reason to
    // let keys pass.
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_EQ(terminations, 0);
}

TEST_F(Input, TheKeyRulesInTheirOrder)
{
    // setUp puts the model into a state, consumed is the answer expected from handle, and holds
    // looks at the effect. Both are needed, since a key that is passed on must also have changed
    // nothing.
    struct Row
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool consumed;
        std::function<bool(LauncherModel &, int terminations)> holds;
    };
    const auto none = [](LauncherModel &) {};
    // Rows about typing read the search focus token: it is set to 0 before the key, so 1 means
    // that the key started a search and 0 that it did not.
    const Row rows[] = {
        {"Ctrl+Q quits with a panel up", [](LauncherModel &m) { m.setShowPermissionCenter(true); }, Qt::Key_Q,
            Qt::ControlModifier, {}, true, [](LauncherModel &, int t) { return t == 1; }},
        {"Escape closes the permission centre", [](LauncherModel &m) { m.setShowPermissionCenter(true); },
            Qt::Key_Escape, {}, {}, true, [](LauncherModel &m, int) { return !m.showPermissionCenter(); }},
        {"the permission centre keeps other keys", [](LauncherModel &m) { m.setShowPermissionCenter(true); },
            Qt::Key_A, {}, QStringLiteral("a"), false,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 0; }},
        {"Escape commits and closes the page overview",
            [](LauncherModel &m) {
                // The overview is opened from edit mode, and Escape may close only the overview:
                // the row checks that editing is still on.
                m.setIsEditing(true);
                m.openPageOverview();
            },
            Qt::Key_Escape, {}, {}, true,
            [](LauncherModel &m, int) {
                // The list of page ids must be empty too, so that no leftover order remains after
                // the overview has closed.
                return !m.showPageOverview() && m.overviewPageIDs().isEmpty() && m.isEditing();
            }},
        {"the page overview keeps arrows",
            [](LauncherModel &m) {
                m.setIsEditing(true);
                m.openPageOverview();
            },
            Qt::Key_Right, {}, {}, false, [](LauncherModel &m, int) { return !m.selectedIndex(); }},
        {"Ctrl+comma opens the settings", none, Qt::Key_Comma, Qt::ControlModifier, {}, true,
            [](LauncherModel &m, int) { return m.showSettings(); }},
        {"Ctrl+comma does not open the settings over the uninstall result",
            [](LauncherModel &m) { m.setUninstallReport(RemovalReport()); }, Qt::Key_Comma,
            Qt::ControlModifier, {}, false, [](LauncherModel &m, int) { return !m.showSettings(); }},
        {"a folder title being edited takes Escape",
            [](LauncherModel &m) { m.setInlineRenamingFolderID(QStringLiteral("folder")); }, Qt::Key_Escape,
            {}, {}, false, [](LauncherModel &, int) { return true; }},
        {"Escape closes the uninstall panel",
            [](LauncherModel &m) { m.setPendingUninstallID(appID("App 01")); }, Qt::Key_Escape, {}, {}, true,
            [](LauncherModel &m, int) { return !m.pendingUninstallID(); }},
        {"Escape leaves the uninstall panel while a step runs",
            [](LauncherModel &m) {
                // The same panel as in the row before, but with a step running: Escape is neither
                // consumed nor allowed to drop the pending id.
                m.setPendingUninstallID(appID("App 01"));
                m.setIsUninstalling(true);
            },
            Qt::Key_Escape, {}, {}, false,
            [](LauncherModel &m, int) { return m.pendingUninstallID().has_value(); }},
        {"Escape dismisses the uninstall result",
            [](LauncherModel &m) { m.setUninstallReport(RemovalReport()); }, Qt::Key_Escape, {}, {}, true,
            [](LauncherModel &m, int) { return !m.uninstallReport(); }},
        {"Ctrl+E toggles edit mode", none, Qt::Key_E, Qt::ControlModifier, {}, true,
            [](LauncherModel &m, int) { return m.isEditing(); }},
        {"Ctrl+Right turns a page", none, Qt::Key_Right, Qt::ControlModifier, {}, true,
            [](LauncherModel &m, int) { return m.page() == 1; }},
        {"Ctrl+Left turns a page back", [](LauncherModel &m) { m.setPage(1); }, Qt::Key_Left,
            Qt::ControlModifier, {}, true, [](LauncherModel &m, int) { return m.page() == 0; }},
        {"Ctrl+Down still moves the selection", none, Qt::Key_Down, Qt::ControlModifier, {}, true,
            [](LauncherModel &m, int) { return m.selectedIndex().has_value(); }},
        {"the settings panel keeps letters", [](LauncherModel &m) { m.setShowSettings(true); }, Qt::Key_A, {},
            QStringLiteral("a"), false,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 0; }},
        {"the rename alert keeps arrows", [](LauncherModel &m) { m.setRenameTarget(appID("App 01")); },
            Qt::Key_Down, {}, {}, false, [](LauncherModel &m, int) { return !m.selectedIndex(); }},
        {"an arrow moves the selection", none, Qt::Key_Right, {}, {}, true,
            [](LauncherModel &m, int) { return m.selectedIndex().has_value(); }},
        {"the focused search field takes letters", [](LauncherModel &m) { m.setSearchInputFocused(true); },
            Qt::Key_A, {}, QStringLiteral("a"), false,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 0; }},
        {"an open folder takes letters",
            [](LauncherModel &m) { m.setOpenFolderID(QStringLiteral("folder")); }, Qt::Key_A, {},
            QStringLiteral("a"), false,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 0; }},
        {"a letter starts a search", none, Qt::Key_A, {}, QStringLiteral("a"), true,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 1; }},
        {"Backspace starts a search", none, Qt::Key_Backspace, {}, QStringLiteral("\b"), true,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 1; }},
        {"Alt+A does not", none, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), false,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 0; }},
        {"Tab does not", none, Qt::Key_Tab, {}, QStringLiteral("\t"), false,
            [](LauncherModel &m, int) { return m.searchFocusRequestToken() == 0; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Destroying the delegate takes with it whatever the last row set on its model. The
        // termination count belongs to the fixture and has to be cleared by hand.
        delegate.reset();
        terminations = 0;
        ASSERT_TRUE(launch(false));
        finishAnimations();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model().records().size() == 40; }, TestWait::kDeadlineMs));
        // Gives the rows a known start, so their 0 and 1 count only what the key does.
        model().setSearchFocusRequestToken(0);
        row.setUp(model());
        EXPECT_EQ(press(row.key, row.modifiers, row.text), row.consumed);
        EXPECT_TRUE(row.holds(model(), terminations));
    }
}

// Keys typed into the launcher's window while something is up over the launcher: each goes
// to the top-most thing and to nothing beneath it.
TEST_F(Input, KeysGoToWhatIsOnTopAndNothingBeneathReacts)
{
    const QString paint = appID("App 01");
    // The path only appears in a report; no file is created there.
    const QString trashed = folder.filePath(QStringLiteral("Trash/files/App 01.app"));
    RecordingUninstaller uninstaller;
    const RemovalEntry application = removalEntry(paint, RemovalEntry::Category::Application);
    const RemovalEntry cache
        = removalEntry(QStringLiteral("/home/u/.cache/app01"), RemovalEntry::Category::Cache);
    // Looks the content up at each call, because every row launches a new view and a layer's
    // content comes and goes with its panel.
    const auto layerContent
        = [this](LauncherLayer layer) { return static_cast<OverlayLayer *>(view().layer(layer))->content(); };
    // The cast gives null when the layer is empty or holds something else, so rows can use the
    // result as a test that the panel is up.
    const auto confirmation
        = [&] { return qobject_cast<UninstallPanel *>(layerContent(LauncherLayer::UninstallPanel)); };
    const auto result
        = [&] { return qobject_cast<UninstallResultPanel *>(layerContent(LauncherLayer::UninstallResult)); };
    // Searches the whole window by type, so it tells that some alert is up but not which one.
    const auto alertUp = [this] { return window().findChild<DestructiveAlert *>() != nullptr; };
    // The confirmation of App 01 with its bundle chosen, deleting for good.
    const auto confirm = [&] {
        // The plan is written straight into the model, because the recorder's own plan has no
        // entries that could be chosen.
        UninstallPlan plan;
        plan.application = QUrl::fromLocalFile(paint);
        plan.entries = {application};
        model().setPendingUninstallID(paint);
        model().setRemovalPlan(plan);
        model().setSelectedRemovalIDs({application.id()});
        model().setPermanentlyDelete(true);
        settle();
    };
    const auto askPermanentDeletion = [&] {
        confirm();
        // With permanent deletion on, the button asks first: the alert comes up and no cleanup has
        // been recorded yet.
        confirmation()->removeButton()->click();
        settle();
    };
    // A report that left the cache behind and moved the bundle to the Trash.
    const auto report = [&](bool permanently) {
        // The plan lists both entries and the report names only the cache as remaining, as if the
        // bundle alone had been removed.
        UninstallPlan plan;
        plan.application = QUrl::fromLocalFile(paint);
        plan.entries = {application, cache};
        model().setRemovalPlan(plan);
        RemovalReport report;
        report.applicationName = QStringLiteral("App 01");
        report.remaining = {cache};
        report.permanentlyDeleted = permanently;
        // Purging needs something in the Trash. After a deletion for good there is nothing, so
        // that report carries only the remaining cache.
        if (!permanently)
            report.trashedItems = {TrashedRemoval {QUrl::fromLocalFile(trashed), {}}};
        model().setUninstallReport(report);
        settle();
    };
    const auto askPurge = [&] {
        report(false);
        result()->purgeButton()->click();
        settle();
    };
    // The search field focused by typing, then emptied, as after a search given up.
    const auto searchFieldFocused = [&] {
        // Typing is what moves the focus into the field. Clearing the query afterwards means that
        // any letter arriving there later shows up as a non-empty query.
        typeIntoWindow(QStringLiteral("app"));
        settle();
        model().setQuery(QString());
    };
    const auto crop = [&] {
        // The settings are opened beneath the crop panel, so a key that reached both would close
        // them as well.
        model().setShowSettings(true);
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        model().setIconCropRequest(IconCropRequest {QUuid::createUuid(), picture, false});
        settle();
    };
    // The saved file is the evidence that the crop was used. It works only because the icons
    // folder is removed before each row.
    const auto customIconSaved = [this] {
        return QFileInfo::exists(
            QDir(folder.filePath(QStringLiteral("icons"))).filePath(CustomIconFile::fileName(false)));
    };
    // Asks the model and the widgets separately, for text and for focus, since a stray letter
    // could reach one without yet showing in the other.
    const auto searchUntouched = [this] {
        return model().query().isEmpty() && searchField().text().isEmpty() && !model().searchInputFocused()
            && !view().isSearchFocused();
    };

    // Unlike the table above there is no consumed column: the keys go through the window, and only
    // the outcome counts.
    struct Row
    {
        const char *name;
        std::function<void()> setUp;
        QString keys; // xdotool-like: one key name, or letters to type
        std::function<bool()> holds;
    };
    const Row rows[] = {
        {"Escape on the permanent-deletion alert cancels only the alert", askPermanentDeletion,
            QStringLiteral("Escape"),
            [&] {
                // Besides the alert being gone, the confirmation must still be there with its
                // choice of permanent deletion, and the launcher must not have begun to hide.
                return !alertUp() && confirmation() && confirmation()->isVisible()
                    && model().pendingUninstallID() == paint && model().permanentlyDelete()
                    && uninstaller.cleanups().isEmpty() && window().isVisible() && !delegate->isClosing();
            }},
        {"Return on the permanent-deletion alert removes for good", askPermanentDeletion,
            QStringLiteral("Return"),
            [&] {
                // The alert closes with the key, but the cleanup is recorded on a worker thread
                // and has to be waited for. The pair checks that exactly the chosen id was passed,
                // and for good.
                return !alertUp()
                    && QTest::qWaitFor(
                        [&] { return uninstaller.cleanups().size() == 1; }, TestWait::kDeadlineMs)
                    && uninstaller.cleanups().first() == std::pair(QSet<QString> {application.id()}, true);
            }},
        {"Escape on the purge alert keeps the report and its Trash items", askPurge, QStringLiteral("Escape"),
            [&] {
                // The report must still hold its one Trash item, so that the purge can be asked
                // for again.
                return !alertUp() && result() && result()->isVisible() && model().uninstallReport()
                    && model().uninstallReport()->trashedItems.size() == 1 && uninstaller.purges() == 0;
            }},
        {"Return on the purge alert purges", askPurge, QStringLiteral("Return"),
            [&] {
                return !alertUp()
                    && QTest::qWaitFor([&] { return uninstaller.purges() == 1; }, TestWait::kDeadlineMs);
            }},
        {"Escape on the clean-all alert keeps the report",
            [&] {
                // Uses the report without Trash items, where the remaining cache is what the
                // button offers to clean.
                report(true);
                result()->cleanAllButton()->click();
                settle();
            },
            QStringLiteral("Escape"),
            [&] {
                // Cancelling leaves the report up, and the recorder must have seen no cleanup.
                return !alertUp() && result() && model().uninstallReport()
                    && uninstaller.cleanups().isEmpty();
            }},
        {"Escape on the crop panel cancels the crop and keeps the settings", crop, QStringLiteral("Escape"),
            [&] {
                return !model().iconCropRequest() && model().showSettings() && !customIconSaved()
                    && window().isVisible() && !delegate->isClosing();
            }},
        {"Return on the crop panel uses the picture and keeps the settings", crop, QStringLiteral("Return"),
            [&] {
                // The wait comes first: the file is looked for only once, after the request has
                // been cleared.
                return QTest::qWaitFor([&] { return !model().iconCropRequest(); }, TestWait::kDeadlineMs)
                    && customIconSaved() && model().showSettings();
            }},
        {"letters behind the uninstall result go nowhere",
            [&] {
                // The confirmation had the focus when a removal replaced it with its report.
                confirm();
                // The focus is put on the confirmation by hand, and that panel then goes away.
                // Letters must not fall through to the search field when their receiver
                // disappears.
                confirmation()->setFocus();
                model().setPendingUninstallID(std::nullopt);
                report(false);
            },
            QStringLiteral("abc"), [&] { return searchUntouched() && model().uninstallReport(); }},
        {"letters behind the confirmation go nowhere",
            [&] {
                // The search field really has the focus before the confirmation opens, so the row
                // shows that the panel takes it away.
                searchFieldFocused();
                confirm();
            },
            QStringLiteral("abc"), [&] { return searchUntouched() && model().pendingUninstallID(); }},
        {"letters behind the settings go nowhere",
            [&] {
                searchFieldFocused();
                model().setShowSettings(true);
            },
            QStringLiteral("abc"), [&] { return searchUntouched() && model().showSettings(); }},
        {"letters in the rename alert name the item",
            [&] {
                model().setRenameTarget(paint);
                settle();
            },
            QStringLiteral("xyz"),
            [&] {
                // The name equals the typed letters alone, so they have replaced the old name and
                // were not added to "App 01".
                auto *rename = qobject_cast<RenamePanel *>(layerContent(LauncherLayer::RenameAlert));
                return rename && rename->name() == QStringLiteral("xyz") && searchUntouched();
            }},
        {"the search field stays unfocused when the rename alert closes",
            [&] {
                model().setRenameTarget(paint);
                settle();
            },
            QStringLiteral("Escape"), [&] { return !model().renameTarget() && searchUntouched(); }},
        {"the search field stays unfocused when the page overview closes",
            [&] {
                model().setIsEditing(true);
                model().openPageOverview();
                settle();
                // The focus lies in the overview when it closes, and closing must not hand it on
                // to the search field.
                layerContent(LauncherLayer::PageOverview)->setFocus();
            },
            QStringLiteral("Escape"),
            [&] { return !model().showPageOverview() && model().isEditing() && searchUntouched(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        delegate.reset();
        // Order matters: the old delegate is gone first, then a fresh record is made, and its
        // engine is in place before launch takes it up.
        uninstaller = RecordingUninstaller();
        uninstallEngine = uninstaller.engine();
        ASSERT_TRUE(launch(false));
        finishAnimations();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model().records().size() == 40; }, TestWait::kDeadlineMs));
        // An icon saved by an earlier row would otherwise make customIconSaved true for this one.
        QDir(folder.filePath(QStringLiteral("icons"))).removeRecursively();
        row.setUp();
        // These keys go to the window and not through press, so that the focused widget gets what
        // the delegate passes on.
        if (row.keys == QStringLiteral("Escape"))
            QTest::keyClick(windowHandle(), Qt::Key_Escape);
        else if (row.keys == QStringLiteral("Return"))
            QTest::keyClick(windowHandle(), Qt::Key_Return);
        else
            typeIntoWindow(row.keys);
        settle();
        EXPECT_TRUE(row.holds());
    }
}

TEST_F(Input, EscapeClosesOneThingPerPressAndFinallyHidesTheLauncher)
{
    // Five things are open at once. The steps below give the order in which Escape takes them:
    // rename alert, settings, folder, edit mode, search text, and then the launcher itself.
    model().setIsEditing(true);
    model().setOpenFolderID(QStringLiteral("folder"));
    model().setQuery(QStringLiteral("app"));
    model().setRenameTarget(appID("App 03"));
    model().setShowSettings(true);

    // Each step checks that its own item is gone and that the next one is still there. The fifth
    // also checks that clearing the text does not hide the launcher in the same press.
    const std::function<bool()> steps[] = {
        [&] { return !model().renameTarget() && model().showSettings(); },
        [&] { return !model().showSettings() && model().openFolderID(); },
        [&] { return !model().openFolderID() && model().isEditing(); },
        [&] { return !model().isEditing() && !model().query().isEmpty(); },
        [&] { return model().query().isEmpty() && !delegate->isClosing(); },
        [&] { return delegate->isClosing(); },
    };
    int step = 0;
    for (const auto &holds : steps) {
        SCOPED_TRACE(step++);
        EXPECT_TRUE(press(Qt::Key_Escape));
        EXPECT_TRUE(holds());
    }
}

TEST_F(Input, ReturnOpensTheSelectionOnceEvenWithTheSearchFieldFocused)
{
    int submits = 0;
    // Counts whether Return reaches the field. If both the delegate and the field acted on it, the
    // application could be opened twice.
    QObject::connect(&searchField(), &QLineEdit::returnPressed, [&] { ++submits; });
    // The search leaves App 07 as the selection that Return opens, while the typing has given the
    // field the focus.
    typeIntoWindow(QStringLiteral("app 07"));
    settle();
    ASSERT_TRUE(model().searchInputFocused());
    ASSERT_EQ(model().query(), QStringLiteral("app 07"));

    QTest::keyClick(windowHandle(), Qt::Key_Return);
    settle();

    // Comparing the whole list proves both the right application and a single opening.
    EXPECT_EQ(recordingWorkspace->opened, QStringList {appID("App 07")});
    EXPECT_EQ(submits, 0);
}

TEST_F(Input, KeysTypedTogetherReachTheSearchFieldInOrder)
{
    // The first key is handed to the field through the model; the rest wait for it, and
    // Escape clears the text typed before it rather than hiding an empty launcher.
    QList<std::pair<int, QString>> keys = keysOf(QStringLiteral("zeph"));
    // Escape sits between two words. Were it judged before "zeph" arrived, it would hide the
    // launcher; were it lost, the text would end as "zephapp 1".
    keys.append({Qt::Key_Escape, QStringLiteral("\x1b")});
    keys.append(keysOf(QStringLiteral("app 1")));
    deliverTogether(keys);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return model().query() == QStringLiteral("app 1"); }, TestWait::kDeadlineMs))
        << model().query().toStdString();
    // The field is compared as well as the model, so the two must agree once all keys have been
    // delivered.
    EXPECT_EQ(searchField().text(), QStringLiteral("app 1"));
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(delegate->isClosing());
}

TEST_F(Input, ScrollGoesToThePagerUnlessAPanelIsUp)
{
    int scrolls = 0;
    // Replaces the pager's callback with a counter, so the test sees the hand-over and not a page
    // turn.
    model().onPagingScroll = [&](QWheelEvent *) { ++scrolls; };
    const auto wheel = [&] {
        // An angle delta of -120 is one notch of an ordinary wheel, with no scroll phase as a
        // touchpad would give.
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(windowHandle(), &event);
        return event.isAccepted();
    };
    wheel();
    EXPECT_EQ(scrolls, 1);

    const std::function<void(LauncherModel &)> panels[] = {
        [](LauncherModel &m) { m.setShowSettings(true); },
        [](LauncherModel &m) { m.setShowPermissionCenter(true); },
        [](LauncherModel &m) { m.setOpenFolderID(QStringLiteral("folder")); },
        [](LauncherModel &m) { m.setRenameTarget(QStringLiteral("x")); },
        [](LauncherModel &m) { m.setPendingUninstallID(QStringLiteral("x")); },
        [](LauncherModel &m) { m.setUninstallReport(RemovalReport()); },
    };
    int panel = 0;
    for (const auto &open : panels) {
        SCOPED_TRACE(panel++);
        open(model());
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // The answer must be false, so that the wheel goes on to the panel in front, and the
        // pager's count must stay where the first scroll left it.
        EXPECT_FALSE(delegate->handle(windowHandle(), &event));
        EXPECT_EQ(scrolls, 1);
        // Closes everything, whichever panel this round opened, so that each panel is tested on
        // its own.
        model().setShowSettings(false);
        model().setShowPermissionCenter(false);
        model().setOpenFolderID(std::nullopt);
        model().setRenameTarget(std::nullopt);
        model().setPendingUninstallID(std::nullopt);
        model().setUninstallReport(std::nullopt);
    }
}

TEST_F(Input, ATouchpadSwipeAsTheLinuxPlatformsDeliverItTurnsOnePageUnlessAPanelIsUp)
{
    // Returns true only if every event was consumed. handle stands before the && so that the rest
    // of the gesture is still delivered after one event has been refused.
    const auto deliver = [&](const TouchpadGestures::Events &events) {
        bool consumed = true;
        for (const auto &event : events) {
            // Qt events start out accepted; clearing the flag means that only the receiver can set
            // it.
            event->setAccepted(false);
            consumed = delegate->handle(windowHandle(), event.get()) && consumed;
        }
        return consumed;
    };
    // The moves add up to 65 to the left and 2 down, a clearly horizontal swipe that leads to the
    // next page.
    const QList<QPointF> left {{-30, 2}, {-35, 0}};
    model().setShowSettings(true);
    // With the settings up the swipe is not consumed, and the page must not move even though a
    // second page exists.
    EXPECT_FALSE(deliver(TouchpadGestures::swipe(3, left, 40)));
    EXPECT_EQ(model().page(), 0);
    model().setShowSettings(false);

    // Through the window, as Qt's gesture dispatch sends each event.
    for (const auto &event : TouchpadGestures::swipe(3, left, 50))
        QCoreApplication::sendEvent(windowHandle(), event.get());
    // Two moves make one gesture and turn one page, from 0 to 1.
    EXPECT_EQ(model().page(), 1);
}

TEST(DirectSearchInput, TypedCharactersStartASearchAndShortcutsDoNot)
{
    // Key and text are given separately because the answer depends on both, together with the
    // modifiers.
    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool expected;
    };
    // The Chinese character has key 0 and counts by its text alone. Text is not enough either:
    // "\x7f" counts with the Delete key but not with an unknown key, and "a" stops counting under
    // Alt or Meta. Shift and the keypad flag do not stand in the way.
    const Row rows[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true},
        {"capital letter", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), true},
        {"Chinese character", 0, Qt::NoModifier, QStringLiteral("计"), true},
        {"accented letter", Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"), true},
        {"space", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true},
        {"keypad digit", Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"), true},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), true},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), true},
        {"Ctrl (Command)", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), false},
        {"Alt (Option)", Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), false},
        {"Meta (Control)", Qt::Key_A, Qt::MetaModifier, QStringLiteral("a"), false},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, QStringLiteral("\b"), false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), false},
        {"DEL character", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x7f"), false},
        {"function-key character", Qt::Key_F5, Qt::NoModifier, QString(QChar(0xF708)), false},
        {"arrow", Qt::Key_Left, Qt::NoModifier, QString(), false},
        {"no text", Qt::Key_Shift, Qt::ShiftModifier, QString(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, row.text);
        // The function is static and looks only at the event, so neither focus nor open panels
        // play a part here; the key rules above cover those.
        EXPECT_EQ(AppDelegate::isDirectSearchInput(event), row.expected);
    }
}

} // namespace
