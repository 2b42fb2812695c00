/*
 * Tests the settings panel in a plain window, without the launcher view around it. The fixture's
 * open() builds a model from a given state and a panel over it; tests then click controls and
 * compare the preferences, the number of saves and what the controls show. Writes to the model and
 * save counts are checked straight after a click, while settle() usually comes before checks of
 * controls that follow the model. open() has to run before the fixture's accessors are used, since
 * they dereference what it creates.
 */
#include "SettingsTestSupport.h"
#include "model/LayoutDocument.h"
#include "settings/AppearanceTab.h"
#include "settings/ApplicationsTab.h"
#include "settings/DataTab.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsStepper.h"
#include "settings/SettingsTabButton.h"
#include "settings/TransitionCard.h"
#include "settings/TransitionExampleView.h"
#include "views/NativeGlassCloseButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using SettingsChoices::Picker;

// The panel in a window over a model that counts its saves and scans.
class SettingsPanelTest : public ::testing::Test
{
protected:
    // Builds a new model, window and panel on each call, so tests that loop over rows can call it
    // per row and start again with a save count of 0.
    void open(const SavedState &state = SavedState())
    {
        counting = std::make_unique<CountingModel>(state);
        // Marks the settings as shown in the model, so that the close button has something to turn
        // off.
        model().setShowSettings(true);
        window = std::make_unique<QWidget>();
        window->resize(700, 640);
        // The window owns the panel as its parent, so this raw pointer is good only until the next
        // open() or the end of the test.
        panel = new SettingsPanel(model(), *counting->sync, window.get());
        panel->move(40, 40);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    LauncherModel &model() { return *counting->model; }
    AppearanceTab &appearance() { return *panel->appearanceTab(); }

    // A default state with `change` applied, so a test names only the preferences it depends on.
    static SavedState withPreferences(const std::function<void(Preferences &)> &change)
    {
        SavedState state;
        change(state.preferences);
        return state;
    }

    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the panel refers to this model.
    std::unique_ptr<CountingModel> counting;
    std::unique_ptr<QWidget> window;
    SettingsPanel *panel = nullptr;
};

TEST(SettingsPanelMetrics, TheCloseButtonSitsEightPointsInFromTheTopTrailingCorner)
{
    // In the 620 point wide panel, 620 - 8 - 36 = 576 for the left edge.
    EXPECT_EQ(SettingsPanelMetrics::closeButtonFrame(), QRectF(576, 8, 36, 36));
    // Two columns share the width left by a gap of 10: (568 - 10) / 2 = 279.
    EXPECT_EQ(SettingsPanelMetrics::cardColumnWidth(568), 279);
    // The mark ends 9 points short of the card's right and bottom edges: 279 - 9 - 14 = 256 and
    // 120 - 9 - 14 = 97.
    EXPECT_EQ(SettingsPanelMetrics::checkmarkFrame(QSizeF(279, 120)), QRectF(256, 97, 14, 14));
}

TEST_F(SettingsPanelTest, AFixedGlassFrameWithTitleTabsAndCloseButton)
{
    open();
    EXPECT_EQ(panel->size(), QSize(620, 560));
    EXPECT_EQ(panel->radius(), 24);
    EXPECT_EQ(panel->style(), NativeGlassPanelStyle::clear);
    EXPECT_EQ(panel->closeButton()->geometry(), QRect(576, 8, 36, 36));
    EXPECT_EQ(panel->closeButton()->accessibleName(), QStringLiteral("关闭设置"));
    QStringList titles;
    for (const SettingsTabButton *button : panel->tabButtons())
        titles.append(button->text());
    EXPECT_EQ(titles, (QStringList {"外观与布局", "应用管理", "数据与关于"}));
    EXPECT_TRUE(labelTexts(panel).contains(QStringLiteral("设置")));
    for (const SettingsTabButton *button : panel->tabButtons())
        EXPECT_GE(button->height(), 38);

    // The button closes the settings through the model. Removing the panel from view is left to
    // whoever shows it, so only the flag is checked.
    clickButton(panel->closeButton());
    EXPECT_FALSE(model().showSettings());
}

TEST_F(SettingsPanelTest, TabsSwitchAtOnceAndThePanelReopensOnTheFirst)
{
    open();
    EXPECT_EQ(panel->tab(), 0);
    EXPECT_TRUE(appearance().isVisible());
    // There is no settle() after the click: the tab, the visibility of the contents and the
    // checked buttons must all have changed already.
    clickButton(panel->tabButtons()[2]);
    EXPECT_EQ(panel->tab(), 2);
    EXPECT_TRUE(panel->dataTab()->isVisible());
    EXPECT_FALSE(appearance().isVisible());
    EXPECT_TRUE(panel->tabButtons()[2]->isChecked());
    EXPECT_FALSE(panel->tabButtons()[0]->isChecked());
    clickButton(panel->tabButtons()[1]);
    EXPECT_TRUE(panel->applicationsTab()->isVisible());
    EXPECT_EQ(counting->saves(), 0) << "switching tabs changes nothing else";

    // The same panel object is hidden and shown, so the return to the first tab must come from
    // being shown again and not from a new panel.
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->tab(), 0);
    EXPECT_TRUE(appearance().isVisible());
    EXPECT_TRUE(panel->tabButtons()[0]->isChecked());
}

TEST_F(SettingsPanelTest, TheAppearanceTabListsItsElementsInOrder)
{
    open();
    // Compares the whole list, so a missing, extra or moved text fails as well as a changed one.
    // Each picker counts as one entry, its options in brackets separated by bars. The grid values
    // are the defaults, 6 columns and 5 rows.
    const QStringList texts = shownTexts(&appearance());
    const QStringList expected {
        "页面切换效果",
        "图例会循环播放，点选后立即用于主页和文件夹。",
        "默认",
        "横向滑动，弹性回位",
        "爱的魔力转圈圈",
        "弹性翻页时，图标各转一圈",
        "轻盈淡入",
        "旧页淡出，新页轻微放大淡入",
        "立体翻转",
        "相邻页面共用立方体棱，转动 90°",
        "景深推拉",
        "旧页后退，新页向前展开",
        "网格",
        "每页列数",
        "6 列",
        "每页行数",
        "5 行",
        "显示应用名称",
        "使用当前桌面壁纸和模糊效果",
        "每次从第一页打开",
        "全局快捷键",
        "唤出或关闭",
        "[Ctrl Shift 空格|Ctrl Alt 空格|F4|关闭快捷键]",
        "F4 可能需要在系统设置中将功能键设为标准功能键。",
        "登录时自动启动",
        "触控板五指捏和/张开手势",
        "触发角",
        "[关闭|左上角|右上角|左下角|右下角]",
        "指针在选定屏幕角落停留约半秒即可唤出或关闭。",
        "排序",
        "应用顺序",
        "[手动|名称|安装时间]",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(SettingsPanelTest, CardsComeInTheirOrderTwoPerRow)
{
    open();
    const QList<TransitionCard *> &cards = appearance().cards();
    ASSERT_EQ(cards.size(), 5);
    // Other tests pick cards by index, such as 3 for Flip and 1 for Magic, so a change of order
    // here affects them too.
    const PageTransitionStyle order[] = {PageTransitionStyle::Standard, PageTransitionStyle::Magic,
        PageTransitionStyle::Fade, PageTransitionStyle::Flip, PageTransitionStyle::Depth};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->style(), order[i]);
        EXPECT_EQ(cards[i]->preview()->style(), order[i]);
        EXPECT_EQ(cards[i]->preview()->height(), 66);
        EXPECT_EQ(cards[i]->accessibleName(),
            QStringLiteral("页面切换效果：") + PageTransitionStyles::title(order[i]));
        // Even cards start a row at the left; odd ones sit right of their row's first.
        const QRect first = cards[i - i % 2]->geometry();
        // i - i % 2 is the index of the row's first card: 2 for card 3, and 4 for card 4, which is
        // alone in the last row.
        EXPECT_EQ(cards[i]->geometry().top(), first.top());
        if (i % 2 == 1) {
            // QRect::right() is the last pixel inside the card, so + 1 steps past it and + 10 is
            // the gap. A first card from 0 to 278 puts its neighbour at 289.
            EXPECT_EQ(cards[i]->geometry().left(), first.right() + 1 + 10);
        } else if (i > 0) {
            // Compares with the card directly above: card 2 with card 0, and card 4 with card 2.
            EXPECT_GT(cards[i]->geometry().top(), cards[i - 2]->geometry().bottom());
        }
    }
    EXPECT_EQ(cards[0]->width(), cards[1]->width());
    EXPECT_TRUE(cards[0]->isChecked()) << "standard is the default style";
}

// Cards differ from the pickers here: choosing the current style again still saves, so the count
// rises with each click.
TEST_F(SettingsPanelTest, ACardCommitsOnEveryClickAlsoWhenChosenAlready)
{
    open();
    TransitionCard *flip = appearance().cards()[3];
    clickButton(flip);
    EXPECT_EQ(model().preferences().pageTransition, PageTransitionStyle::Flip);
    EXPECT_EQ(counting->saves(), 1);
    counting->settle();
    EXPECT_TRUE(flip->isChecked());
    EXPECT_FALSE(appearance().cards()[0]->isChecked());

    // Flip is already checked, and a plain checkable button would toggle off on this click. The
    // card has to stay checked and still commit.
    clickButton(flip);
    EXPECT_EQ(counting->saves(), 2);
    EXPECT_TRUE(flip->isChecked()) << "a click on the chosen card keeps it chosen";
    // A click on the preview inside the card is a click on the card.
    QTest::mouseClick(flip->preview(), Qt::LeftButton, {}, flip->preview()->rect().center());
    EXPECT_EQ(counting->saves(), 3);
}

TEST_F(SettingsPanelTest, AStoredStyleOfNoCardSelectsNone)
{
    // Only the stored text is unknown; the typed field keeps its default, Standard. The first card
    // must stay unchecked all the same, so the selection cannot rest on the typed field alone.
    open(withPreferences([](Preferences &p) {
        p.unrecognizedTexts.insert(QStringLiteral("pageTransition"), QStringLiteral("spiral"));
    }));
    for (const TransitionCard *card : appearance().cards())
        EXPECT_FALSE(card->isChecked());
    clickButton(appearance().cards()[1]);
    EXPECT_EQ(model().preferences().pageTransition, PageTransitionStyle::Magic);
    // The choice has to replace the unknown text too. If "spiral" stayed behind, it could still
    // stand for the stored value.
    EXPECT_EQ(LayoutDocument::storedPreferenceText(model().preferences(), QStringLiteral("pageTransition")),
        QStringLiteral("magic"));
}

TEST_F(SettingsPanelTest, SteppersStepByOneWithinTheGridsLimits)
{
    const struct
    {
        // Pointers to members let one loop drive both steppers: `field` is the preference to read
        // and write, `stepper` the accessor for its control.
        const char *name;
        int Preferences::*field;
        SettingsStepper *(AppearanceTab::*stepper)() const;
        int low, high;
        QString unit;
    } rows[] = {
        {"columns", &Preferences::columns, &AppearanceTab::columnsStepper, 4, 11, " 列"},
        {"rows", &Preferences::rows, &AppearanceTab::rowsStepper, 3, 8, " 行"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts one above the lower limit, so a single click reaches it: columns go from 5 to 4
        // and rows from 4 to 3.
        open(withPreferences([&](Preferences &p) { p.*row.field = row.low + 1; }));
        SettingsStepper *stepper = (appearance().*row.stepper)();
        clickButton(stepper->decrementButton());
        EXPECT_EQ(model().preferences().*row.field, row.low);
        EXPECT_EQ(counting->saves(), 1);
        EXPECT_EQ(stepper->titleLabel()->text(), QString::number(row.low) + row.unit);
        EXPECT_FALSE(stepper->decrementButton()->isEnabled());
        // A further click at the limit must neither go below it nor save, so the count stays at 1.
        clickButton(stepper->decrementButton());
        EXPECT_EQ(model().preferences().*row.field, row.low);
        EXPECT_EQ(counting->saves(), 1);

        // Jumps to one below the upper limit, 10 columns or 7 rows. The count of 2 after the next
        // click also shows that this direct change is not counted as a save.
        model().mutatePreferences([&](Preferences &p) { p.*row.field = row.high - 1; });
        // Lets the panel take up the changed preference before its button is used.
        counting->settle();
        clickButton(stepper->incrementButton());
        EXPECT_EQ(model().preferences().*row.field, row.high);
        EXPECT_EQ(counting->saves(), 2);
        EXPECT_FALSE(stepper->incrementButton()->isEnabled());
        EXPECT_EQ(stepper->titleLabel()->text(), QString::number(row.high) + row.unit);
    }
}

TEST_F(SettingsPanelTest, ColumnsSteppedDownFromSixRead5Columns)
{
    open();
    clickButton(appearance().columnsStepper()->decrementButton());
    EXPECT_EQ(appearance().columnsStepper()->titleLabel()->text(), QStringLiteral("5 列"));
    EXPECT_EQ(counting->saves(), 1);
    // 5 columns times the default 5 rows. The page size has to follow the new column count at
    // once.
    EXPECT_EQ(model().pageSize(), 25);
}

TEST_F(SettingsPanelTest, TogglesWriteTheirFieldAndCommitOnce)
{
    open();
    const struct
    {
        const char *name;
        // The accessors differ in shape, some indexing a list and one returning a single box.
        // Lambdas without captures convert to this plain function pointer and give them one form.
        QCheckBox *(*box)(AppearanceTab &);
        bool Preferences::*field;
    } rows[] = {
        {"names", [](AppearanceTab &t) { return t.displayToggles()[0]; }, &Preferences::showNames},
        {"wallpaper", [](AppearanceTab &t) { return t.displayToggles()[1]; }, &Preferences::useWallpaper},
        {"first page", [](AppearanceTab &t) { return t.displayToggles()[2]; },
            &Preferences::returnToFirstPage},
        {"pinch", [](AppearanceTab &t) { return t.trackpadPinchToggle(); }, &Preferences::trackpadPinch},
    };
    // The panel is opened once for all rows, so saves add up and each row may add exactly one.
    int saves = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QCheckBox *box = row.box(appearance());
        // Read from the model instead of being written in the table, so the test holds whatever a
        // field's default is.
        const bool before = model().preferences().*row.field;
        EXPECT_EQ(box->isChecked(), before);
        clickButton(box);
        EXPECT_EQ(model().preferences().*row.field, !before);
        EXPECT_EQ(counting->saves(), ++saves);
        counting->settle();
        EXPECT_EQ(box->isChecked(), !before);
    }
}

TEST_F(SettingsPanelTest, PickersStoreTheChosenValueAndTheSameChoiceSavesNothing)
{
    const struct
    {
        const char *name;
        Picker picker;
        const char *key;
        int chosen;
        QString value;
    } rows[] = {
        {"shortcut", Picker::Shortcut, "shortcut", 2, "f4"},
        {"hot corner", Picker::HotCorner, "hotCorner", 4, "bottomRight"},
        {"sort", Picker::SortMode, "sortMode", 1, "name"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open();
        QComboBox *menu = appearance().picker(row.picker);
        EXPECT_EQ(menu->currentIndex(), 0);
        // QComboBox emits activated() only for a user's choice, so the test emits it by hand.
        // Index 0 is already current and must not save.
        Q_EMIT menu->activated(0);
        EXPECT_EQ(counting->saves(), 0) << "the option already chosen";
        // Setting the index from code moves the menu without activated(). Emitting the signal next
        // completes what a user's choice would do.
        menu->setCurrentIndex(row.chosen);
        Q_EMIT menu->activated(row.chosen);
        // The table gives an index and the text it is stored as: entry 2 of the shortcuts, F4,
        // becomes "f4", and entry 1 of the sort orders becomes "name".
        EXPECT_EQ(LayoutDocument::storedPreferenceText(model().preferences(), QString::fromLatin1(row.key)),
            row.value);
        EXPECT_EQ(counting->saves(), 1);
        // Repeats the choice just stored. The count must stay at 1, unlike a repeated click on a
        // transition card.
        Q_EMIT menu->activated(row.chosen);
        EXPECT_EQ(counting->saves(), 1);
    }
}

TEST_F(SettingsPanelTest, AStoredValueOfNoOptionSelectsNoneUntilOneIsChosen)
{
    open(withPreferences([](Preferences &p) {
        // As layout.json of another version reads: each field holds what its text means.
        p.unrecognizedTexts.insert(QStringLiteral("shortcut"), QStringLiteral("hyper"));
        // A value that does have an option, paired with a text that has none. The picker must
        // still select nothing, so the unknown text takes precedence over the field.
        p.hotCorner = HotCorner::BottomRight;
        p.unrecognizedTexts.insert(QStringLiteral("hotCorner"), QStringLiteral("middle"));
        p.sortMode = SortMode::Unrecognized;
        p.unrecognizedTexts.insert(QStringLiteral("sortMode"), QStringLiteral("random"));
    }));
    // -1 is QComboBox's index for no selection.
    for (const Picker picker : {Picker::Shortcut, Picker::HotCorner, Picker::SortMode})
        EXPECT_EQ(appearance().picker(picker)->currentIndex(), -1);
    QComboBox *sort = appearance().picker(Picker::SortMode);
    // Index 0 does commit here, because no option was current. In the pickers test above the same
    // index was already chosen and saved nothing.
    Q_EMIT sort->activated(0);
    EXPECT_EQ(model().preferences().sortMode, SortMode::Manual);
    // The old text must go once an option is chosen, or the picker would go on showing no
    // selection.
    EXPECT_FALSE(model().preferences().unrecognizedTexts.contains(QStringLiteral("sortMode")));
    EXPECT_EQ(counting->saves(), 1);
    counting->settle();
    EXPECT_EQ(sort->currentIndex(), 0);
}

TEST_F(SettingsPanelTest, TheLoginToggleShowsWhatTheModelHoldsAndSavesNoLayout)
{
    open();
    QCheckBox *toggle = appearance().launchAtLoginToggle();
    EXPECT_FALSE(toggle->isChecked());
    // Held back for the user's approval: the toggle turns back.
    counting->loginItem->needsApproval = true;
    // A click flips the check box at once. After settle() it has to match the model again, which
    // has not accepted the login item.
    clickButton(toggle);
    counting->settle();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(model().toast(), QStringLiteral("请在系统设置的登录项中确认Tilvane"));
    // Refused: the same, with the reason.
    counting->loginItem->failure = QStringLiteral("只读文件系统");
    // Approval is still needed at this point as well, so the expected toast shows that a failure
    // is reported ahead of a pending approval.
    clickButton(toggle);
    counting->settle();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(model().toast(), QStringLiteral("无法更新登录项：只读文件系统"));
    // Granted.
    counting->loginItem->needsApproval = false;
    // Both obstacles have to be cleared before the next click, since either one alone turned the
    // toggle back above.
    counting->loginItem->failure.reset();
    clickButton(toggle);
    counting->settle();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(model().launchAtLogin());
    clickButton(toggle);
    counting->settle();
    EXPECT_FALSE(toggle->isChecked());
    // The two unsuccessful attempts count too: each click that turns the toggle on asks to
    // register, and turning it off asks to unregister.
    EXPECT_EQ(counting->loginItem->calls, QStringList({"register", "register", "register", "unregister"}));
    // Starting at login is not part of the layout, so none of these clicks may save it.
    EXPECT_EQ(counting->saves(), 0);
}

TEST_F(SettingsPanelTest, TheContentScrollsOverTheGlassAndStopsPreviewsScrolledAway)
{
    open();
    QScrollArea *scroll = panel->scrollArea();
    // A viewport or content widget that filled its background would cover the glass behind it.
    EXPECT_FALSE(scroll->viewport()->autoFillBackground());
    EXPECT_FALSE(scroll->widget()->autoFillBackground());
    // Without a scroll range the steps below would never move the first card out of sight.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the appearance tab is taller than the panel";
    TransitionExampleView *first = appearance().cards()[0]->preview();
    EXPECT_TRUE(first->isRunning());
    // Scrolling to the end takes the first row out of the viewport. Its preview must stop at once,
    // with no settle() in between, and start again when scrolled back.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_FALSE(first->isRunning());
    scroll->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(first->isRunning());
    // Another tab stops them all.
    clickButton(panel->tabButtons()[1]);
    // The scroll position is back at the top here, so the first previews stop because their tab is
    // hidden and not because they were scrolled away.
    for (const TransitionCard *card : appearance().cards())
        EXPECT_FALSE(card->preview()->isRunning());
}

} // namespace
