#pragma once

#include "views/LauncherMetrics.h"

#include <QPointer>
#include <QWidget>

class EmptyState;
class FrameClock;
class LauncherModel;
class PageDotControl;
class PageDotHover;
class QLabel;
class SearchBar;

// The middle of the launcher, top to bottom: the search bar, the result count, the pages (or
// an empty state when nothing is visible) and the page dots. The root view decides what it
// shows and where its rows lie; the column arranges them, swaps the pages for the settings'
// blurred copy of the page, and blurs itself or its bar and dots.
//
// The column passes every click that none of its controls takes on to its parent, the
// launcher's background.
class MainColumn : public QWidget
{
    Q_OBJECT

public:
    // A column for `model` whose dots follow `hover`; both must outlive it. The dots animate
    // on `clock` (the program's frame clock when none is given).
    MainColumn(
        LauncherModel &model, PageDotHover &hover, QWidget *parent = nullptr, FrameClock *clock = nullptr);

    SearchBar *searchBar() const { return m_searchBar; }
    QLabel *resultCount() const { return m_resultCount; }
    EmptyState *emptyState() const { return m_emptyState; }
    PageDotControl *pageDots() const { return m_pageDots; }

    // The widget that shows the pages; the column takes it over and deletes the one before.
    QWidget *pager() const { return m_pager; }
    void setPager(QWidget *pager);
    // The static copy of the page shown, blurred and inert, behind the settings; taken over
    // like the pager. None leaves an empty place.
    QWidget *settingsBackdropGrid() const { return m_settingsBackdropGrid; }
    void setSettingsBackdropGrid(QWidget *grid);

    // Places the rows (in the column's coordinates).
    void setRows(const LauncherMetrics::MainColumnLayout &layout);

    // Shows the pages when `hasItems`, else the empty state; while `settingsShown` the pager
    // stays alive but hidden and the settings' copy of the page shows in its place.
    void setContent(bool hasItems, bool settingsShown);
    // Blurs the whole column, or only the search bar, the dots and the empty state (the
    // settings' look).
    void setBlurs(bool column, bool searchBarAndDots);
    bool isBlurred() const;
    bool searchBarAndDotsBlurred() const;

private:
    void placeContent();

    SearchBar *m_searchBar;
    QLabel *m_resultCount;
    EmptyState *m_emptyState;
    PageDotControl *m_pageDots;
    QPointer<QWidget> m_pager;
    QPointer<QWidget> m_settingsBackdropGrid;
    LauncherMetrics::MainColumnLayout m_rows;
    bool m_hasItems = true;
    bool m_settingsShown = false;
};
