#pragma once
// SQL Server's date and text functions for the embedded database: the arithmetic itself (used
// by tests directly) and its registration on an SQLite connection, so that statements written
// for SQL Server run there with the same results.

#include "core/SqlDialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace SqlServerFunctions {

// "day", "dd", "d", "week", "wk", "ww", ... as SQL Server names them; letter case ignored.
std::optional<DateUnit> ParseDateUnit(const QString &name);
// Boundaries of the unit crossed from start to end; weeks begin on Sunday.
qint64 DateDiff(DateUnit unit, const QDateTime &start, const QDateTime &end);
// The date moved by amount units; a day past the month's end falls on its last day.
QDateTime DateAdd(DateUnit unit, qint64 amount, const QDateTime &date);
// STR(number, length, decimals): right-justified, rounded; stars when it does not fit.
QString Str(double number, int length = 10, int decimals = 0);
// SQL Server reads the number n as n days after 1900-01-01 (fractions are the time of day).
QDateTime DateFromNumber(double days);

// Registers getdate, datediff, dateadd, str, year, month, day and f_GetPy on an open SQLite
// connection. False with a reason when the connection is not SQLite or refuses them.
bool RegisterOnSqlite(const QSqlDatabase &database, QString *error);

} // namespace SqlServerFunctions
