#include "core/SendRecovery.h"

#include "core/Common.h"
#include "core/RunMarker.h"
#include "core/SendRunNumbers.h"
#include "core/SqlLiteral.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <utility>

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
    common.ExecSql(QStringLiteral("insert into SendRunNotice (UserId,Caption,LogTable,LogId,Sent,MayHaveGone,NeverWent,Created,"
                                  "RanToEnd,Told,Seen) select ?,?,?,?,?,?,?,?,?,?,0 where not exists "
                                  "(select 1 from SendRunNotice where LogTable=? and LogId=?)"),
                   {userId, notice.caption, notice.logTable, notice.logId, JoinNoticeNumbers(notice.sent),
                    JoinNoticeNumbers(notice.mayHaveGone), JoinNoticeNumbers(notice.neverWent), notice.created,
                    notice.ranToEnd ? 1 : 0, notice.told ? 1 : 0, notice.logTable, notice.logId});
}

// What went or may have gone, told apart: the numbers the service answered (and the run logged)
// and those whose answer was lost.
void SplitAnswered(TCommon &common, const SendRunKind &kind, const EndedSendRun &run, const QStringList &gone,
                   const QStringList &noted, SendNotice &notice)
{
    QStringList answered = kind.answered && run.running ? kind.answered(common, run.logId) : QStringList();
    // Those whose log rows a full disk refused: the run noted them in its marker.
    answered << noted;
    QHash<QString, int> left;
    for (const QString &number : answered)
        ++left[SendHolds::Key(number)];
    for (const QString &number : gone) {
        int &count = left[SendHolds::Key(number)];
        if (count > 0) {
            --count;
            notice.sent << number;
        } else {
            notice.mayHaveGone << number;
        }
    }
}

// What went or may have gone stays held, the numbers the service answered told apart, each with
// what the question tells of the send it was in.
struct RunSends
{
    EarlierSend run;
    QHash<QString, EarlierSend> numbers;
};

RunSends SendsOf(TCommon &common, const SendRunKind &kind, qint64 logId)
{
    RunSends sends;
    if (kind.describe)
        sends.run = kind.describe(common, logId);
    if (kind.describeNumbers)
        sends.numbers = kind.describeNumbers(common, logId);
    return sends;
}

void HoldGone(TCommon &common, const SendRunKind &kind, const EndedSendRun &run, const RunSends &sends,
              const QStringList &numbers, HeldState state)
{
    const QString table = kind.heldTable.isEmpty() ? kind.logTable : kind.heldTable;
    // The sends in the order met, each with its numbers: a personalised run has a send per number.
    QList<std::pair<EarlierSend, QStringList>> bySend;
    QHash<EarlierSend, qsizetype> placeOf;
    for (const QString &number : numbers) {
        const EarlierSend send = sends.numbers.value(SendHolds::Key(number), sends.run);
        const auto place = placeOf.constFind(send);
        if (place != placeOf.cend()) {
            bySend[*place].second << number;
            continue;
        }
        placeOf.insert(send, bySend.size());
        bySend.append({send, {number}});
    }
    for (const auto &[send, sendNumbers] : std::as_const(bySend))
        SendHolds::Hold(common, run.userId, table, run.logId, sendNumbers, send, state);
}

void FinishEndedRun(TCommon &common, const SendRunKind &kind, const EndedSendRun &run)
{
    const RunMarker::Notes noted = RunMarker::NotesOf(kind.logTable, run.logId);
    {
        // On the disk before the marker goes: a power cut after that must not bring back a run
        // that stands running with no marker, taken for another computer's for good.
        SqlTransaction transaction(common, SqlTransaction::Durable);
        SendNotice notice;
        notice.caption = kind.caption;
        notice.logTable = kind.logTable;
        notice.logId = run.logId;
        notice.created = QDateTime::currentDateTime();
        notice.ranToEnd = noted.ranToEnd;
        notice.told = noted.told;
        QStringList gone;
        if (run.running)
            gone = kind.writtenAhead(common, run.logId);
        // A completed row's numbers were logged and told as sent when its run ended: its rows
        // still marked (their queue delete failed) only leave the queue, and stay held as sent,
        // so that no later send takes them again unasked.
        QStringList loggedMarked;
        const QString mark = SendQueueMarks::RunMark(kind.logTable, run.logId);
        if (kind.queue) {
            QSet<QString> logged;
            if (!run.running)
                for (const QString &number : kind.writtenAhead(common, run.logId))
                    logged.insert(SendHolds::Key(number));
            QSet<QString> named;
            for (const QString &number : std::as_const(gone))
                named.insert(SendHolds::Key(number));
            SendQueueMarks marks(common, run.userId, *kind.queue);
            for (const QString &number : marks.MarkedNumbers(mark)) {
                const QString key = SendHolds::Key(number);
                if (named.contains(key))
                    continue;
                named.insert(key);
                (logged.contains(key) ? loggedMarked : gone) << number;
            }
        }
        SplitAnswered(common, kind, run, gone, noted.answered, notice);
        if (kind.neverWent)
            notice.neverWent = kind.neverWent(common, run.logId);
        // Of the numbers written with the run, those it never reached.
        notice.neverWent << SendRunNumbers::NotAmong(SendRunNumbers::Of(common, kind.logTable, run.logId),
                                                     gone + loggedMarked + notice.neverWent);
        // The notice first: whatever is taken away below is named.
        if (!gone.isEmpty() || !notice.neverWent.isEmpty())
            InsertRunNotice(common, run.userId, notice);
        // Read before the row is completed and the run's numbers go.
        const RunSends sends = SendsOf(common, kind, run.logId);
        if (run.running)
            kind.completeInterrupted(common, run.logId);
        if (kind.queue)
            SendQueueMarks(common, run.userId, *kind.queue).Remove(mark);
        SendRunNumbers::Remove(common, kind.logTable, run.logId);
        HoldGone(common, kind, run, sends, notice.sent + loggedMarked, HeldState::Answered);
        HoldGone(common, kind, run, sends, notice.mayHaveGone, HeldState::Unknown);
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
    QSqlQuery rows = common.ExecSql(QStringLiteral("select ID,Caption,LogTable,LogId,Sent,MayHaveGone,NeverWent,Created,RanToEnd,Told "
                                                   "from SendRunNotice where UserId=? and Seen=0 order by ID"),
                                    {userId});
    QList<SendNotice> notices;
    while (rows.next())
        notices.append({rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toString(),
                        rows.value(3).toLongLong(), SplitNoticeNumbers(rows.value(4).toString()),
                        SplitNoticeNumbers(rows.value(5).toString()), SplitNoticeNumbers(rows.value(6).toString()),
                        rows.value(7).toDateTime(), rows.value(8).toBool(), rows.value(9).toBool()});
    return notices;
}

void MarkSeen(TCommon &common, const QList<qint64> &noticeIds)
{
    if (!noticeIds.isEmpty())
        common.ExecSql(QStringLiteral("update SendRunNotice set Seen=1 where ID in (%1)")
                           .arg(SqlLiteral::NumberList(noticeIds)));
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

std::function<EarlierSend(TCommon &, qint64)> SendRunKind::SendOfRow(const QString &sql)
{
    return [sql](TCommon &common, qint64 logId) {
        QSqlQuery row = common.ExecSql(sql, {logId});
        if (!row.next())
            return EarlierSend();
        return EarlierSend{EarlierSend::FirstWords(row.value(0).toString()), row.value(1).toDateTime()};
    };
}

std::function<QList<SendRunKind::RunningNumber>(TCommon &, const QString &)> SendRunKind::RunningNumbersOf(const QString &sql)
{
    return [sql](TCommon &common, const QString &userId) {
        QSqlQuery rows = common.ExecSql(sql, {userId});
        QList<RunningNumber> numbers;
        while (rows.next())
            numbers.append({rows.value(0).toString(), rows.value(1).toLongLong(),
                            {EarlierSend::FirstWords(rows.value(2).toString()), rows.value(3).toDateTime()}});
        return numbers;
    };
}
