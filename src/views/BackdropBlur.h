#pragma once

class QWidget;

// The blur that the launcher's materials give what lies beneath them, put on the widgets that
// lie beneath: the painted glass only tints, so a panel, a copy of the page or an empty state
// that a panel covers is blurred itself while it is covered.
namespace BackdropBlur {

// Blurs `widget` or takes its blur off. A blur re-renders the widget on every repaint, so none
// stays installed while nothing is blurred.
void set(QWidget *widget, bool blurred);

// Whether `widget` is blurred.
bool isOn(const QWidget *widget);

} // namespace BackdropBlur
