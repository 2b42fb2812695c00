/*
 * Checks the panel that tells how an uninstall ended and lets the user clean up the rest. The
 * tests build reports by hand, show() puts one into the model and opens a panel on it, and
 * summary, list and buttons are read from there. Clean and purge clicks start a run on the fake
 * engine; once settle() has let it finish and a sync pass has run, the panel shows the updated
 * report. The purge, and cleaning everything after a permanent deletion, first ask in an alert,
 * while cleaning a single entry starts at once.
 */
#include "UninstallPanelTestSupport.h"
#include "ViewTestSupport.h"
#include "views/BundleDragTile.h"
#include "views/DestructiveAlert.h"
#include "views/UninstallControls.h"
#include "views/UninstallResultPanel.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

using fixtures::appID;
using fixtures::entry;
using Category = RemovalEntry::Category;

const QString kPaint = appID(QStringLiteral("Paint"));
// Plain text that is not built from HOME, unlike the path in the test of the tilde.
const QString kCache = QStringLiteral("/home/u/Library/Caches/com.paint");
const QString kReceipt = QStringLiteral("/private/var/db/receipts/com.paint.bom");
const QString kTrashed = QStringLiteral("/home/u/.local/share/Trash/files/Paint.app");

// Without arguments this is the simplest outcome: Paint moved to the Trash, nothing left, nothing
// failed. The last two flags are independent, so a report can be in permanent mode and still hold
// an item in the Trash.
RemovalReport report(const QList<RemovalEntry> &remaining = {}, const QStringList &failures = {},
    const QSet<QString> &denied = {}, bool permanently = false, bool trashed = true)
{
    RemovalReport report;
    report.applicationName = QStringLiteral("Paint");
    report.removed = {kPaint};
    report.remaining = remaining;
    report.failures = failures;
    report.accessDeniedPaths = denied;
    report.permanentlyDeleted = permanently;
    // Just one item, which the purge alert repeats as its count.
    if (trashed)
        report.trashedItems = {TrashedRemoval {QUrl::fromLocalFile(kTrashed), {1, 2}}};
    return report;
}

// The result panel of the model's report in a launcher window.
class UninstallResultPanelTest : public UninstallPanelFixture
{
protected:
    // Passes the flag on, so that a derived fixture can run on a desktop without permission
    // settings.
    explicit UninstallResultPanelTest(bool permissionSettings = true)
        : UninstallPanelFixture(permissionSettings)
    { }

    // The report goes into the model before the panel is built on it. Each call makes a new panel
    // and overwrites the pointer, while the old panel would stay a child of the host, so a test
    // that calls this again deletes the previous one first.
    UninstallResultPanel &show(const RemovalReport &shown)
    {
        model->setUninstallReport(shown);
        panel = new UninstallResultPanel(*model, sync, &host);
        panel->move(140, 40);
        panel->show();
        host.show();
        syncNow();
        return *panel;
    }

    // Requires a visible button but not an enabled one, and ends with a sync pass, so the caller
    // can read the result directly.
    void click(QAbstractButton *button)
    {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        syncNow();
    }

    // Null until show() has run, which makes the delete at the start of a loop's first round
    // harmless.
    UninstallResultPanel *panel = nullptr;
};

TEST_F(UninstallResultPanelTest, TheSummaryFollowsTheFirstRuleThatApplies)
{
    struct Row
    {
        const char *name;
        RemovalReport shown;
        QString summary;
        bool failureSymbol;
        bool accessBlock;
        QString cleanAll; // empty: no clean-all button
        bool coverageNote;
    };
    // The rows fix which text wins. The row with refused paths also has an entry to clean and a
    // failure line, yet the permission text comes first; entries to clean come before mere failure
    // lines. Receipts are not counted as cleanable: a cache and a receipt give a count of 1, and a
    // receipt alone leaves the success text but removes the coverage note. A refused path without
    // a failure line changes no summary, but still brings up the access guidance.
    const Row rows[] = {
        {"moved to the Trash, nothing left", report(),
            QStringLiteral("所选项目已移到废纸篓；原位置没有发现可清理的关联残留。"), false, false, QString(),
            true},
        {"deleted for good", report({}, {}, {}, true, false),
            QStringLiteral("所选项目已永久删除；原位置没有发现可清理的关联残留。"), false, false, QString(),
            true},
        {"only receipts left", report({entry(kReceipt, Category::Receipts, false)}),
            QStringLiteral("所选项目已移到废纸篓；原位置没有发现可清理的关联残留。"), false, false, QString(),
            false},
        {"entries left to clean", report({entry(kCache), entry(kReceipt, Category::Receipts, false)}),
            QStringLiteral("还有 1 项可清理项目，点击一键清理即可全部重试。"), true, false,
            QStringLiteral("一键清理全部（1 项）"), false},
        {"failure lines only", report({}, {QStringLiteral("/x：无法删除")}),
            QStringLiteral("清理已结束，仍有操作提示需要查看。"), true, false, QString(), false},
        {"refused paths", report({entry(kCache)}, {kCache + QStringLiteral("：denied")}, {kCache}),
            QStringLiteral("部分项目被 macOS 权限阻止，请先按下方说明允许访问，再继续清理。"), true, true,
            QStringLiteral("已开启，继续清理（1 项）"), false},
        {"refused paths without failures", report({}, {}, {kCache}),
            QStringLiteral("所选项目已移到废纸篓；原位置没有发现可清理的关联残留。"), false, true, QString(),
            true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the panel of the previous row, which would otherwise remain in the host beside
        // the new one.
        delete panel;
        UninstallResultPanel &shown = show(row.shown);
        EXPECT_EQ(shown.title()->text(), QStringLiteral("Paint · 卸载扫描结果"));
        EXPECT_EQ(shown.summary()->text(), row.summary);
        EXPECT_EQ(shown.showsFailureSymbol(), row.failureSymbol);
        EXPECT_EQ(shown.accessBlock() != nullptr, row.accessBlock);
        // A missing button is read as an empty text, so one comparison covers both whether it
        // exists and what it says.
        EXPECT_EQ(shown.cleanAllButton() ? shown.cleanAllButton()->text() : QString(), row.cleanAll);
        EXPECT_EQ(shown.coverageNote() != nullptr, row.coverageNote);
        // The purge shows whenever the uninstall moved items to the Trash.
        EXPECT_EQ(shown.purgeButton() != nullptr, !row.shown.trashedItems.isEmpty());
        EXPECT_EQ(shown.sizeHint().width(), UninstallResultPanel::kWidth);
    }
}

TEST_F(UninstallResultPanelTest, TheListGroupsWhatRemainsAndEndsWithTheFailureLines)
{
    RemovalEntry review
        = entry(QStringLiteral("/home/u/Library/Application Support/Paint"), Category::Support, true, true);
    // The entries are passed as receipt, support, cache, but the headings expected below run
    // cache, support, receipt, so the panel orders by category and not by the report. The failure
    // lines follow under their own heading.
    show(report({entry(kReceipt, Category::Receipts, false), review, entry(kCache)},
        {QStringLiteral("/a：one"), QStringLiteral("/b：two")}));
    EXPECT_EQ(panel->headings(),
        (QStringList {QStringLiteral("缓存与临时数据"), QStringLiteral("应用支持文件"),
            QStringLiteral("安装记录（仅提示）"), QStringLiteral("未能删除")}));
    ASSERT_EQ(panel->failureLines().size(), 2);
    EXPECT_EQ(panel->failureLines().first()->text(), QStringLiteral("/a：one"));
    // Failure lines contain file names, and a QLabel left to detect the format could read a name
    // with tags in it as rich text.
    EXPECT_EQ(panel->failureLines().first()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(panel->entryCleanButton(kCache));
    // A receipt is shown for information, so it can be revealed but not cleaned.
    EXPECT_FALSE(panel->entryCleanButton(kReceipt));
    EXPECT_TRUE(panel->entryRevealButton(kReceipt));
    EXPECT_EQ(panel->entryRevealButton(kReceipt)->toolTip(), QStringLiteral("在访达中显示此路径"));
    EXPECT_EQ(panel->entryPath(kReceipt)->fullText(), kReceipt);
}

TEST_F(UninstallResultPanelTest, AHomePathStartsWithATilde)
{
    // Built from the current HOME, since that is the prefix the panel shortens.
    const QString inHome = qEnvironmentVariable("HOME") + QStringLiteral("/Library/Caches/com.paint");
    show(report({entry(inHome)}));
    EXPECT_EQ(panel->entryPath(inHome)->fullText(), QStringLiteral("~/Library/Caches/com.paint"));
    click(panel->entryRevealButton(inHome));
    // The shortened path is for display; the workspace gets the full one.
    EXPECT_EQ(workspace->revealed, QStringList {inHome});
}

TEST_F(UninstallResultPanelTest, AnEntryIsCleanedAtOnceInTheReportsMode)
{
    struct Row
    {
        const char *name;
        bool permanently;
        QString text;
    };
    const Row rows[] = {
        {"Trash", false, QStringLiteral("移到废纸篓")},
        {"permanent", true, QStringLiteral("永久删除")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        delete panel;
        openPanel();
        // The report's own mode decides how a leftover is cleaned, and with it the text of the
        // button.
        show(report({entry(kCache)}, {}, {}, row.permanently));
        EXPECT_EQ(panel->entryCleanButton(kCache)->text(), row.text);
        click(panel->entryCleanButton(kCache));
        // Holds in the permanent row too: cleaning one entry never asks here, unlike cleaning all.
        EXPECT_FALSE(panel->alert());
        EXPECT_TRUE(model->isUninstalling());
        // While it runs: the actions wait, the reveals do not.
        EXPECT_FALSE(panel->entryCleanButton(kCache)->isEnabled());
        EXPECT_FALSE(panel->doneButton()->isEnabled());
        EXPECT_FALSE(panel->cleanAllButton()->isEnabled());
        EXPECT_TRUE(panel->entryRevealButton(kCache)->isEnabled());
        EXPECT_TRUE(panel->spinner()->isVisible());
        // Queued while the run is still open, so that settle() finds it as the engine's answer. It
        // has nothing remaining, which is why the coverage note appears afterwards.
        engine.state->reports = {report()};
        settle();
        syncNow();
        ASSERT_EQ(engine.state->cleanups.size(), 1);
        // The entry's own id is the whole selection handed to the engine.
        EXPECT_EQ(engine.state->cleanups.first().selected, QSet<QString> {kCache});
        EXPECT_TRUE(panel->coverageNote()); // the merged report is shown
        // The engine's state outlives the round, so without this the second row would count two
        // cleanups.
        engine.state->cleanups.clear();
    }
}

TEST_F(UninstallResultPanelTest, CleaningAllAfterAPermanentDeletionAsksFirst)
{
    openPanel();
    // Two entries can be cleaned, the cache and the application itself, and the alert names that
    // number.
    show(report({entry(kCache), entry(kPaint, Category::Application)}, {}, {}, true));
    click(panel->cleanAllButton());
    ASSERT_TRUE(panel->alert());
    EXPECT_EQ(panel->alert()->title(), QStringLiteral("一次性永久删除全部残留？"));
    EXPECT_EQ(panel->alert()->message(),
        QStringLiteral(
            "将永久删除列表中全部 2 项可清理项目，包括仍在原位置的应用。应用会自动处理这些项目；macOS "
            "需要授权时会显示系统提示。"));
    EXPECT_EQ(panel->alert()->actionButton()->text(), QStringLiteral("全部永久删除"));
    click(panel->alert()->cancelButton());
    // Cancelling leaves everything as it was, so the same button can open the alert again.
    EXPECT_FALSE(model->isUninstalling());
    click(panel->cleanAllButton());
    click(panel->alert()->actionButton());
    EXPECT_TRUE(model->isUninstalling());
}

TEST_F(UninstallResultPanelTest, TheCleanAllAlertShowsItsWholeMessageOnBothScreens)
{
    openPanel();
    for (const QSize screen : {QSize(1440, 900), QSize(2560, 1440)}) {
        SCOPED_TRACE(screen.width());
        QPalette dark = host.palette();
        dark.setColor(QPalette::Window, QColor(32, 32, 40));
        host.setPalette(dark);
        // Makes the host paint the palette's dark window colour behind the panel, which shows in
        // the pictures.
        host.setAutoFillBackground(true);
        host.resize(screen);
        show(report({entry(kCache), entry(kPaint, Category::Application)}, {}, {}, true));
        // Centred anew for each size, since this host has no layer that would place the panel.
        panel->move((screen.width() - panel->width()) / 2, (screen.height() - panel->height()) / 2);
        click(panel->cleanAllButton());
        DestructiveAlert *alert = panel->alert();
        ASSERT_TRUE(alert);
        // One more pass, so that the alert's layout is done before its geometry is read.
        QCoreApplication::processEvents();
        viewtest::keepScreenshot(
            host.grab().toImage(), QStringLiteral("clean-all-alert-%1").arg(screen.width()));

        // The message's last line lies inside the box, above its buttons, on the screen.
        const QLabel *message = alert->messageLabel();
        const QRect box = alert->boxGeometry();
        // The message's geometry is relative to the box and the box's to the alert, so it is
        // shifted by the box's corner before the two are compared.
        const QRect onScreen = message->geometry().translated(box.topLeft());
        EXPECT_TRUE(host.rect().contains(box));
        // heightForWidth gives the height the wrapped text needs at its actual width; a smaller
        // label would cut off the last lines.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        EXPECT_LE(onScreen.bottom(), alert->cancelButton()->geometry().translated(box.topLeft()).top());
        EXPECT_TRUE(box.contains(onScreen));
        click(alert->cancelButton());
        delete panel;
        // The deleted panel must not be reached through the old pointer; the next show() sets a
        // new one.
        panel = nullptr;
    }
}

TEST_F(UninstallResultPanelTest, ThePurgeAsksFirstThenDeletesThisUninstallsTrashItems)
{
    // The default report holds one trashed item, which gives the 1 in the alert's message.
    show(report());
    click(panel->purgeButton());
    ASSERT_TRUE(panel->alert());
    EXPECT_EQ(panel->alert()->title(), QStringLiteral("彻底删除本次移入废纸篓的项目？"));
    EXPECT_EQ(panel->alert()->message(),
        QStringLiteral(
            "仅删除这次卸载实际移入废纸篓的 1 个项目，不会清空废纸篓中的其他内容。删除后无法恢复。"));
    // Escape counts as cancel. The key does not go through click(), so the sync pass has to be run
    // separately.
    QTest::keyClick(panel->alert(), Qt::Key_Escape);
    syncNow();
    EXPECT_FALSE(panel->alert());
    EXPECT_TRUE(engine.state->purges.isEmpty());

    click(panel->purgeButton());
    click(panel->alert()->actionButton());
    settle();
    syncNow();
    // The attempt ended with Escape sent nothing, so a single purge is recorded.
    ASSERT_EQ(engine.state->purges.size(), 1);
    EXPECT_FALSE(panel->purgeButton()); // nothing left in the Trash
    // With its items purged, the report changes from moved to the Trash to permanently deleted,
    // and the summary follows.
    EXPECT_EQ(
        panel->summary()->text(), QStringLiteral("所选项目已永久删除；原位置没有发现可清理的关联残留。"));
}

TEST_F(UninstallResultPanelTest, DoneDismissesTheReport)
{
    show(report());
    click(panel->doneButton());
    // Done clears the report in the model. The panel object stays here, because the host and not a
    // layer holds it.
    EXPECT_FALSE(model->uninstallReport());
}

TEST_F(UninstallResultPanelTest, TheGuidanceOffersTheProgramsOwnBundle)
{
    // The path in the last set is what makes the guidance with its drag tile appear.
    show(report({entry(kCache)}, {kCache + QStringLiteral("：denied")}, {kCache}));
    ASSERT_TRUE(panel->dragTile());
    auto *tile = qobject_cast<BundleDragTile *>(panel->dragTile());
    ASSERT_TRUE(tile);
    // The caller owns the dragged data, as no drag is started that would take it over.
    std::unique_ptr<QMimeData> data(tile->dragData());
    EXPECT_EQ(data->urls(), QList<QUrl> {QUrl::fromLocalFile(UninstallResultPanel::ownBundlePath())});
    // A test binary has no information dictionary: the default name.
    EXPECT_EQ(UninstallResultPanel::ownDisplayName(), QStringLiteral("Tilvane"));

    click(panel->revealApplicationButton());
    // The launcher hides so that the revealed bundle can be seen. The counter keeps adding up, so
    // opening the settings makes it 2 further down.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(workspace->revealed, QStringList {UninstallResultPanel::ownBundlePath()});
    // Switched on beforehand, so that the later check proves that opening the settings turns it
    // off.
    model->setShowPermissionCenter(true);
    click(panel->openSettingsButton());
    EXPECT_EQ(settingsOpenings, 1);
    EXPECT_EQ(hides, 2);
    EXPECT_FALSE(model->showPermissionCenter());
    EXPECT_TRUE(model->uninstallReport()); // the report waits for the next show
}

// On a desktop without application-permission settings.
class UninstallResultPanelWithoutSettingsTest : public UninstallResultPanelTest
{
protected:
    // The false travels through both base fixtures to the model's set-up before a panel is built.
    UninstallResultPanelWithoutSettingsTest()
        : UninstallResultPanelTest(false)
    { }
};

TEST_F(UninstallResultPanelWithoutSettingsTest, NoButtonLeadsToSettingsThatDoNotExist)
{
    show(report({entry(kCache)}, {kCache + QStringLiteral("：denied")}, {kCache}));
    // The button object exists even here and is just hidden, so the test asks for its visibility
    // and not for null. Revealing the application is still offered.
    ASSERT_TRUE(panel->openSettingsButton());
    EXPECT_FALSE(panel->openSettingsButton()->isVisible());
    EXPECT_TRUE(panel->revealApplicationButton()->isVisible());
    EXPECT_EQ(hides, 0);
}

} // namespace
