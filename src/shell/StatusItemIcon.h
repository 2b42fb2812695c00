#pragma once

#include <QIcon>
#include <QString>

// The status item's picture: a three-by-three grid of filled squares, one colour on a
// transparent ground, as trays expect of a symbolic icon.
namespace StatusItemIcon {

// The icon at the usual tray sizes, in `colour`.
QIcon make(const QColor &colour = Qt::white);

// What the item is called for assistive technology and in its tooltip.
QString description();

} // namespace StatusItemIcon
