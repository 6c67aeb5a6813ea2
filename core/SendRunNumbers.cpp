/*
 * Keeps a run's numbers as rows under its log table and row id, in two sorts: listed numbers at
 * positions from 0, and answered numbers at NoPosition carrying AnsweredItem. NotAmong compares
 * the listed ones with those accounted for to find what is left. Writes go in one row at a time,
 * so the caller's transaction is what makes a list whole or absent.
 */
#include "core/SendRunNumbers.h"

#include "core/Common.h"

#include <QHash>
#include <QSqlQuery>

namespace SendRunNumbers {

void Write(TCommon &common, const QString &userId, const QString &logTable, qint64 logId, const QStringList &numbers)
{
    if (numbers.isEmpty())
        return;
    QSqlQuery insert = common.PrepareSql(
        QStringLiteral("insert into SendRunNumbers (UserId,LogTable,LogId,Position,Number) values (?,?,?,?,?)"));
    for (int position = 0; position < numbers.size(); ++position) {
        insert.addBindValue(userId);
        insert.addBindValue(logTable);
        insert.addBindValue(logId);
        insert.addBindValue(position);
        insert.addBindValue(numbers.at(position));
        TCommon::ExecPrepared(insert);
    }
}

void SetItem(TCommon &common, const QString &logTable, qint64 logId, int position, qint64 itemId)
{
    // The position must be a place in the list: NoPosition would match every answered row of the
    // run at once.
    common.ExecSql(QStringLiteral("update SendRunNumbers set ItemId=? where LogTable=? and LogId=? and Position=?"),
                   {itemId, logTable, logId, position});
}

QList<Entry> Of(TCommon &common, const QString &logTable, qint64 logId)
{
    // Answered rows come back too, ahead of the list because -1 sorts first; a row whose ItemId
    // was never set reads as 0.
    QSqlQuery rows = common.ExecSql(QStringLiteral("select Position,Number,ItemId from SendRunNumbers "
                                                   "where LogTable=? and LogId=? order by Position"),
                                    {logTable, logId});
    QList<Entry> entries;
    while (rows.next())
        entries.append({rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toLongLong()});
    return entries;
}

QString UserOf(TCommon &common, const QString &logTable, qint64 logId)
{
    // Write puts a row at position 0 for any list that is not empty, so one row is enough; a run
    // with answered rows alone gives an empty user.
    QSqlQuery row = common.ExecSql(
        QStringLiteral("select UserId from SendRunNumbers where LogTable=? and LogId=? and Position=0"),
        {logTable, logId});
    return row.next() ? row.value(0).toString() : QString();
}

void Remove(TCommon &common, const QString &logTable, qint64 logId)
{
    // Answered rows share the run's table and id, so they go with the listed ones.
    common.ExecSql(QStringLiteral("delete from SendRunNumbers where LogTable=? and LogId=?"), {logTable, logId});
}

void WriteAnswered(TCommon &common, const QString &userId, const QString &logTable, qint64 logId,
                   const QStringList &numbers)
{
    if (numbers.isEmpty())
        return;
    QSqlQuery insert = common.PrepareSql(
        QStringLiteral("insert into SendRunNumbers (UserId,LogTable,LogId,Position,Number,ItemId) values (?,?,?,?,?,?)"));
    for (const QString &number : numbers) {
        insert.addBindValue(userId);
        insert.addBindValue(logTable);
        insert.addBindValue(logId);
        insert.addBindValue(NoPosition);
        insert.addBindValue(number);
        insert.addBindValue(AnsweredItem);
        TCommon::ExecPrepared(insert);
    }
}

QString AnsweredSql(const QString &logTable)
{
    return QStringLiteral("select Number from SendRunNumbers where LogTable='%1' and LogId=? and ItemId=%2")
        .arg(logTable)
        .arg(AnsweredItem);
}

QStringList NotAmong(const QList<Entry> &entries, const QStringList &accounted)
{
    QHash<QString, int> left;
    for (const QString &number : accounted)
        ++left[number.trimmed().toLower()];
    QStringList numbers;
    for (const Entry &entry : entries) {
        // Entries at no place only say what the service answered for.
        if (entry.position < 0)
            continue;
        // The reference lets the decrement reach the hash, and an unknown number starts at 0 and
        // is named. With entries A, A, B and accounted a, the first A uses up the count, so the
        // result is A, B.
        int &count = left[entry.number.trimmed().toLower()];
        if (count > 0)
            --count;
        else
            numbers << entry.number;
    }
    return numbers;
}

} // namespace SendRunNumbers
