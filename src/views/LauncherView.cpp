/*
 * Assembles the launcher's window as a stack of layers and keeps it in step with the model. Each
 * sync pass lays out, takes a LauncherPresence snapshot, shows or hides layers and makes their
 * content, refreshes the rows, lays out again, updates the pager and finally reacts to what
 * changed since the previous pass. User input goes the other way: handlers write to the model
 * instead of changing layers themselves. m_presence, m_seen, m_laidOutFor and m_contentKeys
 * remember the last pass, so repeated passes do only the work that changed.
 */
#include "views/LauncherView.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/LauncherPager.h"
#include "pages/PagingSurface.h"
#include "pages/TileContext.h"
#include "views/AccessibilityHiding.h"
#include "views/BackdropBlur.h"
#include "views/EditingBar.h"
#include "views/EmptyState.h"
#include "views/LauncherBackground.h"
#include "views/LauncherDim.h"
#include "views/LauncherInk.h"
#include "views/LauncherTexts.h"
#include "views/MainColumn.h"
#include "views/ModelSync.h"
#include "views/OverlayLayer.h"
#include "views/PageDotControl.h"
#include "views/PageDotHover.h"
#include "views/SearchBar.h"
#include "views/SystemFont.h"
#include "views/Toast.h"
#include "views/WallpaperLayer.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

int index(LauncherLayer layer)
{
    return int(layer);
}

// The panel layers, with the opacity of their dims (0: none).
constexpr std::pair<LauncherLayer, double> kPanelLayers[] = {
    {LauncherLayer::PageOverview, LauncherDim::pageOverview},
    {LauncherLayer::OpenFolder, LauncherDim::folder},
    {LauncherLayer::Settings, LauncherDim::settings},
    {LauncherLayer::PermissionCenter, 0},
    {LauncherLayer::IconCrop, LauncherDim::iconCrop},
    {LauncherLayer::RenameAlert, 0},
    {LauncherLayer::UninstallPanel, LauncherDim::uninstall},
    {LauncherLayer::UninstallResult, LauncherDim::uninstallResult},
};

// The layers whose panels are glass, back to front: the material of each blurs the panels of
// glass beneath it. (The alerts stand on opaque plates.)
constexpr LauncherLayer kGlassPanelLayers[] = {LauncherLayer::OpenFolder, LauncherLayer::Settings,
    LauncherLayer::IconCrop, LauncherLayer::UninstallPanel, LauncherLayer::UninstallResult};

// The layers that panels and alerts hide from assistive technology.
constexpr LauncherLayer kAccessibilityHidingLayers[]
    = {LauncherLayer::MainColumn, LauncherLayer::OpenFolder, LauncherLayer::EditingBar};

bool isPanelLayer(LauncherLayer layer)
{
    return std::any_of(std::begin(kPanelLayers), std::end(kPanelLayers),
        [layer](const auto &panel) { return panel.first == layer; });
}

// The 0 at the end covers layers outside the table, while the two alerts in it carry a 0 of their
// own.
double dimOpacity(LauncherLayer layer)
{
    for (const auto &[panel, opacity] : kPanelLayers) {
        if (panel == layer)
            return opacity;
    }
    return 0;
}

QLabel *makeEmptyPageHint(QWidget *parent)
{
    QLabel *hint = LauncherInk::plainLabel(parent, SystemFont::of(20, QFont::Medium), 0.9);
    hint->setText(LauncherTexts::emptyPageHint());
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setContentsMargins(24, 0, 24, 0);
    return hint;
}

} // namespace

// The main column is a child of the background, not of this view, so a click the column leaves
// unhandled travels up to the background. The remaining layers are children of the view.
LauncherView::LauncherView(LauncherModel &model, ModelSync &sync, QWidget *parent, FrameClock *clock)
    : QWidget(parent)
    , m_model(model)
    , m_sync(sync)
    , m_tiles(new TileContext(model, clock ? *clock : FrameClock::shared(), this))
    , m_pageDotHover(new PageDotHover(this))
    , m_wallpaper(new WallpaperLayer(this))
    , m_background(new LauncherBackground(model, this))
    , m_column(new MainColumn(model, *m_pageDotHover, m_background, clock))
    , m_emptyPageHint(makeEmptyPageHint(this))
{
    // Made in the stacking order: each new child lies over the ones before it.
    m_layers[index(LauncherLayer::Wallpaper)] = m_wallpaper;
    m_layers[index(LauncherLayer::Background)] = m_background;
    m_layers[index(LauncherLayer::MainColumn)] = m_column;
    m_layers[index(LauncherLayer::EmptyPageHint)] = m_emptyPageHint;
    // The three named cases have widgets of their own, and the default makes an OverlayLayer for
    // each of the rest. Those are exactly the layers in kPanelLayers, which overlay() relies on
    // for its static_cast: a new layer has to be added to the table and handled here consistently.
    for (int layer = index(LauncherLayer::PageOverview); layer < kLauncherLayerCount; ++layer) {
        switch (LauncherLayer(layer)) {
        case LauncherLayer::EditingBar:
            m_layers[layer] = m_editingBar = new EditingBar(model, this);
            break;
        case LauncherLayer::Toast:
            m_layers[layer] = m_toast = new Toast(model, this);
            break;
        case LauncherLayer::PreviewBadge:
            m_layers[layer] = m_previewBadge = new PreviewBadge(this);
            break;
        default:
            m_layers[layer] = new OverlayLayer(dimOpacity(LauncherLayer(layer)), this);
            break;
        }
    }

    // A tap on the folder's overlay also ends editing through dismissFolder(), while one on the
    // settings' overlay only closes the settings.
    overlay(LauncherLayer::OpenFolder)->setTapAction([this] { dismissFolder(); });
    overlay(LauncherLayer::Settings)->setTapAction([this] { m_model.setShowSettings(false); });

    // The surface in a holder of its own: the main column shows and hides the holder, the
    // surface hides itself under the settings.
    auto *pagerHolder = new QWidget;
    auto *pagerLayout = new QVBoxLayout(pagerHolder);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    // Made inside its holder: a surface without a parent would be a window of its own when it
    // shows itself, made and mapped on the display only to be taken down when it is placed.
    m_pagingSurface = LauncherPager {model, m_gridMetrics.iconSize, m_gridMetrics.tileWidth}.makeView(
        *m_tiles, pagerHolder);
    pagerLayout->addWidget(m_pagingSurface);
    m_column->setPager(pagerHolder);
    connect(this, &LauncherView::gridMetricsChanged, this, &LauncherView::updatePager);

    connect(m_background, &LauncherBackground::tapped, this, &LauncherView::backgroundTapped);
    connect(m_column->pageDots(), &PageDotControl::dotClicked, this, [this](int page) {
        m_model.setPage(page);
        m_model.setSelectedIndex(std::nullopt);
    });
    connect(
        m_column->searchBar(), &SearchBar::fieldFocusChanged, this, &LauncherView::searchFieldFocusChanged);

    // Enabled once here, before the first showPresence() below sets the hidden state of these same
    // layers.
    for (const LauncherLayer layer : kAccessibilityHidingLayers)
        AccessibilityHiding::enable(*m_layers[index(layer)]);

    // Seeded from the model's present state, so that the first react() does not mistake it for a
    // change: a query already there, for example, does not send the launcher back to page 0. The
    // blurred flag is filled in just below, once the presence is known.
    m_seen = Seen {model.searchFocusToken(), model.searchFocusRequestToken(), false, model.openFolderID(),
        model.isEditing(), model.renameTarget(), model.query()};
    const LauncherPresence presence = LauncherPresence::of(model, false);
    m_seen.backgroundContentBlurred = presence.backgroundContentBlurred();
    for (QWidget *layer : m_layers)
        layer->setVisible(true);
    layOut();
    showPresence(presence);
    showRows();
    layOut();
    updatePager();
    setSearchFocused(false);
    // The constructor's parameter hides the member function of the same name, hence the explicit
    // this->.
    sync.addStep(this, [this] { this->sync(); });
}

LauncherView::~LauncherView() = default;

// An empty factory leaves the current pager in place, whereas an empty one for the settings'
// backdrop grid removes that grid.
void LauncherView::setPagerFactory(const LayerContent &factory)
{
    if (!factory)
        return;
    m_column->setPager(factory(m_column));
}

void LauncherView::setSettingsBackdropGridFactory(const LayerContent &factory)
{
    m_column->setSettingsBackdropGrid(factory ? factory(m_column) : nullptr);
}

void LauncherView::setLayerContent(LauncherLayer layer, LayerContent factory)
{
    if (!isPanelLayer(layer))
        return;
    // The factory is stored first and the key forgotten next, so updateLayerContent() finds a
    // mismatch and builds at once if the layer is showing. If it is not, or the factory is empty,
    // both keys are empty and nothing is made.
    m_contentFactories[index(layer)] = std::move(factory);
    // Made anew with the new factory, now when the layer is up.
    m_contentKeys[index(layer)].reset();
    overlay(layer)->setContent(nullptr);
    updateLayerContent(layer);
}

void LauncherView::setFolderDimDrop(FolderDimDrop drop)
{
    m_folderDimDrop = std::move(drop);
    OverlayLayer *dim = overlay(LauncherLayer::OpenFolder);
    if (!m_folderDimDrop) {
        dim->setDropHandler({});
        return;
    }
    // The folder is looked up when the drop arrives, not when the handler is installed, so a drop
    // goes to the folder open at that moment. With no folder open the handler returns false.
    dim->setDropHandler([this](const QMimeData &data, bool fromThisProgram) {
        const std::optional<QString> folder = m_model.openFolderID();
        return folder && m_folderDimDrop && m_folderDimDrop(data, *folder, fromThisProgram);
    });
}

void LauncherView::setPreviewBuild(const std::optional<PreviewBuild> &build)
{
    m_previewBuild = build;
    // Applied immediately rather than at the next sync pass. The presence comes first because
    // showRows() reads the m_presence it stores.
    const LauncherPresence presence = LauncherPresence::of(m_model, m_previewBuild.has_value());
    showPresence(presence);
    showRows();
}

QWidget *LauncherView::layer(LauncherLayer layer) const
{
    return m_layers[index(layer)];
}

// Null for a layer that is not a panel. Callers that use the result unchecked must pass a layer
// from kPanelLayers.
OverlayLayer *LauncherView::overlay(LauncherLayer layer) const
{
    return isPanelLayer(layer) ? static_cast<OverlayLayer *>(m_layers[index(layer)]) : nullptr;
}

SearchBar *LauncherView::searchBar() const
{
    return m_column->searchBar();
}

QLineEdit *LauncherView::searchField() const
{
    return m_column->searchBar()->field();
}

PageDotControl *LauncherView::pageDots() const
{
    return m_column->pageDots();
}

QWidget *LauncherView::pager() const
{
    return m_column->pager();
}

PagingSurface *LauncherView::pagingSurface() const
{
    return m_pagingSurface.data();
}

bool LauncherView::isSearchFocused() const
{
    return searchField()->hasFocus();
}

// Taking the focus away affects only the search field or a view without a focus widget; another
// child that has the focus, such as a field in a panel, keeps it. focusWidget() is compared as
// well because hasFocus() is false while the window is inactive, although the field would regain
// the focus on activation.
void LauncherView::setSearchFocused(bool focused)
{
    if (focused) {
        searchField()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The view keeps the focus instead of nobody: on activation Qt would hand a window
    // without a focus widget to its first focusable child, the search field.
    if (searchField()->hasFocus() || !focusWidget() || focusWidget() == searchField())
        setFocus(Qt::OtherFocusReason);
}

void LauncherView::setFolderNameDraft(const QString &draft)
{
    if (m_folderTitleEdit.draft == draft)
        return;
    m_folderTitleEdit.draft = draft;
    Q_EMIT folderTitleEditChanged();
}

void LauncherView::setFolderNameFocused(bool focused)
{
    if (m_folderTitleEdit.focused == focused)
        return;
    m_folderTitleEdit.focused = focused;
    Q_EMIT folderTitleEditChanged();
}

// Only the model is changed here. The next react() sees the folder gone, drops any title edit
// without saving it and takes the focus from the search field.
void LauncherView::dismissFolder()
{
    m_model.setOpenFolderID(std::nullopt);
    if (m_model.isEditing())
        m_model.setIsEditing(false);
}

// The signal goes out last, when the draft, the folder's id and the model's renaming id agree, so
// listeners see a complete state.
void LauncherView::beginInlineFolderRename(const LayoutItem &folder)
{
    m_folderTitleEdit.draft = folder.title;
    m_folderTitleEdit.folderID = folder.id;
    m_model.setInlineRenamingFolderID(folder.id);
    setSearchFocused(false);
    Q_EMIT folderTitleEditChanged();
}

void LauncherView::commitInlineFolderRename(const QString &folderID)
{
    // A commit counts only for the folder being edited. After a cancel or an earlier commit the id
    // is empty, so a late second commit renames nothing.
    if (m_folderTitleEdit.folderID != folderID)
        return;
    m_model.rename(folderID, m_folderTitleEdit.draft);
    endFolderTitleEdit();
}

void LauncherView::cancelInlineFolderRename()
{
    endFolderTitleEdit();
}

void LauncherView::endFolderTitleEdit()
{
    // The id is what marks an edit as running; the draft text stays until the next edit overwrites
    // it.
    m_folderTitleEdit.folderID.reset();
    m_folderTitleEdit.focused = false;
    m_model.setInlineRenamingFolderID(std::nullopt);
    Q_EMIT folderTitleEditChanged();
}

void LauncherView::resizeEvent(QResizeEvent *event)
{
    layOut();
    QWidget::resizeEvent(event);
}

// react() has to come last: it compares against the m_presence that showPresence() has just
// stored, and it may write to the model, which the steps before it read.
void LauncherView::sync()
{
    // Laid out before and after: panels made now are placed in layers of the current size,
    // and the rows follow a changed number of pages.
    layOut();
    showPresence(LauncherPresence::of(m_model, m_previewBuild.has_value()));
    showRows();
    layOut();
    updatePager();
    react();
}

void LauncherView::updatePager()
{
    if (m_pagingSurface)
        LauncherPager {m_model, m_gridMetrics.iconSize, m_gridMetrics.tileWidth}.updateView(*m_pagingSurface);
}

void LauncherView::showPresence(const LauncherPresence &presence)
{
    // Stored before the loop, because updateLayerContent() decides from m_presence whether a layer
    // needs content.
    m_presence = presence;
    for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
        const bool shown = presence.shows(LauncherLayer(layer));
        // Equality means a mismatch here: hidden but wanted, or up but no longer wanted.
        // isHidden() reports the layer's own state, while isVisible() would be false for every
        // layer as long as the window itself is not shown.
        if (m_layers[layer]->isHidden() == shown) {
            if (!shown)
                keepFocusFrom(*m_layers[layer]);
            m_layers[layer]->setVisible(shown);
        }
        if (isPanelLayer(LauncherLayer(layer)))
            updateLayerContent(LauncherLayer(layer));
    }
    for (const LauncherLayer layer : kAccessibilityHidingLayers)
        AccessibilityHiding::setHidden(*m_layers[index(layer)], presence.hiddenFromAccessibility(layer));
    m_column->setBlurs(presence.mainColumnBlurred(), presence.settings);
    // A panel of glass beneath another one shows through its tint only blurred, as the page
    // does beneath any panel: the crop panel over the settings, the uninstall panel over an
    // open folder.
    bool covered = false;
    // Walks from front to back, so `covered` tells whether a glass panel further forward is
    // showing. With the uninstall panel over an open folder, the uninstall panel is reached while
    // it is still false and stays sharp; the folder is reached after it has turned true and is
    // blurred.
    for (auto layer = std::rbegin(kGlassPanelLayers); layer != std::rend(kGlassPanelLayers); ++layer) {
        BackdropBlur::set(overlay(*layer)->content(), covered);
        covered = covered || presence.shows(*layer);
    }
}

void LauncherView::keepFocusFrom(const QWidget &leaving)
{
    // Hidden with the focus, a widget hands it to the next one of the window, often the
    // search field: that would show its caret and tell the model it is focused. The focus
    // goes where it rests while the field is not focused, the view itself.
    const QWidget *focus = window()->focusWidget();
    // The window's focus widget is used so that this also works while the window is inactive. A
    // widget is not its own ancestor, hence the separate comparison with `leaving`.
    if (focus && (focus == &leaving || leaving.isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
}

// Identifies what a layer's content was made for. When the key changes while the layer is up, as
// when another folder opens in place of the current one, the content is made anew. Layers in the
// default case have one constant key, so their content lasts as long as they stay up.
QString LauncherView::contentKey(LauncherLayer layer) const
{
    switch (layer) {
    case LauncherLayer::OpenFolder:
        return m_model.openFolderID().value_or(QString());
    case LauncherLayer::IconCrop:
        return m_model.iconCropRequest() ? m_model.iconCropRequest()->id.toString() : QString();
    case LauncherLayer::RenameAlert:
        return m_model.renameTarget().value_or(QString());
    case LauncherLayer::UninstallPanel:
        return m_model.pendingUninstallID().value_or(QString());
    default:
        return QString();
    }
}

void LauncherView::updateLayerContent(LauncherLayer layer)
{
    const LayerContent &factory = m_contentFactories[index(layer)];
    // No key means no content is wanted, which differs from a key holding an empty text: the
    // settings have such a key while they show, and so get their content.
    const std::optional<QString> key
        = factory && m_presence.shows(layer) ? std::optional<QString>(contentKey(layer)) : std::nullopt;
    std::optional<QString> &made = m_contentKeys[index(layer)];
    if (key == made)
        return;
    // Recorded before the factory runs, so a nested call for the same layer with the same key
    // returns early instead of making the content twice.
    made = key;
    OverlayLayer *host = overlay(layer);
    // The focus is moved while the old content is still in place, before it is replaced or
    // removed.
    if (host->content())
        keepFocusFrom(*host->content());
    host->setContent(key ? factory(host) : nullptr);
}

void LauncherView::showRows()
{
    m_column->searchBar()->sync();
    const QList<LayoutItem> visible = m_model.visibleItems();
    const QString &query = m_model.query();
    m_column->resultCount()->setText(LauncherTexts::resultCount(query, visible.size()));
    m_column->emptyState()->setTexts(
        LauncherTexts::emptyTitle(query), LauncherTexts::emptyDescription(query));
    m_column->setContent(!visible.isEmpty(), m_presence.settings);
    // The count set here is one of the inputs of layOut(), which is why a sync pass lays out again
    // after this.
    m_column->pageDots()->setCount(m_model.pageCount());
    m_column->pageDots()->setSelection(m_model.page());
    m_wallpaper->setWallpaper(
        LauncherWallpaper(m_model.wallpaper(), m_model.preferences().useWallpaper), m_model.screenSize());
    // The bar is refreshed only while editing is on; when editing starts, the same pass that shows
    // the bar brings it up to date.
    if (m_presence.editing)
        m_editingBar->sync();
    m_toast->sync();
    if (m_previewBuild)
        m_previewBadge->setContent(*m_previewBuild, m_model.previewStatus(), m_model.dockInsets());
}

void LauncherView::layOut()
{
    const Preferences &preferences = m_model.preferences();
    const LayoutInputs inputs {size(), m_model.dockInsets(), m_model.dockReserved(), preferences.columns,
        preferences.rows, m_column->pageDots()->count()};
    // Every pass and every resize ends up here, so unchanged inputs return at once. Anything new
    // that the layout depends on must also join LayoutInputs, or a change to it alone would be
    // missed.
    if (m_laidOutFor == inputs)
        return;
    // The full-window layers depend on the window's size alone, so a change of Dock insets or grid
    // moves only the column. The column is left out because it gets its own rectangle below.
    if (!m_laidOutFor || m_laidOutFor->window != inputs.window) {
        for (QWidget *layer : m_layers) {
            if (layer != m_column)
                layer->setGeometry(rect());
        }
    }
    m_laidOutFor = inputs;
    const QSizeF window(inputs.window);
    const LauncherMetrics::MainColumnLayout rows = LauncherMetrics::mainColumn(
        window, inputs.dockInsets, inputs.dockReserved, m_column->pageDots()->width());
    m_column->setGeometry(rows.column.toRect());
    m_column->setRows(rows);
    overlay(LauncherLayer::PageOverview)->setContentInsets(inputs.dockInsets);
    const LauncherMetrics::GridMetrics metrics
        = LauncherMetrics::grid(window, inputs.dockInsets, inputs.columns, inputs.rows);
    // The signal fires only on a real change, and updatePager() is connected to it, so a resize
    // that alters the tiles reaches the pager without waiting for a sync pass.
    if (metrics != m_gridMetrics) {
        m_gridMetrics = metrics;
        Q_EMIT gridMetricsChanged(metrics);
    }
}

void LauncherView::react()
{
    // The new state is stored before any reaction runs. What the reactions below change in the
    // model therefore differs from m_seen and is noticed in the next pass.
    const Seen before = m_seen;
    m_seen = Seen {m_model.searchFocusToken(), m_model.searchFocusRequestToken(),
        m_presence.backgroundContentBlurred(), m_model.openFolderID(), m_model.isEditing(),
        m_model.renameTarget(), m_model.query()};
    const Seen &now = m_seen;

    // The order settles conflicts within one pass: a request for the focus wins over a dismissal,
    // and a panel that has just covered the page wins over both.
    if (now.searchFocusToken != before.searchFocusToken)
        setSearchFocused(false);
    if (now.searchFocusRequestToken != before.searchFocusRequestToken)
        setSearchFocused(true);
    if (now.backgroundContentBlurred && !before.backgroundContentBlurred)
        setSearchFocused(false);
    // Holds only when no folder is open any more; going straight from one folder to another does
    // not count. A title edit still running is ended without renaming.
    if (!now.openFolderID && before.openFolderID) {
        if (m_folderTitleEdit.folderID)
            endFolderTitleEdit();
        m_model.setInlineRenamingFolderID(std::nullopt);
        setSearchFocused(false);
        if (m_model.isEditing())
            m_model.setIsEditing(false);
    }
    if (now.isEditing && !before.isEditing)
        setSearchFocused(false);
    // A rename aimed at the open folder becomes an edit of its title in place. The target is
    // cleared once that edit has begun; if no folder with that id is among the items, the target
    // stays set.
    if (now.renameTarget && now.renameTarget != before.renameTarget
        && now.renameTarget == m_model.openFolderID()) {
        const QList<LayoutItem> &items = m_model.items();
        const auto folder = std::find_if(items.cbegin(), items.cend(),
            [&](const LayoutItem &item) { return item.id == *now.renameTarget && item.isFolder(); });
        if (folder != items.cend()) {
            beginInlineFolderRename(*folder);
            m_model.setRenameTarget(std::nullopt);
        }
    }
    // The page number belonged to the previous set of results, so a changed or cleared query
    // starts again at the first page.
    if (now.query != before.query)
        m_model.setPage(0);
}

// Each tap takes one step back. While editing without a folder, the first tap ends editing and the
// next one hides the launcher; with a folder open, the first tap closes it and ends editing
// together.
void LauncherView::backgroundTapped()
{
    if (m_model.openFolderID())
        dismissFolder();
    else if (m_model.isEditing())
        m_model.setIsEditing(false);
    else if (m_model.onHide)
        m_model.onHide();
}

void LauncherView::searchFieldFocusChanged(bool focused)
{
    // The model hears of real changes only, so a repeated report of the same state goes no
    // further.
    if (m_reportedSearchFocus == focused)
        return;
    m_reportedSearchFocus = focused;
    m_model.updateSearchInputFocus(focused);
}
