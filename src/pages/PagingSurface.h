#pragma once

#include "model/AppRecord.h"
#include "model/LayoutItem.h"
#include "model/PageTransitionStyle.h"
#include "motion/AnimatedValue.h"
#include "motion/FrameDriver.h"
#include "motion/Spring.h"
#include "pages/IconDragHandler.h"
#include "pages/PageContent.h"
#include "pages/PageRotationTarget.h"
#include "pages/PageSnapshot.h"
#include "pages/PageVisuals.h"
#include "pages/PagingEngine.h"
#include "pages/SwipePagingInput.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class IconSurface;
class PagerIconDrag;
class FrameClock;
class LauncherModel;
class PageHost;
class PageRenderer;
class PageStrip;
class PageVisibility;
class QMouseEvent;
class QNativeGestureEvent;
class QTimer;
class QWheelEvent;

// The pager: shows the launcher's pages (or the pages of one open folder) side by side and
// moves between them. One page host per page sits on a strip whose position is the scroll
// position (page p rests at −p × width); the flip style stacks the hosts on a stage of its
// own instead. Wheel, touchpad, swipe and drag input go through a paging engine, whose
// moves place the strip at once and whose settles animate it with the settle spring on the
// shared frame clock, while every page takes the look of the transition style.
//
// Pages at rest are live widgets. Moving pages are drawn from pictures of the pages
// (PageSnapshot) with the exact projective look of the style; in the magic style, whose
// icons spin while the pages slide, the live strip itself slides. Nothing ticks at rest.
//
// Clicks are routed by the surface itself: while the pages move or a gesture is tracked
// every click goes to the surface; at rest a click goes to the first icon cell of the
// current page that claims the point, else to the surface, where a click on empty space
// ends edit mode or hides the launcher and a drag of 8 points turns pages.
//
// Main thread only. The surface holds the model weakly.
class PagingSurface : public QWidget, public IconDragHandler
{
    Q_OBJECT

public:
    // What a hosted launcher page was built from: a page is built again only when its key
    // changes.
    struct RenderKey
    {
        // The page's content digest (pageRevision), 0 while an item is dragged; a folder
        // page's: the model's content revision.
        quint64 revision = 0;
        QStringList itemIDs;
        std::optional<QString> draggedID;
        // The keyboard selection, only on the page that holds the selected item.
        std::optional<int> selected;
        // Edit mode, only on the current page and not under the settings.
        bool editing = false;
        double iconSize = 0;
        double tileWidth = 0;
        bool operator==(const RenderKey &) const = default;
    };

    // Animations run on the program's frame clock.
    explicit PagingSurface(QWidget *parent = nullptr);
    // Animations run on `clock` and drags read its time; it must outlive the surface.
    explicit PagingSurface(FrameClock &clock, QWidget *parent = nullptr);
    ~PagingSurface() override;

    // ---------------------------------------------------------------------------------
    // Pages and configuration
    // ---------------------------------------------------------------------------------
    // Who makes the widgets of the pages (blank pages unless set). Takes effect for the pages
    // built from now on.
    void setPageRenderer(std::shared_ptr<PageRenderer> renderer);
    // Whether pictures the pages show are still on their way (none unless set): the pictures
    // of the pages are not taken ahead meanwhile, since each arrival discards them
    // (discardPagePictures) and takes them again.
    void setPicturesPending(std::function<bool()> pending);

    // Brings the launcher's pages in line with `model`: hides the surface under the
    // settings, rebuilds exactly the pages whose render key changed (all of them when the
    // transition style changed), turns input off while a folder, the settings, the page
    // overview, the rename alert or an uninstall panel is up (resetting paging once), and
    // shows the model's page: at once after a change of search text, page overview, layout
    // or style, animated when only the page changed. Nothing but the hidden state changes
    // while the page overview stays open. A call made while a configuration runs is done
    // right after it, never inside it.
    void configure(LauncherModel &model, double iconSize, double tileWidth);
    // The same for the pages of the open folder `folderID`, nine icons a page, showing
    // folder page `page` (clamped); `onPage` hears every page the surface settles on. Takes
    // input only while that folder is open and no item is dragged, and from its first call
    // on pages with the wheel and swipes over its own area.
    void configureFolder(LauncherModel &model, const QString &folderID, int page, double iconSize,
        double width, std::function<void(int)> onPage);
    // Puts every host into the container of the current style (the flip's stage unless
    // Reduce Motion is on, else the strip) with its frame.
    void arrangePageHosts();
    // The page shown: a folder surface's folder page, else the model's page while the model
    // lives, else the engine's page.
    int currentPage() const;

    // A digest of what a launcher page of `items` shows: the captions switch, the grid size,
    // the launcher's own icon, and every item's id and title with the ids it shows (a
    // folder's shown members), their catalogue records and aliases. Equal inputs give equal
    // digests within one run; it is never stored.
    static quint64 pageRevision(const QList<LayoutItem> &items, const LauncherModel &model);

    // ---------------------------------------------------------------------------------
    // Input
    // ---------------------------------------------------------------------------------
    // A wheel or touchpad scroll: turns or moves pages (while input is on and the surface
    // has a width). A wheel notch that cannot leave the first or last page tilts the icons
    // in the magic style.
    void scroll(const QWheelEvent &event);
    // A swipe gesture: one page on, unless within half a second of a scroll.
    void swipe(const QNativeGestureEvent &event);
    // A horizontal drag of the pages: `translation` is its total movement so far in points,
    // positive to the right; `ended` finishes it (a first call with `ended` begins, moves
    // and finishes at once).
    void drag(double translation, bool ended);
    // Puts the pages at rest on the current page at once: ends every animation and gesture.
    void reset();

    // Where a click at `point` (in the surface) goes while input is on: the surface itself
    // while the pages move more than 2 points from rest or a gesture is tracked; at rest the
    // first icon cell of the current page (depth first, in child order) that claims the
    // point, or what it names; else the surface. Null outside the surface, and while input
    // is off (the click then goes where Qt sends it).
    QWidget *hitTarget(QPointF point) const;

    // ---------------------------------------------------------------------------------
    // Settling and page visuals
    // ---------------------------------------------------------------------------------
    // Carries out the engine's actions in order: a move places the strip at once (nothing
    // moves under Reduce Motion); a settle animates to its page, makes it the model's page
    // (or the folder page), clears the keyboard selection and updates which page is current.
    void apply(const PagingEngine::Actions &actions);
    // Animates the strip to `page` from where it shows now, starting with `velocity` points
    // per second: the settle spring (a short fade under Reduce Motion). The strip's resting
    // place is the page's at once; only the newest settle's end clears isAnimating().
    void settle(int page, double velocity);
    // Where the strip shows now: its resting origin plus what the running settle adds.
    double displayedOrigin() const;
    // Gives every page its look for the strip at `origin` (page p rests at −p × width);
    // with a duration and a sampled settle, the looks follow the strip as it travels. In
    // the magic style the icons of the start page and its neighbours turn (along the settle
    // spring when one runs).
    void updatePageVisuals(double origin, double duration);
    // The magic style's answer to a wheel notch or swipe (deltas dx, dy) that tries to leave
    // the first or last page: that page's icons tilt by 10 degrees and back in 0.26 s.
    void pulseMagicEdgeTilt(double dx, double dy, int page);

    // ---------------------------------------------------------------------------------
    // Icon dragging hooks
    // ---------------------------------------------------------------------------------
    // Takes over the drag of an icon of its pages (see PagerIconDrag).
    void beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event) override;
    // Whether an icon drag's floating image exists.
    bool hasIconDragImage() const;
    // Ends an icon drag, committing its preview or not; nothing without a drag image.
    void finishIconDrag(bool commit);
    // The item before or after which a point of the surface's window (`windowPoint`) would
    // insert on the current page (id, after); nothing outside the surface, on an empty page
    // or without a model.
    std::optional<std::pair<QString, bool>> insertionTarget(QPointF windowPoint) const;
    // The icon drag of the pages.
    PagerIconDrag &iconDrag() const { return *m_iconDrag; }
    // Moves the merge highlight to the cell of `id` on the current page, or only clears it
    // (no id, or no such cell there).
    void setNativeMergeTarget(const std::optional<QString> &id);
    // The cell of item `id` on the current page, if it has one.
    IconSurface *currentPageIcon(const QString &id) const;
    // The first cell of item `id` in `view` (itself, then its children in order, depth first).
    static IconSurface *iconSurface(const QString &id, QWidget *view);
    // The turning parts of the icon cells in `view` (depth first, in child order), each cell
    // readied for the turn first.
    static QList<PageRotationTarget> pageIconTargets(QWidget *view);
    // What a page shows changed outside its render key (a picture arrived): the pictures of
    // the pages are taken anew before they are next needed.
    void discardPagePictures();

    // ---------------------------------------------------------------------------------
    // State, for the icon drag and for tests
    // ---------------------------------------------------------------------------------
    // Whether the picture of page `index` is taken, ready for a move.
    bool holdsPagePicture(int index) const;
    // The clock the surface's animations and drags read.
    FrameClock &frameClock() const { return m_clock; }
    PagingEngine &engine() { return m_engine; }
    const PagingEngine &engine() const { return m_engine; }
    const QList<PageHost *> &hosts() const { return m_hosts; }
    const QList<PageVisibility *> &visibility() const { return m_visibility; }
    const QHash<int, RenderKey> &renderKeys() const { return m_renderKeys; }
    PageStrip *strip() const { return m_strip; }
    PageStrip *cubeStage() const { return m_cubeStage; }
    LauncherModel *model() const;
    const std::optional<QString> &folderID() const { return m_folderID; }
    int folderPage() const { return m_folderPage; }
    double iconSize() const { return m_iconSize; }
    double tileWidth() const { return m_tileWidth; }
    bool inputEnabled() const { return m_inputEnabled; }
    // A settle's animation runs (set when it starts, cleared by the end of the newest one).
    bool isAnimating() const { return m_animating; }
    int animationGeneration() const { return m_animationGeneration; }
    const std::optional<double> &mouseTranslation() const { return m_mouseTranslation; }
    int spinStartPage() const { return m_spinStartPage; }
    int cubeTargetPage() const { return m_cubeTargetPage; }
    double cubeDirection() const { return m_cubeDirection; }
    // The sampled strip origins of the last non-magic settle.
    const QList<double> &settleOrigins() const { return m_settleOrigins; }
    // The transition style of the model's preference (standard when unknown).
    PageTransitionStyle transitionStyle() const;

    // The look page `index` shows now, on the frame clock's time.
    PageVisuals::HostVisual presentedVisual(int index) const;
    // The opacity of the whole strip now (below 1 while it fades in under Reduce Motion).
    double presentedStripOpacity() const;
    // Whether page `index` shows anything now.
    bool showsPage(int index) const;
    // Whether the surface asks the frame clock for frames: only while something of its own
    // moves, and never while it is hidden.
    bool needsFrames() const { return m_frames.isAwake(); }
    // Whether the pages show as live widgets (at rest, or sliding in the magic style)
    // rather than as pictures.
    bool showsLivePages() const { return !m_drawsPictures; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Configuration (PagingSurface.cpp).
    void configureNow(LauncherModel &model, double iconSize, double tileWidth);
    void runQueuedConfiguration();
    RenderKey launcherRenderKey(const LauncherModel &model, int page);
    quint64 memoizedPageRevision(
        int page, const QList<LayoutItem> &items, const QStringList &itemIDs, const LauncherModel &model);
    // Builds page `index` from `content` and `key`: a new host, or new content in the old one.
    void buildPage(int index, const PageContent &content, bool activeWhenNew);
    QWidget *renderPage(const PageContent &content, QWidget *current);
    // Pages near the one on screen (and those a move shows) are live: built in full. The
    // others keep only their content, so that typing or a new catalogue costs the pages
    // around the shown one, not every page.
    bool keepsLive(int index) const;
    void setPageLive(int index, bool live);
    // Builds page `page` and its neighbours.
    void liveAround(int page);
    bool showsNow(int index, double origin, double shownOrigin) const;
    void releaseFarPages(double origin, double shownOrigin);
    void returnMemorySoon();
    void removeAllHosts();
    void removeHostsBeyond(int count);
    void setNeedsLayout();
    void layoutPages();
    void updatePageStatus();
    bool usesCubeStage() const;
    void scheduleMergeTargetRefresh();

    // Input (PagingSurfaceInput.cpp).
    double startingOffset() const;
    bool pagesMoving() const;
    bool routeMouse(QObject *watched, QEvent *event);
    void forwardMouse(QWidget *target, QMouseEvent &event);
    bool handleFolderScroll(QObject *watched, QEvent *event);

    // Motion and pictures (PagingSurfaceMotion.cpp).
    double now() const;
    double framesPerSecond() const;
    void removeStripAnimations();
    void updateSpins(double origin, double duration, PageTransitionStyle visualStyle);
    PageVisuals::Transition transition() const;
    double visualOrigin(double time) const;
    // Shows the pages as they are at the frame clock's time: live, or as pictures.
    void present();
    bool frameStep(double time);
    bool stillMoving(double time) const;
    // Places the live pages' container for the strip at `origin`, or out of sight.
    void placeLiveContainer(std::optional<double> origin);
    const PageSnapshot &snapshotOf(int index);
    void keepSnapshotsNear(double position);
    void noteRepaintOf(QObject *widget);
    void warmSnapshots();
    void warmNextSnapshot();
    void noteInput();

    FrameClock &m_clock;
    FrameDriver m_frames;
    std::unique_ptr<PagerIconDrag> m_iconDrag;
    std::shared_ptr<PageRenderer> m_renderer;

    PageStrip *m_strip;
    PageStrip *m_cubeStage;
    QList<PageHost *> m_hosts;
    QList<PageVisibility *> m_visibility;
    std::optional<QString> m_folderID;
    int m_folderPage = 0;
    std::function<void(int)> m_onFolderPage;
    std::function<bool()> m_picturesPending;
    bool m_folderScrollMonitor = false;
    QHash<int, RenderKey> m_renderKeys;
    QSet<const PageHost *> m_livePages;
    QTimer *m_memoryReturn = nullptr;
    // The content digest of each launcher page, with what it was computed from.
    struct RevisionMemo
    {
        qint64 contentRevision;
        int applicationIconRevision;
        QStringList itemIDs;
        quint64 revision;
    };
    QHash<int, RevisionMemo> m_revisionMemo;
    // Each application's share of its page's digest, for one catalogue and set of aliases
    // (kept shared, so that a change of either is seen).
    struct ItemDigests
    {
        QHash<QString, AppRecord> records;
        QMap<QString, QString> aliases;
        QHash<QString, size_t> digests;
    };
    ItemDigests m_itemDigests;
    QPointer<LauncherModel> m_model;
    PagingEngine m_engine;
    SwipePagingInput::TouchpadSwipe m_touchpadSwipe;
    double m_iconSize = 90;
    double m_tileWidth = 140;
    QSize m_lastSize;
    QString m_lastQuery;
    bool m_lastPageOverview = false;
    PageTransitionStyle m_lastTransitionStyle = PageTransitionStyle::Standard;
    int m_animationGeneration = 0;
    bool m_animating = false;
    std::optional<double> m_mouseTranslation;
    bool m_inputEnabled = true;
    std::optional<QPointF> m_nativeDragStart;
    QPointer<IconSurface> m_nativeMergeTile;
    int m_spinStartPage = 0;
    bool m_spinTouchedByMove = false;
    double m_cubeDirection = 1;
    int m_cubeTargetPage = 0;
    double m_settleOrigin = 0;
    QList<double> m_settleOrigins;
    double m_settleStartTime = 0;
    // The spring moving the strip, while the strip's settle is that spring itself (magic).
    std::optional<Spring> m_stripSpring;
    PageTransitionStyle m_lastVisualStyle = PageTransitionStyle::Standard;

    // Configuration in progress, and the one queued behind it.
    bool m_configuring = false;
    struct QueuedConfiguration
    {
        QPointer<LauncherModel> model;
        double iconSize;
        double tileWidth;
    };
    std::optional<QueuedConfiguration> m_queuedConfiguration;
    bool m_layoutRequested = false;
    // The hosts lie on the flip's stage.
    bool m_onCubeStage = false;

    // The strip: its resting origin, what a running settle adds to it, and its opacity.
    double m_stripOrigin = 0;
    AnimatedValue m_stripOffset {0};
    AnimatedValue m_stripOpacity {1};
    // The end of the newest settle, and the generation it may clear `animating` for.
    std::optional<std::pair<double, int>> m_settleEnd;
    // The look of the pages: the style they follow, and whether they follow the strip as it
    // travels or rest at m_visualOrigin.
    PageTransitionStyle m_visualStyle = PageTransitionStyle::Standard;
    double m_visualOrigin = 0;
    bool m_visualsFollowStrip = false;

    // The pictures of pages, while the pages move; which live page repainted since.
    bool m_drawsPictures = false;
    QHash<const PageHost *, PageSnapshot> m_snapshots;
    QImage m_snapshotCanvas;
    bool m_takingSnapshot = false;
    bool m_picturesOutdated = false;
    QTimer *m_snapshotWarmup = nullptr;
    // When a key, a button or the wheel was last used anywhere in the program, or the surface
    // was last shown, on the frame clock.
    double m_lastInput = -1e9;

    // The widget that a click routed by the surface goes to until its button comes up.
    QPointer<QWidget> m_routedMouseTarget;
    bool m_forwardingMouse = false;
};
