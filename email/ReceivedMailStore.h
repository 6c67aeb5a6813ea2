#pragma once
// A received message as a new EmailReceive row of the current user: unread, its attachments as
// the attachment blob (none: null), and the sender's name and company from his own contact when
// he has one. Texts longer than their columns are cut to fit.

#include "email/ReceivedMail.h"

class TCommon;

namespace ReceivedMailStore {

// The new row's 编号. Throws SqlError.
qint64 Store(TCommon &common, const ReceivedMail &mail);

} // namespace ReceivedMailStore
