/*
 * Works out which .app folder holds the running executable by walking up its path, reads that
 * folder's property list, and keeps both results in one process-wide cache. path() and
 * infoDictionary() lock the cache's mutex and then call ensureLoaded(), so whichever runs first
 * loads for both. setPathForTesting() swaps the lookup for a given folder and empties the cache,
 * so the next call loads again.
 */
#include "platform/MainBundle.h"

#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace MainBundle {
namespace {

struct Cache
{
    QMutex mutex;
    std::optional<QString> injectedPath;
    bool loaded = false;
    QString path;
    QVariantMap info;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

QString runningExecutable()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists: the kernel's own record of the executable.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Fills the cache on first use; the caller holds the mutex.
void ensureLoaded(Cache &state)
{
    if (state.loaded)
        return;
    // An injected empty string still counts as set: it means no bundle, and the executable is not
    // looked up.
    state.path = state.injectedPath ? *state.injectedPath : bundlePathForExecutable(runningExecutable());
    state.info = state.path.isEmpty() ? QVariantMap() : readInfoDictionary(state.path);
    state.loaded = true;
}

} // namespace

QString path()
{
    Cache &state = cache();
    QMutexLocker lock(&state.mutex);
    ensureLoaded(state);
    // The copy is made before the lock is released, so a later reset cannot touch it.
    return state.path;
}

QVariantMap infoDictionary()
{
    Cache &state = cache();
    QMutexLocker lock(&state.mutex);
    ensureLoaded(state);
    return state.info;
}

QString bundlePathForExecutable(const QString &executablePath)
{
    if (executablePath.isEmpty())
        return {};
    // For "/opt/A.app/Contents/MacOS/a" the folders tested are "MacOS", "Contents" and "A.app",
    // and the result is "/opt/A.app".
    const QDir macOS = QFileInfo(QDir::cleanPath(executablePath)).dir();
    if (macOS.dirName() != u"MacOS")
        return {};
    QDir contents = macOS;
    if (!contents.cdUp() || contents.dirName() != u"Contents")
        return {};
    QDir bundle = contents;
    if (!bundle.cdUp() || !bundle.dirName().endsWith(QStringLiteral(".app"), Qt::CaseInsensitive))
        return {};
    return bundle.absolutePath();
}

QVariantMap readInfoDictionary(const QString &bundlePath)
{
    return PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"))
        .value_or(QVariantMap());
}

void setPathForTesting(const std::optional<QString> &bundlePath)
{
    Cache &state = cache();
    QMutexLocker lock(&state.mutex);
    state.injectedPath = bundlePath;
    state.loaded = false;
    state.path.clear();
    state.info.clear();
}

} // namespace MainBundle
