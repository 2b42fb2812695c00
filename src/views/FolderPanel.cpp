/*
 * Lays out the open folder as a square glass panel with a title or its editor, a paged grid and
 * page dots. Model steps, title-edit signals, page changes and size changes all lead to refresh(),
 * which re-reads the folder, derives the metrics and redoes the layout only when its snapshot
 * differs. The page and the title edit live in the view, not here: handlers write them there and a
 * refresh reads them back.
 */
#include "views/FolderPanel.h"

#include "model/LauncherModel.h"
#include "pages/FolderGridSurface.h"
#include "pages/FolderPager.h"
#include "pages/PageHost.h"
#include "pages/PagePresentation.h"
#include "pages/PagingSurface.h"
#include "views/FolderNameEditor.h"
#include "views/LauncherInk.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/PageDotControl.h"
#include "views/SystemFont.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTitleSize = 26;
constexpr qreal kEditorWidth = 280;

// The folder's title as a plain button: its words verbatim in the 26-point medium font,
// elided when wider than the panel allows; the whole label takes the click.
class FolderTitleButton : public QAbstractButton
{
public:
    explicit FolderTitleButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(SystemFont::of(kTitleSize, QFont::Medium));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    // The label's width for `text`, at most `limit`.
    qreal labelWidth(const QString &text, qreal limit) const
    {
        // The 2 extra points absorb the rounding to whole pixels in updateTitleRow(), which could
        // otherwise leave the button a fraction too narrow and elide a title that fits.
        return std::min(QFontMetricsF(font()).horizontalAdvance(text) + 2, limit);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(LauncherInk::white(isDown() ? 0.6 : 1));
        const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
};

} // namespace

FolderPanel::FolderPanel(LauncherView &view, QWidget *parent, FrameClock *clock)
    : NativeGlassPanel(40, NativeGlassPanelStyle::clear, parent)
    , m_view(view)
    , m_model(view.model())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_title = new FolderTitleButton(this);
    connect(m_title, &QAbstractButton::clicked, this, [this] {
        if (m_folder)
            m_view.beginInlineFolderRename(*m_folder);
    });
    m_dots = new PageDotControl(view.pageDotHover(), this, clock);
    m_dots->hide();
    connect(m_dots, &PageDotControl::dotClicked, this, &FolderPanel::showPage);
    view.modelSync().addStep(this, [this] { refresh(); });
    connect(&view, &LauncherView::folderTitleEditChanged, this, &FolderPanel::scheduleRefresh);
    // The parent's size is followed only until setAvailableSize() has been called.
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

QAbstractButton *FolderPanel::titleButton() const
{
    // Asks whether the button is hidden within the panel, so the answer holds even while the panel
    // itself is not on screen.
    return m_title->isVisibleTo(this) ? m_title : nullptr;
}

FolderNameEditor *FolderPanel::titleEditor() const
{
    return m_editor.data();
}

FolderGridSurface *FolderPanel::pageGrid() const
{
    if (!m_grid)
        return nullptr;
    const int page = m_grid->engine().page();
    if (page < 0 || page >= m_grid->hosts().size())
        return nullptr;
    // Null as well when the page's content is of another type.
    return qobject_cast<FolderGridSurface *>(m_grid->hosts().at(page)->hosting()->content());
}

PageDotControl *FolderPanel::pageDots() const
{
    return m_dots->isVisibleTo(this) ? m_dots : nullptr;
}

QSize FolderPanel::sizeHint() const
{
    // Rounded up so that the whole-pixel square is never smaller than the metrics: a width of
    // 400.2 gives 401.
    const int side = int(std::ceil(m_metrics.panelWidth));
    return QSize(side, side);
}

void FolderPanel::setAvailableSize(QSizeF size)
{
    m_availableSize = size;
    refresh();
}

bool FolderPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_availableSize)
        refresh();
    return false;
}

void FolderPanel::scheduleRefresh()
{
    // Several signals in one turn share one queued refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Never inside the editor's own reports: the refresh may take the editor away.
    QMetaObject::invokeMethod(this, &FolderPanel::refresh, Qt::QueuedConnection);
}

void FolderPanel::showPage(int page)
{
    if (!m_folder)
        return;
    // The page is stored in the view first, because refresh() takes it from there and not from an
    // argument.
    m_view.setFolderPage(m_folder->id, FolderPanelMetrics::clampedPage(page, m_metrics.pageCount));
    refresh();
}

void FolderPanel::refresh()
{
    m_refreshPending = false;
    m_folder = m_model.currentFolder();
    if (!m_folder) {
        // With no folder open the children stay as they were. Forgetting the snapshot makes the
        // next folder lay out in full, even if it is the same one unchanged.
        m_seen.reset();
        return;
    }
    // An explicitly set size wins, then the parent's size, then the panel's own when it has no
    // parent.
    const QSizeF available
        = m_availableSize.value_or(parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size()));
    m_shown = FolderPanelMetrics::shownMembers(m_model, *m_folder);
    m_metrics = FolderPanelMetrics::of(available, int(m_shown.size()));
    // The remembered page may lie past the end once members have left, so it is clamped to the
    // current page count.
    m_page = FolderPanelMetrics::clampedPage(m_view.folderPage(m_folder->id), m_metrics.pageCount);
    const bool editing = m_view.folderTitleEdit().folderID == m_folder->id;
    // Any input that should trigger a new layout has to be part of this snapshot; a change in
    // something left out would not reach the grid, the title or the dots.
    const Seen seen {
        m_folder, m_shown, available, m_page, editing, m_model.contentRevision(), m_model.selectedIndex()};
    if (m_seen != seen) {
        m_seen = seen;
        layOut();
        updateTitleRow(editing);
        updateDots();
    }
    // Outside the comparison because the draft and the wish for focus are not in the snapshot, yet
    // must reach the editor on every refresh.
    updateEditor();
}

qreal FolderPanel::contentTop() const
{
    // Centres the content in the square: with a panel of 500, chrome of 140 and icons of 100 the
    // content is 440 high and starts at 30.
    return (m_metrics.panelWidth - (m_metrics.chrome + 3 * m_metrics.iconSize)) / 2;
}

void FolderPanel::layOut()
{
    const QSize square = sizeHint();
    if (size() != square) {
        resize(square);
        // The layer centres the panel again at its new size.
        updateGeometry();
    }
    setRadius(m_metrics.cornerRadius);
    const qreal gridTop = contentTop() + FolderPanelMetrics::kTopSpace + FolderPanelMetrics::kTitleHeight
        + FolderPanelMetrics::kGridSpace;
    const QString folderID = m_folder->id;
    // The pager reports the page it settles on (a wheel or a swipe over it), which the view
    // remembers for the folder.
    const FolderPager pager {m_model, folderID, m_page,
        [this, folderID](int page) {
            // Drops a report that arrives after the folder closed or changed, and one for the page
            // already shown, which would only cause another refresh.
            if (!m_folder || m_folder->id != folderID || page == m_page)
                return;
            m_view.setFolderPage(folderID, page);
            scheduleRefresh();
        },
        m_metrics.iconSize, m_metrics.panelWidth};
    // Aligning grows the frame outwards to whole pixels; the intersection keeps it inside the
    // panel.
    const QRect frame = QRectF(0, gridTop, m_metrics.panelWidth, m_metrics.gridHeight).toAlignedRect()
        & QRect(QPoint(0, 0), square);
    // The grid is created once and then reused, also for other folders; updateView() below brings
    // it to the current pager. Lowering it keeps the title and the dots above it.
    if (!m_grid) {
        m_grid = pager.makeView(m_view.tileContext(), this);
        m_grid->setGeometry(frame);
        m_grid->lower();
        m_grid->show();
    } else {
        m_grid->setGeometry(frame);
    }
    pager.updateView(*m_grid);
}

void FolderPanel::updateTitleRow(bool editing)
{
    const qreal rowTop = contentTop() + FolderPanelMetrics::kTopSpace;
    if (editing) {
        m_title->hide();
        if (!m_editor) {
            m_editor = new FolderNameEditor({}, this);
            // Set before the callbacks exist, and setText() does not emit textEdited, so the draft
            // is not reported back to the view.
            m_editor->setText(m_view.folderTitleEdit().draft);
            m_editor->show();
            // Shown: the field is to take the focus and select the whole title.
            m_view.setFolderNameFocused(true);
        }
        m_editor->setGeometry(QRectF(
            (m_metrics.panelWidth - kEditorWidth) / 2, rowTop, kEditorWidth, FolderPanelMetrics::kTitleHeight)
                                  .toRect());
        return;
    }
    if (m_editor) {
        // Gone by the next turn; its end-of-editing report finds the edit already over.
        FolderNameEditor *editor = m_editor;
        // Cleared before clearFocus(), which runs the editor's callbacks at once, so that code
        // reached from them no longer finds this editor. deleteLater() keeps the object alive
        // until those calls have returned.
        m_editor = nullptr;
        editor->clearFocus();
        editor->hide();
        editor->deleteLater();
    }
    auto *title = static_cast<FolderTitleButton *>(m_title);
    title->setText(m_folder->title);
    // With a panel of 500 and an inset of 40 the label is at most 420 wide; a longer title is
    // elided when painted.
    const qreal width = title->labelWidth(m_folder->title, m_metrics.panelWidth - 2 * m_metrics.inset);
    title->setGeometry(
        QRectF((m_metrics.panelWidth - width) / 2, rowTop, width, FolderPanelMetrics::kTitleHeight).toRect());
    title->show();
}

void FolderPanel::updateEditor()
{
    if (!m_editor || !m_folder)
        return;
    // Captured by value, so a late callback still names the folder it was made for, even after
    // m_folder has changed.
    const QString id = m_folder->id;
    // The callbacks always carry the current folder.
    m_editor->setCallbacks({
        [this](const QString &text) { m_view.setFolderNameDraft(text); },
        [this, id] { m_view.commitInlineFolderRename(id); },
        [this] { m_view.cancelInlineFolderRename(); },
        [this, id](bool focused) {
            m_view.setFolderNameFocused(focused);
            // The field also loses the focus as the panel goes with a folder that closed;
            // such an edit is dropped unrenamed.
            if (!focused && m_view.folderTitleEdit().folderID == id && m_model.openFolderID() == id)
                m_view.commitInlineFolderRename(id);
        },
    });
    // The field ignores the draft while it is being edited, so handing back what the user has just
    // typed does not disturb the caret.
    m_editor->apply(m_view.folderTitleEdit().draft, m_view.folderTitleEdit().focused);
}

void FolderPanel::updateDots()
{
    // A single page needs no dots, and pageDots() then returns null.
    if (m_metrics.pageCount < 2) {
        m_dots->hide();
        return;
    }
    m_dots->setCount(m_metrics.pageCount);
    m_dots->setSelection(m_page);
    m_dots->setLabelPrefix(m_folder->title + u' ');
    const QSize size = m_dots->sizeHint();
    const qreal top = contentTop() + FolderPanelMetrics::kTopSpace + FolderPanelMetrics::kTitleHeight
        + FolderPanelMetrics::kGridSpace + m_metrics.gridHeight + FolderPanelMetrics::kDotsSpace;
    m_dots->setGeometry(
        QRectF((m_metrics.panelWidth - size.width()) / 2, top, size.width(), FolderPanelMetrics::kDotsHeight)
            .toRect());
    m_dots->show();
}

QRectF FolderPanel::tapArea() const
{
    // The same content height that contentTop() centres. The area spans the panel's full width and
    // leaves out the top and bottom spaces.
    const qreal content = m_metrics.chrome + 3 * m_metrics.iconSize;
    return QRectF(0, contentTop() + FolderPanelMetrics::kTopSpace, m_metrics.panelWidth,
        content - FolderPanelMetrics::kTopSpace - FolderPanelMetrics::kBottomSpace);
}

void FolderPanel::mousePressEvent(QMouseEvent *event)
{
    // Remembered for the release: both ends of a tap must lie in the area. The base class gets the
    // event either way.
    m_pressedInTapArea = event->button() == Qt::LeftButton && tapArea().contains(event->position());
    NativeGlassPanel::mousePressEvent(event);
}

void FolderPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap
        = m_pressedInTapArea && event->button() == Qt::LeftButton && tapArea().contains(event->position());
    m_pressedInTapArea = false;
    NativeGlassPanel::mouseReleaseEvent(event);
    // A tap on the panel ends edit mode but leaves the folder open.
    if (tap && m_model.isEditing())
        m_model.setIsEditing(false);
}
