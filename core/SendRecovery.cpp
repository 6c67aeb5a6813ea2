#include "core/SendRecovery.h"

#include "core/Common.h"
#include "core/RunMarker.h"
#include "core/SendRunNumbers.h"
#include "core/SqlLiteral.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

namespace {

QList<SendRunKind> &RunKindRegistry()
{
    static QList<SendRunKind> kinds;
    return kinds;
}

const QChar NoticeNumberSeparator = QLatin1Char('\n');

QString JoinNoticeNumbers(const QStringList &numbers)
{
    return numbers.join(NoticeNumberSeparator);
}

QStringList SplitNoticeNumbers(const QString &text)
{
    return text.split(NoticeNumberSeparator, Qt::SkipEmptyParts);
}

// A run of the kind that has ended without finishing: whose it is and whether its log row still
// stands running.
struct EndedSendRun
{
    qint64 logId = 0;
    QString userId;
    bool running = false;
};

QList<EndedSendRun> EndedRunsOf(TCommon &common, const SendRunKind &kind, const QString &userId)
{
    QMap<qint64, EndedSendRun> runs;
    for (qint64 logId : RunMarker::LeftBehindRows(kind.logTable)) {
        const std::optional<QString> owner = kind.runningUser(common, logId);
        if (owner)
            runs.insert(logId, {logId, *owner, true});
        else if (!kind.queue)
            RunMarker::Clear(kind.logTable, logId); // completed after all: nothing left to finish
    }
    if (kind.queue) {
        // Marked rows of runs whose rows no longer stand running (their queue delete failed), or
        // whose markers are left here.
        const auto ended = [&](qint64 logId) {
            if (runs.contains(logId))
                return true;
            return RunMarker::RunEnded(kind.logTable, logId, kind.runningUser(common, logId).has_value());
        };
        for (const SendQueueMarks::MarkedRow &row :
             SendQueueMarks(common, userId, *kind.queue).LeftBehind(kind.logTable, ended))
            if (!runs.contains(row.logId))
                runs.insert(row.logId, {row.logId, userId, false});
        // Markers of completed rows without marked rows are stale.
        for (qint64 logId : RunMarker::LeftBehindRows(kind.logTable))
            if (!runs.contains(logId) && !kind.runningUser(common, logId))
                RunMarker::Clear(kind.logTable, logId);
    }
    return runs.values();
}

void InsertRunNotice(TCommon &common, const QString &userId, const SendNotice &notice)
{
    common.ExecSql(QStringLiteral("insert into SendRunNotice (UserId,Caption,LogTable,LogId,Sent,MayHaveGone,NeverWent,Created,Seen) "
                                  "select ?,?,?,?,?,?,?,?,0 where not exists "
                                  "(select 1 from SendRunNotice where LogTable=? and LogId=?)"),
                   {userId, notice.caption, notice.logTable, notice.logId, JoinNoticeNumbers(notice.sent),
                    JoinNoticeNumbers(notice.mayHaveGone), JoinNoticeNumbers(notice.neverWent), notice.created,
                    notice.logTable, notice.logId});
}

// What went or may have gone, told apart: the numbers the service answered (and the run logged)
// and those whose answer was lost.
void SplitAnswered(TCommon &common, const SendRunKind &kind, const EndedSendRun &run, const QStringList &gone,
                   SendNotice &notice)
{
    const QStringList answered = kind.answered && run.running ? kind.answered(common, run.logId) : QStringList();
    QHash<QString, int> left;
    for (const QString &number : answered)
        ++left[number];
    for (const QString &number : gone) {
        int &count = left[number];
        if (count > 0) {
            --count;
            notice.sent << number;
        } else {
            notice.mayHaveGone << number;
        }
    }
}

// The message each number of the run got: the kind's own, or the run's for every number.
QList<HeldRecipient> MessagesOf(TCommon &common, const SendRunKind &kind, qint64 logId)
{
    if (kind.messages)
        return kind.messages(common, logId);
    const QString message = SendRunNumbers::MessageOf(common, kind.logTable, logId);
    return message.isEmpty() ? QList<HeldRecipient>() : QList<HeldRecipient>{{QString(), message}};
}

// What went or may have gone stays held for the message it got (for any message when the run
// named none), the numbers the service answered told apart.
void HoldGone(TCommon &common, const SendRunKind &kind, const EndedSendRun &run, const SendNotice &notice,
              const QList<HeldRecipient> &messages)
{
    const QString table = kind.heldTable.isEmpty() ? kind.logTable : kind.heldTable;
    QMultiHash<QString, QString> keysOf;
    QString runKey;
    for (const HeldRecipient &message : messages) {
        if (message.number.isEmpty())
            runKey = message.messageKey;
        else
            keysOf.insert(message.number.toLower(), message.messageKey);
    }
    for (const bool answered : {true, false}) {
        QMap<QString, QStringList> byMessage;
        for (const QString &number : answered ? notice.sent : notice.mayHaveGone) {
            const QStringList keys = keysOf.values(number.toLower());
            if (keys.isEmpty())
                byMessage[runKey] << number;
            for (const QString &key : QSet<QString>(keys.cbegin(), keys.cend()))
                byMessage[key] << number;
        }
        for (auto message = byMessage.cbegin(); message != byMessage.cend(); ++message)
            SendRecovery::Hold(common, run.userId, table, run.logId, message.value(), message.key(), answered);
    }
}

void FinishEndedRun(TCommon &common, const SendRunKind &kind, const EndedSendRun &run)
{
    {
        SqlTransaction transaction(common, SqlTransaction::Write);
        SendNotice notice;
        notice.caption = kind.caption;
        notice.logTable = kind.logTable;
        notice.logId = run.logId;
        notice.created = QDateTime::currentDateTime();
        QStringList gone;
        if (run.running)
            gone = kind.writtenAhead(common, run.logId);
        const QString mark = SendQueueMarks::RunMark(kind.logTable, run.logId);
        if (kind.queue) {
            // A completed row's numbers were logged and told as sent when its run ended: its rows
            // still marked (their queue delete failed) only leave the queue.
            const QStringList logged = run.running ? QStringList() : kind.writtenAhead(common, run.logId);
            SendQueueMarks marks(common, run.userId, *kind.queue);
            for (const QString &number : marks.MarkedNumbers(mark))
                if (!gone.contains(number) && !logged.contains(number, Qt::CaseInsensitive))
                    gone << number;
        }
        SplitAnswered(common, kind, run, gone, notice);
        if (kind.neverWent)
            notice.neverWent = kind.neverWent(common, run.logId);
        // Of the numbers written with the run, those it never reached.
        notice.neverWent << SendRunNumbers::NotAmong(SendRunNumbers::Of(common, kind.logTable, run.logId),
                                                     gone + notice.neverWent);
        // The notice first: whatever is taken away below is named.
        if (!gone.isEmpty() || !notice.neverWent.isEmpty())
            InsertRunNotice(common, run.userId, notice);
        if (run.running)
            kind.completeInterrupted(common, run.logId);
        if (kind.queue)
            SendQueueMarks(common, run.userId, *kind.queue).Remove(mark);
        // Read before the run's numbers and message go.
        const QList<HeldRecipient> messages = MessagesOf(common, kind, run.logId);
        SendRunNumbers::Remove(common, kind.logTable, run.logId);
        HoldGone(common, kind, run, notice, messages);
        if (kind.leavePending && !gone.isEmpty())
            kind.leavePending(common, run.userId, run.logId, gone);
        transaction.Commit();
    }
    RunMarker::Clear(kind.logTable, run.logId);
}

// Recovery runs kind functions that may reach the queue openers again.
bool &RecoveryUnderWay()
{
    static bool recovering = false;
    return recovering;
}

} // namespace

namespace SendRecovery {

void Register(SendRunKind kind)
{
    RunKindRegistry().removeIf(
        [&](const SendRunKind &known) { return known.logTable.compare(kind.logTable, Qt::CaseInsensitive) == 0; });
    RunKindRegistry().append(std::move(kind));
}

std::optional<SendRunKind> KindOf(const QString &logTable)
{
    for (const SendRunKind &kind : RunKindRegistry())
        if (kind.logTable.compare(logTable, Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

int RecoverEndedRuns(TCommon &common, const QString &userId)
{
    if (RecoveryUnderWay() || !common.IsConnected())
        return 0;
    RecoveryUnderWay() = true;
    struct Reset
    {
        ~Reset() { RecoveryUnderWay() = false; }
    } reset;
    int finished = 0;
    // A copy: a kind function must not change the registry under the loop.
    const QList<SendRunKind> kinds = RunKindRegistry();
    for (const SendRunKind &kind : kinds)
        for (const EndedSendRun &run : EndedRunsOf(common, kind, userId)) {
            FinishEndedRun(common, kind, run);
            ++finished;
        }
    return finished;
}

int TryRecoverEndedRuns(TCommon &common, const QString &userId)
{
    try {
        return RecoverEndedRuns(common, userId);
    } catch (const SqlError &) {
        // Tried again before the next opener, fill or clear; the marked rows stay meanwhile.
        return 0;
    }
}

QList<SendNotice> UnseenNotices(TCommon &common, const QString &userId)
{
    QSqlQuery rows = common.ExecSql(QStringLiteral("select ID,Caption,LogTable,LogId,Sent,MayHaveGone,NeverWent,Created "
                                                   "from SendRunNotice where UserId=? and Seen=0 order by ID"),
                                    {userId});
    QList<SendNotice> notices;
    while (rows.next())
        notices.append({rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toString(),
                        rows.value(3).toLongLong(), SplitNoticeNumbers(rows.value(4).toString()),
                        SplitNoticeNumbers(rows.value(5).toString()), SplitNoticeNumbers(rows.value(6).toString()),
                        rows.value(7).toDateTime()});
    return notices;
}

void MarkSeen(TCommon &common, const QList<qint64> &noticeIds)
{
    if (!noticeIds.isEmpty())
        common.ExecSql(QStringLiteral("update SendRunNotice set Seen=1 where ID in (%1)")
                           .arg(SqlLiteral::NumberList(noticeIds)));
}

namespace {

struct HeldRow
{
    QString messageKey; // empty: held for any message
    bool answered = false;
};

// Few numbers are ever held: read them all rather than send the whole list to the server.
QMultiHash<QString, HeldRow> HeldRowsOf(TCommon &common, const QString &userId, const QString &logTable)
{
    QSqlQuery rows = common.ExecSql(
        QStringLiteral("select Number,MessageKey,Answered from SendHeldNumbers where UserId=? and LogTable=?"),
        {userId, logTable});
    QMultiHash<QString, HeldRow> held;
    while (rows.next())
        held.insert(rows.value(0).toString().toLower(), {rows.value(1).toString(), rows.value(2).toBool()});
    return held;
}

// Held among the recipients, each named once in the send's order; anyMessage: held for whatever
// message, else for the recipient's own (or for any, a hold naming none).
HeldNumbers HeldIn(TCommon &common, const QString &userId, const QString &logTable,
                   const QList<HeldRecipient> &recipients, bool anyMessage)
{
    if (recipients.isEmpty())
        return {};
    const QMultiHash<QString, HeldRow> held = HeldRowsOf(common, userId, logTable);
    HeldNumbers found;
    QSet<QString> named;
    for (const HeldRecipient &recipient : recipients) {
        const QString key = recipient.number.toLower();
        if (named.contains(key))
            continue;
        bool isHeld = false;
        bool answered = false;
        for (auto row = held.constFind(key); row != held.cend() && row.key() == key; ++row)
            if (anyMessage || row->messageKey.isEmpty()
                || row->messageKey.compare(recipient.messageKey, Qt::CaseInsensitive) == 0) {
                isHeld = true;
                answered = answered || row->answered;
            }
        if (!isHeld)
            continue;
        named.insert(key);
        // Told apart only for the question; in the send's order otherwise.
        (answered && !anyMessage ? found.answered : found.unknown) << recipient.number;
    }
    return found;
}

} // namespace

QStringList HeldAmong(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers)
{
    QList<HeldRecipient> recipients;
    for (const QString &number : numbers)
        recipients.append({number, QString()});
    return HeldIn(common, userId, logTable, recipients, true).All();
}

HeldNumbers HeldFor(TCommon &common, const QString &userId, const QString &logTable,
                    const QList<HeldRecipient> &recipients)
{
    return HeldIn(common, userId, logTable, recipients, false);
}

HeldAnswer AskAboutHeld(TCommon &common, const QString &userId, const QString &logTable,
                        const QList<HeldRecipient> &recipients, const std::function<bool(const HeldNumbers &held)> &ask)
{
    const HeldNumbers held = HeldFor(common, userId, logTable, recipients);
    if (held.isEmpty())
        return {};
    HeldAnswer answer;
    if (!ask || !ask(held)) {
        answer.leftOut = held.All();
        return answer;
    }
    QSet<QString> named;
    for (const QString &number : held.All())
        named.insert(number.toLower());
    for (const HeldRecipient &recipient : recipients)
        if (named.contains(recipient.number.toLower()))
            answer.confirmed << recipient;
    return answer;
}

void ReleaseHeld(TCommon &common, const QString &userId, const QString &logTable,
                 const QList<HeldRecipient> &recipients)
{
    QMap<QString, QStringList> byMessage;
    for (const HeldRecipient &recipient : recipients)
        byMessage[recipient.messageKey] << recipient.number;
    for (auto message = byMessage.cbegin(); message != byMessage.cend(); ++message)
        common.ExecSql(QStringLiteral("delete from SendHeldNumbers where UserId=? and LogTable=? and Number in (%1) "
                                      "and (MessageKey is null or MessageKey=?)")
                           .arg(SqlLiteral::TextList(message.value())),
                       {userId, logTable, message.key()});
}

void Hold(TCommon &common, const QString &userId, const QString &logTable, qint64 logId, const QStringList &numbers,
          const QString &messageKey, bool answered)
{
    if (numbers.isEmpty())
        return;
    QSqlQuery insert = common.PrepareSql(QStringLiteral(
        "insert into SendHeldNumbers (UserId,LogTable,Number,LogId,MessageKey,Answered) values (?,?,?,?,?,?)"));
    for (const QString &number : numbers) {
        insert.addBindValue(userId);
        insert.addBindValue(logTable);
        insert.addBindValue(number);
        insert.addBindValue(logId);
        insert.addBindValue(messageKey.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(messageKey));
        insert.addBindValue(answered ? 1 : 0);
        TCommon::ExecPrepared(insert);
    }
}

qint64 RecordNotice(TCommon &common, const QString &userId, const SendNotice &notice)
{
    InsertRunNotice(common, userId, notice);
    QSqlQuery id = common.ExecSql(QStringLiteral("select ID from SendRunNotice where LogTable=? and LogId=?"),
                                  {notice.logTable, notice.logId});
    return id.next() ? id.value(0).toLongLong() : 0;
}

} // namespace SendRecovery

std::function<std::optional<QString>(TCommon &, qint64)> SendRunKind::UserOfRow(const QString &sql,
                                                                             const QVariantList &values)
{
    return [sql, values](TCommon &common, qint64 logId) -> std::optional<QString> {
        QSqlQuery row = common.ExecSql(sql, QVariantList{logId} + values);
        if (!row.next())
            return std::nullopt;
        return row.value(0).toString();
    };
}

std::function<QStringList(TCommon &, qint64)> SendRunKind::NumbersOfRow(const QString &sql)
{
    return [sql](TCommon &common, qint64 logId) {
        QSqlQuery rows = common.ExecSql(sql, {logId});
        QStringList numbers;
        while (rows.next())
            numbers << rows.value(0).toString();
        return numbers;
    };
}
