#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for texts and lists of texts in the panels' tests.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
