#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "motion/Keyframes.h"
#include "motion/MotionPreferences.h"
#include "motion/TimingFunction.h"
#include "pages/IconSurface.h"
#include "pages/PageHost.h"
#include "pages/PageStrip.h"
#include "pages/PageTransitionGeometry.h"
#include "pages/PagingSurface.h"
#include "pages/SettlePlan.h"

#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Pictures kept of pages other than those on screen: the neighbours of the current page.
constexpr int keptSnapshots = 4;
// How long after the pages came to rest their pictures are taken ahead of the next move.
constexpr int snapshotWarmupDelayMs = 120;
// ... and how long after the last input or show: a picture costs milliseconds of the main
// thread, which the next letter typed or the show's fade would wait behind.
constexpr double snapshotInputQuiet = 0.5;
// The magic style's tilt past the first or last page: 10 degrees there and back in 0.26 s.
constexpr double edgeTilt = std::numbers::pi / 18;
constexpr double edgeTiltDuration = 0.26;
// Spins of folder artwork are sampled this often a second (and at least 60 times).
constexpr double spinSamplesPerSecond = 240;

// Whether the pictures of the pages take their looks along the strip's path while it
// settles: every style drawn from pictures does, the standard one too, whose look is the
// resting one everywhere but whose pages must still lie where the strip carries them.
bool followsStrip(PageTransitionStyle style)
{
    return style != PageTransitionStyle::Magic;
}

} // namespace

double PagingSurface::now() const
{
    return m_clock.now();
}

double PagingSurface::framesPerSecond() const
{
    const QWidget *top = window();
    const QScreen *screen = top && top->windowHandle() ? top->windowHandle()->screen() : nullptr;
    const double rate = screen ? screen->refreshRate() : 0;
    return rate >= 1 ? rate : 60;
}

void PagingSurface::removeStripAnimations()
{
    m_stripOffset.jumpTo(0);
    m_stripOpacity.jumpTo(1);
    m_stripSpring.reset();
}

double PagingSurface::displayedOrigin() const
{
    return m_stripOrigin + m_stripOffset.presented(now());
}

void PagingSurface::apply(const PagingEngine::Actions &actions)
{
    for (const PagingEngine::Action &action : actions) {
        if (action.kind == PagingEngine::Action::Kind::Move) {
            ++m_animationGeneration;
            m_animating = false;
            removeStripAnimations();
            if (MotionPreferences::shared().reduceMotion())
                continue;
            m_spinStartPage = action.page;
            m_spinTouchedByMove = true;
            if (std::abs(action.offset) > 0.1) {
                m_cubeDirection = action.offset < 0 ? 1 : -1;
                m_cubeTargetPage
                    = std::clamp(action.page + int(m_cubeDirection), 0, std::max(int(m_hosts.size()) - 1, 0));
            }
            m_stripOrigin = action.offset - width() * double(action.page);
            updatePageVisuals(m_stripOrigin, 0);
            continue;
        }
        settle(action.page, action.velocity);
        if (m_folderID) {
            m_folderPage = action.page;
            if (m_onFolderPage)
                m_onFolderPage(action.page);
        } else if (m_model && m_model->page() != action.page) {
            m_model->setPage(action.page);
        }
        if (m_model)
            m_model->setSelectedIndex(std::nullopt);
        updatePageStatus();
    }
}

void PagingSurface::settle(int page, double velocity)
{
    const double time = now();
    m_settleStartTime = time;
    const double start = displayedOrigin();
    m_settleOrigin = start;
    m_settleOrigins.clear();
    const double pageWidth = width();
    if (!m_spinTouchedByMove && pageWidth > 0) {
        const double shown = std::round(std::clamp(-start / pageWidth, -1e9, 1e9));
        m_spinStartPage = std::clamp(int(shown), 0, std::max(int(m_hosts.size()) - 1, 0));
    }
    m_spinTouchedByMove = false;
    if (page != m_spinStartPage) {
        m_cubeDirection = page > m_spinStartPage ? 1 : -1;
        m_cubeTargetPage = page;
    }
    const int generation = ++m_animationGeneration;
    const double target = -pageWidth * page;
    removeStripAnimations();
    m_stripOrigin = target;

    const SettlePlan plan = SettlePlan::make(start, target, velocity, framesPerSecond(), transitionStyle(),
        MotionPreferences::shared().reduceMotion());
    if (plan.kind == SettlePlan::Kind::None) {
        updatePageVisuals(target, 0);
        m_animating = false;
        return;
    }
    m_animating = true;
    if (plan.kind == SettlePlan::Kind::FadeIn)
        m_stripOpacity.add(plan.animation(time), time);
    else
        m_stripOffset.add(plan.animation(time), time);
    if (plan.kind == SettlePlan::Kind::Spring)
        m_stripSpring = plan.spring;
    m_settleOrigins = plan.origins;
    m_settleEnd = std::make_pair(time + plan.duration, generation);
    updatePageVisuals(target, plan.duration);
    if (isVisible())
        m_frames.wake();
}

void PagingSurface::updatePageVisuals(double origin, double duration)
{
    if (width() <= 0)
        return;
    const PageTransitionStyle visualStyle
        = MotionPreferences::shared().reduceMotion() ? PageTransitionStyle::Standard : transitionStyle();
    const bool magicInvolved
        = visualStyle == PageTransitionStyle::Magic || m_lastVisualStyle == PageTransitionStyle::Magic;
    m_lastVisualStyle = visualStyle;
    m_visualStyle = visualStyle;
    if (magicInvolved)
        updateSpins(origin, duration, visualStyle);
    m_visualOrigin = origin;
    m_visualsFollowStrip = duration > 0 && !m_settleOrigins.isEmpty() && followsStrip(visualStyle);
    present();
}

void PagingSurface::updateSpins(double origin, double duration, PageTransitionStyle visualStyle)
{
    const double pageWidth = width();
    const int hostCount = int(m_hosts.size());
    const double time = now();
    const auto angleAt = [&](double stripOrigin) {
        return PageTransitionGeometry::magicAngle(
            -stripOrigin / pageWidth, m_spinStartPage, hostCount, pageWidth);
    };
    const double angle = angleAt(origin);
    const double startAngle = angleAt(m_settleOrigin);
    const int samples = std::max(int(std::ceil(spinSamplesPerSecond * duration)), 60);
    for (int index = 0; index < hostCount; ++index) {
        const bool turns
            = visualStyle == PageTransitionStyle::Magic && std::abs(index - m_spinStartPage) <= 1;
        for (PageRotationTarget &target : pageIconTargets(m_hosts.at(index))) {
            target.removeAnimation(PageRotationTarget::kSpinKey);
            target.removeAnimation(PageRotationTarget::kEdgeTiltKey);
            target.setAngle(0);
            if (!turns)
                continue;
            target.setAngle(angle);
            if (!(duration > 0) || !m_stripSpring)
                continue;
            // The icons turn along the strip's own spring, so that they stop turning as the
            // page comes to rest.
            if (!target.folder()) {
                target.addAnimation(PageRotationTarget::kSpinKey,
                    Animation::spring(startAngle, angle, *m_stripSpring, duration)
                        .beginningAt(m_settleStartTime),
                    time);
                continue;
            }
            QList<double> angles;
            angles.reserve(samples + 1);
            for (int sample = 0; sample <= samples; ++sample) {
                const double travel = sample == samples
                    ? 1
                    : PageTransitionGeometry::springTravel(
                        sample * duration / samples, m_stripSpring->initialVelocity());
                angles.append(startAngle + travel * (angle - startAngle));
            }
            target.addAnimation(PageRotationTarget::kSpinKey,
                target.animation(angles, duration).beginningAt(m_settleStartTime), time);
        }
    }
}

void PagingSurface::pulseMagicEdgeTilt(double dx, double dy, int page)
{
    if (transitionStyle() != PageTransitionStyle::Magic || MotionPreferences::shared().reduceMotion()
        || page < 0 || page >= m_hosts.size())
        return;
    const double delta = std::abs(dy) < std::abs(dx) ? dx : dy;
    const bool pastFirst = page == 0 && delta > 0;
    const bool pastLast = page == m_hosts.size() - 1 && delta < 0;
    if (!pastFirst && !pastLast)
        return;
    const double tilt = delta > 0 ? -edgeTilt : edgeTilt;
    const double time = now();
    const Keyframes thereAndBack(
        {0, tilt, 0}, {0, 0.38, 1}, {TimingFunction::easeOut(), TimingFunction::easeInEaseOut()});
    for (PageRotationTarget &target : pageIconTargets(m_hosts.at(page))) {
        target.removeAnimation(PageRotationTarget::kSpinKey);
        target.setAngle(0);
        target.addAnimation(PageRotationTarget::kEdgeTiltKey,
            Animation::keyframes(thereAndBack, edgeTiltDuration).beginningAt(time), time);
    }
}

QList<PageRotationTarget> PagingSurface::pageIconTargets(QWidget *view)
{
    QList<PageRotationTarget> targets;
    if (auto *cell = qobject_cast<IconSurface *>(view)) {
        cell->prepareForPageRotation();
        targets.append(cell->pageRotationTargets());
    }
    for (QObject *child : view->children()) {
        if (child->isWidgetType())
            targets.append(pageIconTargets(static_cast<QWidget *>(child)));
    }
    return targets;
}

void PagingSurface::discardPagePictures()
{
    // While pictures stand in for the pages they stay until the pages rest: a frame without
    // them would show nothing.
    if (m_drawsPictures) {
        m_picturesOutdated = true;
        return;
    }
    m_snapshots.clear();
    warmSnapshots();
}

PageVisuals::Transition PagingSurface::transition() const
{
    PageVisuals::Transition transition;
    transition.style = m_visualStyle;
    transition.width = width();
    transition.hostCount = int(m_hosts.size());
    transition.spinStartPage = m_spinStartPage;
    transition.cubeTargetPage = m_cubeTargetPage;
    transition.cubeDirection = m_cubeDirection;
    transition.onCubeStage = m_onCubeStage;
    return transition;
}

double PagingSurface::visualOrigin(double time) const
{
    return m_visualsFollowStrip ? m_stripOrigin + m_stripOffset.presented(time) : m_visualOrigin;
}

PageVisuals::HostVisual PagingSurface::presentedVisual(int index) const
{
    return PageVisuals::hostVisual(transition(), index, visualOrigin(now()));
}

double PagingSurface::presentedStripOpacity() const
{
    return m_stripOpacity.presented(now());
}

bool PagingSurface::showsPage(int index) const
{
    return index >= 0 && index < m_hosts.size() && presentedStripOpacity() > 0
        && PageVisuals::isShown(presentedVisual(index), size());
}

bool PagingSurface::stillMoving(double time) const
{
    return m_settleEnd.has_value() || m_stripOffset.isAnimating(time) || m_stripOpacity.isAnimating(time);
}

bool PagingSurface::frameStep(double time)
{
    if (m_settleEnd && time >= m_settleEnd->first) {
        if (m_settleEnd->second == m_animationGeneration)
            m_animating = false;
        m_settleEnd.reset();
    }
    present();
    return stillMoving(time);
}

void PagingSurface::present()
{
    const double time = now();
    const double pageWidth = width();
    const double shownOrigin = m_stripOrigin + m_stripOffset.presented(time);
    const double origin = visualOrigin(time);
    const double position = pageWidth > 0 ? -origin / pageWidth : 0;
    const bool atPage = pageWidth > 0 && std::abs(position - std::round(position)) * pageWidth < 0.5;
    const bool moving = m_stripOffset.isAnimating(time) || m_stripOpacity.isAnimating(time) || !atPage;
    const bool drawsPictures = moving && m_visualStyle != PageTransitionStyle::Magic && pageWidth > 0;

    if (drawsPictures) {
        // Pictures of every page on screen before the frame is painted, never inside it.
        for (int index = 0; index < m_hosts.size(); ++index) {
            if (PageVisuals::isShown(PageVisuals::hostVisual(transition(), index, origin), size()))
                snapshotOf(index);
        }
        keepSnapshotsNear(position);
        // Turns that follow each other before the pages rest pass many pages.
        releaseFarPages(origin, shownOrigin);
        placeLiveContainer(std::nullopt);
        m_drawsPictures = true;
        update();
        return;
    }
    const bool wasDrawingPictures = m_drawsPictures;
    m_drawsPictures = false;
    if (std::exchange(m_picturesOutdated, false))
        m_snapshots.clear();
    // The live pages on screen are built, those neither near nor on screen let go.
    for (int index = 0; index < m_hosts.size(); ++index) {
        if (showsNow(index, origin, shownOrigin))
            setPageLive(index, true);
    }
    releaseFarPages(origin, shownOrigin);
    placeLiveContainer(std::round(m_visualStyle == PageTransitionStyle::Magic ? shownOrigin : origin));
    if (wasDrawingPictures)
        update();
    // At rest, the page the pages rest on and its neighbours are built (a configuration that
    // asks for another page shows this one until its settle starts).
    if (!moving && !m_animating)
        liveAround(m_engine.page());
    if (!moving && isVisible())
        warmSnapshots();
}

void PagingSurface::placeLiveContainer(std::optional<double> origin)
{
    PageStrip *container = m_onCubeStage ? m_cubeStage : m_strip;
    if (!origin) {
        // Out of sight (and out of reach of the mouse) while the pictures stand in.
        const QPoint parked(width() + 1, 0);
        if (container->pos() != parked)
            container->move(parked);
        return;
    }
    if (!m_onCubeStage) {
        const QPoint place(int(std::clamp(*origin, -1e9, 1e9)), 0);
        if (m_strip->pos() != place)
            m_strip->move(place);
        return;
    }
    // On the stage every page lies at 0: only the pages with a look show.
    if (m_cubeStage->pos() != QPoint(0, 0))
        m_cubeStage->move(0, 0);
    const double shown = visualOrigin(now());
    for (int index = 0; index < m_hosts.size(); ++index) {
        const bool visible
            = PageVisuals::isShown(PageVisuals::hostVisual(transition(), index, shown), size());
        if (m_hosts.at(index)->isHidden() == visible)
            m_hosts.at(index)->setVisible(visible);
    }
}

const PageSnapshot &PagingSurface::snapshotOf(int index)
{
    const PageHost *host = m_hosts.at(index);
    auto found = m_snapshots.find(host);
    if (found != m_snapshots.end() && !found->isNull())
        return *found;
    setPageLive(index, true);
    m_takingSnapshot = true;
    PageSnapshot snapshot = PageSnapshot::of(m_hosts.at(index), m_snapshotCanvas);
    m_takingSnapshot = false;
    return *m_snapshots.insert(host, std::move(snapshot));
}

void PagingSurface::keepSnapshotsNear(double position)
{
    if (m_snapshots.size() <= keptSnapshots)
        return;
    QList<std::pair<double, const PageHost *>> byDistance;
    for (int index = 0; index < m_hosts.size(); ++index) {
        if (m_snapshots.contains(m_hosts.at(index)))
            byDistance.append({std::abs(index - position), m_hosts.at(index)});
    }
    std::sort(
        byDistance.begin(), byDistance.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype kept = keptSnapshots; kept < byDistance.size(); ++kept)
        m_snapshots.remove(byDistance.at(kept).second);
}

void PagingSurface::noteRepaintOf(QObject *widget)
{
    if (m_takingSnapshot || m_snapshots.isEmpty() || !widget->isWidgetType())
        return;
    // A live page painted itself anew (a hover, the wiggle): its picture is out of date.
    for (QObject *object = widget; object; object = object->parent()) {
        if (object == m_strip || object == m_cubeStage || object == this)
            return;
        if (auto *host = qobject_cast<PageHost *>(object); host && host->parentWidget()
            && (host->parentWidget() == m_strip || host->parentWidget() == m_cubeStage)) {
            if (m_snapshots.remove(host) && !m_drawsPictures)
                warmSnapshots();
            return;
        }
    }
}

void PagingSurface::noteInput()
{
    m_lastInput = now();
}

bool PagingSurface::holdsPagePicture(int index) const
{
    return index >= 0 && index < m_hosts.size() && m_snapshots.contains(m_hosts.at(index));
}

void PagingSurface::warmSnapshots()
{
    // Once the pages and the input have been quiet for a moment, the pictures the next move
    // starts with are taken, so that its first frame need not take them.
    if (!m_snapshotWarmup) {
        m_snapshotWarmup = new QTimer(this);
        m_snapshotWarmup->setSingleShot(true);
        connect(m_snapshotWarmup, &QTimer::timeout, this, &PagingSurface::warmNextSnapshot);
    }
    m_snapshotWarmup->start(snapshotWarmupDelayMs);
}

void PagingSurface::warmNextSnapshot()
{
    if (m_drawsPictures || !isVisible() || width() <= 0 || m_hosts.isEmpty())
        return;
    // Pictures taken now would show empty tiles and go with the next arrival, which warms
    // them again: at a start, the first frame with icons would wait for them.
    if (m_picturesPending && m_picturesPending())
        return;
    const double sinceInput = now() - m_lastInput;
    if (sinceInput < snapshotInputQuiet) {
        m_snapshotWarmup->start(
            std::max(snapshotWarmupDelayMs, int((snapshotInputQuiet - sinceInput) * 1000)));
        return;
    }
    // The pages a move from here shows: this one and its neighbours. One a turn of the event
    // loop, so that input that comes meanwhile waits for one picture at most.
    const int page = std::clamp(m_engine.page(), 0, int(m_hosts.size()) - 1);
    for (int index : {page, page + 1, page - 1}) {
        if (index >= 0 && index < m_hosts.size() && !holdsPagePicture(index)) {
            snapshotOf(index);
            m_snapshotWarmup->start(0);
            return;
        }
    }
    keepSnapshotsNear(page);
    // A canvas the size of a page is kept for a batch of pictures only.
    m_snapshotCanvas = QImage();
}

void PagingSurface::paintEvent(QPaintEvent *)
{
    if (!m_drawsPictures)
        return;
    const double time = now();
    const double origin = visualOrigin(time);
    const PageVisuals::Transition look = transition();
    QPainter painter(this);
    painter.setOpacity(std::clamp(m_stripOpacity.presented(time), 0.0, 1.0));
    for (int index = 0; index < m_hosts.size(); ++index) {
        const PageVisuals::HostVisual visual = PageVisuals::hostVisual(look, index, origin);
        if (!PageVisuals::isShown(visual, size()))
            continue;
        const auto found = m_snapshots.constFind(m_hosts.at(index));
        if (found == m_snapshots.cend())
            continue;
        found->draw(painter, PageVisuals::placement(visual, size()), visual.opacity);
    }
}

void PagingSurface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show fades in: its frames come first.
    noteInput();
    if (stillMoving(now()))
        m_frames.wake();
}

void PagingSurface::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames.sleep();
    // Hidden, nothing moves: the pictures of the pages are taken again after the next show,
    // and the memory they and the pages let go of goes back to the system meanwhile.
    if (!m_drawsPictures) {
        m_snapshots.clear();
        m_snapshotCanvas = QImage();
        returnMemorySoon();
    }
}
