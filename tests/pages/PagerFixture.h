#pragma once

#include "model/LauncherModelFixtures.h"
#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "pages/GridPageMetrics.h"
#include "pages/IconSurface.h"
#include "pages/PageHost.h"
#include "pages/PagePresentation.h"
#include "pages/PageRenderer.h"
#include "pages/PageStrip.h"
#include "pages/PagingSurface.h"
#include "platform/Clock.h"

#include <QColor>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>
#include <variant>

// Simple pages for the pager's tests: one icon cell per item on the launcher's grid, each
// with a plain coloured picture, counting its clicks.
namespace pagertest {

// A launcher page of icon cells, laid out as the grid page lays out its tiles.
class TestPage : public QWidget
{
public:
    TestPage(const LauncherPageContent &content, FrameClock &clock)
        : m_clock(clock)
    {
        show(content);
    }

    void show(const LauncherPageContent &content)
    {
        shown = content;
        qDeleteAll(cells);
        cells.clear();
        clicks.clear();
        for (const LayoutItem &item : content.items) {
            auto *cell = new IconSurface(m_clock, this);
            QPixmap picture(128, 128);
            picture.fill(QColor::fromHsv(int(qHash(item.id) % 360), 160, 230));
            cell->setImage(IconPicture::measuring(picture));
            cell->setItemID(item.id);
            cell->setCaption(item.id.section(u'/', -1));
            cell->setIconSize(content.iconSize);
            const int index = int(cells.size());
            cell->onClick = [this, index] { ++clicks[index]; };
            cells.append(cell);
            clicks.append(0);
            cell->show();
        }
        ++renders;
        place();
    }

    LauncherPageContent shown;
    QList<IconSurface *> cells;
    QList<int> clicks;
    int renders = 0;

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        const Preferences &preferences = shown.model->preferences();
        for (int index = 0; index < cells.size(); ++index) {
            cells.at(index)->setCellGeometry(GridPageMetrics::slot(
                index, size(), preferences.columns, preferences.rows, shown.iconSize, shown.tileWidth));
            cells.at(index)->layoutIfNeeded();
        }
    }

    FrameClock &m_clock;
};

// Makes test pages (an empty widget for folder pages) and counts what it was asked.
class TestPageRenderer : public PageRenderer
{
public:
    explicit TestPageRenderer(FrameClock &clock)
        : m_clock(clock)
    { }

    QWidget *render(const PageContent &content, QWidget *current) override
    {
        ++calls;
        if (const auto *launcher = std::get_if<LauncherPageContent>(&content)) {
            if (auto *page = dynamic_cast<TestPage *>(current)) {
                page->show(*launcher);
                return page;
            }
            return new TestPage(*launcher, m_clock);
        }
        folderPages.append(std::get<FolderPageContent>(content));
        return current ? current : new QWidget;
    }

    // What the surface last said of each page widget.
    void setLive(QWidget *page, bool live) override { liveness.insert(page, live); }

    int calls = 0;
    QList<FolderPageContent> folderPages;
    QHash<const QWidget *, bool> liveness;

private:
    FrameClock &m_clock;
};

// Reduce Motion switched for one test.
class ReducedMotion
{
public:
    explicit ReducedMotion(bool reduce) { MotionPreferences::shared().setSystemReduceMotion(reduce); }
    ~ReducedMotion() { MotionPreferences::shared().setSystemReduceMotion(false); }
};

// A pager of `pages` pages of `perPage` applications on a 4 × 3 grid, 800 × 600 on screen,
// its animations on a clock the test moves by hand.
struct Pager
{
    explicit Pager(int pages = 3, int perPage = 5, const QString &style = QStringLiteral("standard"))
    {
        SavedState state = fixtures::grid(4, 3);
        state.preferences.pageTransition
            = PageTransitionStyles::fromString(style).value_or(PageTransitionStyle::Standard);
        QMap<QString, int> itemPages;
        QStringList names;
        for (int page = 0; page < pages; ++page) {
            for (int index = 0; index < perPage; ++index) {
                const QString name = QStringLiteral("p%1a%2").arg(page).arg(index);
                names.append(name);
                state.items.append(fixtures::appItem(name));
                itemPages.insert(fixtures::appID(name), page);
            }
        }
        state.itemPages = itemPages;
        model = fixtures::makeModel(state);
        model->setRecords(fixtures::catalogue(names));
        surface = std::make_unique<PagingSurface>(frames);
        surface->setPageRenderer(renderer);
        surface->resize(800, 600);
        configure();
        surface->show();
        QCoreApplication::sendPostedEvents();
    }

    void configure() { surface->configure(*model, 60, 100); }

    // Moves the clock on and runs one frame.
    void advance(double seconds)
    {
        clock.advance(seconds);
        frames.tick();
    }
    // Runs frames until nothing moves.
    void settleDown()
    {
        for (int frame = 0; frame < 200 && frames.isRunning(); ++frame)
            advance(1.0 / 60);
    }

    TestPage *page(int index) const
    {
        return static_cast<TestPage *>(surface->hosts().at(index)->hosting()->content());
    }
    IconSurface *cell(int page, int index) const { return this->page(page)->cells.at(index); }
    int clicks(int page, int index) const { return this->page(page)->clicks.at(index); }
    // The centre of a cell's icon in the surface, with its page at rest.
    QPoint iconCentre(int page, int index) const
    {
        IconSurface *c = cell(page, index);
        return c->mapTo(surface->hosts().at(page), c->iconRect().center().toPoint());
    }

    ManualClock clock {100};
    FrameClock frames {clock, 60};
    std::unique_ptr<LauncherModel> model;
    std::shared_ptr<TestPageRenderer> renderer = std::make_shared<TestPageRenderer>(frames);
    std::unique_ptr<PagingSurface> surface;
};

} // namespace pagertest
