#include "messaging/SpSmsRunLog.h"

#include "core/Common.h"
#include "core/RunMarker.h"
#include "core/SendRecovery.h"
#include "core/SendRunHolds.h"
#include "core/SendRunNumbers.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"

#include <QDateTime>
#include <QSqlQuery>

namespace SpSms {

namespace {

// Of the run's numbers whose rows stand in the log, the columns (of the number r and its row l);
// rowTest: a further condition on the row.
QString RunRowsSql(const QString &columns, const QString &rowTest = QString())
{
    return QStringLiteral("select %1 from SendRunNumbers r join smssendlog l on l.编号=r.ItemId "
                          "where r.LogTable='%2' and r.LogId=?%3 order by r.Position")
        .arg(columns, RunLog::TableName, rowTest);
}

QString RunRowNumbersSql(const QString &rowTest)
{
    return RunRowsSql(QStringLiteral("r.Number"), rowTest);
}

} // namespace

RunLog::RunLog(TCommon &common, SmsSendLogStore &log, QString userId)
    : common_(common), log_(log), userId_(std::move(userId))
{
}

RunLog::Item RunLog::WriteAhead(const QStringList &runNumbers, int position, const QString &number,
                                const QString &content, const QString &note, int segments,
                                const SendRunHolds &holds)
{
    SqlTransaction transaction(common_, SqlTransaction::Durable);
    Item item;
    item.logId = log_.InsertRunningRow(content, note, segments, QDateTime::currentDateTime());
    const bool starting = runId_ == 0;
    if (starting) {
        // The marker before anything of the run can go: a run that could not say it is going on
        // here would, killed, leave its rows running for ever.
        if (!RunMarker::Set(TableName, item.logId))
            throw SqlError(RunMarker::FailureText());
        runId_ = item.logId;
    }
    try {
        if (starting)
            SendRunNumbers::Write(common_, userId_, TableName, runId_, runNumbers);
        item.after = log_.WriteAheadRows(item.logId, {SmsRecipient{number, QString(), QString(), 0}}, -1, holds).after;
        SendRunNumbers::SetItem(common_, TableName, runId_, position, item.logId);
        transaction.Commit();
    } catch (const SqlError &) {
        if (starting) {
            // Nothing of the run was written: its marker goes with it.
            RunMarker::Clear(TableName, runId_);
            runId_ = 0;
        }
        throw;
    }
    return item;
}

void RunLog::End()
{
    if (runId_ == 0)
        return;
    try {
        SendRunNumbers::Remove(common_, TableName, runId_);
    } catch (const SqlError &) {
        Release();
        throw;
    }
    RunMarker::Clear(TableName, runId_);
    runId_ = 0;
}

void RunLog::Release()
{
    if (runId_ != 0)
        RunMarker::Release(TableName, runId_);
    runId_ = 0;
}

SendRunKind RunLog::RunKind()
{
    SendRunKind kind;
    kind.logTable = TableName;
    kind.caption = QStringLiteral("专项短信");
    // Asked about by every SMS send, personalised or not.
    kind.heldTable = SmsSendLogStore::TableName;
    kind.runningUser = [](TCommon &common, qint64 runId) -> std::optional<QString> {
        const QString user = SendRunNumbers::UserOf(common, TableName, runId);
        if (user.isEmpty())
            return std::nullopt;
        return user;
    };
    // A row completed, or whose number row has the service's answer, was sent; a row still
    // running without one may have gone.
    kind.writtenAhead = SendRunKind::NumbersOfRow(RunRowNumbersSql(QString()));
    kind.answered = SendRunKind::NumbersOfRow(RunRowNumbersSql(
        QStringLiteral(" and (l.接收号码个数<>-1 or exists (select 1 from SendLogNumbers n "
                       "where n.短信编号=l.编号 and n.ClientSeq<>''))")));
    // Each number is held for its own message: the text of its row.
    kind.messages = [](TCommon &common, qint64 runId) {
        QSqlQuery rows = common.ExecSql(RunRowsSql(QStringLiteral("r.Number,l.短信内容")), {runId});
        QList<HeldRecipient> messages;
        while (rows.next())
            messages.append({rows.value(0).toString(), SmsSendLogStore::MessageKey(rows.value(1).toString())});
        return messages;
    };
    kind.completeInterrupted = [](TCommon &common, qint64 runId) {
        QSqlQuery rows =
            common.ExecSql(RunRowsSql(QStringLiteral("r.ItemId"), QStringLiteral(" and l.接收号码个数=-1")), {runId});
        QList<qint64> running;
        while (rows.next())
            running << rows.value(0).toLongLong();
        rows.finish();
        SmsSendLogStore store(common, QString());
        for (qint64 logId : running)
            store.CompleteInterrupted(logId);
    };
    return kind;
}

} // namespace SpSms
