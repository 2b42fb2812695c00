#pragma once

#include "model/PageTransitionStyle.h"
#include "motion/FrameDriver.h"
#include "settings/PageTransitionExample.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class FrameClock;
class QAbstractScrollArea;

// The animated preview of one page-transition style inside a transition card: two miniature
// pages of four application icons, page 1 coming in and going back again in a loop, drawn
// from the key frames of a PageTransitionExample.
//
// It plays only while it can be seen: laid out with a positive size, shown in a shown window
// and not scrolled out of the enclosing scroll area's view. While it cannot, its frame driver
// sleeps and nothing is drawn; it starts again from the beginning of the loop when it becomes
// visible, changes size or changes style.
class TransitionExampleView : public QWidget
{
    Q_OBJECT

public:
    // A preview of `style` on the program's frame clock, showing the system icons.
    explicit TransitionExampleView(
        PageTransitionStyle style = PageTransitionStyle::Standard, QWidget *parent = nullptr);
    // A preview of `style` timed by `clock` (which must outlive it) showing `icons`, the first
    // four on page 0 and the next four on page 1.
    TransitionExampleView(
        PageTransitionStyle style, FrameClock &clock, QList<QImage> icons, QWidget *parent = nullptr);

    PageTransitionStyle style() const { return m_style; }
    // Another style starts the loop again with that style's timing; the same style changes
    // nothing.
    void setStyle(PageTransitionStyle style);

    // Stops, then starts the loop 0.04 s from now when the preview can be seen (see above);
    // otherwise it stays stopped.
    void restartAnimations();
    // Stops the loop: the preview shows page 0 at rest and asks for no more frames.
    void stopAnimations();

    // Whether the loop plays.
    bool isRunning() const { return m_running; }
    // The clock time at which the running loop began (or begins).
    double loopBegin() const { return m_loopBegin; }
    // The number of times the preview has been drawn.
    int framesDrawn() const { return m_framesDrawn; }
    // The key frames of the current size and style; none before the first layout.
    const std::optional<PageTransitionExample> &example() const { return m_example; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Whether the preview can be seen now.
    bool canPlay() const;
    // Follows the scrolling of the nearest enclosing scroll area, if any.
    void observeScrollArea();
    void scrollAreaMoved();
    // Rebuilds the key frames and the pictures for the current size.
    void layOut();
    // The preview's rounded fill, or its border, drawn on a transparent picture of `size`.
    static QPixmap framePicture(QSize size, qreal pixelRatio, bool border);

    PageTransitionStyle m_style;
    QList<QImage> m_icons;
    QList<QPixmap> m_iconPixmaps;
    // The frame drawn once per size: its fill under the pages and its border over them.
    // (Antialiased rounded shapes cost the raster engine far more than copying these.)
    QPixmap m_fill;
    QPixmap m_border;
    std::optional<PageTransitionExample> m_example;
    QSize m_lastSize;
    bool m_running = false;
    double m_loopBegin = 0;
    double m_frameTime = 0;
    int m_framesDrawn = 0;
    FrameDriver m_driver;
    QPointer<QAbstractScrollArea> m_scrollArea;
};
