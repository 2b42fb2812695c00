#include "settings/IconPanelStyle.h"

#include "views/SystemFont.h"

namespace IconPanelStyle {

QFont headline()
{
    return SystemFont::of(13, QFont::DemiBold);
}

QFont caption()
{
    return SystemFont::of(10);
}

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

} // namespace IconPanelStyle
