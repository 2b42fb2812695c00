#pragma once

#include "model/LayoutItem.h"
#include "views/FolderPanelMetrics.h"
#include "views/NativeGlassPanel.h"

#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

class FolderMembersGrid;
class FolderNameEditor;
class FolderViewState;
class LauncherModel;
class ModelSync;
class QAbstractButton;

// The square glass panel of the open folder: its title on top, its icons below in pages of
// three by three, and page dots from two pages on. It shows the model's open folder, sizes
// itself from the launcher's size and the number of icons the folder shows
// (FolderPanelMetrics), keeps the page shown per folder in the window's FolderViewState,
// and lets the user rename the folder in place: a click on the title turns it into a
// FolderNameEditor, which commits on Return, on a click anywhere else in the window or when
// it loses the focus, and cancels on Escape. A tap anywhere else inside the panel only
// ends edit mode; it never closes the folder.
class FolderPanel : public NativeGlassPanel
{
    Q_OBJECT

public:
    // What a page-dot control is made from.
    struct PageDotsRequest
    {
        int count = 0;
        int selection = 0;
        std::function<void(int page)> select;
        QString labelPrefix; // the folder's title and one space
    };
    // Makes the page-dot control for a request, as a child of `parent`.
    using PageDotsFactory = std::function<QWidget *(const PageDotsRequest &request, QWidget *parent)>;

    // A panel following `model` through the window's `sync`, sharing the window's folder
    // view `state`. Both must outlive the panel.
    FolderPanel(LauncherModel &model, ModelSync &sync, FolderViewState &state, QWidget *parent = nullptr);

    // The size of the whole launcher view, from which the panel takes its own size.
    void setAvailableSize(QSizeF size);
    // The window's page-dot control; until one is given the panel draws FolderPageDots.
    void setPageDotsFactory(PageDotsFactory factory);
    // Called when an inline rename begins, to take the focus away from the search field.
    void setReleaseSearchFocus(std::function<void()> release) { m_releaseSearchFocus = std::move(release); }

    // The folder shown (the model's open folder when the panel last followed it).
    const std::optional<LayoutItem> &folder() const { return m_folder; }
    const FolderPanelMetrics &metrics() const { return m_metrics; }
    // The page shown.
    int page() const { return m_page; }

    // The title row's button (while not editing), its field (while editing), the grid and
    // the dots (from two pages on); null when absent.
    QAbstractButton *titleButton() const;
    FolderNameEditor *titleEditor() const;
    FolderMembersGrid *grid() const { return m_grid; }
    QWidget *pageDots() const { return m_dots; }
    // Where the tap that ends edit mode is taken: inside the panel's top and bottom spaces.
    QRectF tapArea() const;

protected:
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
        bool operator==(const Seen &) const = default;
    };

    void refresh();
    void scheduleRefresh();
    void layOut();
    void updateTitleRow(bool editing);
    void updateEditor();
    void updateDots();

    LauncherModel &m_model;
    FolderViewState &m_state;
    QSizeF m_available;
    std::optional<LayoutItem> m_folder;
    QStringList m_shown;
    FolderPanelMetrics m_metrics;
    int m_page = 0;
    std::optional<Seen> m_seen;
    bool m_refreshPending = false;
    bool m_pressedInTapArea = false;
    PageDotsFactory m_dotsFactory;
    std::function<void()> m_releaseSearchFocus;
    QAbstractButton *m_title = nullptr;
    QPointer<FolderNameEditor> m_editor;
    FolderMembersGrid *m_grid = nullptr;
    QPointer<QWidget> m_dots;
};
