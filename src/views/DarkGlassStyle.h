#pragma once

#include <QProxyStyle>

// The style of the controls on dark glass: the application's style (Fusion) with check boxes
// and radio buttons that stand out from the glass. Fusion fills an empty box with the base
// colour and outlines it in a shade of the window colour, both of which lie close to the
// dark glass; here an empty box is a light outline around a faint fill, and a chosen one is
// filled with the accent colour under a white mark, as on the system's dark controls.
class DarkGlassStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The one instance, shared by every control inside dark glass.
    static DarkGlassStyle *shared();

    // Whether `widget` is a control this style draws differently from its base.
    static bool restyles(const QWidget *widget);

    // The outline of an empty box: the text colour at this opacity.
    static constexpr qreal kOutlineOpacity = 0.6;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

private:
    DarkGlassStyle();
};
