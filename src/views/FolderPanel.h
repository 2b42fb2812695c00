#pragma once

#include "model/LayoutItem.h"
#include "views/FolderPanelMetrics.h"
#include "views/NativeGlassPanel.h"

#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <optional>

class FolderGridSurface;
class FolderNameEditor;
class FrameClock;
class LauncherModel;
class LauncherView;
class PageDotControl;
class PagingSurface;
class QAbstractButton;

// The square glass panel of the open folder, the content of the launcher's open-folder
// layer: its title on top, its icons below in pages of three by three, and page dots from two
// pages on. It shows the model's open folder, sizes itself from the size of the launcher view
// and the number of icons the folder shows (FolderPanelMetrics), and keeps the page shown per
// folder in the view. A click on the title lets the user rename the folder in place: the
// title turns into a FolderNameEditor, which commits on Return, on a click anywhere else in
// the window or when it loses the focus, and cancels on Escape; the edit's state is the
// view's. A tap anywhere else inside the panel only ends edit mode; it never closes the
// folder (the layer's dim does).
class FolderPanel : public NativeGlassPanel
{
    Q_OBJECT

public:
    // The panel of `view`'s open folder, following the view's model, its sync and its folder
    // state; its dots animate on `clock` (the program's frame clock when none is given). The
    // view must outlive the panel. The available size is the parent's, followed as it
    // changes.
    explicit FolderPanel(LauncherView &view, QWidget *parent = nullptr, FrameClock *clock = nullptr);

    // Sizes the panel for a launcher of `size` instead of the parent's size.
    void setAvailableSize(QSizeF size);

    // The folder shown (the model's open folder when the panel last followed it).
    const std::optional<LayoutItem> &folder() const { return m_folder; }
    const FolderPanelMetrics &metrics() const { return m_metrics; }
    // The page shown.
    int page() const { return m_page; }

    // The title row's button (while not editing) and field (while editing), the folder's
    // pager, the grid of the page shown, and the dots (shown from two pages on); null when
    // absent.
    QAbstractButton *titleButton() const;
    FolderNameEditor *titleEditor() const;
    PagingSurface *grid() const { return m_grid; }
    FolderGridSurface *pageGrid() const;
    PageDotControl *pageDots() const;
    // Where a tap ends edit mode: the panel between its top and bottom spaces.
    QRectF tapArea() const;

    // The panel's square.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Seen
    {
        std::optional<LayoutItem> folder;
        QStringList shown;
        QSizeF available;
        int page = 0;
        bool editing = false;
        qint64 contentRevision = 0;
        // The keyboard selection among the folder's members, which its grid draws.
        std::optional<int> selected;
        bool operator==(const Seen &) const = default;
    };

    void refresh();
    void scheduleRefresh();
    void showPage(int page);
    // The top of the panel's content, centred in the square (above the top when it is
    // taller than the square).
    qreal contentTop() const;
    void layOut();
    void updateTitleRow(bool editing);
    void updateEditor();
    void updateDots();

    LauncherView &m_view;
    LauncherModel &m_model;
    std::optional<QSizeF> m_availableSize;
    std::optional<LayoutItem> m_folder;
    QStringList m_shown;
    FolderPanelMetrics m_metrics;
    int m_page = 0;
    std::optional<Seen> m_seen;
    bool m_refreshPending = false;
    bool m_pressedInTapArea = false;
    QAbstractButton *m_title = nullptr;
    QPointer<FolderNameEditor> m_editor;
    PagingSurface *m_grid = nullptr;
    PageDotControl *m_dots = nullptr;
};
