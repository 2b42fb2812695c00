#include "platform/DevelopmentPreview.h"

#include "platform/MainBundle.h"

namespace DevelopmentPreview {

bool enabled()
{
    return enabled(MainBundle::infoDictionary());
}

bool enabled(const QVariantMap &infoDictionary)
{
    const QVariant value = infoDictionary.value(QStringLiteral("VantorPreview"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QString> project()
{
    return project(MainBundle::infoDictionary());
}

std::optional<QString> project(const QVariantMap &infoDictionary)
{
    const QVariant value = infoDictionary.value(QStringLiteral("VantorProject"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace DevelopmentPreview
