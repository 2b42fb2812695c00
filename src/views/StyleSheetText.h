#pragma once

#include <QColor>
#include <QString>

// Pieces of Qt style sheets written from the program's own values.
namespace StyleSheetText {

// `colour` as a style sheet writes it, alpha included: "rgba(r, g, b, a)" with a from 0 to 255.
inline QString colour(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace StyleSheetText
