#pragma once
// One way for every send run to write an accepted batch's number rows from the recipients it
// holds, for a batch whose queue rows may be gone.

#include "core/Common.h"

#include <QSqlQuery>

// The number rows of an accepted batch written from the recipients as the run holds them (the
// queue rows may be gone): insert takes the log id, name, number, unit, sequence and owner in
// that order; a typed number (queueId 0) gets an empty name and typedUnit. Returns the queue
// ids among the recipients.
template <typename Recipient>
QList<qint64> InsertRecipientRows(QSqlQuery &insert, qint64 logId, const QList<Recipient> &recipients,
                                  const QString &typedUnit, const QVariant &clientSeq, const QString &userId)
{
    QList<qint64> queueIds;
    for (const Recipient &recipient : recipients) {
        const bool typed = recipient.queueId == 0;
        insert.addBindValue(logId);
        insert.addBindValue(typed ? QStringLiteral("") : recipient.name);
        insert.addBindValue(recipient.number);
        insert.addBindValue(typed ? typedUnit : recipient.unit);
        insert.addBindValue(clientSeq);
        insert.addBindValue(userId);
        TCommon::ExecPrepared(insert);
        if (!typed)
            queueIds << recipient.queueId;
    }
    return queueIds;
}
