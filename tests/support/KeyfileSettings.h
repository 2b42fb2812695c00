#pragma once

#include <QtGlobal>

// GSettings in a key file of the test home: nothing of the machine's own settings is read or
// written, and what is written persists as on a desktop (the memory backend counts as writing
// nowhere). Set by a global initialiser, before the first use of GSettings in the process,
// which fixes the backend for good.
inline const bool kKeyfileSettings = [] {
    qputenv("GSETTINGS_BACKEND", "keyfile");
    return true;
}();
