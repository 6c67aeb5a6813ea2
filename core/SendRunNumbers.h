#pragma once
// The numbers a send run was given, written with the run and gone when it ends normally. What the
// program held only in a window (a typed list, the rows of a personalised send) dies with it;
// these rows let the recovery of a run cut short name the numbers that never went. A run is named
// as its markers and notices name it: its log table and row.

#include <QList>
#include <QString>
#include <QStringList>

class TCommon;

namespace SendRunNumbers {

// One number of the run at its place in the list; itemId: the log row that carries it, once
// written ahead (personalised runs log each number in a row of its own), else 0.
struct Entry
{
    int position = 0;
    QString number;
    qint64 itemId = 0;
};

// Writes the numbers, in order (positions from 0). Throws SqlError; run it inside the
// transaction that starts the run.
void Write(TCommon &common, const QString &userId, const QString &logTable, qint64 logId, const QStringList &numbers);
// The number at the position is carried by the log row itemId.
void SetItem(TCommon &common, const QString &logTable, qint64 logId, int position, qint64 itemId);
QList<Entry> Of(TCommon &common, const QString &logTable, qint64 logId);
// The user the run was written for; empty when the run has no numbers written.
QString UserOf(TCommon &common, const QString &logTable, qint64 logId);
// The numbers of the run go.
void Remove(TCommon &common, const QString &logTable, qint64 logId);

// The service answered for the numbers (a kind whose log keeps no sequence number tells them
// apart so): entries at no place of the list, whose item is AnsweredItem. Inside the caller's
// transaction.
inline constexpr qint64 AnsweredItem = -1;
inline constexpr int NoPosition = -1;
void WriteAnswered(TCommon &common, const QString &userId, const QString &logTable, qint64 logId,
                   const QStringList &numbers);
// The select of the numbers of a run the service answered for, its one '?' the run's key.
QString AnsweredSql(const QString &logTable);

// The numbers of entries that are not among accounted (each accounted number consumes one entry
// of it, so a number listed twice and sent once is named once).
QStringList NotAmong(const QList<Entry> &entries, const QStringList &accounted);

} // namespace SendRunNumbers
