#pragma once

#include <QPixmap>
#include <QWidget>

// Stands in for the launcher's content while it shrinks away: a still picture of the content,
// drawn scaled about the centre, over nothing (the window is transparent around it). Qt
// cannot scale a live widget tree, and the content does not change while it fades out, so a
// picture taken when the hide starts is what shrinks. Hidden and empty at rest.
class LauncherShrinkCover : public QWidget
{
    Q_OBJECT

public:
    // A hidden cover inside `window` (the launcher window), above the window's other children
    // once shown.
    explicit LauncherShrinkCover(QWidget *window);

    // Covers the window with `picture` at full size.
    void begin(const QPixmap &picture);
    // Draws the picture at `scale` (1 = full size) about the window's centre.
    void setScale(double scale);
    double scale() const { return m_scale; }
    // Hides the cover and lets the picture go.
    void end();
    // The cover is showing a picture.
    bool isCovering() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    double m_scale = 1;
};
