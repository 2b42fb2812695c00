/*
 * Sorts an executable's path by the folders around its bundle: links are resolved first, then a
 * build cache is looked for upwards, and last the names of the holding folders are compared. The
 * build check must come before the name check, or a staged install inside a build folder would
 * count as installed.
 */
#include "platform/ProgramCopy.h"

#include "platform/MainBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ProgramCopy {

namespace {

bool isLibraryFolder(const QDir &folder)
{
    static const QRegularExpression library(QStringLiteral("^lib(32|64|x32)?$"));
    if (library.match(folder.dirName()).hasMatch())
        return true;
    // Debian's multiarch folder, which GNUInstallDirs picks for the /usr prefix.
    QDir parent = folder;
    // cdUp() moves the folder it is called on, hence the copy.
    return folder.dirName().contains(QStringLiteral("-linux-")) && parent.cdUp()
        && parent.dirName() == u"lib";
}

bool isInsideBuildFolder(const QString &bundle)
{
    QDir folder = QFileInfo(bundle).dir();
    do {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return true;
    } while (folder.cdUp());
    return false;
}

} // namespace

Kind kindOf(const QString &executable)
{
    // Empty for a path that does not exist, which is then judged as given.
    const QString resolved = QFileInfo(executable).canonicalFilePath();
    const QString bundle = MainBundle::bundlePathForExecutable(resolved.isEmpty() ? executable : resolved);
    if (bundle.isEmpty())
        return Kind::Other;
    if (isInsideBuildFolder(bundle))
        return Kind::BuildFolder;
    QDir holder = QFileInfo(bundle).dir();
    if (holder.dirName() == u"tilvane" && holder.cdUp() && isLibraryFolder(holder))
        return Kind::Installed;
    return Kind::Other;
}

} // namespace ProgramCopy
