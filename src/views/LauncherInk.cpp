/*
 * Builds the translucent white colours and the click-through labels drawn with them.
 */
#include "views/LauncherInk.h"

#include <QLabel>

namespace LauncherInk {

QColor white(qreal opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(opacity));
    return colour;
}

QLabel *plainLabel(QWidget *parent, const QFont &font, qreal opacity)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label's palette is copied, changed and set back, so only the text colour differs from
    // what the label already had.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, white(opacity));
    label->setPalette(palette);
    return label;
}

} // namespace LauncherInk
