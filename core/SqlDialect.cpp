/*
 * Turns the caller's fragments into the statement text one backend understands. ForDriver picks
 * the dialect object from the driver name, and the methods then paste tables, conditions and
 * expressions together and return the text. Neither dialect holds fields, so calls may come in any
 * order. Expressions nest, as when AnniversaryThisYear feeds Now into DateAdd. Fragments go in
 * verbatim, except the column names in AddColumn and DropColumn, which pass through Identifier.
 * Prepare is the one method that is given a connection.
 */
#include "core/SqlDialect.h"

#include "core/BoundStatement.h"
#include "core/CommonFormats.h"
#include "core/SqliteBoundStatement.h"
#include "core/SqlLiteral.h"

#include <QDateTime>

namespace {

// The comma is written only when other tables follow, so an empty list leaves no dangling ", "
// before the where: "Contacts c" and "Groups g" give "Contacts c, Groups g".
QString JoinedTables(const QString &first, const QString &others)
{
    return others.isEmpty() ? first : first + QStringLiteral(", ") + others;
}

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::ForDriver(const QString &driverName)
{
    if (driverName == QLatin1String("QSQLITE"))
        return std::make_unique<SqliteDialect>();
    // Every name but the exact "QSQLITE" lands here, an empty one included, so a further backend
    // needs its own test above.
    return std::make_unique<SqlServerDialect>();
}

// Puts "!" before each special character, and before "!" itself because it is the escape
// character: "50%_a!" becomes "50!%!_a!!". Quotes stay as they are and no surrounding "%" is
// added.
QString SqlDialect::LikeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            escaped += u'!';
        escaped += c;
    }
    return escaped;
}

// One set of words serves both backends: T-SQL takes them bare, SQLite as quoted texts that
// ParseDateUnit looks up, so a new word must be known to both.
QString SqlDialect::UnitName(DateUnit unit)
{
    switch (unit) {
    case DateUnit::Year: return QStringLiteral("year");
    case DateUnit::Quarter: return QStringLiteral("quarter");
    case DateUnit::Month: return QStringLiteral("month");
    case DateUnit::Week: return QStringLiteral("week");
    case DateUnit::Day: return QStringLiteral("day");
    case DateUnit::Hour: return QStringLiteral("hour");
    case DateUnit::Minute: return QStringLiteral("minute");
    case DateUnit::Second: return QStringLiteral("second");
    }
    return QStringLiteral("day");
}

// In 2025 a date of 1990-05-12 is moved by 35 years to 2025-05-12. The expression given as date is
// evaluated twice, once for its year and once as the date to move.
QString SqlDialect::AnniversaryThisYear(const QString &date) const
{
    // Moving the date by whole years keeps a valid date (29 February falls on the 28th), where a
    // text built from str() pieces would fail the whole statement in a year without 29 February.
    return DateAdd(DateUnit::Year, QStringLiteral("year(%1)-year(%2)").arg(Now(), date), date);
}

// One shape does for both: str is built into T-SQL, and on SQLite StrFunction answers it. The
// padding stays in the result, so 7 comes back as nine blanks and "7".
QString SqlDialect::Str(const QString &number) const
{
    return QStringLiteral("str(") + number + QLatin1Char(')');
}

// Only the quoting of the column differs by backend, and the virtual Identifier supplies it; table
// is pasted unquoted.
QString SqlDialect::DropColumn(const QString &table, const QString &column) const
{
    return QStringLiteral("alter table ") + table + QStringLiteral(" drop column ") + Identifier(column);
}

// SQL Server: the T-SQL shapes as the program writes them.

QString SqlServerDialect::SelectTop(int n, const QString &rest) const
{
    return QStringLiteral("select top ") + QString::number(n) + QLatin1Char(' ') + rest;
}

// T-SQL accepts offset and fetch only as part of an order by. A skip of 20 with n of 10 gives rows
// 21 to 30.
QString SqlServerDialect::SelectPage(int skip, int n, const QString &rest) const
{
    return QStringLiteral("select ") + rest + QStringLiteral(" offset ") + QString::number(skip)
        + QStringLiteral(" rows fetch next ") + QString::number(n) + QStringLiteral(" rows only");
}

QString SqlServerDialect::Now() const
{
    return QStringLiteral("getdate()");
}

QString SqlServerDialect::DateDiff(DateUnit unit, const QString &start, const QString &end) const
{
    // T-SQL wants the unit as a bare keyword and rejects a quoted one.
    return QStringLiteral("DATEDIFF(%1, %2, %3)").arg(UnitName(unit), start, end);
}

QString SqlServerDialect::DateAdd(DateUnit unit, const QString &amount, const QString &date) const
{
    return QStringLiteral("DATEADD(%1, %2, %3)").arg(UnitName(unit), amount, date);
}

// Counts the whole days since day 0 (1900-01-01) and adds them to it again, which leaves midnight:
// 5 March 17:30 becomes 5 March 00:00. The value is still a datetime, unlike the text the SQLite
// dialect yields.
QString SqlServerDialect::DayOf(const QString &dateTime) const
{
    return QStringLiteral("(DateAdd(day,DateDiff(day,0,") + dateTime + QStringLiteral("),0))");
}

// T-SQL's "+" adds as soon as one part is a number, so each part must be a text; Str makes one of
// a number.
QString SqlServerDialect::Concat(const QStringList &texts) const
{
    return texts.join(QLatin1Char('+'));
}

QString SqlServerDialect::ToggleBit(const QString &column) const
{
    return QLatin1Char('~') + column;
}

// The table is named twice, first as the target and then with the alias the condition uses. The
// where is written in any case, so condition must not be empty.
QString SqlServerDialect::DeleteJoined(const QString &table, const QString &alias, const QString &otherTables,
                                       const QString &condition) const
{
    return QStringLiteral("delete ") + table + QStringLiteral(" from ")
        + JoinedTables(table + QLatin1Char(' ') + alias, otherTables) + QStringLiteral(" where ") + condition;
}

QString SqlServerDialect::UpdateJoined(const QString &table, const QString &assignments, const QString &otherTables,
                                       const QString &condition) const
{
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments + QStringLiteral(" from ")
        + JoinedTables(table, otherTables) + QStringLiteral(" where ") + condition;
}

// T-SQL allows the parentheses round the select and the missing "into"; SQLite accepts neither,
// hence its own shape.
QString SqlServerDialect::InsertSelect(const QString &table, const QString &columns, const QString &select) const
{
    return QStringLiteral("insert ") + table + QStringLiteral(" (") + columns + QStringLiteral(") (") + select
        + QLatin1Char(')');
}

QString SqlServerDialect::SelectAlias(const QString &alias, const QString &expression) const
{
    return alias + QStringLiteral(" = ") + expression;
}

// T-SQL calls a user-defined scalar function only with its schema in front; the function
// registered on SQLite has none.
QString SqlServerDialect::PinyinInitials(const QString &text) const
{
    return QStringLiteral("dbo.f_GetPy(") + text + QLatin1Char(')');
}

QVariant SqlServerDialect::BindValue(const QVariant &value) const
{
    return value;
}

QString SqlServerDialect::Identifier(const QString &name) const
{
    return SqlLiteral::Identifier(name);
}

QString SqlServerDialect::TextLiteral(const QString &text) const
{
    return QLatin1Char('N') + SqlLiteral::PlainText(text);
}

QString SqlServerDialect::AddColumn(const QString &table, const QString &column, CustomColumnType type) const
{
    QString columnType;
    // NULL is spelled out so that the column can be added to a table that already has rows; they
    // hold NULL in it.
    switch (type) {
    case CustomColumnType::Text: columnType = QStringLiteral(" NVarChar(50) NULL"); break;
    case CustomColumnType::DateTime: columnType = QStringLiteral(" DateTime NULL"); break;
    case CustomColumnType::Bool: columnType = QStringLiteral(" bit NULL"); break;
    }
    return QStringLiteral("alter table ") + table + QStringLiteral(" ADD  ") + Identifier(column)
        + columnType;
}

QString SqlServerDialect::BeginWriteTransaction() const
{
    return QString();
}

QString SqlServerDialect::SyncedCommits(bool) const
{
    return QString();
}

// The pattern finds any character that is not a digit, so "-5", "1.5" and "12a" give null. The
// length test turns away the empty text, which the pattern lets through, and keeps the number
// within int: 999999999 fits, ten digits might not. The arg call fills each %1 and leaves the
// other percent signs alone, as no digit follows them.
QString SqlServerDialect::WholeNumber(const QString &text) const
{
    // A case keeps the conversion from rows it would fail on.
    return QStringLiteral("(case when %1 not like '%[^0-9]%' and len(%1) between 1 and 9 then cast(%1 as int) end)")
        .arg(text);
}

// SQLite: equivalents over the registered SQL Server functions.

QString SqliteDialect::SelectTop(int n, const QString &rest) const
{
    // The limit comes after any order by in rest, so the rows are sorted before they are cut.
    return QStringLiteral("select ") + rest + QStringLiteral(" limit ") + QString::number(n);
}

// The numbers stand in the opposite order to T-SQL's: skip 20 and n 10 give "limit 10 offset 20".
QString SqliteDialect::SelectPage(int skip, int n, const QString &rest) const
{
    return QStringLiteral("select ") + rest + QStringLiteral(" limit ") + QString::number(n) + QStringLiteral(" offset ")
        + QString::number(skip);
}

// This calls GetDateFunction, which writes the same text shape as BindValue gives a date and time,
// so the two compare correctly as texts.
QString SqliteDialect::Now() const
{
    return QStringLiteral("getdate()");
}

QString SqliteDialect::DateDiff(DateUnit unit, const QString &start, const QString &end) const
{
    // The unit is quoted because SQLite would take a bare word for a column name.
    return QStringLiteral("datediff('%1', %2, %3)").arg(UnitName(unit), start, end);
}

QString SqliteDialect::DateAdd(DateUnit unit, const QString &amount, const QString &date) const
{
    return QStringLiteral("dateadd('%1', %2, %3)").arg(UnitName(unit), amount, date);
}

// SQLite's date() returns a text such as "2024-03-05", so compare it with another day text, not
// with one that carries a time.
QString SqliteDialect::DayOf(const QString &dateTime) const
{
    return QStringLiteral("date(") + dateTime + QLatin1Char(')');
}

// SQLite's "+" would turn the texts into numbers: '1'+'2' is 3, '1'||'2' is '12'.
QString SqliteDialect::Concat(const QStringList &texts) const
{
    return texts.join(QStringLiteral("||"));
}

QString SqliteDialect::ToggleBit(const QString &column) const
{
    // SQLite's ~ inverts every bit of the integer (~1 is -2).
    return QStringLiteral("(not ") + column + QLatin1Char(')');
}

// SQLite's delete takes one table and no join, so the join moves into a subquery that collects
// rowids. A row the join finds several times is still deleted once. The table must have a rowid,
// which one created "without rowid" lacks.
QString SqliteDialect::DeleteJoined(const QString &table, const QString &alias, const QString &otherTables,
                                    const QString &condition) const
{
    return QStringLiteral("delete from ") + table + QStringLiteral(" where rowid in (select ") + alias
        + QStringLiteral(".rowid from ") + JoinedTables(table + QLatin1Char(' ') + alias, otherTables)
        + QStringLiteral(" where ") + condition + QLatin1Char(')');
}

QString SqliteDialect::UpdateJoined(const QString &table, const QString &assignments, const QString &otherTables,
                                    const QString &condition) const
{
    // SQLite's update-from names only the other tables; the updated table is implied.
    if (otherTables.isEmpty())
        return QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments + QStringLiteral(" where ")
            + condition;
    // A row that matches several joined rows is updated once, from one of them in no defined
    // order, so the join should find one match per row.
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments + QStringLiteral(" from ")
        + otherTables + QStringLiteral(" where ") + condition;
}

QString SqliteDialect::InsertSelect(const QString &table, const QString &columns, const QString &select) const
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns + QStringLiteral(") ") + select;
}

// SQLite would read "alias = expression" as a comparison, not as a name for the column.
QString SqliteDialect::SelectAlias(const QString &alias, const QString &expression) const
{
    return expression + QStringLiteral(" as ") + alias;
}

QString SqliteDialect::PinyinInitials(const QString &text) const
{
    return QStringLiteral("f_GetPy(") + text + QLatin1Char(')');
}

// A null date returns before the conversion and is bound as NULL, not as a text made from an
// invalid date. A date that is already a text passes unchanged.
QVariant SqliteDialect::BindValue(const QVariant &value) const
{
    // The driver would write ISO text with a "T" and milliseconds; the stored shape has neither.
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime: return CommonFormats::DateTimeText(value.toDateTime());
    case QMetaType::QDate: return CommonFormats::DateText(value.toDate());
    default: return value;
    }
}

QString SqliteDialect::Identifier(const QString &name) const
{
    // SQLite's brackets cannot hold a "]"; such a name takes the standard quotes.
    return name.contains(QLatin1Char(']')) ? SqlLiteral::QuotedIdentifier(name) : SqlLiteral::Identifier(name);
}

QString SqliteDialect::TextLiteral(const QString &text) const
{
    return SqlLiteral::PlainText(text);
}

QString SqliteDialect::AddColumn(const QString &table, const QString &column, CustomColumnType type) const
{
    QString columnType;
    switch (type) {
    // NOCASE makes comparisons ignore the case of A to Z only; other letters still differ by case.
    // SQLite does not enforce the length of 50.
    case CustomColumnType::Text: columnType = QStringLiteral(" NVarChar(50) COLLATE NOCASE NULL"); break;
    case CustomColumnType::DateTime: columnType = QStringLiteral(" DateTime NULL"); break;
    case CustomColumnType::Bool: columnType = QStringLiteral(" bit NULL"); break;
    }
    return QStringLiteral("alter table ") + table + QStringLiteral(" add column ") + Identifier(column)
        + columnType;
}

// A plain BEGIN takes the write lock at the first write, when a transaction that has already read
// may fail as busy halfway through.
QString SqliteDialect::BeginWriteTransaction() const
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

// SQLite refuses to change this setting inside a transaction, so the statement has to run before
// one begins.
QString SqliteDialect::SyncedCommits(bool synced) const
{
    // Write-ahead logging normally syncs at checkpoints only: a power cut may take the last commits.
    return synced ? QStringLiteral("pragma synchronous=FULL") : QStringLiteral("pragma synchronous=NORMAL");
}

// Uses glob because SQLite's like has no character sets. The empty text passes the glob test and
// needs its own; "007" gives 7.
QString SqliteDialect::WholeNumber(const QString &text) const
{
    // SQLite itself would read any text as a number, "abc" as 0.
    return QStringLiteral("(case when %1 <> '' and %1 not glob '*[^0-9]*' and length(%1) <= 9 then cast(%1 as integer) end)")
        .arg(text);
}

// SQL Server waits for a lock without end unless told otherwise.
QString SqlServerDialect::SchemaVersion() const
{
    // The columns are read every time.
    return QString();
}

QString SqliteDialect::SchemaVersion() const
{
    // SQLite changes this number with any change of the schema, a new index included, so columns
    // may be read again without having changed.
    return QStringLiteral("pragma schema_version");
}

QString SqlServerDialect::LockWait(std::optional<int> milliseconds) const
{
    // -1 waits without end; 0 gives up at once.
    return QStringLiteral("SET LOCK_TIMEOUT %1").arg(milliseconds.value_or(-1));
}

QString SqliteDialect::LockWait(std::optional<int> milliseconds) const
{
    // A given 0 is not the same as no value: it makes a statement fail at once on a locked
    // database, while no value waits the usual 5000 ms.
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds.value_or(SqliteBusyWaitMilliseconds));
}

std::unique_ptr<BoundStatement> SqlServerDialect::Prepare(const QSqlDatabase &database, const QString &sql) const
{
    return std::make_unique<QueryBoundStatement>(database, sql);
}

std::unique_ptr<BoundStatement> SqliteDialect::Prepare(const QSqlDatabase &database, const QString &sql) const
{
    return std::make_unique<SqliteBoundStatement>(database, sql);
}
