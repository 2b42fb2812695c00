#include "session/ApplicationDeactivation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QShowEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

// What reaches the program, in order: X events, and Qt's report that the program is no longer
// the active one.
enum class Step {
    FocusOut, // the focus left a window of the program
    FocusOutBecauseOfPointer, // a focus-out only because the pointer lies over the window
    FocusOutToAGrab, // a keyboard grab took the focus (a hot key pressed)
    FocusOutWhileGrabbed, // the focus left for another window while the keyboard was grabbed
    ManagedWindowShown, // a window the window manager can focus was mapped
    ManagedWindowAskedFor, // the program asked to show such a window, not yet mapped
    PopupAskedFor, // the program asked to show a menu
    PopupShown, // an override-redirect window (a menu, a tooltip) was mapped
    Report, // the application's state became inactive
    ActiveReport, // the application's state became active
};

void deliver(ApplicationDeactivation &deactivation, Step step)
{
    const QByteArray type("xcb_generic_event_t");
    switch (step) {
    case Step::FocusOut:
    case Step::FocusOutBecauseOfPointer:
    case Step::FocusOutToAGrab:
    case Step::FocusOutWhileGrabbed: {
        xcb_focus_out_event_t event {};
        event.response_type = XCB_FOCUS_OUT;
        event.detail = step == Step::FocusOutBecauseOfPointer ? XCB_NOTIFY_DETAIL_POINTER
                                                              : XCB_NOTIFY_DETAIL_NONLINEAR;
        event.mode = step == Step::FocusOutToAGrab ? XCB_NOTIFY_MODE_GRAB
            : step == Step::FocusOutWhileGrabbed   ? XCB_NOTIFY_MODE_WHILE_GRABBED
                                                   : XCB_NOTIFY_MODE_NORMAL;
        deactivation.nativeEventFilter(type, &event, nullptr);
        break;
    }
    case Step::ManagedWindowShown:
    case Step::PopupShown: {
        xcb_map_notify_event_t event {};
        // As a client's SendEvent would mark it: the flag is not part of the type.
        event.response_type = XCB_MAP_NOTIFY | 0x80;
        event.override_redirect = step == Step::PopupShown;
        deactivation.nativeEventFilter(type, &event, nullptr);
        break;
    }
    case Step::ManagedWindowAskedFor:
    case Step::PopupAskedFor: {
        QWindow window;
        window.setFlags(step == Step::PopupAskedFor ? Qt::Popup : Qt::Window);
        QShowEvent show;
        deactivation.eventFilter(&window, &show);
        break;
    }
    case Step::Report:
        deactivation.applicationStateChanged(Qt::ApplicationInactive);
        break;
    case Step::ActiveReport:
        deactivation.applicationStateChanged(Qt::ApplicationActive);
        break;
    }
}

TEST(ApplicationDeactivation, LeavesOutReportsThatAreNotAboutTheFocusLeavingForAnotherWindow)
{
    struct Row
    {
        const char *name;
        QList<Step> steps;
        int reported;
    };
    using enum Step;
    const Row rows[] = {
        {"the focus leaves", {FocusOut, Report}, 1},
        {"a report without any X events (another platform)", {Report}, 1},
        {"the window is shown again before the late report", {FocusOut, ManagedWindowShown, Report}, 0},
        {"shown again, given the focus and losing it",
            {FocusOut, ManagedWindowShown, Report, ActiveReport, FocusOut, Report}, 1},
        {"shown, focused and left again before the report", {FocusOut, ManagedWindowShown, FocusOut, Report},
            1},
        {"a menu shown meanwhile takes no focus", {FocusOut, PopupShown, Report}, 1},
        {"the window is asked for again before the report, and mapped after it",
            {FocusOut, ManagedWindowAskedFor, Report, ManagedWindowShown}, 0},
        {"a menu asked for meanwhile takes no focus", {FocusOut, PopupAskedFor, Report}, 1},
        {"a pointer-only focus-out after the show changes nothing",
            {FocusOut, ManagedWindowShown, FocusOutBecauseOfPointer, Report}, 0},
        {"becoming active is no loss", {ManagedWindowShown, ActiveReport}, 0},
        {"a grab takes the focus for a while (a hot key held)", {FocusOutToAGrab, Report}, 0},
        {"the grab ends, then the focus leaves", {FocusOutToAGrab, Report, ActiveReport, FocusOut, Report},
            1},
        {"the focus leaves while the keyboard is grabbed (a switcher)",
            {FocusOutToAGrab, Report, FocusOutWhileGrabbed}, 1},
        {"it leaves before the report of the grab", {FocusOutToAGrab, FocusOutWhileGrabbed, Report}, 1},
        {"a grab ended without a report leaves nothing behind", {FocusOutToAGrab, ActiveReport, FocusOut}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int reported = 0;
        ApplicationDeactivation deactivation([&reported] { ++reported; });
        for (const Step step : row.steps)
            deliver(deactivation, step);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reported, row.reported);
    }
}

} // namespace
