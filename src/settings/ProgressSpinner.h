#pragma once

#include "motion/FrameDriver.h"

#include <QWidget>

// A small indeterminate progress indicator: a ring of spokes whose brightest spoke goes
// round once a second. It asks for frames only while it is shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    // A spinner of `side` points in the launcher's ink, on the program's frame clock.
    explicit ProgressSpinner(qreal side = 16, QWidget *parent = nullptr);
    // The same on `clock` (tests step it by hand).
    ProgressSpinner(qreal side, FrameClock &clock, QWidget *parent = nullptr);

    // Whether it is asking for frames.
    bool isSpinning() const { return m_driver.isAwake(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_side;
    FrameDriver m_driver;
    double m_now = 0;
};
