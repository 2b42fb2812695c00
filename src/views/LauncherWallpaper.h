#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

class QPainter;

// What lies behind the launcher's icons: the blurred desktop picture scaled to fill, or a
// fixed three-colour gradient when there is no picture or the user switched it off, always
// under a black veil. The launcher window paints it over the whole screen, the backdrop in
// the menu-bar strip, and the page overview small in every page miniature.
class LauncherWallpaper
{
public:
    // The gradient's colours from the top-leading to the bottom-trailing corner.
    static const std::array<QColor, 3> &gradientColours();
    // The veil over the picture (and over the gradient while the picture is not ready yet).
    static constexpr double kPictureVeil = 0.33;
    // The veil over the gradient the user chose instead of the picture.
    static constexpr double kGradientVeil = 0.18;

    // No picture, the picture wanted: the gradient under the picture's veil.
    LauncherWallpaper() = default;
    // `image`: the rendered picture, if any; `useWallpaper`: the user's choice to show it.
    LauncherWallpaper(std::optional<QImage> image, bool useWallpaper);

    // The picture as given, null or absent included.
    const std::optional<QImage> &image() const { return m_image; }
    // The user's choice to show the picture rather than the gradient.
    bool useWallpaper() const { return m_useWallpaper; }

    // The picture is shown: the user wants it and there is one with pixels.
    bool showsPicture() const;
    // The veil follows the user's choice alone, not whether the picture has arrived.
    double veilOpacity() const { return m_useWallpaper ? kPictureVeil : kGradientVeil; }

    // Paints the picture or the gradient, then the veil, filling `frame` and nothing
    // outside it.
    void paint(QPainter &painter, const QRectF &frame) const;

    // Where a picture of `pictureSize` lands when it fills `frame`: scaled uniformly until
    // it covers the frame, centred, its overflow beyond one pair of edges cut off. An
    // empty picture size gives the frame.
    static QRectF aspectFillRect(QSizeF pictureSize, const QRectF &frame);

    // Two wallpapers are equal when they show the same picture (the same image data, not
    // merely equal pixels) with the same choice.
    friend bool operator==(const LauncherWallpaper &a, const LauncherWallpaper &b);

private:
    std::optional<QImage> m_image;
    bool m_useWallpaper = true;
};
