/*
 * Lays out a fixed-size glass panel with a header, a row of tab buttons and one scroll area that
 * holds all three tabs at once. Switching tabs only changes which of them is visible, so the tab
 * widgets live as long as the panel. Tab buttons call setTab(), which sets both the visible tab
 * and the checked button, and hiding the panel resets it to the first tab. The close button only
 * changes the model's flag and does not hide the panel itself.
 */
#include "settings/SettingsPanel.h"

#include "model/LauncherModel.h"
#include "settings/AppearanceTab.h"
#include "settings/ApplicationsTab.h"
#include "settings/DataTab.h"
#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsScrollArea.h"
#include "settings/SettingsSymbols.h"
#include "settings/SettingsTabButton.h"
#include "settings/SettingsText.h"
#include "views/NativeGlassCloseButton.h"
#include "views/SettingsScrollTransparency.h"
#include "views/SymbolGlyph.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace SettingsPanelMetrics;

namespace {

// Layouts take whole numbers, so each margin is rounded to the nearest integer.
QMargins whole(const QMarginsF &margins)
{
    return margins.toMargins();
}

} // namespace

SettingsPanel::SettingsPanel(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : NativeGlassPanel(kCornerRadius, NativeGlassPanelStyle::clear, parent)
{
    setFixedSize(kPanelSize.toSize());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(makeTabBar());
    column->addSpacing(int(kTabBarGap));
    // The stretch of 1 gives the scroll area all the height left by the header and the tab bar.
    column->addWidget(makeContent(model, sync), 1);

    // The button belongs to no layout, so it is placed by hand and raised above the header and the
    // other children. Its callback keeps a reference to the model, which must therefore outlive
    // the panel.
    m_close = new NativeGlassCloseButton(
        QStringLiteral("关闭设置"), [&model] { model.setShowSettings(false); }, kCloseButtonSize, this);
    m_close->move(closeButtonFrame().topLeft().toPoint());
    m_close->raise();
    // This has to follow makeTabBar() and makeContent(), because setTab() uses the buttons and
    // tabs they create.
    setTab(AppearanceTabIndex);
}

QWidget *SettingsPanel::makeHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(whole(kHeaderMargins));
    row->addWidget(
        SettingsText::label(QStringLiteral("设置"), SettingsText::font(kTitleSize, QFont::DemiBold)));
    row->addStretch(1);
    return header;
}

QWidget *SettingsPanel::makeTabBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(whole(kTabBarMargins));
    row->setSpacing(int(kTabSpacing));
    // Together with the stretch after the loop, this centres the buttons.
    row->addStretch(1);
    const struct
    {
        QString title;
        SettingsSymbols::Symbol symbol;
    } tabs[] = {
        {QStringLiteral("外观与布局"), SymbolGlyph::squareGrid3x3},
        {QStringLiteral("应用管理"), SettingsSymbols::squareStack},
        {QStringLiteral("数据与关于"), SettingsSymbols::externalDrive},
    };
    for (const auto &tab : tabs) {
        auto *button = new SettingsTabButton(tab.title, tab.symbol);
        // Read before the append, so the first button gets 0. The order of the entries above must
        // match the order of the tabs in setTab().
        const int index = int(m_tabButtons.size());
        connect(button, &SettingsTabButton::clicked, this, [this, index] { setTab(index); });
        row->addWidget(button);
        m_tabButtons.append(button);
    }
    row->addStretch(1);
    return bar;
}

QScrollArea *SettingsPanel::makeContent(LauncherModel &model, ModelSync &sync)
{
    m_scroll = new SettingsScrollArea;
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    const int inset = int(kContentInset);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(0);
    m_appearance = new AppearanceTab(model, sync);
    m_applications = new ApplicationsTab(model, sync);
    m_data = new DataTab(model);
    for (QWidget *tab : {static_cast<QWidget *>(m_appearance), static_cast<QWidget *>(m_applications),
             static_cast<QWidget *>(m_data)})
        stack->addWidget(tab);
    // Takes up the spare height, so a tab shorter than the viewport stays at the top.
    stack->addStretch(1);
    m_scroll->setWidget(content);
    new SettingsScrollTransparency(content);
    return m_scroll;
}

void SettingsPanel::setTab(int tab)
{
    m_tab = tab;
    // Any number other than the first two tabs falls back to the data tab, so the list below is
    // not indexed out of range by an unexpected value: setTab(7) shows the data tab.
    const int shown = tab == AppearanceTabIndex || tab == ApplicationsTabIndex ? tab : DataTabIndex;
    // Hide before showing, so that the previews of a tab that goes stop before anything starts.
    const QList<QWidget *> tabs {m_appearance, m_applications, m_data};
    for (int index = 0; index < tabs.size(); ++index) {
        if (index != shown)
            tabs[index]->hide();
    }
    tabs[shown]->show();
    for (int index = 0; index < m_tabButtons.size(); ++index)
        m_tabButtons[index]->setChecked(index == shown);
}

QSize SettingsPanel::sizeHint() const
{
    return kPanelSize.toSize();
}

void SettingsPanel::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and keeps the current tab. A hide by the program resets it, so the next opening starts with
    // the first tab already in place.
    NativeGlassPanel::hideEvent(event);
    // The panel opens on its first tab every time it is shown again.
    if (!event->spontaneous())
        setTab(AppearanceTabIndex);
}
