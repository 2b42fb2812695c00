#include "views/CaptionText.h"

#include <QFontMetricsF>

namespace {

// More than kerning could add to the width of a caption.
constexpr qreal kSlack = 1;

// A character whose advance alone tells its share of a line: not half of a pair, not a mark
// that joins the character before it, not an invisible format or control character.
bool standsAlone(QChar c)
{
    return !c.isSurrogate() && !c.isMark() && c.category() != QChar::Other_Format
        && c.category() != QChar::Other_Control;
}

} // namespace

namespace CaptionText {

QString elided(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    qreal advances = 0;
    for (const QChar c : text) {
        if (!standsAlone(c))
            return metrics.elidedText(text, Qt::ElideRight, width);
        advances += metrics.horizontalAdvance(c);
        if (advances + kSlack > width)
            return metrics.elidedText(text, Qt::ElideRight, width);
    }
    return text;
}

} // namespace CaptionText
