#pragma once

class QWidget;

// Dark glass as a scope: a widget adopted here (a panel or a control forced dark) and
// everything inside it are drawn for dark glass whatever the application's colour scheme.
// Widgets inside inherit the dark palette from the adopted one; the scope adds what Qt does
// not pass on by itself:
//  - windows opened from inside, which inherit nothing from the widget that opens them:
//    the list of a combo box (which takes the palette of the application's menus), a text
//    field's context menu and its submenus get the dark palette each time they show;
//  - check boxes and radio buttons get DarkGlassStyle, which draws them to stand out from
//    the glass (a widget's own style is not passed on to its children).
namespace DarkGlassScope {

// Makes `widget` dark glass: sets the dark palette on it and watches what opens inside it.
void adopt(QWidget *widget);
// Gives `widget` back to its surroundings: it inherits its palette again.
void release(QWidget *widget);

// Whether `widget`, or a widget it was opened from or lies in, is dark glass.
bool contains(const QWidget *widget);

} // namespace DarkGlassScope
