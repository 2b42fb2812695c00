#pragma once

#include "settings/SettingsChoices.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class LauncherModel;
class ModelSync;
class QCheckBox;
class QLabel;
class QComboBox;
class QVBoxLayout;
class SettingsStepper;
class TransitionCard;

// The first tab of the settings panel, "外观与布局": the transition cards, the slot of the
// application-icon section, the grid steppers, the display toggles, the hot key, launch at
// login, the pinch gesture, the hot corner and the sort order, one stack of elements.
//
// Every control acts on the model at once. A control bound to a preference writes its field
// and commits the preferences only when the value really changed; a transition card commits
// on every click, also on the chosen one; the launch-at-login toggle goes through the model's
// login operation and then shows what the model holds, so that a refused change turns back.
class AppearanceTab : public QWidget
{
    Q_OBJECT

public:
    // What the controls show, as read from the model in one sync pass.
    struct State
    {
        std::array<bool, 5> cards {}; // in SettingsChoices::cardOrder
        int columns = 0;
        int rows = 0;
        std::array<bool, 3> displayToggles {};
        bool launchAtLogin = false;
        bool trackpadPinch = false;
        QString trackpadPinchStatus; // why the switched-on gesture cannot work; empty otherwise
        std::array<std::optional<qsizetype>, 3> pickers; // shortcut, hot corner, sort mode

        static State of(const LauncherModel &model);
        friend bool operator==(const State &, const State &) = default;
    };

    // The tab for `model` (which must outlive it), following its changes through `sync`.
    AppearanceTab(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    // Puts `section` (the application-icon choices; the tab takes it over) into its place
    // between the transition cards and the grid. Until then the place is empty.
    void setIconSection(QWidget *section);

    // The controls, in their order, for tests and the shell's screenshots.
    const QList<TransitionCard *> &cards() const { return m_cards; }
    SettingsStepper *columnsStepper() const { return m_columns; }
    SettingsStepper *rowsStepper() const { return m_rows; }
    const QList<QCheckBox *> &displayToggles() const { return m_displayToggles; }
    QCheckBox *launchAtLoginToggle() const { return m_launchAtLogin; }
    QCheckBox *trackpadPinchToggle() const { return m_trackpadPinch; }
    // The line under it that says why the gesture cannot work; hidden while it can or is off.
    QLabel *trackpadPinchStatusLabel() const { return m_trackpadPinchStatus; }
    QComboBox *picker(SettingsChoices::Picker picker) const;

private:
    QWidget *makeCards();
    QWidget *stepperRow(const SettingsChoices::Stepper &binding, SettingsStepper *&stepper);
    QCheckBox *toggle(const SettingsChoices::Toggle &binding);
    QWidget *pickerRow(SettingsChoices::Picker picker);
    // Writes one change of the preferences and commits them.
    template <typename Change> void commit(Change &&change);
    void sync();
    void present(const State &state);

    LauncherModel &m_model;
    QVBoxLayout *m_stack;
    QWidget *m_iconSlot;
    QList<TransitionCard *> m_cards;
    SettingsStepper *m_columns = nullptr;
    SettingsStepper *m_rows = nullptr;
    QList<QCheckBox *> m_displayToggles;
    QCheckBox *m_launchAtLogin = nullptr;
    QCheckBox *m_trackpadPinch = nullptr;
    QLabel *m_trackpadPinchStatus = nullptr;
    std::array<QComboBox *, 3> m_pickers {};
    std::optional<State> m_shown;
};
