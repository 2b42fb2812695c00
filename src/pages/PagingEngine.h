#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>

// The paging state machine of a pager, free of any widget: it turns wheel ticks, phased
// touchpad scrolls, swipes and drags into page changes. It holds the current page, the page
// count, the page width and the gesture being tracked, and answers each input with at most
// two actions. It owns no timer and reads no clock: every input carries its own time, in
// seconds. It is a plain value: copying it copies the whole state.
//
// Signs: a positive offset, delta, travel or velocity moves the page content to the right
// (or down), toward the previous page; a negative one toward the next page. This follows
// what the content does on screen, so it is the same in y-up and y-down coordinates.
// Offsets and widths are in points, velocities in points per second.
class PagingEngine
{
public:
    // The phase of a scroll sample.
    enum class Phase { None, Began, Changed, Ended, Cancelled };

    // One scroll sample: the deltas as the event reports them, its time, its phase, whether
    // it belongs to the momentum after a gesture, and whether the deltas are precise pixel
    // deltas rather than line ticks.
    struct Input
    {
        double x = 0;
        double y = 0;
        double time = 0;
        Phase phase = Phase::None;
        bool momentum = false;
        bool precise = false;
        bool operator==(const Input &) const = default;
    };

    // What the pager is to do.
    struct Action
    {
        enum class Kind {
            Move, // show the pages with `page` displaced by `offset` points, at once
            Settle, // animate to the rest position of `page`, starting with `velocity`, and make it current
        };
        Kind kind = Kind::Settle;
        int page = 0;
        double offset = 0;
        double velocity = 0;

        static Action move(int page, double offset) { return {Kind::Move, page, offset, 0}; }
        static Action settle(int page, double velocity) { return {Kind::Settle, page, 0, velocity}; }
        bool operator==(const Action &) const = default;
    };

    // The answer to one input: no action, one, or a move followed by a settle. Kept inline,
    // so answering an input allocates nothing.
    class Actions
    {
    public:
        Actions() = default;
        Actions(std::initializer_list<Action> actions);
        std::size_t size() const { return m_count; }
        bool isEmpty() const { return m_count == 0; }
        const Action &operator[](std::size_t index) const { return m_actions[index]; }
        const Action *begin() const { return m_actions.data(); }
        const Action *end() const { return m_actions.data() + m_count; }
        // Appends the actions of `more` (together at most two).
        void append(const Actions &more);
        bool operator==(const Actions &other) const;

    private:
        std::array<Action, 2> m_actions {};
        std::size_t m_count = 0;
    };

    // Page 0 of 1, width 1, idle, no wheel burst.
    PagingEngine() = default;
    // The given page, page count and width, stored unchecked; idle, no wheel burst.
    explicit PagingEngine(int page, int pageCount = 1, double width = 1.0);

    // The current page, 0-based.
    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int pageCount) { m_pageCount = pageCount; }
    // The width of one page step in points.
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    // Whether a gesture is tracked.
    bool isTracking() const { return m_tracking.has_value(); }

    // Takes the page count (at least 1), the width (at least 1) and the page (clamped into
    // range), and drops any tracked gesture; the wheel burst stays as it is.
    void configure(int page, int pageCount, double width);
    // Drops any tracked gesture and the wheel burst; page, count and width stay.
    void reset();

    // One scroll-wheel or touchpad scroll sample; `startingOffset` is where the pages are
    // shown now, measured from the rest position of the current page (0 at rest).
    Actions scroll(const Input &input, double startingOffset);
    // Starts tracking a gesture with the pages shown at `startingOffset`.
    void begin(double time, double startingOffset);
    // One movement of the tracked gesture.
    Actions update(double x, double y, double time);
    // Ends the tracked gesture and chooses the page.
    Actions finish(double time, bool cancelled);
    // One swipe event; ignored within half a second of any scroll sample or accepted swipe.
    Actions legacySwipe(double delta, double time);

private:
    enum class Axis { Horizontal, Vertical };

    struct Tracking
    {
        int startPage = 0;
        double offset = 0; // raw (undamped) offset from the rest position of startPage
        double initialOffset = 0; // the displayed offset when the gesture began
        double rawInitialOffset = 0;
        double travel = 0; // the gesture's own movement, within ±width
        double sumX = 0;
        double sumY = 0;
        std::optional<Axis> axis; // locked once the movement reaches 3 points
        double velocity = 0;
        double lastTime = 0;
        double lastMovement = 0;
    };

    // The displayed offset for a raw offset of the tracked gesture (damped past the ends).
    double displayedOffset(const Tracking &tracking, double raw) const;
    int clampedPage(int page) const;

    int m_page = 0;
    int m_pageCount = 1;
    double m_width = 1.0;
    std::optional<Tracking> m_tracking;
    double m_lastWheelTime = -std::numeric_limits<double>::infinity();
    double m_lastScrollTime = -std::numeric_limits<double>::infinity();
    bool m_wheelLatched = false;
    double m_wheelSum = 0;
    std::optional<Axis> m_wheelAxis;
    double m_wheelQuietGap = 0.24;
};
