#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The dark glass capsule behind the search field, also the hover background of the page
// dots: a thin dark tint in a capsule, dark whatever the system's appearance. It takes no
// clicks; they go to whatever lies below it.
class SearchGlass : public QWidget
{
    Q_OBJECT

public:
    // The tint of the capsule.
    static QColor fill();

    // Paints the capsule filling `rect` at `opacity` (0 to 1).
    static void paint(QPainter &painter, const QRectF &rect, qreal opacity = 1);

    // A capsule filling the widget.
    explicit SearchGlass(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
