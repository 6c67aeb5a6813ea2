#pragma once
// The local pictures a work record's description carries out into a page or a mail. A record may
// come from an imported file or another user of a shared database, and may name any file of this
// computer as a picture: a file goes out only when the user inserted it himself in this run
// (插入图片) or agreed when asked. No widgets.

#include "records/SafeMarkup.h"

#include <QStringList>

namespace OutgoingPictures {

// What becomes of the local pictures the user did not insert.
enum class Others {
    Carry, // their bytes go out
    Leave, // a page keeps their addresses without their bytes; a mail leaves them out
};

// The local files the description names as pictures that would go out and that the user did not
// insert: each file once (however many addresses name it), in the order first named.
QStringList NotInsertedByUser(const QString &html);

// The questions naming them; Yes carries them.
QString PageQuestion(const QStringList &paths);
QString MailQuestion(const QStringList &paths);

// For SafeMarkup on the way into a mail: with Leave, a picture the user did not insert loses its
// address. Empty (addresses as written) with Carry.
LocalPictureSource MailPictures(Others others);

} // namespace OutgoingPictures
