/*
 * Places the launcher's central widgets and decides which of the pager, the settings' copy of the
 * page and the empty state is visible. New rows, a replaced widget or a changed content state are
 * stored first, then placeContent() applies geometry and visibility from the stored values, so the
 * setters can come in any order. Blurring is separate and changes neither.
 */
#include "views/MainColumn.h"

#include "views/BackdropBlur.h"
#include "views/EmptyState.h"
#include "views/LauncherInk.h"
#include "views/PageDotControl.h"
#include "views/SearchBar.h"
#include "views/SystemFont.h"

#include <QLabel>

namespace {

// Takes `incoming` over in place of `current`.
void replace(QPointer<QWidget> &current, QWidget *incoming, QWidget *parent)
{
    // Handing in the current widget again must not reach the delete below, which would destroy the
    // widget being installed.
    if (current == incoming)
        return;
    delete current;
    current = incoming;
    if (incoming)
        incoming->setParent(parent);
}

} // namespace

MainColumn::MainColumn(LauncherModel &model, PageDotHover &hover, QWidget *parent, FrameClock *clock)
    : QWidget(parent)
    , m_searchBar(new SearchBar(model, this))
    , m_resultCount(LauncherInk::plainLabel(this, SystemFont::of(12, QFont::Medium), 0.65))
    , m_emptyState(new EmptyState(this))
    , m_pageDots(new PageDotControl(hover, this, clock))
{
    m_resultCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_emptyState->hide();
}

void MainColumn::setPager(QWidget *pager)
{
    replace(m_pager, pager, this);
    placeContent();
}

void MainColumn::setSettingsBackdropGrid(QWidget *grid)
{
    replace(m_settingsBackdropGrid, grid, this);
    if (grid) {
        grid->setAttribute(Qt::WA_TransparentForMouseEvents);
        BackdropBlur::set(grid, true);
        // Under the pager in the stacking order, like the copy it is.
        if (m_pager)
            grid->stackUnder(m_pager);
    }
    placeContent();
}

void MainColumn::setRows(const LauncherMetrics::MainColumnLayout &layout)
{
    m_rows = layout;
    m_searchBar->setGeometry(layout.searchBar.toRect());
    m_resultCount->setGeometry(layout.resultCount.toRect());
    // Only the position is taken from the layout; the dots keep their own size.
    m_pageDots->move(layout.pageDots.topLeft().toPoint());
    placeContent();
}

void MainColumn::setContent(bool hasItems, bool settingsShown)
{
    if (m_hasItems == hasItems && m_settingsShown == settingsShown)
        return;
    m_hasItems = hasItems;
    m_settingsShown = settingsShown;
    placeContent();
}

// Without items only the empty state shows, whatever the settings do. With items, the settings
// pick between the other two: settingsShown true hides the pager and shows the backdrop grid,
// false does the reverse.
void MainColumn::placeContent()
{
    m_emptyState->setGeometry(m_rows.content.toRect());
    m_emptyState->setVisible(!m_hasItems);
    if (m_pager) {
        m_pager->setGeometry(m_rows.pager.toRect());
        m_pager->setVisible(m_hasItems && !m_settingsShown);
    }
    if (m_settingsBackdropGrid) {
        m_settingsBackdropGrid->setGeometry(m_rows.pager.toRect());
        m_settingsBackdropGrid->setVisible(m_hasItems && m_settingsShown);
    }
}

void MainColumn::setBlurs(bool column, bool searchBarAndDots)
{
    BackdropBlur::set(this, column);
    BackdropBlur::set(m_searchBar, searchBarAndDots);
    BackdropBlur::set(m_pageDots, searchBarAndDots);
    // The settings' glass would show the empty state's words beneath it as they are; the
    // material it stands for blurs what lies beneath, as the settings' copy of the page is.
    BackdropBlur::set(m_emptyState, searchBarAndDots);
}

bool MainColumn::isBlurred() const
{
    return BackdropBlur::isOn(this);
}

bool MainColumn::searchBarAndDotsBlurred() const
{
    // Asking the search bar is enough, because setBlurs() gives the dots and the empty state the
    // same flag.
    return BackdropBlur::isOn(m_searchBar);
}
