/*
 * Puts a picture on an application bundle through injected operations and remembers the last
 * success to avoid repeating it. update() resolves the path, turns away anything that is not a
 * bundle, consults the memory, clears it, writes, refreshes, and records the name and path only at
 * the end. apply() adds the running icon, which is updated even when the bundle write failed.
 */
#include "settings/PersistentApplicationIcon.h"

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
    // The canonical path is empty when nothing exists at the path; the cleaned absolute path then
    // stands in.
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
    const DeferredPicture &picture, const QString &bundlePath, bool force)
{
    // An empty path is a program outside any bundle, not the working folder.
    const QString target = bundlePath.isEmpty() ? QString() : resolvedPath(bundlePath);
    if (target.isEmpty() || QFileInfo(target).suffix() != u"app")
        return Outcome::upToDate;
    const QString name = picture.name();
    // A picture without a name is written each time, since an empty name cannot show that it is
    // the same picture.
    if (!force && !name.isEmpty() && m_lastBundle == target && m_lastPicture == name)
        return Outcome::upToDate;

    // Cleared before the write so that every failure return below leaves nothing remembered.
    m_lastPicture.clear();
    m_lastBundle.clear();
    auto failure = [&] {
        // Without a userCanWrite operation the bundle counts as writable, so the outcome is
        // failed.
        const bool writable = !m_operations.userCanWrite || m_operations.userCanWrite(target);
        return writable ? Outcome::failed : Outcome::failedOnReadOnlyBundle;
    };
    if (!m_operations.writeIcon || !m_operations.writeIcon(picture, target))
        return failure();
    if (m_operations.refreshBundle) {
        try {
            m_operations.refreshBundle(target);
        } catch (...) { // whatever the desktop threw, the icon is not up to date
            return failure();
        }
    }
    m_lastPicture = name;
    m_lastBundle = target;
    return Outcome::upToDate;
}

PersistentApplicationIcon::Outcome PersistentApplicationIcon::apply(const DeferredPicture &picture,
    const QString &bundlePath, bool force,
    const std::function<void(const DeferredPicture &)> &updateRunningIcon)
{
    const Outcome outcome = update(picture, bundlePath, force);
    if (updateRunningIcon)
        updateRunningIcon(picture);
    return outcome;
}
