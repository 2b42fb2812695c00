/*
 * Checks the confirmation panel of an uninstall against the model: what it shows for a plan and
 * what its clicks change. The fixture gives the model a plan of five entries and builds the panel
 * as a child of a plain host window. A click goes from the widget to the model's selection or
 * deletion mode, and a sync pass carries the new state back to boxes, buttons and texts, so tests
 * run such a pass before they read the panel. The fake engine records the cleanups it is asked for
 * and can be told to fail; settle() comes before the outcome of a run is read.
 */
#include "UninstallPanelTestSupport.h"
#include "support/SchemeTesting.h"
#include "uninstall/ByteCountText.h"
#include "views/DestructiveAlert.h"
#include "views/UninstallControls.h"
#include "views/UninstallPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using fixtures::appID;
using fixtures::entry;
using Category = RemovalEntry::Category;

// Both the id of the application and the path of its bundle entry, so it can be looked up in the
// selection and among the entry boxes.
const QString kPaint = appID(QStringLiteral("Paint"));

// The confirmation panel of Paint, whose plan holds the bundle, a cache, a preference file,
// a support folder that needs review and an installer receipt shown only for information.
class UninstallPanelTest : public UninstallPanelFixture
{
protected:
    // After this the bundle, the cache and the preference file are chosen. The helper folder is
    // left out because it needs review, the receipt because it cannot be chosen.
    UninstallPanelTest()
    {
        const QString home = qEnvironmentVariable("HOME");
        cache = home + QStringLiteral("/Library/Caches/com.paint");
        preferences = home + QStringLiteral("/Library/Preferences/com.paint.plist");
        helper = home + QStringLiteral("/Library/Application Support/Paint Helper");
        receipt = QStringLiteral("/private/var/db/receipts/com.paint.bom");
        // Marked for review like the helper, but with a note of its own, so a test can see which
        // of the two texts the panel prefers.
        RemovalEntry receiptEntry = entry(receipt, Category::Receipts, false, true);
        receiptEntry.note = QStringLiteral("安装记录由系统维护");
        RemovalEntry approximate = entry(preferences, Category::Preferences);
        // An estimated size that differs from the 100 bytes of the other entries, so the total
        // shows whether this entry was counted.
        approximate.approximate = true;
        approximate.bytes = 2500;
        openPanel({entry(kPaint, Category::Application), entry(cache), approximate,
            entry(helper, Category::Support, true, true), receiptEntry});
        // The host owns the panel as its parent. In the fixture the host is declared after the
        // sync and so is destroyed before it, which means the panel goes while sync and model
        // still exist.
        panel = new UninstallPanel(*model, sync, kPaint, &host);
        panel->move(160, 40);
        host.show();
        syncNow();
    }

    // Takes null, because the panel's lookups return null for a box that is not there, and reports
    // it as a failure. Whether the button is enabled is not checked, so tests can also click boxes
    // that must not react. The sync pass at the end means that callers read the updated panel.
    void click(QAbstractButton *button)
    {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible());
        // A checkbox takes the click on its box, at its left end.
        const QPoint at
            = qobject_cast<QCheckBox *>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        syncNow();
    }

    QSet<QString> chosen() const { return model->selectedRemovalIDs(); }

    QString cache, preferences, helper, receipt;
    UninstallPanel *panel = nullptr;
};

TEST_F(UninstallPanelTest, PresetsChooseEverythingSelectableOrOnlyTheApplication)
{
    EXPECT_EQ(chosen(), (QSet<QString> {kPaint, cache, preferences}));
    click(panel->fullPreset());
    // The full preset adds the helper in spite of its review mark, but not the receipt.
    EXPECT_EQ(chosen(), (QSet<QString> {kPaint, cache, preferences, helper}));
    // Bundle 100, cache 100, preferences 2500 and helper 100 make 2800 bytes; the receipt adds
    // nothing.
    EXPECT_EQ(panel->subtitle()->text(), fileStyleByteCount(100 + 100 + 2500 + 100));

    click(panel->applicationOnlyPreset());
    EXPECT_EQ(chosen(), QSet<QString> {kPaint});
    EXPECT_EQ(panel->removeButton()->text(), QStringLiteral("移到废纸篓"));
    EXPECT_TRUE(panel->entryBox(kPaint)->isChecked());
    EXPECT_FALSE(panel->entryBox(cache)->isChecked());
}

// Every check box of the panel, in its list too, writes its title white and stands out from
// the glass by at least 3 : 1, in either scheme.
TEST_F(UninstallPanelTest, CheckBoxesAreDrawnForTheGlassInEitherScheme)
{
    // Boxes for everything, for the deletion mode, for categories and for a single entry, so those
    // inside the list are measured as well as those outside it.
    QList<QCheckBox *> boxes {panel->allBox(), panel->permanentBox(),
        panel->categoryBox(Category::Application), panel->categoryBox(Category::Preferences),
        panel->entryBox(cache)};
    for (const auto &scheme : schemetest::kSchemes) {
        const schemetest::ScopedScheme scoped(scheme.dark);
        // The panel has to take up the new scheme before its colours are measured.
        syncNow();
        for (QCheckBox *box : boxes) {
            ASSERT_NE(box, nullptr);
            SCOPED_TRACE(std::string(scheme.name) + ", " + box->text().toStdString());
            EXPECT_GE(schemetest::checkBoxContrast(host, *box), 3.0);
            // Without text there are no title pixels to measure; the contrast of the box itself
            // has been checked by then.
            if (box->text().isEmpty())
                continue;
            const QImage picture = host.grab().toImage();
            // Leaves out the 22 pixels at the left, where the box is drawn, so that a white tick
            // or border cannot pass for a white title.
            const QRect title = QRect(box->mapTo(&host, QPoint(0, 0)), box->size()).adjusted(22, 0, 0, 0);
            int lightest = 0;
            for (int y = title.top(); y <= title.bottom(); ++y)
                for (int x = title.left(); x <= title.right(); ++x)
                    lightest = std::max(lightest, picture.pixelColor(x, y).lightness());
            // Lightness runs from 0 to 255. The brightest pixel is taken because smoothed letters
            // are mostly blends with the background, and few of their pixels reach the full text
            // colour.
            EXPECT_GT(lightest, 220) << "a title in white";
        }
    }
}

// Writing true adds the binding's ids to the selection, writing false takes them out, and other
// ids stay. For example {cache, preferences, other} without {cache, preferences} leaves {other}.
// An empty set of ids reads false, although plain logic would call all of its ids chosen;
// otherwise a box with nothing to choose would appear ticked.
TEST_F(UninstallPanelTest, ABindingReadsTickedOnlyWhenAllItsIdsAreChosenAndWritesThemAll)
{
    struct Row
    {
        const char *name;
        QSet<QString> selection;
        QSet<QString> ids;
        bool reads;
        bool write;
        QSet<QString> after;
    };
    // Belongs to no entry of the plan, which shows that a binding leaves ids alone that are not
    // its own.
    const QString other = QStringLiteral("/other");
    const Row rows[] = {
        {"empty set", {cache}, {}, false, true, {cache}},
        {"all chosen", {cache, preferences, other}, {cache, preferences}, true, false, {other}},
        {"some chosen", {cache}, {cache, preferences}, false, true, {cache, preferences}},
        {"none chosen", {other}, {cache}, false, false, {other}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        model->setSelectedRemovalIDs(row.selection);
        // Made after the selection is set, then read before it is written, so value() reports the
        // row's starting state.
        const UninstallPanel::Binding binding = panel->binding(row.ids);
        EXPECT_EQ(binding.value(), row.reads);
        binding.setValue(row.write);
        EXPECT_EQ(chosen(), row.after);
    }
}

TEST_F(UninstallPanelTest, TheReceiptsCategoryStaysUntickedAndItsEntriesCannotBeChosen)
{
    QCheckBox *receipts = panel->categoryBox(Category::Receipts);
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->text(), QStringLiteral("安装记录（仅提示）"));
    EXPECT_FALSE(receipts->isChecked());
    // An enabled QCheckBox ticks itself when clicked, so the next check also demands that the
    // panel returns the box to what the model says.
    click(receipts);
    EXPECT_FALSE(receipts->isChecked());
    EXPECT_EQ(chosen(), (QSet<QString> {kPaint, cache, preferences}));
    EXPECT_FALSE(panel->entryBox(receipt)->isEnabled());
    EXPECT_FALSE(panel->entryBox(receipt)->isChecked());
    // Its note shows, not the review hint.
    const QStringList texts = [&] {
        QStringList all;
        for (const QLabel *label : panel->findChildren<QLabel *>())
            all << label->text();
        return all;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("安装记录由系统维护")));
    EXPECT_EQ(texts.count(QStringLiteral("关联路径需确认")), 1); // the helper's
}

TEST_F(UninstallPanelTest, CategoryAndAllBoxesAddTheRestOrTakeEverythingOut)
{
    QCheckBox *support = panel->categoryBox(Category::Support);
    EXPECT_FALSE(support->isChecked());
    click(support);
    EXPECT_TRUE(chosen().contains(helper));
    EXPECT_TRUE(panel->entryBox(helper)->isChecked());
    // The helper was the last entry missing from the selection. The receipt is still unchosen, so
    // entries that cannot be chosen do not count here.
    EXPECT_TRUE(panel->allBox()->isChecked());

    click(panel->entryBox(cache));
    EXPECT_FALSE(chosen().contains(cache));
    EXPECT_FALSE(panel->categoryBox(Category::Cache)->isChecked());
    EXPECT_FALSE(panel->allBox()->isChecked());

    // From a partial selection the box adds what is missing; from a full one, in the second click,
    // it takes everything out, the application too.
    click(panel->allBox());
    EXPECT_EQ(chosen(), (QSet<QString> {kPaint, cache, preferences, helper}));
    click(panel->allBox());
    EXPECT_TRUE(chosen().isEmpty());
    // With nothing chosen there is nothing to remove, so the button is locked and the total falls
    // to zero.
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    EXPECT_EQ(panel->subtitle()->text(), fileStyleByteCount(0));
}

TEST_F(UninstallPanelTest, PermanentDeletionAsksFirstAndOnlyTheDestructiveAnswerRemoves)
{
    click(panel->permanentBox());
    EXPECT_TRUE(model->permanentlyDelete());
    EXPECT_EQ(panel->removeButton()->text(), QStringLiteral("永久删除"));
    EXPECT_EQ(panel->permanentBox()->toolTip(), QStringLiteral("所选项目不经过废纸篓，无法恢复"));

    // With permanent deletion on, this click opens the alert and leaves the removal unstarted.
    click(panel->removeButton());
    ASSERT_TRUE(panel->alert());
    EXPECT_EQ(panel->alert()->title(), QStringLiteral("永久删除所选项目？"));
    EXPECT_EQ(panel->alert()->message(),
        QStringLiteral("所选应用和关联文件将直接删除，无法从废纸篓恢复。请先检查勾选的路径。"));
    EXPECT_EQ(panel->alert()->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(panel->alert()->actionButton()->text(), QStringLiteral("永久删除"));
    EXPECT_EQ(panel->alert()->geometry(), host.rect()); // over the whole launcher window
    click(panel->alert()->cancelButton());
    EXPECT_FALSE(panel->alert());
    EXPECT_FALSE(model->isUninstalling());

    click(panel->removeButton());
    ASSERT_TRUE(panel->alert());
    click(panel->alert()->actionButton());
    EXPECT_TRUE(model->isUninstalling());
    settle();
    // Exactly one call: the attempt that was cancelled never reached the engine.
    ASSERT_EQ(engine.state->cleanups.size(), 1);
    EXPECT_TRUE(engine.state->cleanups.first().permanently);
}

TEST_F(UninstallPanelTest, MovingToTheTrashStartsAtOnceAndLocksTheFooter)
{
    // No settle() follows in this test, so the removal stays under way while the locked controls
    // are checked.
    click(panel->removeButton());
    EXPECT_FALSE(panel->alert());
    EXPECT_TRUE(model->isUninstalling());
    syncNow();
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    EXPECT_FALSE(panel->cancelButton()->isEnabled());
    EXPECT_FALSE(panel->allBox()->isEnabled());
    EXPECT_FALSE(panel->entryBox(cache)->isEnabled());
    // The presets are not locked with the rest.
    EXPECT_TRUE(panel->fullPreset()->isEnabled());
    EXPECT_TRUE(panel->findChildren<ActivitySpinner *>().last()->isVisible());
    // Escape does not close the panel while the removal runs.
    QTest::keyClick(panel, Qt::Key_Escape);
    // The pending id keeps the panel open; had Escape been taken as cancel, it would be gone.
    EXPECT_EQ(model->pendingUninstallID(), kPaint);
}

TEST_F(UninstallPanelTest, AnErrorLineShowsUntilTheNextAttempt)
{
    EXPECT_FALSE(panel->errorLabel()->isVisible());
    // Set before the click, because the engine reads it when the run is carried out.
    engine.state->cleanupError
        = QStringLiteral("应用仍在运行。请先退出应用及其后台组件，再卸载，避免关联文件被重新生成。");
    click(panel->removeButton());
    settle();
    syncNow();
    EXPECT_TRUE(panel->errorLabel()->isVisible());
    EXPECT_EQ(panel->errorLabel()->text(), *engine.state->cleanupError);
    // The engine would fail again, but without settle() that result is not in yet, so this shows
    // the old line being cleared at the start of an attempt.
    click(panel->removeButton());
    EXPECT_FALSE(panel->errorLabel()->isVisible());
}

TEST_F(UninstallPanelTest, WhileScanningOnlyCancelWorks)
{
    // The state of a request whose scan has not come back.
    model->setRemovalPlan(std::nullopt);
    model->setSelectedRemovalIDs({});
    // Set by hand together with the missing plan and the empty selection, because the fixture's
    // scan has already come back.
    model->setScanningRemoval(true);
    syncNow();
    EXPECT_EQ(panel->subtitle()->text(), QStringLiteral("正在查找关联文件…"));
    EXPECT_FALSE(panel->fullPreset()->isVisible());
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    EXPECT_FALSE(panel->allBox()->isChecked());
    // Without a plan there is nothing to choose, so the click leaves selection and box as they
    // were.
    click(panel->allBox());
    EXPECT_TRUE(chosen().isEmpty());
    EXPECT_FALSE(panel->allBox()->isChecked());
    click(panel->cancelButton());
    // Cancelling drops the request itself, not just the view of it.
    EXPECT_FALSE(model->pendingUninstallID());
}

TEST_F(UninstallPanelTest, PathsUnderTheHomeStartWithATildeAndRevealShowsTheEntry)
{
    const QStringList shown = [&] {
        QStringList texts;
        // The full text is compared, since the drawn one may be shortened to fit the width.
        for (const ElidedLabel *label : panel->findChildren<ElidedLabel *>())
            texts << label->fullText();
        return texts;
    }();
    EXPECT_TRUE(shown.contains(QStringLiteral("~/Library/Caches/com.paint")));
    EXPECT_TRUE(shown.contains(receipt));
    RoundSymbolButton *reveal = panel->revealButton(cache);
    // The tooltip keeps the whole path, which the label shortens with the tilde.
    EXPECT_EQ(reveal->toolTip(), cache);
    EXPECT_EQ(reveal->accessibleName(), QStringLiteral("在访达中显示 com.paint"));
    EXPECT_EQ(panel->entryBox(cache)->accessibleName(), QStringLiteral("选择 com.paint"));
    click(reveal);
    EXPECT_EQ(workspace->revealed, QStringList {cache});
    // Revealing an entry leaves the launcher open.
    EXPECT_EQ(hides, 0);
}

TEST_F(UninstallPanelTest, ThePanelKeepsItsWidthAndAPlanWithoutEntriesOffersNothing)
{
    EXPECT_EQ(panel->sizeHint().width(), UninstallPanel::kWidth);
    // A finished scan that found nothing, unlike the missing plan of a running scan: the presets
    // stay visible, but there are no category boxes and the box for everything reads unticked.
    UninstallPlan empty = *model->removalPlan();
    empty.entries.clear();
    model->setRemovalPlan(empty);
    model->setSelectedRemovalIDs({});
    syncNow();
    EXPECT_TRUE(panel->fullPreset()->isVisible());
    EXPECT_FALSE(panel->categoryBox(Category::Cache));
    EXPECT_FALSE(panel->allBox()->isChecked());
    EXPECT_FALSE(panel->removeButton()->isEnabled());
}

} // namespace
