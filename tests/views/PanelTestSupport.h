#pragma once

#include "model/LauncherModelFixtures.h"

#include <QStringList>

#include <ostream>

// Readable failure messages for lists of texts in the panels' tests (single texts print
// through the model fixtures' printer).
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
