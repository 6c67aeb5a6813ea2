#pragma once
// The one protected form of the passwords the program keeps for other services (mailboxes,
// FTP, service accounts): the scrambled value form of save.dat, so that grids, exports and dumps
// never show them; the program recovers the clear text where a protocol needs it.

#include <QString>

namespace ProtectedPassword {

QString Protect(const QString &clearText);
// A value that is not in the protected form (typed into the table by hand) is taken as clear
// text.
QString Recover(const QString &storedText);

} // namespace ProtectedPassword
