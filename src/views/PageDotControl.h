#pragma once

#include "motion/AnimatedValue.h"
#include "motion/FrameDriver.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class FrameClock;
class PageDotHover;
class QAbstractButton;

// A row of small white dots, one per page: the current page's dot is brighter, a click on a
// dot asks for its page, and the dot under the pointer grows on a spring. While the pointer
// is over the control's capsule the dark search glass fades in behind the dots. The hover
// state is shared (PageDotHover), so every control showing the same index enlarges it.
//
// Each dot is a child button that carries its accessible label ("第 1 页", after the
// control's prefix) and value ("当前页" for the current page's dot, as its description).
class PageDotControl : public QWidget
{
    Q_OBJECT

public:
    // The spring of a dot's growth, and the duration of the glass's fade.
    static constexpr double kScaleResponse = 0.24;
    static constexpr double kScaleDamping = 0.68;
    static constexpr double kGlassFadeDuration = 0.16;

    // A control with no dots, following `hover` for as long as it lives and animating on
    // `clock` (the program's frame clock when none is given).
    explicit PageDotControl(PageDotHover &hover, QWidget *parent = nullptr, FrameClock *clock = nullptr);

    int count() const { return m_buttons.size(); }
    int selection() const { return m_selection; }
    const QString &labelPrefix() const { return m_labelPrefix; }

    // One dot per page; a negative count counts as none. The control takes its size.
    void setCount(int count);
    // The current page's index (its dot is marked; any value is accepted).
    void setSelection(int index);
    // The text put before each dot's accessible label.
    void setLabelPrefix(const QString &prefix);

    // The button of dot `index`.
    QAbstractButton *dot(int index) const;
    // The scale the face of dot `index` shows now, and the glass's opacity now.
    qreal presentedScale(int index) const;
    qreal presentedGlassOpacity() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Dot `index` was clicked, also the current page's.
    void dotClicked(int index);

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class DotButton;

    // Starts the animations towards the shared hover state.
    void followHover();
    void updateAccessibleTexts();
    // Whether `point` lies in the control's capsule.
    bool capsuleContains(QPointF point) const;

    // Read through these: the shared state may go before the control does.
    std::optional<int> hoveredDot() const;
    void setControlHovered(bool hovered);

    QPointer<PageDotHover> m_hover;
    FrameDriver m_driver;
    QList<DotButton *> m_buttons;
    QList<AnimatedValue> m_scales;
    AnimatedValue m_glass;
    int m_selection = 0;
    QString m_labelPrefix;
};
