#include "model/PageTransitionStyle.h"

namespace PageTransitionStyles {

QString toString(PageTransitionStyle style)
{
    switch (style) {
    case PageTransitionStyle::Standard:
        return QStringLiteral("standard");
    case PageTransitionStyle::Fade:
        return QStringLiteral("fade");
    case PageTransitionStyle::Flip:
        return QStringLiteral("flip");
    case PageTransitionStyle::Depth:
        return QStringLiteral("depth");
    case PageTransitionStyle::Magic:
        return QStringLiteral("magic");
    }
    return QStringLiteral("standard");
}

std::optional<PageTransitionStyle> fromString(const QString &name)
{
    for (PageTransitionStyle style : all) {
        if (name == toString(style))
            return style;
    }
    return std::nullopt;
}

} // namespace PageTransitionStyles
