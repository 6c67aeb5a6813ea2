/*
 * Stores a fetched batch in Notify and decides what the user gets to see. Deliver calls StoreRows
 * and turns a database error into the same outcome as an empty batch, so both lead to another
 * check later.
 */
#include "messaging/NoticeStore.h"

#include "core/Common.h"

#include <QTimer>

namespace Notices {

void StoreRows(TCommon &common, const Batch &batch)
{
    {
        // An SqlError leaves this block before Commit and skips the version write below it.
        SqlTransaction transaction(common);
        QSqlQuery insert = common.PrepareSql(QStringLiteral("insert into Notify (Ver,nLevel,Contents,userId) values (?,?,?,?)"));
        for (qsizetype i = 0; i < batch.texts.size(); ++i) {
            insert.bindValue(0, batch.version);
            // value() gives level 0 when there are fewer levels than texts, where at() would be
            // out of range.
            insert.bindValue(1, batch.levels.value(i));
            insert.bindValue(2, batch.texts.at(i));
            insert.bindValue(3, common.CurrentUserId);
            TCommon::ExecPrepared(insert);
        }
        transaction.Commit();
    }
    TCommon::WriteNoticeVersion(batch.version);
}

bool Deliver(TCommon &common, QTimer &boardTimer, const Batch &batch, bool interactive, const DeliverActions &actions)
{
    if (actions.SetStatusText)
        actions.SetStatusText(QString());
    bool stored = false;
    if (!batch.texts.isEmpty()) {
        try {
            StoreRows(common, batch);
            stored = true;
        } catch (const SqlError &) {
            // Not stored and the version not recorded: the next check fetches them again.
        }
    }
    // After a successful store the timer is left as it was.
    if (!stored) {
        boardTimer.setInterval(RecheckIntervalMs);
        boardTimer.start();
        if (interactive && actions.ShowNoNewNotice)
            actions.ShowNoNewNotice(QStringLiteral("无新通知"));
    }
    // An interactive check opens the viewer even with nothing new; a background one needs stored
    // rows.
    if ((interactive || stored) && actions.OpenViewer)
        actions.OpenViewer();
    return stored;
}

} // namespace Notices
