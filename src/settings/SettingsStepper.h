#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// A stepper of the settings panel: its title, the value followed by a unit ("6 列"), beside a
// pair of arrow buttons that step the value by one within its range. A button is disabled
// while its step would leave the range.
class SettingsStepper : public QWidget
{
    Q_OBJECT

public:
    // The title for `value` and `unit`: the value as a plain integer directly followed by
    // the unit, which brings its own space (6 and " 列" give "6 列").
    static QString title(int value, const QString &unit);

    // A stepper from `minimum` to `maximum` showing `unit`; it shows `minimum` until set.
    SettingsStepper(int minimum, int maximum, const QString &unit, QWidget *parent = nullptr);

    int value() const { return m_value; }
    // Shows `value` (a value outside the range is shown as it is, and only the step back
    // toward the range is enabled); emits nothing.
    void setValue(int value);

    // The arrow buttons, for tests that click them.
    QToolButton *incrementButton() const { return m_increment; }
    QToolButton *decrementButton() const { return m_decrement; }
    // The title label.
    QLabel *titleLabel() const { return m_title; }

Q_SIGNALS:
    // The user stepped to `value` (already shown).
    void stepped(int value);

private:
    void step(int delta);

    int m_minimum;
    int m_maximum;
    QString m_unit;
    int m_value;
    QLabel *m_title;
    QToolButton *m_increment;
    QToolButton *m_decrement;
};
