/*
 * Drives the launcher through showing, hiding, toggling and quitting and checks the states it
 * passes through. Time is under the tests' control: animationTime.advance() moves the clock and
 * frameClock.tick() lets the animation see it, so a fade can be stopped halfway, while
 * finishAnimations() runs it to its end. The delegate's visibility generation tells whether a call
 * took effect: a refused show or hide leaves it alone, and a completion carrying an older number
 * is void. A second fixture gives the desktop a picture and counts how often it is rendered.
 */
#include "DelegateFixture.h"
#include "model/CustomIconPicker.h"
#include "model/WallpaperRenderer.h"
#include "motion/MotionPreferences.h"
#include "shell/LauncherVisibilityAnimation.h"
#include "shell/WindowCover.h"
#include "support/BusyPool.h"
#include "support/Waiting.h"
#include "views/LauncherWallpaper.h"
#include "views/WallpaperLayer.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

using Motion = AppDelegate::HideMotion;
using Scope = AppDelegate::HideScope;

class Visibility : public DelegateFixture
{
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so the tests can rely on a
    // shown launcher. The paging hook is installed after the start, so resets made by the first
    // show are not counted.
    void SetUp() override
    {
        ASSERT_TRUE(launch(false));
        finishAnimations();
        ASSERT_TRUE(window().isVisible());
        resets = 0;
        model().onPagingReset = [this] { ++resets; };
    }

    void hideAnimated() { delegate->hide(Motion::Animated, Scope::Application); }
    LauncherVisibilityAnimation &animation() const { return *delegate->visibilityAnimation(); }

    int resets = 0;
};

TEST_F(Visibility, ShowMeasuresTheScreenAndStartsAFreshSearch)
{
    delegate->hide(Motion::Immediate, Scope::Application);
    model().setQuery(QStringLiteral("mail"));
    model().setOpenFolderID(QStringLiteral("folder"));
    model().setPage(2);
    // The start may have scanned and focused already, so both numbers are compared with their
    // values from before the show.
    const int scansBefore = scans;
    const int focusToken = model().searchFocusToken();
    resets = 0;

    delegate->show();

    const QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(model().screenSize(), QSizeF(screen->geometry().size()));
    EXPECT_EQ(window().geometry(), screen->geometry());
    EXPECT_EQ(model().query(), QString());
    EXPECT_EQ(model().openFolderID(), std::nullopt);
    // The page stays unless the user asked to return to the first one.
    EXPECT_EQ(model().page(), 2);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model().searchFocusToken(), focusToken + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scans > scansBefore; }, TestWait::kDeadlineMs));
}

TEST_F(Visibility, ShowReturnsToTheFirstPageWhenAskedAndLeavesTheSearchFocusWithTheSettings)
{
    model().mutatePreferences([](Preferences &preferences) { preferences.returnToFirstPage = true; });
    model().setShowSettings(true);
    model().setPage(2);
    const int focusToken = model().searchFocusToken();
    // The launcher is still shown, so this covers a show over a shown one. The focus token stays
    // as it is because the settings are open.
    delegate->show();
    EXPECT_EQ(model().page(), 0);
    EXPECT_EQ(model().searchFocusToken(), focusToken);
}

TEST_F(Visibility, AnOpenFilePanelIsBroughtForwardInsteadOfTheLauncher)
{
    delegate->hide(Motion::Immediate, Scope::Application);
    services.filePanelOpen = true;
    const int generation = delegate->visibilityGeneration();
    delegate->show();
    EXPECT_FALSE(window().isVisible());
    // An unchanged generation shows that show() turned back before it began anything, not just
    // that the window stayed hidden.
    EXPECT_EQ(delegate->visibilityGeneration(), generation);
}

TEST_F(Visibility, AnAnimatedHideFadesAndShrinksThenCompletes)
{
    // These four states are set so that the finished hide can be seen to clear them. The reset
    // count is zeroed after them, which leaves the hide's own reset to be counted.
    model().setIsEditing(true);
    model().setShowSettings(true);
    model().setRenameTarget(QStringLiteral("x"));
    model().setPendingUninstallID(QStringLiteral("/Applications/X.app"));
    resets = 0;

    hideAnimated();
    EXPECT_TRUE(delegate->isClosing());
    EXPECT_TRUE(window().isVisible());
    // Stops partway through the fade: the window is still up, with opacity and scale both below
    // their full values.
    animationTime.advance(0.1);
    frameClock.tick();
    EXPECT_GT(animation().opacity(), 0.0);
    EXPECT_LT(animation().opacity(), 1.0);
    EXPECT_LT(animation().scale(), 1.0);
    // The content shrinks as a picture, drawn at the scale reached.
    const auto *cover = window().findChild<WindowCover *>();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isCovering());
    EXPECT_DOUBLE_EQ(cover->scale(), animation().scale());

    finishAnimations();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(delegate->backdropWindow()->isVisible());
    EXPECT_FALSE(delegate->isClosing());
    // The scale stays at its shrunk end value after the hide, while the cover that drew the
    // shrinking picture is taken away.
    EXPECT_DOUBLE_EQ(animation().scale(), LauncherVisibilityAnimation::kShrunkScale);
    EXPECT_EQ(window().findChild<WindowCover *>()->isCovering(), false);
    EXPECT_FALSE(model().isEditing());
    EXPECT_FALSE(model().showSettings());
    EXPECT_EQ(model().renameTarget(), std::nullopt);
    EXPECT_EQ(model().pendingUninstallID(), std::nullopt);
    EXPECT_EQ(resets, 1);
    // Nothing ticks once hidden.
    EXPECT_FALSE(frameClock.isRunning());
}

TEST_F(Visibility, TheWallpaperKeepsItsRenderingOnlyWhileTheLiveLauncherShows)
{
    const auto *wallpaper = window().findChild<WallpaperLayer *>();
    ASSERT_NE(wallpaper, nullptr);
    EXPECT_TRUE(wallpaper->keepsRendering()) << "after the start's fade";

    // Let go before the picture of what fades out is taken, so that the two are never held
    // at once.
    hideAnimated();
    EXPECT_FALSE(wallpaper->keepsRendering());
    finishAnimations();
    EXPECT_FALSE(wallpaper->keepsRendering()) << "hidden";

    delegate->show();
    // 0.05 seconds is short of the fade-in's end, so the live content is not back yet.
    animationTime.advance(0.05);
    frameClock.tick();
    EXPECT_FALSE(wallpaper->keepsRendering()) << "fading in through pictures";
    finishAnimations();
    EXPECT_TRUE(wallpaper->keepsRendering());
    EXPECT_TRUE(QTest::qWaitFor([&] { return wallpaper->renderCount() > 0; }, TestWait::kDeadlineMs))
        << "rendered ahead of the next frame";

    // A show over a fade-out keeps it from the fade-in's end on.
    hideAnimated();
    animationTime.advance(0.1);
    frameClock.tick();
    delegate->show();
    EXPECT_FALSE(wallpaper->keepsRendering());
    finishAnimations();
    EXPECT_TRUE(wallpaper->keepsRendering());
}

// A launcher whose desktop has a picture, a file of one colour.
class ShowWithWallpaper : public DelegateFixture
{
protected:
    // Replaces two of the fixture's hooks and does not launch, because a test has to choose a
    // picture first. The path is read from picturePath when the hook is called, so a setPicture()
    // between two shows takes effect at the next one.
    void SetUp() override
    {
        desktopPicture = [this](QScreen *) { return std::optional<QString>(picturePath); };
        renderWallpaper = [this](const QString &path, QSize screenSize) {
            ++renders;
            return WallpaperRenderer::renderFile(path, screenSize);
        };
    }

    // Makes the desktop's picture a file of `colour`.
    void setPicture(const QString &name, const QColor &colour)
    {
        // One flat colour comes out of blurring and scaling unchanged, which lets a single pixel
        // stand for the whole picture.
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(colour);
        picturePath = folder.filePath(name);
        ASSERT_TRUE(picture.save(picturePath));
    }

    WallpaperLayer &wallpaper() const { return *window().findChild<WallpaperLayer *>(); }
    // Whether the launcher shows `colour` under the picture's veil at the left edge, where no
    // control lies.
    bool showsPicture(const QColor &colour) const
    {
        const QImage shot = window().grab().toImage();
        const QColor pixel = shot.pixelColor(4, shot.height() / 2);
        // The veil darkens the picture towards black, leaving 1 - veil of each channel. With a
        // veil of 0.2, for instance, a red of 230 is expected at 184, and the tolerance of 3
        // accepts 181 to 187.
        const double shown = 1 - LauncherWallpaper::kPictureVeil;
        return std::abs(pixel.red() - colour.red() * shown) <= 3
            && std::abs(pixel.green() - colour.green() * shown) <= 3
            && std::abs(pixel.blue() - colour.blue() * shown) <= 3;
    }
    // An ASSERT that fails in here leaves the helper, not the calling test, which carries on with
    // its next line.
    void hideAnimated()
    {
        delegate->hide(Motion::Animated, Scope::Application);
        finishAnimations();
        ASSERT_FALSE(window().isVisible());
    }
    // Shows the launcher and waits until its rendering of the wallpaper is settled.
    void showAndSettle()
    {
        delegate->show();
        settle();
        finishAnimations();
        // The layer's keepsRendering() is false during a fade-in, so the wait comes after the
        // animations have finished.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wallpaper().isRenderingDue(); }, TestWait::kDeadlineMs));
    }

    QString picturePath;
    // Atomic because a render may run on a worker while the test thread reads the count. It counts
    // renders of the picture file; the layer's renderCount() counts its own screen-sized ones.
    std::atomic<int> renders = 0;
};

// Records whether each paint of the wallpaper layer shows the picture.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(WallpaperLayer &layer)
        : m_layer(layer)
    {
        layer.installEventFilter(this);
    }
    QList<bool> paints;

protected:
    // The filter runs before the layer handles the event, so an entry tells what the paint is
    // about to draw. Returning false lets the paint go ahead.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_layer && event->type() == QEvent::Paint)
            paints.append(m_layer.wallpaper().showsPicture());
        return false;
    }

private:
    // Held by reference, so the layer has to outlive the watch. Qt drops the event filter when the
    // watch is destroyed.
    WallpaperLayer &m_layer;
};

// The start-up's render of the desktop picture is the first show's: taken over by the show
// when no worker has begun it (here every worker is busy, as with a long scan on a loaded
// machine), so the launcher never fades in over the gradient to swap the picture in later.
TEST_F(ShowWithWallpaper, TheFirstShowHasThePictureEvenWithEveryWorkerBusy)
{
    setPicture(QStringLiteral("desktop.png"), QColor(230, 120, 20));
    // Taken before the launch so that no worker is free to begin the start-up's render. Holding it
    // by pointer lets the test release the workers with reset() once the checks are done.
    auto busy = std::make_unique<BusyPool>();
    ASSERT_TRUE(launch());
    ASSERT_TRUE(model().wallpaper().has_value()) << "published before the launcher shows";
    EXPECT_EQ(renders, 1) << "the start-up's render served the show";

    // Installed before settle() lets events run, so it sees the paints of the fade-in that
    // follows.
    PaintWatch watch(wallpaper());
    settle();
    finishAnimations();
    // Guards the next check, which an empty list would pass as well.
    EXPECT_FALSE(watch.paints.isEmpty());
    EXPECT_FALSE(watch.paints.contains(false)) << "a frame showed the gradient";
    EXPECT_TRUE(showsPicture(QColor(230, 120, 20)));
    busy.reset();
}

// The wallpaper's screen-sized rendering is made once for a picture and a screen and kept
// through hides and shows; a new desktop picture renders the next show's anew.
TEST_F(ShowWithWallpaper, ASecondHideAndShowRenderNothingNewButANewPictureDoes)
{
    setPicture(QStringLiteral("desktop.png"), QColor(40, 160, 90));
    ASSERT_TRUE(launch());
    settle();
    finishAnimations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wallpaper().renderCount() == 1; }, TestWait::kDeadlineMs));
    EXPECT_TRUE(showsPicture(QColor(40, 160, 90)));

    // The second round shows that a rendering already reused once is still kept.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        hideAnimated();
        EXPECT_TRUE(wallpaper().holdsRendering()) << "kept while hidden";
        showAndSettle();
        EXPECT_EQ(wallpaper().renderCount(), 1);
        EXPECT_TRUE(showsPicture(QColor(40, 160, 90)));
    }
    EXPECT_EQ(renders, 1) << "the desktop picture was blurred once";

    hideAnimated();
    // The picture changes while the launcher is hidden. The next show looks the path up again and
    // renders once more, taking both counts from 1 to 2.
    setPicture(QStringLiteral("new.png"), QColor(60, 90, 220));
    showAndSettle();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(wallpaper().renderCount(), 2);
    EXPECT_TRUE(showsPicture(QColor(60, 90, 220)));
}

TEST_F(Visibility, AShowDuringTheFadeOutVoidsItsCompletionAndFadesInFromWhereItWas)
{
    hideAnimated();
    animationTime.advance(0.1);
    frameClock.tick();
    const double reached = animation().opacity();
    const int hideGeneration = delegate->visibilityGeneration();

    delegate->show();
    EXPECT_FALSE(delegate->isClosing());
    EXPECT_GT(delegate->visibilityGeneration(), hideGeneration);
    // The scale jumps to 1 at once while the opacity goes on from the value reached, so the
    // launcher does not flicker in brightness.
    EXPECT_DOUBLE_EQ(animation().scale(), 1.0);
    EXPECT_NEAR(animation().opacity(), reached, 1e-9);

    finishAnimations();
    EXPECT_TRUE(window().isVisible());
    EXPECT_DOUBLE_EQ(animation().opacity(), 1.0);

    // The old hide's completion, arriving late, changes nothing.
    model().setIsEditing(true);
    // Calls the completion by hand with the hide's number. The show has raised the generation
    // since, so the numbers differ and neither the window nor the edit mode is touched.
    delegate->finishHide(hideGeneration, Scope::Application);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(model().isEditing());
}

TEST_F(Visibility, ASecondAnimatedHideIsIgnoredButAnImmediateOneCompletesAtOnce)
{
    hideAnimated();
    const int generation = delegate->visibilityGeneration();
    // The first hide is still running, so this one does not take a new generation.
    hideAnimated();
    EXPECT_EQ(delegate->visibilityGeneration(), generation);

    delegate->hide(Motion::Immediate, Scope::Application);
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(delegate->isClosing());
    // One more than the running hide had: the immediate hide takes a number of its own instead of
    // finishing under the old one.
    EXPECT_EQ(delegate->visibilityGeneration(), generation + 1);
    EXPECT_FALSE(frameClock.isRunning());
}

TEST_F(Visibility, HideIsRefusedWhileAnUninstallStepRunsAndWhileASheetIsUp)
{
    // Both kinds of hide are tried, since an immediate one must not get past the running step
    // either.
    model().setIsUninstalling(true);
    hideAnimated();
    delegate->hide(Motion::Immediate, Scope::Application);
    EXPECT_FALSE(delegate->isClosing());
    EXPECT_TRUE(window().isVisible());
    // A completed hide would close the uninstall panel; a refused one leaves it.
    model().setIsUninstalling(false);

    QFileDialog sheet(&window());
    // Qt's own dialog is a child of the launcher window, and window modality makes it a sheet
    // there. show() returns at once, where exec() would block the test.
    sheet.setOption(QFileDialog::DontUseNativeDialog);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    delegate->hide(Motion::Immediate, Scope::Application);
    EXPECT_TRUE(window().isVisible());
    // The same call succeeds as soon as the sheet is gone, so it was the sheet that held the
    // launcher.
    sheet.hide();
    delegate->hide(Motion::Immediate, Scope::Application);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(Visibility, TheCustomIconPickerIsASheetOverTheLauncherWindow)
{
    const std::shared_ptr<CustomIconPicker> picker = model().services().customIconPicker;
    ASSERT_TRUE(picker);
    // Two levels tell "not answered yet", an empty outer value, from "cancelled", an outer value
    // that holds an empty path.
    std::optional<std::optional<QString>> picked;
    picker->pick(
        QStringLiteral("选择浅色外观的图标"), [&](const std::optional<QString> &path) { picked = path; });
    QFileDialog *dialog = nullptr;
    // Hidden dialogs can be children of the window too, so the visible one is picked.
    for (QFileDialog *child : window().findChildren<QFileDialog *>())
        dialog = child->isVisible() ? child : dialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(picker->isShowing());

    // The sheet keeps the launcher up and takes the keys typed into it.
    delegate->hide(Motion::Immediate, Scope::Application);
    EXPECT_TRUE(window().isVisible());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // False means that the delegate has not consumed the key, which is then left to the sheet. The
    // same has to hold for Escape below.
    EXPECT_FALSE(delegate->handle(window().windowHandle(), &key));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(delegate->handle(window().windowHandle(), &escape));

    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(*picked, std::nullopt);
    delegate->hide(Motion::Immediate, Scope::Application);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(Visibility, AHiddenLauncherIgnoresHides)
{
    delegate->hide(Motion::Immediate, Scope::Application);
    // Taken after the finished hide: neither an animated hide nor one of the launcher alone may
    // raise it further.
    const int generation = delegate->visibilityGeneration();
    hideAnimated();
    delegate->hide(Motion::Immediate, Scope::LauncherOnly);
    EXPECT_EQ(delegate->visibilityGeneration(), generation);
}

TEST_F(Visibility, ReduceMotionSkipsTheShrinkAndShortensTheFades)
{
    // The setting is shared by the whole process, so the destructor puts it back however the test
    // ends; otherwise later tests would run with reduced motion.
    struct ReducedMotion
    {
        ReducedMotion() { MotionPreferences::shared().setSystemReduceMotion(true); }
        ~ReducedMotion() { MotionPreferences::shared().setSystemReduceMotion(false); }
    } reducedMotion;
    hideAnimated();
    // At 0.09 seconds the window is still up and at 0.09 + 0.02 = 0.11 it is gone, so the
    // shortened fade ends between the two.
    animationTime.advance(0.09);
    frameClock.tick();
    EXPECT_TRUE(window().isVisible());
    EXPECT_DOUBLE_EQ(animation().scale(), 1.0);
    animationTime.advance(0.02);
    frameClock.tick();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(Visibility, ToggleShowsWhenHiddenOrClosingAndHidesWhenShown)
{
    // From shown to closing, then back during the fade-out: toggle() treats a closing launcher as
    // one to show.
    delegate->toggle();
    EXPECT_TRUE(delegate->isClosing());
    delegate->toggle();
    EXPECT_FALSE(delegate->isClosing());
    finishAnimations();
    EXPECT_TRUE(window().isVisible());

    model().setShowPermissionCenter(true);
    delegate->toggle();
    EXPECT_FALSE(delegate->isClosing());
}

TEST_F(Visibility, ResigningActiveHidesUnlessSomethingKeepsTheLauncher)
{
    struct Row
    {
        const char *name;
        std::function<void(LauncherModel &)> keep;
    };
    const Row keepers[] = {
        {"custom-icon work", [](LauncherModel &m) { m.setCustomIconBusy(true); }},
        {"permission centre", [](LauncherModel &m) { m.setShowPermissionCenter(true); }},
        {"uninstall step", [](LauncherModel &m) { m.setIsUninstalling(true); }},
    };
    for (const Row &row : keepers) {
        SCOPED_TRACE(row.name);
        // One keeper is switched on per row, and all three are switched off after it, so a row is
        // tested on its own.
        row.keep(model());
        delegate->applicationDidResignActive();
        EXPECT_FALSE(delegate->isClosing());
        model().setCustomIconBusy(false);
        model().setShowPermissionCenter(false);
        model().setIsUninstalling(false);
    }
    // With the keepers off the same call does hide, which shows that they were the reason above.
    delegate->applicationDidResignActive();
    EXPECT_TRUE(delegate->isClosing());
}

TEST_F(Visibility, ReopenShowsUnlessTheLauncherIsShownAndActive)
{
    delegate->hide(Motion::Immediate, Scope::Application);
    // The flag passed agrees with the window's state in both calls, and both return true whether
    // the launcher is shown or starts to close.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(delegate->isClosing());
    finishAnimations();

    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    EXPECT_TRUE(delegate->isClosing());
}

TEST_F(Visibility, TheRemovalHookKeepsAQuitWaitingUntilTheStepEnds)
{
    model().setIsUninstalling(true);
    delegate->quitAction();
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(delegate->isTerminationPending());
    // Ending the step lets the waiting quit through within this call, so the count is checked
    // without running the event loop.
    model().setIsUninstalling(false);
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(delegate->isTerminationPending());
}

TEST_F(Visibility, AQuitOfAnotherPartWaitsForTheUninstallStepToo)
{
    model().setIsUninstalling(true);
    // Consumed by the delegate's monitor: the application would otherwise leave its loop.
    QEvent quit(QEvent::Quit);
    // sendEvent() delivers at once, so the result can be read right after it. A quit that is not
    // accepted has been held back and is pending.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_FALSE(quit.isAccepted());
    EXPECT_TRUE(delegate->isTerminationPending());
    model().setIsUninstalling(false);
    EXPECT_EQ(terminations, 1);

    // With no step running, the quit passes the monitor and leaves nothing pending.
    QEvent laterQuit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &laterQuit);
    EXPECT_TRUE(laterQuit.isAccepted());
    EXPECT_FALSE(delegate->isTerminationPending());
}

} // namespace
