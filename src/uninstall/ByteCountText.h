#pragma once

#include <QLocale>
#include <QString>

// A byte count the way file sizes are shown to the user: decimal multiples (1 kB =
// 1000 bytes), in the wording of the given locale, more decimals for larger units.
QString fileStyleByteCount(qint64 bytes, const QLocale &locale = QLocale());
