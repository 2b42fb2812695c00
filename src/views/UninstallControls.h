#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QScrollArea;
class QPainter;

// The controls the two uninstall panels share: painted symbols, round symbol buttons,
// labels that elide in the middle, the spinning activity indicator, the filled capsule
// buttons and the checkboxes, all drawn for the dark glass.
namespace UninstallControls {

// The system colours of the dark appearance.
QColor orange();
QColor green();
QColor red();
QColor cyan();
QColor accent();

// Draws a symbol into a square box in a colour (see UninstallSymbols, SymbolGlyph).
using SymbolPainter = std::function<void(QPainter &, const QRectF &, const QColor &)>;

// A filled rounded button: `fill` behind white or `text` colour; `padding` is the inset
// around the label (horizontal, vertical), `radius` its corners. Its whole shape takes the
// click. The text is shown as it is (a "&" is no mnemonic).
QPushButton *capsuleButton(const QString &text, const QColor &fill, const QColor &textColour, int horizontal,
    int vertical, int radius, int fontSize, QWidget *parent);
// A vertical scroll area without frame or background of its own, for a panel's list.
QScrollArea *listScrollArea(QWidget *parent);
// A picture scaled to fit a square of `side` points, sharp at the screen's pixel ratio.
QLabel *iconLabel(const QImage &image, int side, QWidget *parent);
// A checkbox with a plain-text label, drawn as the dark glass it lies on draws it (the text
// in the palette's white, the box by DarkGlassStyle), in either colour scheme.
QCheckBox *checkBox(const QString &text, int fontSize, int weight, QWidget *parent);

} // namespace UninstallControls

// A symbol painted at a given side, centred in its frame.
class PaintedSymbol : public QWidget
{
    Q_OBJECT

public:
    PaintedSymbol(UninstallControls::SymbolPainter painter, qreal side, QColor colour, QSize frame,
        QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UninstallControls::SymbolPainter m_painter;
    qreal m_side;
    QColor m_colour;
};

// A circular button with the magnifying-glass symbol, filled with white at low opacity.
class RoundSymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    RoundSymbolButton(int diameter, int symbolSize, qreal fillOpacity, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    int m_diameter;
    int m_symbolSize;
    qreal m_fillOpacity;
};

// A one-line label that shows its whole text when it fits and elides it in the middle
// otherwise; plain text, white at an opacity.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    ElidedLabel(const QString &text, const QFont &font, qreal opacity, QWidget *parent = nullptr);
    const QString &fullText() const { return m_text; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    QString m_text;
};

// The spinning activity indicator; it turns only while it is shown.
class ActivitySpinner : public QWidget
{
    Q_OBJECT

public:
    ActivitySpinner(int side, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_side, m_side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    int m_step = 0;
    QTimer m_timer;
};
