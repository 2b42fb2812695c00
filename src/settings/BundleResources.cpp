#include "settings/BundleResources.h"

#include "platform/ApplicationIcon.h"

#include <QFileInfo>

namespace BundleResources {
namespace {

// Larger than any entry of an icon file, so that the largest one is chosen.
constexpr int kLargestEntry = 1 << 16;

} // namespace

QString path(const QString &bundle, const QString &name, const QString &extension)
{
    if (bundle.isEmpty() || name.isEmpty())
        return {};
    const QString file = bundle + QStringLiteral("/Contents/Resources/") + name + u'.' + extension;
    return QFileInfo(file).isFile() ? file : QString();
}

QImage image(const QString &bundle, const QString &name, const QString &extension)
{
    const QString file = path(bundle, name, extension);
    return file.isEmpty() ? QImage() : ApplicationIcon::readImageFile(file, kLargestEntry);
}

} // namespace BundleResources
