/*
 * Decides from plain values and the file on disk whether a document fits a fax, and what becomes
 * of a pending row after sending.
 */
#include "media-messages/FaxComposition.h"

#include "core/Utils.h"

#include <QFileInfo>

QString FaxDocumentRefusal(const QString &path, int documentsListed)
{
    if (documentsListed > 0)
        return FaxMessage::OneDocumentOnly;
    if (!QFileInfo(path).isFile())
        return path + FaxMessage::MissingSuffix;
    // A file of exactly 512000 bytes still passes.
    if (FileSizeOf(path) > FaxDocument::MaxBytes)
        return FaxMessage::DocumentTooLarge;
    return QString();
}

QString FaxSendingStatus(int position, int maximum)
{
    return QStringLiteral("传真正在发送....(%1/%2)").arg(position).arg(maximum);
}

PendingAfterSend PendingAfterFaxSend(qint64 pendingId, bool cleanRun, int recipientsLeft)
{
    if (pendingId == -1)
        return PendingAfterSend::None;
    // A pending row beside its sent one would be sent twice later.
    if (cleanRun || recipientsLeft == 0)
        return PendingAfterSend::Delete;
    // Reached only when the run was not clean and recipients are left, as with (7, false, 2).
    return PendingAfterSend::Rewrite;
}
