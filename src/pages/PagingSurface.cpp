#include "pages/PagingSurface.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "pages/FolderGrid.h"
#include "pages/IconSurface.h"
#include "pages/ManualOrder.h"
#include "pages/PageHost.h"
#include "pages/PagePresentation.h"
#include "pages/PageRenderer.h"
#include "pages/PageStrip.h"
#include "pages/PageVisibility.h"
#include "pages/PageVisuals.h"
#include "pages/PagerIconDrag.h"
#include "uninstall/RemovalReport.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHashFunctions>
#include <QResizeEvent>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace {

// Icons on one page of an open folder: three rows of three.
constexpr int folderPageSize = 9;

// The surface as assistive technologies see it: a group of pages.
QAccessibleInterface *surfaceInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("PagingSurface") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

void installAccessibleFace()
{
    static const bool installed = [] {
        QAccessible::installFactory(surfaceInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

// The ids a page item shows: an application its own, a folder its shown members.
QStringList shownIDs(const LayoutItem &item, const LauncherModel &model)
{
    if (!item.isFolder())
        return {item.id};
    QStringList ids;
    for (const QString &id : item.apps) {
        if (model.records().contains(id) && !model.hidden().contains(id))
            ids.append(id);
    }
    return ids;
}

} // namespace

PagingSurface::PagingSurface(QWidget *parent)
    : PagingSurface(FrameClock::shared(), parent)
{ }

PagingSurface::PagingSurface(FrameClock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_frames([this](double time) { return frameStep(time); }, clock)
    , m_iconDrag(std::make_unique<PagerIconDrag>(*this))
    , m_strip(new PageStrip(this))
    , m_cubeStage(new PageStrip(this))
{
    installAccessibleFace();
    m_cubeStage->hide();
    qApp->installEventFilter(this);
}

PagingSurface::~PagingSurface()
{
    // A drag (or its flight) must not outlive the surface that runs it.
    m_iconDrag->cancelForTeardown();
    if (qApp)
        qApp->removeEventFilter(this);
}

void PagingSurface::setPageRenderer(std::shared_ptr<PageRenderer> renderer)
{
    m_renderer = std::move(renderer);
}

void PagingSurface::setPicturesPending(std::function<bool()> pending)
{
    m_picturesPending = std::move(pending);
}

LauncherModel *PagingSurface::model() const
{
    return m_model.data();
}

PageTransitionStyle PagingSurface::transitionStyle() const
{
    if (!m_model)
        return PageTransitionStyle::Standard;
    return m_model->preferences().pageTransition;
}

int PagingSurface::currentPage() const
{
    if (m_folderID)
        return m_folderPage;
    if (m_model)
        return m_model->page();
    return m_engine.page();
}

namespace {

// What the digest of a page reads before its items: the captions switch, the grid size and
// the launcher's own icon.
size_t pageDigestSeed(const LauncherModel &model)
{
    QtPrivate::QHashCombine combine;
    size_t hash = 0;
    const Preferences &preferences = model.preferences();
    hash = combine(hash, preferences.showNames);
    hash = combine(hash, preferences.columns);
    hash = combine(hash, preferences.rows);
    hash = combine(hash, model.applicationIconRevision());
    return hash;
}

// One item's share of a page digest: its id and title with the ids it shows, their records
// and aliases.
size_t itemDigest(const LayoutItem &item, const LauncherModel &model)
{
    QtPrivate::QHashCombine combine;
    size_t hash = 0;
    hash = combine(hash, item.id);
    hash = combine(hash, model.title(item));
    for (const QString &id : shownIDs(item, model)) {
        hash = combine(hash, id);
        const auto record = model.records().constFind(id);
        const bool catalogued = record != model.records().cend();
        hash = combine(hash, catalogued);
        if (catalogued)
            hash = combine(hash, qHash(*record));
        const auto alias = model.aliases().constFind(id);
        const bool aliased = alias != model.aliases().cend();
        hash = combine(hash, aliased);
        if (aliased)
            hash = combine(hash, *alias);
    }
    return hash;
}

} // namespace

quint64 PagingSurface::pageRevision(const QList<LayoutItem> &items, const LauncherModel &model)
{
    QtPrivate::QHashCombine combine;
    size_t hash = pageDigestSeed(model);
    for (const LayoutItem &item : items)
        hash = combine(hash, itemDigest(item, model));
    return quint64(hash);
}

quint64 PagingSurface::memoizedPageRevision(
    int page, const QList<LayoutItem> &items, const QStringList &itemIDs, const LauncherModel &model)
{
    // Everything the digest reads advances the model's content revision when it changes,
    // so an unchanged revision and item list give the digest computed last time.
    const auto memo = m_revisionMemo.constFind(page);
    if (memo != m_revisionMemo.cend() && memo->contentRevision == model.contentRevision()
        && memo->applicationIconRevision == model.applicationIconRevision() && memo->itemIDs == itemIDs)
        return memo->revision;
    // A new search moves every item to another page. An application's share reads only the
    // catalogue and the aliases, so it is kept while both stay the very same: a keystroke
    // costs a lookup per application rather than hashing its record again (a record's date
    // alone asks the time zone). A folder's share also reads its own members and title.
    if (!m_itemDigests.records.isSharedWith(model.records())
        || !m_itemDigests.aliases.isSharedWith(model.aliases())) {
        m_itemDigests.digests.clear();
        m_itemDigests.records = model.records();
        m_itemDigests.aliases = model.aliases();
    }
    QtPrivate::QHashCombine combine;
    size_t hash = pageDigestSeed(model);
    for (const LayoutItem &item : items) {
        if (item.isFolder()) {
            hash = combine(hash, itemDigest(item, model));
            continue;
        }
        auto digest = m_itemDigests.digests.constFind(item.id);
        if (digest == m_itemDigests.digests.cend())
            digest = m_itemDigests.digests.insert(item.id, itemDigest(item, model));
        hash = combine(hash, *digest);
    }
    const quint64 revision = quint64(hash);
    m_revisionMemo.insert(
        page, {model.contentRevision(), model.applicationIconRevision(), itemIDs, revision});
    return revision;
}

PagingSurface::RenderKey PagingSurface::launcherRenderKey(const LauncherModel &model, int page)
{
    RenderKey key;
    const QList<LayoutItem> items = model.itemsOnPage(page);
    key.itemIDs.reserve(items.size());
    for (const LayoutItem &item : items)
        key.itemIDs.append(item.id);

    // While a folder is open the selection is among its members, which its own grid draws.
    const std::optional<int> selection = model.selectedIndex();
    if (selection && !model.openFolderID()) {
        const QList<LayoutItem> visible = model.visibleItems();
        if (*selection >= 0 && *selection < visible.size()) {
            const int selectedPage = ManualOrder::acceptsReordering(model)
                ? model.pageForItem(visible.at(*selection).id)
                : *selection / model.pageSize();
            if (selectedPage == page)
                key.selected = selection;
        }
    }
    key.draggedID = model.draggingID();
    key.revision = model.draggingID() ? 0 : memoizedPageRevision(page, items, key.itemIDs, model);
    key.editing = model.isEditing() && !model.showSettings() && page == model.page();
    key.iconSize = m_iconSize;
    key.tileWidth = m_tileWidth;
    return key;
}

void PagingSurface::configure(LauncherModel &model, double iconSize, double tileWidth)
{
    if (m_configuring) {
        // A model write made by this very configuration announced a change: configure again
        // once this pass is over, with what the model holds then.
        const bool queued = m_queuedConfiguration.has_value();
        m_queuedConfiguration = QueuedConfiguration {&model, iconSize, tileWidth};
        if (!queued)
            QMetaObject::invokeMethod(this, &PagingSurface::runQueuedConfiguration, Qt::QueuedConnection);
        return;
    }
    m_configuring = true;
    configureNow(model, iconSize, tileWidth);
    m_configuring = false;
}

void PagingSurface::runQueuedConfiguration()
{
    const std::optional<QueuedConfiguration> queued = std::exchange(m_queuedConfiguration, std::nullopt);
    if (queued && queued->model)
        configure(*queued->model, queued->iconSize, queued->tileWidth);
}

void PagingSurface::configureNow(LauncherModel &model, double iconSize, double tileWidth)
{
    m_model = &model;
    m_folderID.reset();
    if (isHidden() != model.showSettings())
        setVisible(!model.showSettings());
    if (model.showPageOverview() && m_lastPageOverview)
        return;
    if (hasIconDragImage() && !model.draggingID())
        finishIconDrag(false);

    const int pageCount = model.pageCount();
    const bool layoutNeeded
        = m_hosts.size() != pageCount || iconSize != m_iconSize || tileWidth != m_tileWidth;
    const bool queryChanged = m_lastQuery != model.query();
    const bool overviewChanged = m_lastPageOverview != model.showPageOverview();
    const bool styleUnchanged = m_lastTransitionStyle == model.preferences().pageTransition;
    m_lastQuery = model.query();
    m_lastPageOverview = model.showPageOverview();
    m_lastTransitionStyle = model.preferences().pageTransition;

    const bool inputAllowed = !model.openFolderID() && !model.showSettings() && !model.showPageOverview()
        && !model.renameTarget() && !model.pendingUninstallID() && !model.uninstallReport();
    if (inputAllowed) {
        m_inputEnabled = true;
    } else {
        if (m_inputEnabled)
            reset();
        m_inputEnabled = false;
    }
    m_iconSize = iconSize;
    m_tileWidth = tileWidth;

    if (!styleUnchanged) {
        ++m_animationGeneration;
        m_animating = false;
        removeStripAnimations();
        removeAllHosts();
    }
    removeHostsBeyond(pageCount);

    bool rebuilt = false;
    for (int page = 0; page < pageCount; ++page) {
        const RenderKey key = launcherRenderKey(model, page);
        const auto stored = m_renderKeys.constFind(page);
        if (stored != m_renderKeys.cend() && *stored == key)
            continue;
        m_renderKeys.insert(page, key);
        LauncherPageContent content;
        content.model = &model;
        content.iconSize = iconSize;
        content.tileWidth = tileWidth;
        content.items = model.itemsOnPage(page);
        content.selectedIndex = key.selected;
        content.revision = key.revision;
        content.editing = key.editing;
        buildPage(page, content, page == model.page());
        rebuilt = true;
    }
    arrangePageHosts();
    if (rebuilt && model.draggingID())
        scheduleMergeTargetRefresh();
    if (!styleUnchanged || layoutNeeded)
        setNeedsLayout();

    if (overviewChanged || queryChanged || layoutNeeded || model.showPageOverview() || !styleUnchanged) {
        m_engine.configure(model.page(), pageCount, width());
        reset();
    } else if (m_engine.page() != model.page()) {
        m_engine.configure(model.page(), pageCount, width());
        settle(m_engine.page(), 0);
    }
    updatePageStatus();
}

void PagingSurface::configureFolder(LauncherModel &model, const QString &folderID, int page, double iconSize,
    double width, std::function<void(int)> onPage)
{
    m_model = &model;
    m_folderID = folderID;
    m_onFolderPage = std::move(onPage);

    const QStringList members = FolderGrid::shownMembers(model, folderID);
    const int pageCount = std::max(1, int((members.size() + folderPageSize - 1) / folderPageSize));

    const bool styleUnchanged = m_lastTransitionStyle == model.preferences().pageTransition;
    m_lastTransitionStyle = model.preferences().pageTransition;
    const bool layoutNeeded = iconSize != m_iconSize || width != m_tileWidth || m_hosts.size() != pageCount;
    m_iconSize = iconSize;
    m_tileWidth = width;

    if (!styleUnchanged)
        removeAllHosts();
    removeHostsBeyond(pageCount);

    for (int index = 0; index < pageCount; ++index) {
        RenderKey key;
        key.revision = quint64(model.contentRevision());
        key.itemIDs = members.mid(index * folderPageSize, folderPageSize);
        key.draggedID = model.draggingID();
        key.selected = model.selectedIndex();
        key.editing = model.isEditing();
        key.iconSize = iconSize;
        key.tileWidth = width;
        const auto stored = m_renderKeys.constFind(index);
        if (stored != m_renderKeys.cend() && *stored == key)
            continue;
        m_renderKeys.insert(index, key);
        FolderPageContent content;
        content.model = &model;
        content.folderID = folderID;
        content.iconSize = iconSize;
        content.panelWidth = width;
        content.pageIndex = index;
        buildPage(index, content, index == page);
    }

    m_inputEnabled = model.openFolderID() == folderID && !model.draggingID();
    arrangePageHosts();
    m_folderPage = std::clamp(page, 0, pageCount - 1);

    if (styleUnchanged && !layoutNeeded) {
        if (m_folderPage != m_engine.page()) {
            m_engine.configure(m_folderPage, pageCount, this->width());
            settle(m_folderPage, 0);
        }
    } else {
        setNeedsLayout();
        reset();
    }
    updatePageStatus();
    m_folderScrollMonitor = true;
}

void PagingSurface::buildPage(int index, const PageContent &content, bool activeWhenNew)
{
    if (index < m_hosts.size()) {
        PageHost *host = m_hosts.at(index);
        PagePresentation *presentation = host->hosting();
        presentation->setContent(renderPage(content, presentation->content()));
        m_snapshots.remove(host);
        // The renderer may have made a new widget: it is told again what it is.
        m_livePages.remove(host);
        setPageLive(index, keepsLive(index));
        return;
    }
    auto *visibility = new PageVisibility(this);
    visibility->setActive(activeWhenNew);
    m_visibility.append(visibility);
    auto *presentation = new PagePresentation(visibility, renderPage(content, nullptr));
    auto *host = new PageHost(presentation, m_strip);
    m_hosts.append(host);
    setPageLive(index, keepsLive(index));
    host->show();
}

bool PagingSurface::keepsLive(int index) const
{
    // The page the model asks for and the page the pages rest on, with their neighbours: a
    // turn by one page starts from pictures taken ahead.
    return std::abs(index - currentPage()) <= 1 || std::abs(index - m_engine.page()) <= 1;
}

void PagingSurface::setPageLive(int index, bool live)
{
    PageHost *host = m_hosts.at(index);
    if (m_livePages.contains(host) == live)
        return;
    if (live)
        m_livePages.insert(host);
    else
        m_livePages.remove(host);
    if (!live)
        m_snapshots.remove(host);
    if (m_renderer)
        m_renderer->setLive(host->hosting()->content(), live);
}

bool PagingSurface::showsNow(int index, double origin, double shownOrigin) const
{
    // As the look places it, or on the live strip where it slides (the magic style).
    const double stripPosition = width() > 0 ? -shownOrigin / width() : 0;
    return PageVisuals::isShown(PageVisuals::hostVisual(transition(), index, origin), size())
        || std::abs(index - stripPosition) < 1;
}

void PagingSurface::releaseFarPages(double origin, double shownOrigin)
{
    // The near pages and those on screen stay: while pictures are drawn, a few live pages
    // are all there can be, and frames need not look further. A drag's source cell and the
    // cells it hovers must stay where they are.
    constexpr int pagesAMoveKeeps = 5;
    if ((m_drawsPictures && m_livePages.size() <= pagesAMoveKeeps) || hasIconDragImage()
        || (m_model && m_model->draggingID()))
        return;
    bool released = false;
    for (int index = 0; index < m_hosts.size(); ++index) {
        if (!keepsLive(index) && m_livePages.contains(m_hosts.at(index))
            && !showsNow(index, origin, shownOrigin)) {
            setPageLive(index, false);
            released = true;
        }
    }
    if (released)
        returnMemorySoon();
}

void PagingSurface::returnMemorySoon()
{
    // The widgets and pictures of pages let go (and the decodes of their pictures on the
    // pool's threads) leave holes in the heap that the allocator keeps; a moment later they go
    // back to the system, also every second while pages keep turning, so that paging through
    // every page leaves nothing lasting.
    if (!m_memoryReturn) {
        m_memoryReturn = new QTimer(this);
        m_memoryReturn->setSingleShot(true);
        m_memoryReturn->setInterval(1000);
        connect(m_memoryReturn, &QTimer::timeout, this, [this] {
            if (m_renderer)
                m_renderer->releaseUnused();
            malloc_trim(0);
        });
    }
    if (!m_memoryReturn->isActive())
        m_memoryReturn->start();
}

QWidget *PagingSurface::renderPage(const PageContent &content, QWidget *current)
{
    if (m_renderer)
        return m_renderer->render(content, current);
    return current ? current : new QWidget;
}

void PagingSurface::removeAllHosts()
{
    removeHostsBeyond(0);
    m_renderKeys.clear();
}

void PagingSurface::removeHostsBeyond(int count)
{
    while (m_hosts.size() > std::max(count, 0)) {
        m_renderKeys.remove(int(m_hosts.size() - 1));
        PageHost *host = m_hosts.takeLast();
        m_snapshots.remove(host);
        m_livePages.remove(host);
        delete host;
        delete m_visibility.takeLast();
    }
}

bool PagingSurface::usesCubeStage() const
{
    return transitionStyle() == PageTransitionStyle::Flip && !MotionPreferences::shared().reduceMotion();
}

void PagingSurface::arrangePageHosts()
{
    const bool onStage = usesCubeStage();
    m_onCubeStage = onStage;
    PageStrip *container = onStage ? m_cubeStage : m_strip;
    const QSize pageSize = size();
    m_strip->resize(pageSize.width() * int(m_hosts.size()), pageSize.height());
    m_cubeStage->resize(pageSize);
    for (qsizetype index = 0; index < m_hosts.size(); ++index) {
        PageHost *host = m_hosts.at(index);
        if (host->parentWidget() != container) {
            host->setParent(container);
            host->show();
        }
        const QRect frame(QPoint(onStage ? 0 : int(index) * pageSize.width(), 0), pageSize);
        if (host->geometry() != frame) {
            host->setGeometry(frame);
            m_snapshots.remove(host);
        }
    }
    m_cubeStage->setVisible(onStage);
    present();
}

void PagingSurface::setNeedsLayout()
{
    if (m_layoutRequested)
        return;
    m_layoutRequested = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool PagingSurface::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && m_layoutRequested) {
        m_layoutRequested = false;
        layoutPages();
        return true;
    }
    return QWidget::event(event);
}

void PagingSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void PagingSurface::layoutPages()
{
    if (width() <= 0 || height() <= 0)
        return;
    const bool sizeUnchanged = size() == m_lastSize;
    m_lastSize = size();
    arrangePageHosts();
    if (!sizeUnchanged) {
        m_snapshots.clear();
        m_engine.configure(currentPage(), int(m_hosts.size()), width());
        reset();
    }
}

void PagingSurface::updatePageStatus()
{
    setAccessibleName(
        QStringLiteral("应用页面，第 %1 页，共 %2 页").arg(m_engine.page() + 1).arg(m_hosts.size()));
    for (qsizetype index = 0; index < m_visibility.size(); ++index)
        m_visibility.at(index)->setActive(index == m_engine.page());
    // While a settle runs, the pages it shows are built as they come into sight and those
    // around the current page once it rests: a jump across many pages builds none in its
    // first frame that it does not show there.
    if (!m_animating)
        liveAround(currentPage());
}

void PagingSurface::liveAround(int page)
{
    for (int index = std::max(0, page - 1); index <= page + 1 && index < m_hosts.size(); ++index)
        setPageLive(index, true);
}

void PagingSurface::scheduleMergeTargetRefresh()
{
    QPointer<PagingSurface> surface(this);
    QPointer<LauncherModel> model(m_model);
    QMetaObject::invokeMethod(
        this,
        [surface, model] {
            if (!surface || !model || !model->draggingID() || surface->m_iconDrag->completingIconDrop())
                return;
            surface->setNativeMergeTarget(model->dragMergeTarget());
        },
        Qt::QueuedConnection);
}

IconSurface *PagingSurface::iconSurface(const QString &id, QWidget *view)
{
    if (auto *cell = qobject_cast<IconSurface *>(view); cell && cell->itemID() == id)
        return cell;
    for (QObject *child : view->children()) {
        if (!child->isWidgetType())
            continue;
        if (IconSurface *found = iconSurface(id, static_cast<QWidget *>(child)))
            return found;
    }
    return nullptr;
}

IconSurface *PagingSurface::currentPageIcon(const QString &id) const
{
    const int page = m_engine.page();
    if (page < 0 || page >= m_hosts.size())
        return nullptr;
    return iconSurface(id, m_hosts.at(page));
}

void PagingSurface::setNativeMergeTarget(const std::optional<QString> &id)
{
    IconSurface *cell = id ? currentPageIcon(*id) : nullptr;
    if (cell && cell == m_nativeMergeTile) {
        cell->setNativeMergePreview(true);
        return;
    }
    if (!cell && !m_nativeMergeTile)
        return;
    if (m_nativeMergeTile)
        m_nativeMergeTile->setNativeMergePreview(false);
    m_nativeMergeTile = cell;
    if (cell)
        cell->setNativeMergePreview(true);
}

void PagingSurface::beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event)
{
    m_iconDrag->beginIconDrag(source, image, event);
}

bool PagingSurface::hasIconDragImage() const
{
    return m_iconDrag->hasDragImage();
}

void PagingSurface::finishIconDrag(bool commit)
{
    m_iconDrag->finishIconDrag(commit);
}

std::optional<std::pair<QString, bool>> PagingSurface::insertionTarget(QPointF windowPoint) const
{
    return m_iconDrag->insertionTarget(windowPoint);
}
