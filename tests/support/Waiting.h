#pragma once

// How long a test waits for a condition to come true. Generous, so that a machine at load
// 40 (a busy CI host, a cold build beside the run) fails no test, and free where the
// condition comes true at once: a wait ends as soon as its condition holds. A wait meant to
// run out (to show that nothing happens) takes a short deadline of its own instead.
namespace TestWait {

inline constexpr int kDeadlineMs = 60000;

} // namespace TestWait
