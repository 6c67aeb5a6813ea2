/*
 * Keeps the fax and voice send logs: one log row for each message and one number row for each
 * recipient, in tables picked by kind. A run inserts a running row, then writes each batch ahead
 * with an empty ClientSeq. SetClientSeq fills that in, or WithdrawRows takes the batch back, and
 * CompleteRow turns the row into a sent one. The queue rows of a run carry a mark made from its
 * log ID, by which they are claimed, released or removed. RunKind describes the same tables to
 * recovery. Only SavePending and DeleteMessage open a transaction themselves.
 */
#include "media-messages/MediaSendLog.h"

#include "core/AcceptedBatches.h"
#include "core/Common.h"
#include "core/RecipientRows.h"
#include "core/SendRunNumbers.h"
#include "core/SendQueueMarks.h"
#include "core/SqlLiteral.h"

#include <QSqlQuery>

namespace {

// Column names cannot be bound as parameters, so they go into the SQL text through Identifier.
// FieldValues walks the same list in the same order, which keeps each value with its column.
QStringList FieldColumns(const MediaLogFields &fields)
{
    QStringList columns;
    for (const auto &field : fields)
        columns << SqlLiteral::Identifier(field.first);
    return columns;
}

QVariantList FieldValues(const MediaLogFields &fields)
{
    QVariantList values;
    for (const auto &field : fields)
        values << field.second;
    return values;
}

} // namespace

// The tables are static, so the returned reference stays valid; MediaSendLog and the lambda in
// RunKind rely on that.
const MediaLogTables &LogTablesOf(MediaKind kind)
{
    static const MediaLogTables fax{QStringLiteral("FaxSendLog"), QStringLiteral("FaxSendLogNumbers"),
                                    QStringLiteral("传真号码"), QStringLiteral("新传真号码")};
    static const MediaLogTables voice{QStringLiteral("VoiceSendLog"), QStringLiteral("VoiceSendLogNumbers"),
                                      QStringLiteral("电话号码"), QStringLiteral("新号码")};
    return kind == MediaKind::Fax ? fax : voice;
}

MediaSendLog::MediaSendLog(TCommon &common, MediaKind kind, QString userId)
    : common_(common), tables_(LogTablesOf(kind)), userId_(std::move(userId))
{
}

// Two fields give four columns, four question marks and four values, with state and user last in
// both lists. Returns the new row's ID.
qint64 MediaSendLog::InsertRow(int state, const MediaLogFields &fields)
{
    QStringList columns = FieldColumns(fields);
    QVariantList values = FieldValues(fields);
    columns << QStringLiteral("[状态]") << QStringLiteral("[UserId]");
    values << state << userId_;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert = common_.ExecSql(QStringLiteral("insert into %1 (%2) values (%3)")
                                           .arg(tables_.log, columns.join(QLatin1Char(',')),
                                                marks.join(QLatin1Char(','))),
                                       values);
    const QVariant id = insert.lastInsertId();
    return id.isValid() ? id.toLongLong() : NewestRow(state);
}

// Right only if IDs rise and no other row of this user and state is added in between. With no such
// row, max(ID) is null and the result is 0.
qint64 MediaSendLog::NewestRow(int state)
{
    // Drivers without the inserted id: the user's newest row of the state is the one just added.
    QSqlQuery newest = common_.ExecSql(
        QStringLiteral("select max(ID) from %1 where [状态]=? and UserId=?").arg(tables_.log), {state, userId_});
    return newest.next() ? newest.value(0).toLongLong() : 0;
}

qint64 MediaSendLog::InsertRunningRow(const MediaLogFields &fields, const QDateTime &startedAt)
{
    MediaLogFields row = fields;
    // The start time is added here, so fields must not bring the same column. CompleteRow later
    // overwrites it with the time of sending.
    row << qMakePair(QStringLiteral("发送时间"), QVariant(startedAt));
    return InsertRow(MediaLogState::Running, row);
}

SendRunKind RunKindOf(const RunningLogTable &table, const QString &caption, const std::function<void(TCommon &, qint64 id)> &deleteEmpty)
{
    SendRunKind kind;
    kind.logTable = table.log;
    kind.caption = caption;
    kind.queue = SendQueueMarks::SmsQueue();
    const QString state = SqlLiteral::Identifier(table.stateColumn);
    // Finds a user only while the row is in the running state.
    kind.runningUser =
        SendRunKind::UserOfRow(QStringLiteral("select UserId from %1 where ID=? and %2=?").arg(table.log, state), {table.running});
    kind.writtenAhead = SendRunKind::NumbersOfRow(
        QStringLiteral("select %1 from %2 where ID=? order by 编号").arg(table.numberColumn, table.numbers));
    // The same list narrowed to rows that have a ClientSeq; what is in writtenAhead but not here
    // has had no answer recorded.
    kind.answered = SendRunKind::NumbersOfRow(QStringLiteral("select %1 from %2 where ID=? and ClientSeq is not null order by 编号")
                                                  .arg(table.numberColumn, table.numbers));
    const QString title = SqlLiteral::Identifier(table.titleColumn);
    kind.describe = SendRunKind::SendOfRow(QStringLiteral("select %1,发送时间 from %2 where ID=?").arg(title, table.log));
    // The running state as a literal: the partial index of running rows serves only that.
    kind.runningNumbers = SendRunKind::RunningNumbersOf(
        QStringLiteral("select n.%1,l.ID,l.%2,l.发送时间 from %3 l join %4 n on n.ID=l.ID where l.UserId=? and l.%5=%6")
            .arg(table.numberColumn, title, table.log, table.numbers, state)
            .arg(table.running));
    // The write-ahead took every going number out of the pending message already.
    kind.completeInterrupted = [table, state, deleteEmpty](TCommon &common, qint64 logId) {
        const QString title = SqlLiteral::Identifier(table.titleColumn);
        QSqlQuery running = common.ExecSql(
            QStringLiteral("select %1,(select count(*) from %2 n where n.ID=l.ID) from %3 l where ID=? and %4=?")
                .arg(title, table.numbers, table.log, state),
            {logId, table.running});
        // The row is gone or no longer running, so a second call for the same run changes nothing.
        if (!running.next())
            return;
        const QString oldTitle = running.value(0).toString();
        const int numbers = running.value(1).toInt();
        // Releases the read before the statements below change the same tables.
        running.finish();
        // A run without any number row has nothing to report, so its log row is removed instead of
        // being marked.
        if (numbers == 0) {
            deleteEmpty(common, logId);
            return;
        }
        // The title is cut so that the mark still fits the column. With 255 characters and a mark
        // of, say, 6, the first 249 of the old title stay; a shorter title is kept whole.
        const QString marked = oldTitle.left(table.titleChars - int(SendRunText::InterruptedMark.size()))
                               + SendRunText::InterruptedMark;
        // Asks for the running state once more, so a row completed in the meantime is not
        // overwritten.
        common.ExecSql(QStringLiteral("update %1 set %2=?,%3=? where ID=? and %2=?").arg(table.log, state, title),
                       {table.sent, marked, logId, table.running});
    };
    return kind;
}

SendRunKind MediaSendLog::RunKind(MediaKind kind)
{
    const MediaLogTables &tables = LogTablesOf(kind);
    // The title columns hold 255 characters.
    const RunningLogTable table{tables.log,
                                tables.numbers,
                                tables.numberColumn,
                                kind == MediaKind::Fax ? QStringLiteral("标题") : QStringLiteral("语音标题"),
                                QStringLiteral("状态"),
                                MediaLogState::Running,
                                MediaLogState::Sent,
                                255};
    // Capturing tables by reference is sound because LogTablesOf returns a static object.
    return RunKindOf(table, kind == MediaKind::Fax ? QStringLiteral("传真") : QStringLiteral("语音"),
                     [&tables](TCommon &common, qint64 id) {
                         common.ExecSql(QStringLiteral("delete from %1 where ID=?").arg(tables.numbers), {id});
                         // The state condition spares a log row that is no longer running.
                         common.ExecSql(QStringLiteral("delete from %1 where ID=? and [状态]=?").arg(tables.log),
                                        {id, MediaLogState::Running});
                     });
}

// A typed number has queueId 0 and goes in any case; a queue row goes only if Claim returned it.
// For the IDs 0, 7 and 9 with only 7 claimed, the first two recipients go, in their old order.
QList<MediaRecipient> ClaimBatch(TCommon &common, const QString &userId, const QList<MediaRecipient> &batch,
                                 const QString &mark)
{
    QList<qint64> queueIds;
    for (const MediaRecipient &recipient : batch) {
        if (recipient.queueId != 0)
            queueIds << recipient.queueId;
    }
    const QList<qint64> claimed = SendQueueMarks(common, userId).Claim(queueIds, mark);
    QList<MediaRecipient> going;
    for (const MediaRecipient &recipient : batch) {
        if (recipient.queueId == 0 || claimed.contains(recipient.queueId))
            going << recipient;
    }
    return going;
}

void MediaSendLog::InsertNumberRows(qint64 logId, const QList<MediaRecipient> &recipients, const QVariant &clientSeq)
{
    QSqlQuery insert = common_.PrepareSql(QStringLiteral("insert into %1 (ID,姓名,%2,单位,ClientSeq,UserId) values (?,?,?,?,?,?)")
                                              .arg(tables_.numbers, tables_.numberColumn));
    InsertRecipientRows(insert, logId, recipients, tables_.typedUnit, clientSeq, userId_);
}

bool MediaSendLog::IsPending(qint64 id)
{
    // -1 means the composer edits no pending message, so no query is needed. A message deleted or
    // sent since then also gives false, through the query.
    if (id == -1)
        return false;
    QSqlQuery found = common_.ExecSql(QStringLiteral("select ID from %1 where ID=? and [状态]=?").arg(tables_.log),
                                      {id, MediaLogState::Pending});
    return found.next();
}

QString MediaSendLog::QueueMark(qint64 logId) const
{
    // The table name is part of the mark, so a fax run and a voice run with equal log IDs stay
    // apart in the shared queue.
    return SendQueueMarks::RunMark(tables_.log, logId);
}

// Callers must go on with the returned list, not with batch: unclaimed rows have no number row and
// must not be sent. It opens no transaction, so a caller that needs claim, insert and delete to
// hold together must provide one.
QList<MediaRecipient> MediaSendLog::WriteAheadRows(qint64 logId, const QList<MediaRecipient> &batch, qint64 pendingId)
{
    const QList<MediaRecipient> going = ClaimBatch(common_, userId_, batch, QueueMark(logId));
    // A null of 64-bit type leaves ClientSeq empty, the sign that the number has no answer yet.
    InsertNumberRows(logId, going, QVariant(QMetaType(QMetaType::LongLong)));
    if (IsPending(pendingId)) {
        // A going number leaves the pending message now, so it is not listed in both. The delete
        // goes by number, so repeated rows of it go together.
        for (const MediaRecipient &recipient : going)
            common_.ExecSql(QStringLiteral("delete from %1 where ID=? and %2=?").arg(tables_.numbers, tables_.numberColumn),
                            {pendingId, recipient.number});
    }
    return going;
}

// Undoes WriteAheadRows for a batch that did not go; going must be the list that call returned.
// Number rows with a ClientSeq stay, as they belong to batches already answered.
void MediaSendLog::WithdrawRows(qint64 logId, const QList<MediaRecipient> &going, qint64 pendingId)
{
    common_.ExecSql(QStringLiteral("delete from %1 where ID=? and ClientSeq is null").arg(tables_.numbers), {logId});
    // Frees by the run's mark and not by batch, so queue rows of earlier batches should have left
    // through LeaveQueue before this.
    SendQueueMarks(common_, userId_).Release(QueueMark(logId));
    // Without the pending message there is nothing to give the numbers back to, and the insert is
    // skipped.
    if (IsPending(pendingId))
        InsertPendingRows(pendingId, going);
}

void MediaSendLog::SetClientSeq(qint64 logId, quint32 clientSeq)
{
    // The null condition limits this to the batch just written ahead; earlier batches keep their
    // own numbers. The cast to 64 bits keeps values above 2147483647 positive.
    common_.ExecSql(QStringLiteral("update %1 set ClientSeq=? where ID=? and ClientSeq is null").arg(tables_.numbers),
                    {qint64(clientSeq), logId});
}

void MediaSendLog::LeaveQueue(qint64 logId)
{
    // Removes the queue rows that still carry this run's mark; rows it did not claim are
    // untouched.
    SendQueueMarks(common_, userId_).Remove(QueueMark(logId));
}

void MediaSendLog::CompleteRow(qint64 logId, const MediaLogFields &fields, const QDateTime &sentAt)
{
    QStringList sets{QStringLiteral("[状态]=?"), QStringLiteral("[发送时间]=?")};
    QVariantList values{MediaLogState::Sent, sentAt};
    for (const auto &field : fields) {
        sets << SqlLiteral::Identifier(field.first) + QStringLiteral("=?");
        values << field.second;
    }
    // The ID comes last because its question mark is the last one in the statement, after state,
    // time and the fields.
    values << logId;
    common_.ExecSql(QStringLiteral("update %1 set %2 where ID=?").arg(tables_.log, sets.join(QLatin1Char(','))), values);
}

// Opens no transaction, so a caller has to hold one if the three deletes are to stand or fall
// together, as DeleteMessage does.
void MediaSendLog::DeleteRows(qint64 logId)
{
    common_.ExecSql(QStringLiteral("delete from %1 where ID=?").arg(tables_.numbers), {logId});
    common_.ExecSql(QStringLiteral("delete from %1 where ID=?").arg(tables_.log), {logId});
    SendRunNumbers::Remove(common_, tables_.log, logId);
}

void MediaSendLog::DeleteMessage(qint64 logId)
{
    SqlTransaction transaction(common_);
    DeleteRows(logId);
    transaction.Commit();
}

QStringList RecipientNumbers(const QList<MediaRecipient> &recipients)
{
    QStringList numbers;
    for (const MediaRecipient &recipient : recipients)
        numbers << recipient.number;
    return numbers;
}

QStringList TypedNumbers(const QList<MediaRecipient> &recipients)
{
    QStringList numbers;
    // queueId 0 marks a recipient that was typed and has no row in the queue.
    for (const MediaRecipient &recipient : recipients)
        if (recipient.queueId == 0)
            numbers << recipient.number;
    return numbers;
}

// Returns the ID the message now has, which differs from pendingId when that message is gone or no
// longer pending. Callers must keep the returned ID, or the next save adds another message.
qint64 MediaSendLog::SavePending(qint64 pendingId, const MediaLogFields &fields,
                                 const QList<MediaRecipient> &recipients)
{
    SqlTransaction transaction(common_);
    qint64 id = -1;
    if (pendingId != -1) {
        QSqlQuery found = common_.ExecSql(QStringLiteral("select ID from %1 where ID=? and [状态]=?").arg(tables_.log),
                                          {pendingId, MediaLogState::Pending});
        if (found.next())
            id = pendingId;
    }
    if (id == -1) {
        id = InsertRow(MediaLogState::Pending, fields);
    } else {
        // Saving over an existing message also makes the current user its owner.
        QStringList sets{QStringLiteral("[UserId]=?")};
        QVariantList values{userId_};
        for (const auto &field : fields) {
            sets << SqlLiteral::Identifier(field.first) + QStringLiteral("=?");
            values << field.second;
        }
        values << id;
        common_.ExecSql(QStringLiteral("update %1 set %2 where ID=?").arg(tables_.log, sets.join(QLatin1Char(','))),
                        values);
        // The old numbers go before the new list is inserted, otherwise each save would add the
        // recipients again.
        common_.ExecSql(QStringLiteral("delete from %1 where ID=?").arg(tables_.numbers), {id});
    }
    InsertPendingRows(id, recipients);
    transaction.Commit();
    return id;
}

void MediaSendLog::InsertPendingRows(qint64 id, const QList<MediaRecipient> &recipients)
{
    QSqlQuery insert = common_.PrepareSql(
        QStringLiteral("insert into %1 (ID,姓名,%2,单位,UserId) values (?,?,?,?,?)").arg(tables_.numbers, tables_.numberColumn));
    // One prepared statement serves all recipients; after each execution binding starts again at
    // the first question mark, so the order of the five values must match the columns. An empty
    // list inserts nothing.
    for (const MediaRecipient &recipient : recipients) {
        insert.addBindValue(id);
        // A typed number has an empty name, as the send log writes it, not a missing one.
        insert.addBindValue(recipient.name.isNull() ? QStringLiteral("") : recipient.name);
        insert.addBindValue(recipient.number);
        insert.addBindValue(recipient.unit);
        insert.addBindValue(userId_);
        TCommon::ExecPrepared(insert);
    }
}
