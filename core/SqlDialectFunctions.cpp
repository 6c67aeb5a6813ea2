/*
 * Gives an SQLite connection the SQL Server functions that the SQLite dialect's statements call.
 * RegisterOnSqlite hands SQLite a table of wrappers and must run on an open connection before a
 * statement using them is prepared. SQLite then calls a wrapper with raw values; the wrapper
 * answers NULL for a NULL argument, converts the others, calls the plain Qt function behind it and
 * stores a result or an error in the context. A helper that fails has already stored the error, so
 * its caller just returns. Dates come back as text in the shape of CommonFormats::DateTimeText.
 */
#include "core/SqlDialectFunctions.h"

#include "core/CommonFormats.h"
#include "core/SqliteBoundStatement.h"
#include "db/Schema.h"

#include <QHash>
#include <QSqlDriver>
#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>

namespace SqlServerFunctions {

namespace {

const QDate SqlServerDayZero(1900, 1, 1);

// Whole-unit counters whose difference is the number of boundaries crossed.
qint64 DayNumber(const QDateTime &value)
{
    return value.date().toJulianDay();
}

// Rounds down where C++ division cuts toward zero: -1 / 7 is 0 in C++ and -1 here. Without this
// the units on both sides of zero would merge into one of double width. The divisor must not be 0.
qint64 FloorDivide(qint64 value, qint64 divisor)
{
    qint64 quotient = value / divisor;
    // Only an inexact quotient of differing signs was cut upwards; -7 / 7 is exact and stays -1.
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Reads the clock as shown and gives each day 86400 seconds, so daylight saving plays no part.
// Milliseconds are cut: from 10:00:00.900 to 10:00:01.100 counts as one second.
qint64 SecondNumber(const QDateTime &value)
{
    return DayNumber(value) * 86400 + value.time().msecsSinceStartOfDay() / 1000;
}

// UTC has no daylight saving, so arithmetic on such a value neither skips nor repeats an hour.
QDateTime NaiveDateTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

// Takes the names and short forms of T-SQL in any case and with blanks around them. Mind the close
// ones: "m" is the month, "mi" and "n" the minute, and "y" the day of the year, which counts in
// steps of a day like "day". An unknown name gives nullopt.
std::optional<DateUnit> ParseDateUnit(const QString &name)
{
    static const QHash<QString, DateUnit> units = {
        {QStringLiteral("year"), DateUnit::Year},       {QStringLiteral("yy"), DateUnit::Year},
        {QStringLiteral("yyyy"), DateUnit::Year},       {QStringLiteral("quarter"), DateUnit::Quarter},
        {QStringLiteral("qq"), DateUnit::Quarter},      {QStringLiteral("q"), DateUnit::Quarter},
        {QStringLiteral("month"), DateUnit::Month},     {QStringLiteral("mm"), DateUnit::Month},
        {QStringLiteral("m"), DateUnit::Month},         {QStringLiteral("week"), DateUnit::Week},
        {QStringLiteral("wk"), DateUnit::Week},         {QStringLiteral("ww"), DateUnit::Week},
        {QStringLiteral("day"), DateUnit::Day},         {QStringLiteral("dd"), DateUnit::Day},
        {QStringLiteral("d"), DateUnit::Day},           {QStringLiteral("dayofyear"), DateUnit::Day},
        {QStringLiteral("dy"), DateUnit::Day},          {QStringLiteral("y"), DateUnit::Day},
        {QStringLiteral("hour"), DateUnit::Hour},       {QStringLiteral("hh"), DateUnit::Hour},
        {QStringLiteral("minute"), DateUnit::Minute},   {QStringLiteral("mi"), DateUnit::Minute},
        {QStringLiteral("n"), DateUnit::Minute},        {QStringLiteral("second"), DateUnit::Second},
        {QStringLiteral("ss"), DateUnit::Second},       {QStringLiteral("s"), DateUnit::Second},
    };
    const auto found = units.constFind(name.trimmed().toLower());
    if (found == units.constEnd())
        return std::nullopt;
    return *found;
}

// Counts boundaries, not elapsed time: from 31 December 23:59 to 1 January 00:01 is one year, one
// month, one day and one hour, but two minutes. An end before the start gives a negative count.
// Both values must be valid, which UnitAndDates checks for the SQL call.
qint64 DateDiff(DateUnit unit, const QDateTime &start, const QDateTime &end)
{
    const QDate a = start.date();
    const QDate b = end.date();
    switch (unit) {
    case DateUnit::Year:
        return b.year() - a.year();
    case DateUnit::Quarter:
        // Numbers the quarters through the years, with (month - 1) / 3 running from 0 to 3:
        // November 2023 is 8092 + 3 = 8095 and February 2024 is 8096 + 0, so the difference is 1.
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    case DateUnit::Month:
        return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    // A Saturday to the next day counts one week, a Sunday to the Saturday after it none.
    case DateUnit::Week:
        // Julian day + 1 is a multiple of 7 on Sundays: the week count steps there.
        return FloorDivide(DayNumber(end) + 1, 7) - FloorDivide(DayNumber(start) + 1, 7);
    case DateUnit::Day:
        return DayNumber(end) - DayNumber(start);
    case DateUnit::Hour:
        return (DayNumber(end) * 24 + end.time().hour()) - (DayNumber(start) * 24 + start.time().hour());
    case DateUnit::Minute:
        return FloorDivide(SecondNumber(end), 60) - FloorDivide(SecondNumber(start), 60);
    case DateUnit::Second:
        return SecondNumber(end) - SecondNumber(start);
    }
    return 0;
}

// Moves the clock reading in UTC and then rebuilds a local value from the date and time reached.
// Months and years stop at the last day of a shorter month: 31 January plus one month is 28 or 29
// February.
QDateTime DateAdd(DateUnit unit, qint64 amount, const QDateTime &date)
{
    const QDateTime naive = NaiveDateTime(date.date(), date.time());
    QDateTime moved;
    switch (unit) {
    case DateUnit::Year: moved = naive.addYears(int(amount)); break;
    case DateUnit::Quarter: moved = naive.addMonths(int(amount * 3)); break;
    case DateUnit::Month: moved = naive.addMonths(int(amount)); break;
    case DateUnit::Week: moved = naive.addDays(amount * 7); break;
    case DateUnit::Day: moved = naive.addDays(amount); break;
    case DateUnit::Hour: moved = naive.addSecs(amount * 3600); break;
    case DateUnit::Minute: moved = naive.addSecs(amount * 60); break;
    case DateUnit::Second: moved = naive.addSecs(amount); break;
    }
    return QDateTime(moved.date(), moved.time());
}

// Rounds to the decimals and pads with blanks on the left: 7.256 with length 6 and one decimal
// gives three blanks and "7.3". A number too long for the field becomes asterisks rather than a
// cut and wrong number: 12345 in length 3 gives "***".
QString Str(double number, int length, int decimals)
{
    if (length <= 0)
        return QString();
    decimals = qBound(0, decimals, 16);
    const QString digits = QString::number(number, 'f', decimals);
    if (digits.size() > length)
        return QString(length, QLatin1Char('*'));
    return digits.rightJustified(length, QLatin1Char(' '));
}

// The fraction is the part of the day: 1.5 is 2 January 1900, 12:00, and negative numbers fall
// before 1900. Rounding to the nearest millisecond absorbs the inexactness of the double.
QDateTime DateFromNumber(double days)
{
    const QDateTime moved = NaiveDateTime(SqlServerDayZero, QTime(0, 0)).addMSecs(std::llround(days * 86400000.0));
    return QDateTime(moved.date(), moved.time());
}

namespace {

// The text must be fetched before the byte count, because fetching it may convert the value to
// UTF-8 and the count then belongs to that form. SQLite owns the buffer, so it is copied into the
// QString at once.
QString ValueText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; bytes is gone when this function returns.
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// A date argument as SQL Server converts it; invalid when it cannot (the error is then set).
QDateTime DateArgument(sqlite3_context *context, sqlite3_value *value)
{
    QDateTime result;
    // Numbers are days from 1900-01-01, so a plain 0 works as a date here as it does in T-SQL.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        result = DateFromNumber(sqlite3_value_double(value));
        break;
    // Eight characters that the common formats do not accept are tried as a date without
    // separators: "20240229" becomes midnight on 29 February 2024.
    default: {
        const QString text = ValueText(value).trimmed();
        result = CommonFormats::ParseDateTime(text);
        if (!result.isValid() && text.size() == 8)
            result = QDateTime(QDate::fromString(text, QStringLiteral("yyyyMMdd")), QTime(0, 0));
        break;
    }
    }
    // The caller must not set another result after this, as it would replace the error.
    if (!result.isValid())
        sqlite3_result_error(context, "Conversion failed when converting date and/or time from character string.", -1);
    return result;
}

std::optional<DateUnit> UnitArgument(sqlite3_context *context, sqlite3_value *value)
{
    const std::optional<DateUnit> unit = ParseDateUnit(ValueText(value));
    if (!unit)
        sqlite3_result_error(context, "Invalid date part.", -1);
    return unit;
}

// Has to run before the arguments are converted, since SQLite's number conversions turn NULL into
// 0.
bool AnyNull(int count, sqlite3_value **values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// Gives local time. It is registered as not deterministic, so two calls in one statement may
// return different moments.
void GetDateFunction(sqlite3_context *context, int, sqlite3_value **)
{
    ResultText(context, CommonFormats::DateTimeText(QDateTime::currentDateTime()));
}

// Reads the unit (first argument) and the dates at the given positions. False when the result
// is set already: NULL for a NULL argument, or the conversion error.
bool UnitAndDates(sqlite3_context *context, int count, sqlite3_value **values, std::initializer_list<int> positions,
                  DateUnit *unit, QDateTime *dates)
{
    // Looks at all arguments, not just the dates, so a NULL amount makes dateadd return NULL too.
    if (AnyNull(count, values)) {
        sqlite3_result_null(context);
        return false;
    }
    const std::optional<DateUnit> parsed = UnitArgument(context, values[0]);
    if (!parsed)
        return false;
    *unit = *parsed;
    // Fills dates in the order of positions, so the caller's array needs room for as many entries.
    // The first bad date ends the loop.
    for (int position : positions) {
        *dates = DateArgument(context, values[position]);
        if (!dates->isValid())
            return false;
        ++dates;
    }
    return true;
}

void DateDiffFunction(sqlite3_context *context, int count, sqlite3_value **values)
{
    DateUnit unit;
    QDateTime dates[2];
    if (UnitAndDates(context, count, values, {1, 2}, &unit, dates))
        sqlite3_result_int64(context, DateDiff(unit, dates[0], dates[1]));
}

void DateAddFunction(sqlite3_context *context, int count, sqlite3_value **values)
{
    DateUnit unit;
    QDateTime date;
    if (!UnitAndDates(context, count, values, {2}, &unit, &date))
        return;
    // The amount is read as an integer: 1.9 moves by 1, and a text without a leading number by 0.
    const QDateTime moved = DateAdd(unit, sqlite3_value_int64(values[1]), date);
    if (!moved.isValid()) {
        sqlite3_result_error(context, "Adding a value to a 'datetime' column caused an overflow.", -1);
        return;
    }
    ResultText(context, CommonFormats::DateTimeText(moved));
}

void StrFunction(sqlite3_context *context, int count, sqlite3_value **values)
{
    if (AnyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    // The same function is registered for one, two and three arguments; the ones left out take
    // length 10 and no decimals, as in T-SQL.
    const int length = count > 1 ? sqlite3_value_int(values[1]) : 10;
    const int decimals = count > 2 ? sqlite3_value_int(values[2]) : 0;
    ResultText(context, Str(sqlite3_value_double(values[0]), length, decimals));
}

// SQLite wants a plain function pointer, so the part to read is a template argument and each part
// gets a function of its own.
template <int (*Part)(const QDate &)>
void DatePartFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QDateTime date = DateArgument(context, values[0]);
    if (date.isValid())
        sqlite3_result_int(context, Part(date.date()));
}

int YearOf(const QDate &date) { return date.year(); }
int MonthOf(const QDate &date) { return date.month(); }
int DayOf(const QDate &date) { return date.day(); }

void PinyinFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    ResultText(context, PinyinInitials(ValueText(values[0])));
}

// One row of the registration table. SQLite tells functions apart by name and argument count,
// which is why str has three rows.
struct FunctionEntry
{
    const char *name;
    int argumentCount;
    // True lets SQLite reuse a result for the same arguments, so it must stay false for a function
    // that reads the clock.
    bool deterministic;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

} // namespace

// The registration belongs to this connection and ends with it, so each new connection needs its
// own call. It stops at the first failure and leaves the functions before it registered. error may
// be null.
bool RegisterOnSqlite(const QSqlDatabase &database, QString *error)
{
    sqlite3 *connection = SqliteConnectionOf(database);
    if (!connection) {
        if (error)
            *error = QStringLiteral("not an open SQLite connection");
        return false;
    }
    static const FunctionEntry functions[] = {
        {"getdate", 0, false, GetDateFunction},
        {"datediff", 3, true, DateDiffFunction},
        {"dateadd", 3, true, DateAddFunction},
        {"str", 1, true, StrFunction},
        {"str", 2, true, StrFunction},
        {"str", 3, true, StrFunction},
        {"year", 1, true, DatePartFunction<YearOf>},
        {"month", 1, true, DatePartFunction<MonthOf>},
        {"day", 1, true, DatePartFunction<DayOf>},
        {"f_GetPy", 1, true, PinyinFunction},
    };
    for (const FunctionEntry &entry : functions) {
        const int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        // SQLite matches function names without regard to case, so DATEDIFF finds "datediff". The
        // null arguments stand for no user data, no aggregate steps and no destructor.
        const int rc = sqlite3_create_function_v2(connection, entry.name, entry.argumentCount, flags, nullptr,
                                                  entry.function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (error)
                *error = QStringLiteral("cannot register %1: %2")
                             .arg(QString::fromLatin1(entry.name), QString::fromUtf8(sqlite3_errstr(rc)));
            return false;
        }
    }
    return true;
}

} // namespace SqlServerFunctions
