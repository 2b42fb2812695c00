#pragma once

#include "pages/PagingEngine.h"

class QWheelEvent;

// Turns Qt's wheel events into the paging engine's scroll samples.
namespace WheelPagingInput {

// The sample of `event`: its pixel delta when it has one (precise, from touchpads), else its
// angle delta in notches (1/120 of the angle delta each, line ticks); its timestamp in
// seconds; its scroll phase, momentum included. The deltas are taken as delivered: Qt has
// already applied the user's choice of scroll direction (natural scrolling) and merely
// flags it with inverted(), just as the deltas the paging rules were made for include it.
// Qt's signs are the engine's: a positive delta moves the content right or down.
PagingEngine::Input fromEvent(const QWheelEvent &event);

} // namespace WheelPagingInput
