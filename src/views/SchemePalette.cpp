/*
 * Builds the light and dark palettes from a short list of colours each. light() and dark() hand
 * their list to make(), which derives the bevel shades from the button colour, sets the roles for
 * all groups and then overrides some of the disabled group. Each palette is kept in a
 * function-local static after its first use. of() picks one by a flag, and isDark() judges a given
 * palette by its colours alone.
 */
#include "views/SchemePalette.h"

namespace SchemePalette {

namespace {

// light() and dark() fill this with designated initialisers, which must follow the order of
// declaration, so moving a member here means moving it in both.
struct Colours
{
    QColor window, windowText, base, alternateBase, button, text, placeholder, highlight, highlightedText,
        link, toolTipBase, toolTipText, disabledText;
};

QPalette make(const Colours &c, bool dark)
{
    // Fusion shades its bevels, outlines and check marks from these, so they are chosen from
    // the button colour the way its own palettes do.
    const QColor light = c.button.lighter(150);
    // The factors are percentages of the HSV value. The dark button has value 78, so light becomes
    // 117 and darker(200) halves it to 39. The light button, at 248, has no room upwards: light
    // and midlight both come out white.
    const QColor midlight = c.button.lighter(dark ? 125 : 115);
    const QColor mid = c.button.darker(130);
    const QColor shade = c.button.darker(dark ? 200 : 160);
    // The arguments go by position, with `shade` as the Dark role and white as BrightText, and
    // apply to all three colour groups.
    QPalette palette(c.windowText, c.button, light, shade, mid, c.text, Qt::white, c.base, c.window);
    palette.setColor(QPalette::Midlight, midlight);
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::PlaceholderText, c.placeholder);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::Link, c.link);
    palette.setColor(QPalette::LinkVisited, c.link);
    palette.setColor(QPalette::ToolTipBase, c.toolTipBase);
    palette.setColor(QPalette::ToolTipText, c.toolTipText);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
             QPalette::HighlightedText, QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    // The disabled colours come last because setColor() without a group writes every group and
    // would overwrite them.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.highlight.darker(dark ? 160 : 110));
    return palette;
}

} // namespace

QPalette light()
{
    static const QPalette palette = make(
        {
            .window = QColor(236, 236, 238),
            .windowText = QColor(28, 28, 30),
            .base = QColor(255, 255, 255),
            .alternateBase = QColor(244, 244, 246),
            .button = QColor(246, 246, 248),
            .text = QColor(28, 28, 30),
            .placeholder = QColor(0, 0, 0, 110),
            .highlight = QColor(10, 110, 230),
            .highlightedText = QColor(255, 255, 255),
            .link = QColor(0, 90, 200),
            .toolTipBase = QColor(250, 250, 250),
            .toolTipText = QColor(28, 28, 30),
            .disabledText = QColor(28, 28, 30, 110),
        },
        false);
    return palette;
}

QPalette dark()
{
    static const QPalette palette = make(
        {
            .window = QColor(36, 36, 40),
            .windowText = QColor(255, 255, 255),
            // Lighter than any glass it sits on, so that an empty check box or field stands out.
            .base = QColor(64, 64, 70),
            .alternateBase = QColor(50, 50, 56),
            .button = QColor(72, 72, 78),
            .text = QColor(255, 255, 255),
            .placeholder = QColor(255, 255, 255, 120),
            .highlight = QColor(10, 132, 255),
            .highlightedText = QColor(255, 255, 255),
            .link = QColor(100, 170, 255),
            .toolTipBase = QColor(48, 48, 52),
            .toolTipText = QColor(255, 255, 255),
            .disabledText = QColor(255, 255, 255, 100),
        },
        true);
    return palette;
}

QPalette of(bool dark)
{
    // The parameter hides the function dark(), hence the qualified call.
    return dark ? SchemePalette::dark() : light();
}

bool isDark(const QPalette &palette)
{
    // The light palette compares 29 with 237 and gives false, the dark one 255 with 38 and gives
    // true. Equal lightness counts as light.
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

} // namespace SchemePalette
