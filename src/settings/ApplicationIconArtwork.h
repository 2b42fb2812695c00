#pragma once

#include "platform/DeferredPicture.h"

#include <QImage>
#include <QRectF>
#include <QString>

// The program's own application icon for an icon style and an appearance.
//
// Styles are the values of Preferences::appIconStyle: "corvel" (the brand's icon, also
// what every unknown value shows), "default" (the native-style icon), "native15" (the
// native-style icon of the older system) and "custom" (the user's own pictures).
namespace ApplicationIconArtwork {

// Canvas of the artwork drawn from a PNG resource or a custom picture, in pixels.
inline constexpr int kCanvasSide = 1024;
// Where the picture lies on that canvas: 9 % in from every edge, 82 % of its side.
inline constexpr QRectF kArtworkRect {92.16, 92.16, 839.68, 839.68};
// Corner radius of a custom picture on the canvas: 22 % of the artwork's side.
inline constexpr qreal kCustomCornerRadius = 184.7296;
// Side of the icon drawn when no resource is found.
inline constexpr int kFallbackSide = 512;

// The icon, never null. The first source that decodes wins:
//  1. "native15": the resource VantorNative15<Light|Dark>.icns, as it stands (its largest
//     entry);
//  2. "custom": custom-icon-<light|dark>.png in `customDirectory`, the requested
//     appearance first, then the other one, drawn into the artwork rectangle with rounded
//     corners;
//  3. VantorNative<Light|Dark>.png for "default", VantorCorvel<Light|Dark>.png for every
//     other style, drawn into the artwork rectangle as it is;
//  4. the resource AppIcon.icns, as it stands;
//  5. a 512 × 512 icon drawn here.
// Resources are looked up in `resourcesBundle` (BundleResources); an empty bundle path
// has none.
QImage make(
    const QString &style, bool isDark, const QString &resourcesBundle, const QString &customDirectory);

// The icon make() would draw, drawn only when its pixels are needed. Its name describes
// everything the picture depends on: the style, the appearance, every file make() would
// look at for them (each one's identity, size and times, or its absence) and the program
// drawing it (its executable and Qt's version). A picture written before under the same
// name is therefore this one.
DeferredPicture deferred(
    const QString &style, bool isDark, const QString &resourcesBundle, const QString &customDirectory);

} // namespace ApplicationIconArtwork
