/*
 * Draws the grid afresh for each size instead of scaling one picture, with all measures
 * proportional to the size, and supplies the item's text.
 */
#include "shell/StatusItemIcon.h"

#include <QPainter>
#include <QPixmap>

namespace StatusItemIcon {

QIcon make(const QColor &colour)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const double margin = size * 0.125;
        const double gap = size * 0.0625;
        // Three cells and two gaps fill what the margins leave: at 48, margin 6 and gap 3 give
        // cells of 10, starting at 6, 19 and 32.
        const double cell = (size - 2 * margin - 2 * gap) / 3;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QRectF square(margin + column * (cell + gap), margin + row * (cell + gap), cell, cell);
                painter.drawRoundedRect(square, cell * 0.2, cell * 0.2);
            }
        }
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

QString description()
{
    return QStringLiteral("Tilvane · Corvel版");
}

} // namespace StatusItemIcon
