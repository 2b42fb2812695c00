#include "settings/PersistentApplicationIcon.h"

#include "platform/PictureFingerprint.h"
#include "settings/BundleFileIcon.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <utility>

namespace {

QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

PersistentApplicationIcon::Operations PersistentApplicationIcon::Operations::defaults()
{
    return {BundleFileIcon::write, [](const QString &) {}, BundleFileIcon::userCanWrite};
}

PersistentApplicationIcon::PersistentApplicationIcon(Operations operations)
    : m_operations(std::move(operations))
{ }

PersistentApplicationIcon::Outcome PersistentApplicationIcon::update(
    const QImage &image, const QString &bundlePath, bool force)
{
    // An empty path is a program outside any bundle, not the working folder.
    const QString target = bundlePath.isEmpty() ? QString() : resolvedPath(bundlePath);
    if (target.isEmpty() || QFileInfo(target).suffix() != u"app")
        return Outcome::upToDate;
    const QByteArray picture = PictureFingerprint::of(image);
    if (!force && !picture.isEmpty() && m_lastBundle == target && m_lastPicture == picture)
        return Outcome::upToDate;

    m_lastPicture.clear();
    m_lastBundle.clear();
    auto failure = [&] {
        const bool writable = !m_operations.userCanWrite || m_operations.userCanWrite(target);
        return writable ? Outcome::failed : Outcome::failedOnReadOnlyBundle;
    };
    if (!m_operations.writeIcon || !m_operations.writeIcon(image, target))
        return failure();
    if (m_operations.refreshBundle) {
        try {
            m_operations.refreshBundle(target);
        } catch (...) { // whatever the desktop threw, the icon is not up to date
            return failure();
        }
    }
    m_lastPicture = picture;
    m_lastBundle = target;
    return Outcome::upToDate;
}

PersistentApplicationIcon::Outcome PersistentApplicationIcon::apply(const QImage &image,
    const QString &bundlePath, bool force, const std::function<void(const QImage &)> &updateRunningIcon)
{
    const Outcome outcome = update(image, bundlePath, force);
    if (updateRunningIcon)
        updateRunningIcon(image);
    return outcome;
}
