#pragma once

#include <QByteArray>

// libplist 2.2 aborts the process (an assertion) when a string or dictionary key it has
// parsed holds a NUL character. Property lists come from other applications' bundles, so
// such data is refused before it reaches the library.
namespace PropertyListGuard {

// True when the data may be handed to libplist: a binary property list whose strings hold
// no NUL character, or text without a NUL byte or a character reference to NUL. A binary
// list whose offsets do not hold together is refused as well.
bool isSafeToParse(const QByteArray &data);

} // namespace PropertyListGuard
