#pragma once

class QWidget;

// Hides a widget, with everything in it, from assistive technology while it stays on the
// screen: the layers that a panel or an alert covers are drawn on, but a screen reader finds
// only what is up. Hidden, the widget reports itself invisible and without children.
namespace AccessibilityHiding {

// Lets `widget` be hidden from now on. Call it before assistive technology first asks for the
// widget (before it is shown): what it is told about a widget is made once.
void enable(QWidget &widget);

// Hides or shows `widget` (enabled before) to assistive technology, and tells it so.
void setHidden(QWidget &widget, bool hidden);
bool isHidden(const QWidget &widget);

} // namespace AccessibilityHiding
