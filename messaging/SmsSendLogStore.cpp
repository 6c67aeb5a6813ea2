/*
 * Records SMS send runs in the database so that an interrupted run can be told from a finished
 * one. A run starts as a smssendlog row whose 接收号码个数 is -1, and its numbers are written to
 * SendLogNumbers before they go out. WriteAheadRows claims the queue rows under the run's mark and
 * returns the highest number row id before the batch, which the later steps use to reach that
 * batch alone. Each batch must therefore be settled, by logging or releasing it, before the next
 * is written. FinishRow replaces the -1; for a run that never got there, CompleteInterrupted does
 * so, reached through RunKind.
 */
#include "messaging/SmsSendLogStore.h"

#include "core/AcceptedBatches.h"
#include "core/Common.h"
#include "core/SendRecovery.h"
#include "core/SendQueueMarks.h"
#include "core/SqlLiteral.h"
#include "messaging/SmsSendLoop.h"

#include <QSqlQuery>

namespace {
const QString TypedNumberUnit = QStringLiteral("新号码");
} // namespace

SmsSendLogStore::SmsSendLogStore(TCommon &common, QString userId) : common_(common), userId_(std::move(userId))
{
}

// Opens the run's log row and returns its id, which the other methods take as logId. The -1 stands
// until the run is finished or completed by recovery.
qint64 SmsSendLogStore::InsertRunningRow(const QString &content, const QString &note, int segments,
                                         const QDateTime &startedAt)
{
    QSqlQuery insert = common_.ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                                      "values (?,?,?,?,-1,?)"),
                                       {content, startedAt, note.left(NoteChars), segments, userId_});
    QVariant id = insert.lastInsertId();
    if (!id.isValid()) {
        // Drivers without the inserted id: the user's newest running row is this one.
        QSqlQuery newest = common_.ExecSql(
            QStringLiteral("select max(编号) from smssendlog where 接收号码个数=-1 and UserId=?"), {userId_});
        // max() gives a row even when nothing matches, with a null that toLongLong turns into 0.
        id = newest.next() ? newest.value(0) : QVariant(0);
    }
    return id.toLongLong();
}

// Writes one batch down before it is sent. Ahead.going holds positions in recipients, not ids:
// with queue rows 7 and 9 and a typed number, where only 7 could be claimed, it is 0 and 2.
SmsSendLogStore::Ahead SmsSendLogStore::WriteAheadRows(qint64 logId, const QList<SmsRecipient> &recipients,
                                                       qint64 draftId)
{
    const QString mark = SendQueueMarks::RunMark(TableName, logId);
    QList<qint64> queueIds;
    for (const SmsRecipient &recipient : recipients)
        if (recipient.queueId != 0)
            queueIds << recipient.queueId;
    const QList<qint64> claimed = SendQueueMarks(common_, userId_).Claim(queueIds, mark);
    Ahead ahead;
    // Must be read before the inserts. If the run's highest row is 40, after is 40 and the batch
    // is every row above it; for the first batch the null maximum gives 0.
    QSqlQuery last = common_.ExecSql(QStringLiteral("select max(编号) from SendLogNumbers where 短信编号=?"), {logId});
    ahead.after = last.next() ? last.value(0).toLongLong() : 0;
    last.finish();
    QSqlQuery typed = common_.PrepareSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                                        "values (?,'',?,?,'',?)"));
    QStringList goingNumbers;
    for (int i = 0; i < recipients.size(); ++i) {
        const SmsRecipient &recipient = recipients.at(i);
        // A queue row this run could not claim is skipped entirely, so it is neither logged nor
        // reported as going.
        if (recipient.queueId != 0 && !claimed.contains(recipient.queueId))
            continue;
        ahead.going << i;
        goingNumbers << recipient.number;
        // Claimed queue rows are logged together by the insert-select below, which takes name and
        // unit from the queue itself.
        if (recipient.queueId != 0)
            continue;
        // The values bind by position and must follow the order of the question marks.
        typed.addBindValue(logId);
        typed.addBindValue(recipient.number);
        typed.addBindValue(TypedNumberUnit);
        typed.addBindValue(userId_);
        TCommon::ExecPrepared(typed);
    }
    // Picks the rows by the run's mark, so rows of an earlier batch that still carried it would be
    // logged a second time.
    if (!claimed.isEmpty())
        common_.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                       "select %1,姓名,手机号码,单位,'',userId from sendqueue where InFlight=? order by ID")
                            .arg(SqlLiteral::Number(logId)),
                        {mark});
    // Going numbers leave the pending SMS before they are sent; ReleaseRows puts them back if the
    // batch did not go. A draftId of -1 means there is no pending SMS, and an empty list would
    // make an invalid "in ()".
    if (draftId != -1 && !goingNumbers.isEmpty())
        common_.ExecSql(QStringLiteral("delete from SmsOutboxNumbers where 编号=? and 手机号码 in (%1)")
                            .arg(SqlLiteral::TextList(goingNumbers)),
                        {draftId});
    return ahead;
}

// One transaction, so the number rows and the queue change together.
void SmsSendLogStore::LogAccepted(qint64 logId, qint64 after, const QString &clientSeqList, const QStringList &dropped)
{
    SqlTransaction transaction(common_, SqlTransaction::Write);
    LogAcceptedRows(logId, after, clientSeqList, dropped);
    transaction.Commit();
}

void SmsSendLogStore::LogAcceptedRows(qint64 logId, qint64 after, const QString &clientSeqList,
                                      const QStringList &dropped)
{
    // Dropped numbers go first, so the update below gives ClientSeq only to the numbers that were
    // accepted.
    if (!dropped.isEmpty())
        common_.ExecSql(QStringLiteral("delete from SendLogNumbers where 短信编号=? and 编号>? and 手机号码 in (%1)")
                            .arg(SqlLiteral::TextList(dropped)),
                        {logId, after});
    common_.ExecSql(QStringLiteral("update SendLogNumbers set ClientSeq=? where 短信编号=? and 编号>?"),
                    {clientSeqList, logId, after});
    LeaveQueueRows(logId, dropped);
}

// Settles only the queue side of a batch; its number rows stay as they were written ahead.
void SmsSendLogStore::LeaveQueue(qint64 logId, const QStringList &dropped)
{
    SqlTransaction transaction(common_, SqlTransaction::Write);
    LeaveQueueRows(logId, dropped);
    transaction.Commit();
}

void SmsSendLogStore::LeaveQueueRows(qint64 logId, const QStringList &dropped)
{
    const QString mark = SendQueueMarks::RunMark(TableName, logId);
    SendQueueMarks marks(common_, userId_);
    // Dropped rows are released before the mark's rows are removed; the other way round they would
    // leave the queue with the accepted ones.
    if (!dropped.isEmpty())
        marks.Release(mark, dropped);
    marks.Remove(mark);
}

// Undoes WriteAheadRows for a batch. The numbers must be those it took out of the pending SMS,
// since each one passed is inserted without checking for an existing row.
void SmsSendLogStore::ReleaseRows(qint64 logId, qint64 after, qint64 draftId, const QStringList &numbers)
{
    common_.ExecSql(QStringLiteral("delete from SendLogNumbers where 短信编号=? and 编号>?"), {logId, after});
    SendQueueMarks(common_, userId_).Release(SendQueueMarks::RunMark(TableName, logId));
    if (draftId != -1)
        for (const QString &number : numbers)
            common_.ExecSql(QStringLiteral("insert into SmsOutboxNumbers (编号,手机号码,userId) values (?,?,?)"),
                            {draftId, number, userId_});
}

// Overwriting the -1 is what ends the run: the queries in CompleteInterrupted and RunKind that
// look for -1 no longer find it.
void SmsSendLogStore::FinishRow(qint64 logId, const QString &content, const QString &note, int segments,
                                int recipients, const QDateTime &sentAt)
{
    common_.ExecSql(QStringLiteral("update smssendlog set 短信内容=?,发送时间=?,说明=?,内容条数=?,接收号码个数=? "
                                   "where 编号=?"),
                    {content, sentAt, note.left(NoteChars), segments, recipients, logId});
}

void SmsSendLogStore::DeleteRows(qint64 logId)
{
    common_.ExecSql(QStringLiteral("delete from SendLogNumbers where 短信编号=?"), {logId});
    common_.ExecSql(QStringLiteral("delete from smssendlog where 编号=?"), {logId});
}

// Closes a run that never reached FinishRow. The -1 condition makes a second call, or a call for a
// finished run, do nothing.
void SmsSendLogStore::CompleteInterrupted(qint64 logId)
{
    QSqlQuery row = common_.ExecSql(
        QStringLiteral("select 说明,内容条数,(select count(*) from SendLogNumbers n where n.短信编号=l.编号) "
                       "from smssendlog l where 编号=? and 接收号码个数=-1"),
        {logId});
    if (!row.next())
        return;
    const QString note = row.value(0).toString();
    const int segments = row.value(1).toInt();
    const int numbers = row.value(2).toInt();
    row.finish();
    if (numbers == 0) {
        // No number rows to take with it; recovery's transaction is already open.
        common_.ExecSql(QStringLiteral("delete from smssendlog where 编号=?"), {logId});
        return;
    }
    // The note is shortened by the length of the mark so that the mark always fits. A stored
    // segment count of 0 becomes 1, and the recipient count is the number of rows written ahead.
    common_.ExecSql(QStringLiteral("update smssendlog set 说明=?,内容条数=?,接收号码个数=? where 编号=?"),
                    {note.left(NoteChars - int(SendRunText::InterruptedMark.size())) + SendRunText::InterruptedMark,
                     qMax(segments, 1), numbers, logId});
}

// Describes the SMS tables to the shared recovery code as a set of queries and one callback.
SendRunKind SmsSendLogStore::RunKind()
{
    SendRunKind kind;
    kind.logTable = TableName;
    kind.caption = QStringLiteral("短信");
    kind.queue = SendQueueMarks::SmsQueue();
    kind.runningUser = SendRunKind::UserOfRow(QStringLiteral("select UserId from smssendlog where 编号=? and 接收号码个数=-1"));
    // Accepted batches too: the user never saw the end of the run, so none goes again unasked.
    kind.writtenAhead =
        SendRunKind::NumbersOfRow(QStringLiteral("select 手机号码 from SendLogNumbers where 短信编号=? order by 编号"));
    // A vendor send gives no ClientSeq: its accepted batches are told as may-have-gone.
    kind.answered = SendRunKind::NumbersOfRow(
        QStringLiteral("select 手机号码 from SendLogNumbers where 短信编号=? and ClientSeq<>'' order by 编号"));
    // The write-ahead took every going number out of the pending SMS already.
    kind.completeInterrupted = [](TCommon &common, qint64 logId) {
        // The user id can stay empty because CompleteInterrupted finds its row by logId alone.
        SmsSendLogStore(common, QString()).CompleteInterrupted(logId);
    };
    kind.describe = SendRunKind::SendOfRow(QStringLiteral("select 短信内容,发送时间 from smssendlog where 编号=?"));
    // Personalised runs' rows too: each is a running smssendlog row of its own.
    kind.runningNumbers = SendRunKind::RunningNumbersOf(
        QStringLiteral("select n.手机号码,l.编号,l.短信内容,l.发送时间 from smssendlog l "
                       "join SendLogNumbers n on n.短信编号=l.编号 where l.UserId=? and l.接收号码个数=-1"));
    return kind;
}

// Push wins over everything: its note drops both logNote and the schedule.
QString SmsSendLogStore::NoteText(const QString &logNote, bool push, const QString &schTime)
{
    if (push)
        return QStringLiteral("WAPPush");
    if (schTime.isEmpty())
        return logNote;
    // The schedule mark is kept whole; a long note (a resend repeats an earlier note) gives way.
    const QString mark = QStringLiteral("(定时短信 ") + schTime + QLatin1Char(')');
    // A schTime of 16 characters makes a mark of 23, which leaves NoteChars - 23 characters for
    // logNote.
    return logNote.left(NoteChars - int(mark.size())) + mark;
}
