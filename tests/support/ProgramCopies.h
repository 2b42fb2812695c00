#pragma once

#include "FixtureFiles.h"

#include <QString>

// Copies of the program laid out as builds and installs lay them out, for the tests of what
// launch at login does with them.
namespace ProgramCopies {

// Writes <folder>/Tilvane.app/Contents/MacOS/tilvane (an executable script) and answers it.
inline QString write(const QString &folder)
{
    const QString executable = folder + QStringLiteral("/Tilvane.app/Contents/MacOS/tilvane");
    return writeFixtureFile(executable, "#!/bin/sh\n", QFile::ExeOwner) ? executable : QString();
}

// Marks `folder` as a build folder, as CMake does.
inline bool markBuildFolder(const QString &folder)
{
    return writeFixtureFile(
        folder + QStringLiteral("/CMakeCache.txt"), "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n");
}

} // namespace ProgramCopies
