#include "views/FolderPanel.h"

#include "model/LauncherModel.h"
#include "views/FolderMembersGrid.h"
#include "views/FolderNameEditor.h"
#include "views/FolderPageDots.h"
#include "views/FolderPanelActions.h"
#include "views/FolderViewState.h"
#include "views/ModelSync.h"
#include "views/ViewFont.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kTitleSize = 26;
constexpr qreal kEditorWidth = 280;

// The folder's title as a plain button: its words verbatim in the 26-point medium font,
// elided when wider than the panel allows; the whole label takes the click.
class FolderTitleButton : public QAbstractButton
{
public:
    explicit FolderTitleButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(ViewFont::system(kTitleSize, QFont::Medium));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    // The label's width for `text`, at most `limit`.
    qreal labelWidth(const QString &text, qreal limit) const
    {
        return std::min(QFontMetricsF(font()).horizontalAdvance(text) + 2, limit);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgbF(1, 1, 1, isDown() ? 0.6f : 1.0f));
        const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
};

} // namespace

FolderPanel::FolderPanel(LauncherModel &model, ModelSync &sync, FolderViewState &state, QWidget *parent)
    : NativeGlassPanel(40, NativeGlassPanelStyle::clear, parent)
    , m_model(model)
    , m_state(state)
{
    m_title = new FolderTitleButton(this);
    connect(m_title, &QAbstractButton::clicked, this, [this] {
        if (m_folder)
            FolderPanelActions::beginInlineFolderRename(m_model, m_state, *m_folder, m_releaseSearchFocus);
    });
    m_grid = new FolderMembersGrid(model, this);
    sync.addStep(this, [this] { refresh(); });
    connect(&state, &FolderViewState::changed, this, &FolderPanel::scheduleRefresh);
    refresh();
}

QAbstractButton *FolderPanel::titleButton() const
{
    return m_title->isVisibleTo(this) ? m_title : nullptr;
}

FolderNameEditor *FolderPanel::titleEditor() const
{
    return m_editor.data();
}

void FolderPanel::setAvailableSize(QSizeF size)
{
    m_available = size;
    refresh();
}

void FolderPanel::setPageDotsFactory(PageDotsFactory factory)
{
    m_dotsFactory = std::move(factory);
    m_seen.reset();
    refresh();
}

void FolderPanel::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Never inside the editor's own reports: the refresh may take the editor away.
    QMetaObject::invokeMethod(this, &FolderPanel::refresh, Qt::QueuedConnection);
}

void FolderPanel::refresh()
{
    m_refreshPending = false;
    m_folder = m_model.currentFolder();
    if (!m_folder) {
        m_seen.reset();
        return;
    }
    m_shown = FolderPanelMetrics::shownMembers(m_model, *m_folder);
    m_metrics = FolderPanelMetrics::of(m_available, int(m_shown.size()));
    m_page = FolderPanelActions::folderPage(m_state, m_folder->id, m_metrics.pageCount);
    const bool editing = m_state.editingFolderNameID() == m_folder->id;
    const Seen seen {m_folder, m_shown, m_available, m_page, editing, m_model.contentRevision()};
    if (m_seen != seen) {
        m_seen = seen;
        layOut();
        updateTitleRow(editing);
        updateDots();
    }
    updateEditor();
}

void FolderPanel::layOut()
{
    const int side = int(std::ceil(m_metrics.panelWidth));
    setFixedSize(side, side);
    setRadius(m_metrics.cornerRadius);
    const qreal stack = m_metrics.chrome + 3 * m_metrics.iconSize;
    const qreal top = (m_metrics.panelWidth - stack) / 2;
    const qreal gridTop = top + FolderPanelMetrics::kTopSpace + FolderPanelMetrics::kTitleHeight
        + FolderPanelMetrics::kGridSpace;
    m_grid->setGeometry(QRectF(0, gridTop, m_metrics.panelWidth, m_metrics.gridHeight).toAlignedRect()
        & QRect(0, 0, side, side));
    const QStringList page
        = m_shown.mid(m_page * FolderPanelMetrics::kPageSize, FolderPanelMetrics::kPageSize);
    m_grid->show(page, m_metrics.iconSize, m_metrics.panelWidth);
}

void FolderPanel::updateTitleRow(bool editing)
{
    const qreal stack = m_metrics.chrome + 3 * m_metrics.iconSize;
    const qreal rowTop = (m_metrics.panelWidth - stack) / 2 + FolderPanelMetrics::kTopSpace;
    if (editing) {
        m_title->hide();
        if (!m_editor) {
            m_editor = new FolderNameEditor({}, this);
            m_editor->setText(m_state.folderNameDraft());
            m_editor->show();
            // Shown: the field is to take the focus and select the whole title.
            m_state.setFolderNameFocused(true);
        }
        m_editor->setGeometry(QRectF(
            (m_metrics.panelWidth - kEditorWidth) / 2, rowTop, kEditorWidth, FolderPanelMetrics::kTitleHeight)
                                  .toRect());
        return;
    }
    if (m_editor) {
        // Gone by the next turn; its end-of-editing report finds the edit already over.
        FolderNameEditor *editor = m_editor;
        m_editor = nullptr;
        editor->clearFocus();
        editor->hide();
        editor->deleteLater();
    }
    auto *title = static_cast<FolderTitleButton *>(m_title);
    title->setText(m_folder->title);
    const qreal width = title->labelWidth(m_folder->title, m_metrics.panelWidth - 2 * m_metrics.inset);
    title->setGeometry(
        QRectF((m_metrics.panelWidth - width) / 2, rowTop, width, FolderPanelMetrics::kTitleHeight).toRect());
    title->show();
}

void FolderPanel::updateEditor()
{
    if (!m_editor || !m_folder)
        return;
    const QString id = m_folder->id;
    // The callbacks always carry the current folder and state.
    m_editor->setCallbacks({
        [this](const QString &text) { m_state.setFolderNameDraft(text); },
        [this, id] { FolderPanelActions::commitInlineFolderRename(m_model, m_state, id); },
        [this] { FolderPanelActions::cancelInlineFolderRename(m_model, m_state); },
        [this, id](bool focused) {
            m_state.setFolderNameFocused(focused);
            // A folder that closed takes its edit along unrenamed.
            if (!focused && m_state.editingFolderNameID() == id && m_model.openFolderID() == id)
                FolderPanelActions::commitInlineFolderRename(m_model, m_state, id);
        },
    });
    m_editor->apply(m_state.folderNameDraft(), m_state.folderNameFocused());
}

void FolderPanel::updateDots()
{
    delete m_dots;
    if (m_metrics.pageCount < 2)
        return;
    const QString id = m_folder->id;
    const int pageCount = m_metrics.pageCount;
    PageDotsRequest request {pageCount, m_page,
        [this, id, pageCount](int page) { FolderPanelActions::setFolderPage(m_state, id, pageCount, page); },
        m_folder->title + u' '};
    m_dots = m_dotsFactory
        ? m_dotsFactory(request, this)
        : new FolderPageDots(request.count, request.selection, request.select, request.labelPrefix, this);
    if (!m_dots)
        return;
    const QSize size
        = m_dots->sizeHint().isValid() ? m_dots->sizeHint() : QSize(0, int(FolderPanelMetrics::kDotsHeight));
    const qreal stack = m_metrics.chrome + 3 * m_metrics.iconSize;
    const qreal top = (m_metrics.panelWidth - stack) / 2 + FolderPanelMetrics::kTopSpace
        + FolderPanelMetrics::kTitleHeight + FolderPanelMetrics::kGridSpace + m_metrics.gridHeight
        + FolderPanelMetrics::kDotsSpace;
    m_dots->setGeometry(
        QRectF((m_metrics.panelWidth - size.width()) / 2, top, size.width(), FolderPanelMetrics::kDotsHeight)
            .toRect());
    m_dots->show();
}

QRectF FolderPanel::tapArea() const
{
    const qreal stack = m_metrics.chrome + 3 * m_metrics.iconSize;
    const qreal top = (m_metrics.panelWidth - stack) / 2 + FolderPanelMetrics::kTopSpace;
    return QRectF(0, top, m_metrics.panelWidth,
        stack - FolderPanelMetrics::kTopSpace - FolderPanelMetrics::kBottomSpace);
}

void FolderPanel::mousePressEvent(QMouseEvent *event)
{
    m_pressedInTapArea = event->button() == Qt::LeftButton && tapArea().contains(event->position());
    NativeGlassPanel::mousePressEvent(event);
}

void FolderPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap
        = m_pressedInTapArea && event->button() == Qt::LeftButton && tapArea().contains(event->position());
    m_pressedInTapArea = false;
    NativeGlassPanel::mouseReleaseEvent(event);
    if (tap && m_model.isEditing())
        m_model.setIsEditing(false);
}
