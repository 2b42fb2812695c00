#pragma once

#include "PagerFixture.h"
#include "pages/PagerIconDrag.h"

#include <QTest>
#include <QWindow>

// A pager of three pages of five applications (4 × 3 grid, 800 × 600, icons of 60 points in
// tiles 100 wide) whose icons are dragged with mouse events sent to its window, on a clock
// the test moves; the release poll reads `pointer`.
namespace dragtest {

struct DragScene : pagertest::Pager
{
    DragScene()
        : Pager(3, 5)
    {
        surface->iconDrag().setPointerProbe([this] { return pointer; });
    }

    QWindow *window() const { return surface->windowHandle(); }
    PagerIconDrag &drag() const { return surface->iconDrag(); }

    // Presses on the icon of `index` on `page` and moves 10 points: the cell hands its drag
    // to the surface.
    void begin(int index, int page = 0)
    {
        const QPoint start = iconCentre(page, index);
        QTest::mousePress(window(), Qt::LeftButton, {}, start);
        QTest::mouseMove(window(), start + QPoint(10, 0));
    }
    void move(QPoint point) { QTest::mouseMove(window(), point); }
    void release(QPoint point) { QTest::mouseRelease(window(), Qt::LeftButton, {}, point); }
    // Moves the clock on, runs the delayed actions that are due and one frame.
    void wait(double seconds)
    {
        clock.advance(seconds);
        drag().runDueTimers();
        frames.tick();
    }
    // Names of the items of `page` in display order.
    QStringList order(int page = 0) const { return fixtures::names(model->itemsOnPage(page)); }
    // Makes p0a2 a folder "F" of p0a2 and x1, rebuilt on the page.
    void putFolderAtThirdPlace()
    {
        auto records = model->records();
        records.insert(fixtures::appID(QStringLiteral("x1")), fixtures::record(QStringLiteral("x1")));
        model->setRecords(records);
        model->mutateItems([](QList<LayoutItem> &items) {
            for (LayoutItem &item : items) {
                if (item.id == fixtures::appID(QStringLiteral("p0a2")))
                    item = fixtures::folderItem(QStringLiteral("F"), QStringLiteral("文件夹"),
                        {QStringLiteral("p0a2"), QStringLiteral("x1")});
            }
        });
        model->mutateItemPages([](QMap<QString, int> &pages) {
            pages.remove(fixtures::appID(QStringLiteral("p0a2")));
            pages.insert(QStringLiteral("F"), 0);
        });
        configure();
    }

    std::optional<DragWindowSystem::PointerState> pointer = DragWindowSystem::PointerState {true, QPointF()};
};

} // namespace dragtest
