#pragma once

#include <QString>

// Where a copy of the program lies, as far as launch at login cares: the login item should
// start the copy the user keeps, which is an installed one rather than one a build left in
// a checkout.
namespace ProgramCopy {

enum class Kind {
    // `cmake --install` put it there: the bundle is <prefix>/<library folder>/tilvane/Tilvane.app,
    // the library folder being lib, lib32, lib64, libx32 or a multiarch folder inside lib
    // (lib/x86_64-linux-gnu).
    Installed,
    // A build made it: a CMakeCache.txt lies in the folder that holds the bundle or in a
    // folder above it (a staged install inside a build folder counts too).
    BuildFolder,
    // Anything else: a bundle copied by hand, a program outside any bundle.
    Other,
};

// The kind of the copy whose executable is `executable` (".../Tilvane.app/Contents/MacOS/
// tilvane", or a link to it); an executable outside a bundle is Other.
Kind kindOf(const QString &executable);

} // namespace ProgramCopy
