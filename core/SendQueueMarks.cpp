/*
 * Keeps track of which queue rows a send run has taken, by writing the run's mark into their
 * InFlight column and later clearing it or deleting the rows. A row is free while InFlight is
 * null. Claim takes only free rows, and the releases and removals that follow find them by that
 * same mark, so one run can't touch another's rows. LeftBehind works the other way, from marks
 * still standing back to the runs that set them. No transaction is opened here, so the caller must
 * wrap these calls in its own where they have to stand or fall together.
 */
#include "core/SendQueueMarks.h"

#include "core/Common.h"
#include "core/StatementCache.h"
#include "core/SqlLiteral.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

SendQueueMarks::SendQueueMarks(TCommon &common, QString userId, Queue queue)
    : common_(common), userId_(std::move(userId)), queue_(std::move(queue))
{
}

// Defined here, like the move constructor, because the header only forward-declares StatementCache
// and unique_ptr needs the full type to delete it.
SendQueueMarks::~SendQueueMarks() = default;
SendQueueMarks::SendQueueMarks(SendQueueMarks &&) noexcept = default;

StatementCache &SendQueueMarks::Statements()
{
    // Made on first use, so an object that only reads or releases by number never creates one.
    if (!statements_)
        statements_ = std::make_unique<StatementCache>(common_);
    return *statements_;
}

QString SendQueueMarks::RunMark(const QString &logTable, qint64 logId)
{
    return logTable + QLatin1Char(':') + QString::number(logId);
}

QList<qint64> SendQueueMarks::Claim(const QList<qint64> &ids, const QString &mark)
{
    // One row at a time through the same two statements: a batch of any size parses nothing anew.
    const QString claim = QStringLiteral("update %1 set InFlight=? where ID=? and InFlight is null and userid=?").arg(queue_.table);
    const QString claimed = QStringLiteral("select ID from %1 where ID=? and InFlight=?").arg(queue_.table);
    QList<qint64> taken;
    for (qint64 id : ids) {
        Statements().Exec(claim, {mark, id, userId_});
        // The update doesn't tell whether it hit a row, so the row is read back: one held by
        // another run keeps its old mark and isn't found.
        if (Statements().Found(claimed, {id, mark}))
            taken << id;
    }
    return taken;
}

void SendQueueMarks::Release(const QString &mark, const QStringList &numbers)
{
    // An empty list means every row of the mark, so a caller whose own filtering left no numbers
    // must not call this.
    if (numbers.isEmpty())
        common_.ExecSql(QStringLiteral("update %1 set InFlight=null where InFlight=?").arg(queue_.table), {mark});
    else
        common_.ExecSql(QStringLiteral("update %1 set InFlight=null where InFlight=? and %2 in (%3)")
                            .arg(queue_.table, queue_.numberColumn, SqlLiteral::TextList(numbers)),
                        {mark});
}

void SendQueueMarks::Remove(const QString &mark)
{
    Statements().Exec(QStringLiteral("delete from %1 where InFlight=?").arg(queue_.table), {mark});
}

void SendQueueMarks::RemoveRows(const QString &mark, const QList<qint64> &ids)
{
    // One row at a time through one statement, as Claim marks them.
    const QString remove = QStringLiteral("delete from %1 where ID=? and InFlight=?").arg(queue_.table);
    for (qint64 id : ids)
        Statements().Exec(remove, {id, mark});
}

void SendQueueMarks::ReleaseRows(const QString &mark, const QList<qint64> &ids)
{
    const QString release = QStringLiteral("update %1 set InFlight=null where ID=? and InFlight=?").arg(queue_.table);
    for (qint64 id : ids)
        Statements().Exec(release, {id, mark});
}

QStringList SendQueueMarks::MarkedNumbers(const QString &mark)
{
    QSqlQuery rows = common_.ExecSql(
        QStringLiteral("select %1 from %2 where InFlight=? order by ID").arg(queue_.numberColumn, queue_.table), {mark});
    QStringList numbers;
    while (rows.next())
        numbers << rows.value(0).toString();
    return numbers;
}

QList<SendQueueMarks::MarkedRow> SendQueueMarks::LeftBehind(const QString &logTable,
                                                            const std::function<bool(qint64 logId)> &ended)
{
    // RunMark gives "smssendlog:0" and dropping the last character leaves "smssendlog:", so the
    // mark "smssendlog:12" yields log row 12 below.
    const QString prefix = RunMark(logTable, 0).chopped(1);
    QSqlQuery marked = common_.ExecSql(
        // In the order of the owner's partial index of marks: a look-up among the few marked rows,
        // never a walk through the user's whole queue.
        QStringLiteral("select ID,InFlight,姓名,单位,%1 from %2 where userid=? and InFlight is not null "
                       "order by InFlight,ID")
            .arg(queue_.numberColumn, queue_.table),
        {userId_});
    QList<MarkedRow> rows;
    QHash<qint64, bool> endedRuns;
    while (marked.next()) {
        const QString mark = marked.value(1).toString();
        if (!mark.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool isNumber = false;
        const qint64 logId = mark.mid(prefix.size()).toLongLong(&isNumber);
        if (!isNumber)
            continue;
        rows.append({marked.value(0).toLongLong(), logId, marked.value(2).toString(), marked.value(3).toString(),
                     marked.value(4).toString()});
    }
    // The rows are copied and the query closed before ended is called, since ended may run SQL of
    // its own.
    marked.finish();
    QList<MarkedRow> left;
    for (const MarkedRow &row : rows) {
        auto known = endedRuns.find(row.logId);
        // Each run is judged once, however many rows it marked, so all its rows share one verdict.
        if (known == endedRuns.end())
            known = endedRuns.insert(row.logId, ended(row.logId));
        if (known.value())
            left << row;
    }
    return left;
}

// Deletes by ID alone, checking neither mark nor user: pass only ids that LeftBehind returned.
void SendQueueMarks::RemoveRows(const QList<qint64> &ids)
{
    if (!ids.isEmpty())
        common_.ExecSql(QStringLiteral("delete from %1 where ID in (%2)").arg(queue_.table, SqlLiteral::NumberList(ids)));
}
