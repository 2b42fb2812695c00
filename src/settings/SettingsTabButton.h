#pragma once

#include "settings/SettingsSymbols.h"

#include <QAbstractButton>

// One tab of the settings panel's tab bar: a symbol and a title on a rounded background that
// is tinted with the accent colour while the tab is the selected one (checked). The whole
// rounded area takes clicks.
class SettingsTabButton : public QAbstractButton
{
    Q_OBJECT

public:
    // A tab showing `symbol` before `title`.
    SettingsTabButton(const QString &title, SettingsSymbols::Symbol symbol, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A click only reports itself: the owner decides what is chosen.
    void nextCheckState() override { }
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsSymbols::Symbol m_symbol;
};
