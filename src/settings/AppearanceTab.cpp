/*
 * Builds the appearance page of the settings and keeps its controls in step with the model. A
 * user's choice is written to the model, mostly through commit(); sync(), registered as a step of
 * ModelSync, gathers the model's values into a State, and present() puts them into the controls
 * when they differ from those last shown. The constructor must create every control before its
 * closing sync(), because present() uses them without null checks. Cards, toggles and pickers are
 * matched to their State values by index, so building and reading must go through the same lists
 * in the same order.
 */
#include "settings/AppearanceTab.h"

#include "model/LauncherModel.h"
#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsStepper.h"
#include "settings/SettingsText.h"
#include "settings/TransitionCard.h"
#include "views/ModelSync.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SettingsPanelMetrics;
using SettingsChoices::Picker;

namespace {

// The order here fixes the slot of each picker in both State::pickers and m_pickers.
constexpr std::array<Picker, 3> kPickers {Picker::Shortcut, Picker::HotCorner, Picker::SortMode};

qsizetype pickerIndex(Picker picker)
{
    // A picker missing from kPickers would get index 3, one past its last entry, and the callers
    // use the index unchecked. A new picker must therefore be added to the array before it gets a
    // row.
    return std::find(kPickers.cbegin(), kPickers.cend(), picker) - kPickers.cbegin();
}

} // namespace

AppearanceTab::State AppearanceTab::State::of(const LauncherModel &model)
{
    const Preferences &preferences = model.preferences();
    State state;
    for (std::size_t i = 0; i < SettingsChoices::cardOrder.size(); ++i)
        state.cards[i] = SettingsChoices::isTransitionSelected(SettingsChoices::cardOrder[i], preferences);
    // The binding's field is a pointer to a member of Preferences. The control's handler writes
    // through the same pointer, so reading and writing cannot drift apart.
    state.columns = preferences.*SettingsChoices::columnsStepper().field;
    state.rows = preferences.*SettingsChoices::rowsStepper().field;
    const QList<SettingsChoices::Toggle> toggles = SettingsChoices::displayToggles();
    // Values are stored by index, so State needs a slot for every toggle that displayToggles()
    // returns.
    for (qsizetype i = 0; i < toggles.size(); ++i)
        state.displayToggles[i] = preferences.*toggles[i].field;
    state.launchAtLogin = model.launchAtLogin();
    state.trackpadPinch = preferences.*SettingsChoices::pinchToggle().field;
    // With the pinch switched off the status stays empty, and present() hides its caption.
    if (state.trackpadPinch)
        state.trackpadPinchStatus = model.trackpadPinchStatus();
    for (std::size_t i = 0; i < kPickers.size(); ++i)
        state.pickers[i] = SettingsChoices::selectedOption(kPickers[i], preferences);
    return state;
}

AppearanceTab::AppearanceTab(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(int(kAppearanceSpacing));
    const auto add = [this](QWidget *element) { m_stack->addWidget(element); };

    add(SettingsText::heading(QStringLiteral("页面切换效果")));
    add(SettingsText::caption(QStringLiteral("图例会循环播放，点选后立即用于主页和文件夹。")));
    add(makeCards());
    add(SettingsText::gap(kSectionGap));
    // The application-icon section comes in here; an empty slot takes no room.
    m_iconSlot = new QWidget;
    m_iconSlot->hide();
    add(m_iconSlot);
    add(SettingsText::gap(kSectionGap));

    add(SettingsText::heading(QStringLiteral("网格")));
    add(stepperRow(SettingsChoices::columnsStepper(), m_columns));
    add(stepperRow(SettingsChoices::rowsStepper(), m_rows));
    add(SettingsText::gap(kSectionGap));
    for (const SettingsChoices::Toggle &binding : SettingsChoices::displayToggles()) {
        m_displayToggles.append(toggle(binding));
        add(m_displayToggles.last());
    }
    add(SettingsText::gap(kSectionGap));

    add(SettingsText::heading(QStringLiteral("全局快捷键")));
    add(pickerRow(Picker::Shortcut));
    add(SettingsText::caption(QStringLiteral("F4 可能需要在系统设置中将功能键设为标准功能键。")));
    m_launchAtLogin = new QCheckBox(QStringLiteral("登录时自动启动"));
    m_launchAtLogin->setFont(SettingsText::body());
    // clicked comes from the user's action and not from setChecked(), so filling in the box from
    // the model does not write back to it.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, [this](bool checked) {
        m_model.setLaunchAtLogin(checked);
        // The toggle shows what the model holds after the attempt, not what was clicked.
        const QSignalBlocker blocker(m_launchAtLogin);
        // sync() alone would not undo the click: after a failed attempt the model's state still
        // equals m_shown, and it returns early.
        m_launchAtLogin->setChecked(m_model.launchAtLogin());
    });
    add(m_launchAtLogin);
    m_trackpadPinch = toggle(SettingsChoices::pinchToggle());
    add(m_trackpadPinch);
    m_trackpadPinchStatus = SettingsText::caption(QString());
    m_trackpadPinchStatus->hide();
    add(m_trackpadPinchStatus);
    add(pickerRow(Picker::HotCorner));
    add(SettingsText::caption(QStringLiteral("指针在选定屏幕角落停留约半秒即可唤出或关闭。")));
    add(SettingsText::gap(kSectionGap));

    add(SettingsText::heading(QStringLiteral("排序")));
    add(pickerRow(Picker::SortMode));

    // The step covers later changes; the direct call fills the new controls at once.
    sync.addStep(this, [this] { this->sync(); });
    this->sync();
}

void AppearanceTab::setIconSection(QWidget *section)
{
    // The position has to be read before the slot leaves the layout, since indexOf() then gives
    // -1.
    const int index = m_stack->indexOf(m_iconSlot);
    m_stack->removeWidget(m_iconSlot);
    delete m_iconSlot;
    // The section becomes the slot itself, so a later call deletes it and puts the next one in its
    // place. Passing the section already shown would insert a deleted widget.
    m_iconSlot = section;
    m_stack->insertWidget(index, section);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    section->show();
}

QComboBox *AppearanceTab::picker(Picker picker) const
{
    return m_pickers[pickerIndex(picker)];
}

// Preference changes made on this page go through here, so that each change is followed by
// updatePreferences(). Launch at login does not: it has its own setter in the model.
template <typename Change> void AppearanceTab::commit(Change &&change)
{
    m_model.mutatePreferences(std::forward<Change>(change));
    m_model.updatePreferences();
}

QWidget *AppearanceTab::makeCards()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(kCardSpacing));
    for (const PageTransitionStyle style : SettingsChoices::cardOrder) {
        auto *card = new TransitionCard(style);
        // Taken before the append, the size is this card's own index. With two columns, for
        // example, index 4 would land in row 2, column 0.
        const auto position = m_cards.size();
        layout->addWidget(card, int(position / kCardColumns), int(position % kCardColumns));
        m_cards.append(card);
        // A card commits on every click, also when it is already the chosen one.
        connect(card, &TransitionCard::clicked, this, [this, style] {
            commit(
                [style](Preferences &preferences) { SettingsChoices::chooseTransition(style, preferences); });
        });
    }
    for (int column = 0; column < kCardColumns; ++column)
        layout->setColumnStretch(column, 1);
    return grid;
}

// The row is returned for the layout, while the stepper inside it is handed back through the
// reference: present() needs it later to set the value.
QWidget *AppearanceTab::stepperRow(const SettingsChoices::Stepper &binding, SettingsStepper *&stepper)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsText::label(binding.label, SettingsText::body()));
    layout->addStretch(1);
    stepper = new SettingsStepper(binding.minimum, binding.maximum, binding.unit);
    layout->addWidget(stepper);
    // The handler copies the field pointer instead of capturing the binding, which is a reference
    // and need not outlive this call.
    connect(stepper, &SettingsStepper::stepped, this, [this, field = binding.field](int value) {
        if (m_model.preferences().*field == value)
            return;
        commit([field, value](Preferences &preferences) { preferences.*field = value; });
    });
    return row;
}

QCheckBox *AppearanceTab::toggle(const SettingsChoices::Toggle &binding)
{
    auto *box = new QCheckBox(binding.title);
    box->setFont(SettingsText::body());
    connect(box, &QCheckBox::clicked, this, [this, field = binding.field](bool checked) {
        // A value the model already holds is not committed again.
        if (m_model.preferences().*field == checked)
            return;
        commit([field, checked](Preferences &preferences) { preferences.*field = checked; });
    });
    return box;
}

QWidget *AppearanceTab::pickerRow(Picker picker)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsText::label(SettingsChoices::title(picker), SettingsText::body()));
    auto *menu = new QComboBox;
    menu->setFont(SettingsText::body());
    menu->setAccessibleName(SettingsChoices::title(picker));
    for (const SettingsChoices::Option &option : SettingsChoices::options(picker))
        menu->addItem(option.text);
    m_pickers[pickerIndex(picker)] = menu;
    layout->addWidget(menu);
    layout->addStretch(1);
    // activated is emitted for a user's choice only, not when present() sets the index.
    connect(menu, &QComboBox::activated, this, [this, picker](int index) {
        // The choice is first tried on a copy, so one that chooseOption() turns down ends here
        // without a commit. An accepted one is applied again to the model's own preferences.
        Preferences chosen = m_model.preferences();
        if (!SettingsChoices::chooseOption(picker, index, chosen))
            return;
        commit([picker, index](
                   Preferences &preferences) { SettingsChoices::chooseOption(picker, index, preferences); });
    });
    return row;
}

void AppearanceTab::sync()
{
    const State state = State::of(m_model);
    // Model changes that do not touch this page's values end here and leave the widgets alone.
    if (m_shown == state)
        return;
    m_shown = state;
    present(state);
}

void AppearanceTab::present(const State &state)
{
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setSelected(state.cards[i]);
    m_columns->setValue(state.columns);
    m_rows->setValue(state.rows);
    for (qsizetype i = 0; i < m_displayToggles.size(); ++i) {
        // setChecked() emits toggled when the value changes; blocking it keeps a value coming from
        // the model from being announced as a new change.
        const QSignalBlocker blocker(m_displayToggles[i]);
        m_displayToggles[i]->setChecked(state.displayToggles[i]);
    }
    {
        const QSignalBlocker blocker(m_launchAtLogin);
        m_launchAtLogin->setChecked(state.launchAtLogin);
    }
    {
        const QSignalBlocker blocker(m_trackpadPinch);
        m_trackpadPinch->setChecked(state.trackpadPinch);
    }
    m_trackpadPinchStatus->setText(state.trackpadPinchStatus);
    m_trackpadPinchStatus->setVisible(!state.trackpadPinchStatus.isEmpty());
    for (std::size_t i = 0; i < m_pickers.size(); ++i) {
        const QSignalBlocker blocker(m_pickers[i]);
        // Preferences that match none of the options have no selected index, and -1 then leaves
        // the menu without a current entry.
        m_pickers[i]->setCurrentIndex(state.pickers[i] ? int(*state.pickers[i]) : -1);
    }
}
