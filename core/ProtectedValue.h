#pragma once
// The one protected form of the passwords the program keeps for other services: the scrambled
// value of TIniFileRM behind a mark, so that a stored value is never taken for a clear one. It
// keeps them out of plain sight in grids, exports and dumps; the program can still read them.

#include <QString>

namespace ProtectedValue {

// Empty stays empty.
QString Protect(const QString &clear);
// The clear value; a value that is not protected (stored before protection) as it stands.
QString Reveal(const QString &stored);
bool IsProtected(const QString &stored);

} // namespace ProtectedValue
