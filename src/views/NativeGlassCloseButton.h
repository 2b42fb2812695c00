#pragma once

#include "views/GlassMetrics.h"

#include <QAbstractButton>

#include <functional>

// The round close button with an x-mark in the corner of a panel: a faint filled circle of
// the text colour with the glyph centred in a frame of two thirds of its diameter. Only the
// circle takes clicks; a click in a corner of its square goes to the panel beneath.
class NativeGlassCloseButton : public QAbstractButton
{
    Q_OBJECT

public:
    // A button of diameter `size` points that calls `action` when clicked and is announced
    // to assistive technology as `accessibilityLabel`.
    NativeGlassCloseButton(const QString &accessibilityLabel, std::function<void()> action,
        qreal size = GlassMetrics::kCloseButtonSize, QWidget *parent = nullptr);

    // The diameter in points.
    qreal diameter() const { return m_size; }

    // The button's square, rounded up to whole points; the button keeps this size.
    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint &position) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};
