#pragma once
// "发送邮件" of the work-record list: the mailbox check and what the mail composer is handed,
// with the record's stored files written out as the mail's attachments. No widgets.

#include "records/OutgoingPictures.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TCommon;

namespace WorkRecordMail {

inline const QString NoMailboxText = QStringLiteral("邮箱还未设置，请先设置");
// The data folder's folder of the files written out for mails.
inline const QString MailFilesFolder = QStringLiteral("mailfiles");

// The user has an enabled mailbox. Throws SqlError.
bool HasEnabledMailbox(TCommon &common, const QString &userId);

// Writes the record's stored files, under their stored names, into a new folder below
// MailFilesFolder, where the composer, a mail saved for later and the mail log find them; their paths
// in the order they were attached. Throws SqlError; *error tells of a file that could not be
// written (the others are still written).
QStringList WriteStoredFiles(TCommon &common, const QString &recordId, QString *error);

// The ComposeMail opener's arguments: the title as subject, the description's safe markup as
// the body, its local pictures kept for the composer to send inside the mail (those the user did
// not insert only with Carry).
QVariantMap ComposerArguments(const QString &question, const QString &answer, const QStringList &attachments,
                              OutgoingPictures::Others others = OutgoingPictures::Others::Carry);

} // namespace WorkRecordMail
