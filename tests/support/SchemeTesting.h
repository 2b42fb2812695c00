#pragma once

#include "views/SchemePalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Pictures in both colour schemes: the schemes as rows of a table, the application's palette
// set to one of them for a scope, the contrast of two colours as accessibility guidelines
// measure it, and a test pattern that shows whether what lies beneath a widget shows through.
namespace schemetest {

struct Scheme
{
    const char *name;
    bool dark;
};
inline constexpr Scheme kSchemes[] = {{"light scheme", false}, {"dark scheme", true}};

// The application's palette of one scheme for as long as it lives, as the program gives it
// when the desktop states that scheme. Existing widgets hear of a new application palette
// through posted events, which are delivered before the constructor returns.
class ScopedScheme
{
public:
    explicit ScopedScheme(bool dark)
        : m_before(QApplication::palette())
    {
        QApplication::setPalette(SchemePalette::of(dark));
        QCoreApplication::processEvents();
    }
    ~ScopedScheme()
    {
        QApplication::setPalette(m_before);
        QCoreApplication::processEvents();
    }
    ScopedScheme(const ScopedScheme &) = delete;
    ScopedScheme &operator=(const ScopedScheme &) = delete;

private:
    QPalette m_before;
};

// The relative luminance of an opaque colour (sRGB).
inline double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

// The contrast ratio of two opaque colours, from 1 (alike) to 21 (black and white).
inline double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

// A checkerboard of black and white squares of 3 pixels, or its inverse, filling the widget:
// where a picture taken over the pattern differs from one taken over its inverse, what lies
// beneath shows through.
class TestPattern : public QWidget
{
public:
    using QWidget::QWidget;

    void setInverted(bool inverted)
    {
        m_inverted = inverted;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 3)
            for (int x = 0; x < width(); x += 3)
                painter.fillRect(
                    x, y, 3, 3, ((x / 3 + y / 3) % 2 == 0) != m_inverted ? Qt::black : Qt::white);
    }

private:
    bool m_inverted = false;
};

// A window of a given size filled with a test pattern, shown; `exposed` says whether it came
// on the screen.
class PatternWindow : public QWidget
{
public:
    explicit PatternWindow(QSize size)
        : pattern(this)
    {
        resize(size);
        pattern.setGeometry(rect());
        show();
        exposed = QTest::qWaitForWindowExposed(this);
    }

    TestPattern pattern;
    bool exposed = false;
};

// The pixels of `area` in `window` (grabbed whole) that change when `pattern`, lying beneath,
// is inverted.
inline int patternShowingThrough(QWidget &window, TestPattern &pattern, const QRect &area)
{
    pattern.setInverted(false);
    const QImage normal = window.grab().toImage().copy(area);
    pattern.setInverted(true);
    const QImage inverted = window.grab().toImage().copy(area);
    pattern.setInverted(false);
    int changed = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x)
            changed += normal.pixel(x, y) != inverted.pixel(x, y);
    return changed;
}

// The pixels of the plate of a rounded `box` with corners of `corner` (its inside, without
// the antialiased edge) in `window` that change when `pattern`, lying beneath, is inverted.
inline int patternShowingThroughPlate(QWidget &window, TestPattern &pattern, const QRect &box, int corner)
{
    int changed = 0;
    for (const QRect &inside : {box.adjusted(2, corner, -2, -corner), box.adjusted(corner, 2, -corner, -2)})
        changed += patternShowingThrough(window, pattern, inside);
    return changed;
}

// The mean lightness (0 to 255) of `area` of `picture`.
inline double meanLightness(const QImage &picture, const QRect &area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += picture.pixelColor(x, y).lightness();
            ++count;
        }
    return count ? sum / count : 0;
}

// How far the check box `box` stands out from what surrounds it in `window` (grabbed
// whole): the contrast of its outline (empty) or its fill (chosen) against the pixel just
// before it.
inline double checkBoxContrast(QWidget &window, QCheckBox &box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = box.style()
                                ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box)
                                .translated(box.mapTo(&window, QPoint(0, 0)));
    const QImage picture = window.grab().toImage();
    const int row = indicator.center().y();
    const QColor around = picture.pixelColor(indicator.left() - 4, row);
    QColor shown = picture.pixelColor(indicator.left() + 2, row);
    if (!box.isChecked()) {
        // The outline: the pixel of the row that differs most from the surroundings.
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, row);
            if (contrast(pixel, around) > contrast(shown, around))
                shown = pixel;
        }
    }
    return contrast(shown, around);
}

} // namespace schemetest
