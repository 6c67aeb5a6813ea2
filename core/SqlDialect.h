#pragma once
// Every statement shape that SQL Server and SQLite spell differently. The program's SQL stays in
// the SQL Server dialect wherever SQLite takes it unchanged; the shapes below go through the
// dialect of the open connection. The SQL Server dialect returns T-SQL; the SQLite dialect an
// equivalent that runs with the functions of SqlDialectFunctions.h registered.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class BoundStatement;

enum class DateUnit { Year, Quarter, Month, Week, Day, Hour, Minute, Second };

// Types of the user-defined contact columns.
enum class CustomColumnType { Text, DateTime, Bool };

// How long an embedded database's statement waits for another connection's lock.
inline constexpr int SqliteBusyWaitMilliseconds = 5000;

class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The dialect of a Qt SQL driver name ("QSQLITE" or "QODBC").
    static std::unique_ptr<SqlDialect> ForDriver(const QString &driverName);

    // A select of at most n rows; rest is everything after "select " (list, from, where, order by).
    virtual QString SelectTop(int n, const QString &rest) const = 0;
    // At most n rows after the first `skip` of an ordered select; rest ends in its "order by".
    virtual QString SelectPage(int skip, int n, const QString &rest) const = 0;
    // The database's current local date and time.
    virtual QString Now() const = 0;
    // Unit boundaries crossed from start to end (weeks begin on Sunday).
    virtual QString DateDiff(DateUnit unit, const QString &start, const QString &end) const = 0;
    virtual QString DateAdd(DateUnit unit, const QString &amount, const QString &date) const = 0;
    // The date and time cut to its day, for comparisons by day.
    virtual QString DayOf(const QString &dateTime) const = 0;
    // The date's month and day in the database's current year (29 February gives 28 February in a
    // year without it).
    QString AnniversaryThisYear(const QString &date) const;
    // str(): the number right-justified in ten places.
    QString Str(const QString &number) const;
    // Texts joined one after the other.
    virtual QString Concat(const QStringList &texts) const = 0;
    // The bit column inverted (1 becomes 0, 0 becomes 1).
    virtual QString ToggleBit(const QString &column) const = 0;
    // Deletes the rows of table (named alias in the condition) that the joined condition finds.
    // otherTables: further "table alias" entries of the join, may be empty.
    virtual QString DeleteJoined(const QString &table, const QString &alias, const QString &otherTables,
                                 const QString &condition) const = 0;
    // Updates table with assignments where the condition over table and otherTables holds.
    virtual QString UpdateJoined(const QString &table, const QString &assignments, const QString &otherTables,
                                 const QString &condition) const = 0;
    // Inserts the rows of a select into the listed columns.
    virtual QString InsertSelect(const QString &table, const QString &columns, const QString &select) const = 0;
    // One entry of a select list named alias.
    virtual QString SelectAlias(const QString &alias, const QString &expression) const = 0;
    // Pinyin initials of a Chinese text (the database function f_GetPy).
    virtual QString PinyinInitials(const QString &text) const = 0;
    // A value to bind as the backend stores it (dates and times as their text on SQLite).
    virtual QVariant BindValue(const QVariant &value) const = 0;
    // A column or table name from outside the program, quoted for this backend.
    virtual QString Identifier(const QString &name) const = 0;
    // A text literal that keeps every character: SQL Server reads '…' in the database's code page
    // (an emoji or a rare name becomes "?") and N'…' as Unicode.
    virtual QString TextLiteral(const QString &text) const = 0;
    // Adds or drops a user-defined column; the column name is quoted here.
    virtual QString AddColumn(const QString &table, const QString &column, CustomColumnType type) const = 0;
    QString DropColumn(const QString &table, const QString &column) const;
    // The text as a whole number when it is one to nine decimal digits, else null.
    virtual QString WholeNumber(const QString &text) const = 0;
    // The statement beginning a transaction that holds the write lock from its start; empty when
    // the driver's own begin does (SQL Server locks what it writes as it writes).
    virtual QString BeginWriteTransaction() const = 0;
    // The statement that makes the connection's commits wait until they are on the disk (synced)
    // or lets them go back to the connection's usual ones; empty when every commit of the backend
    // is on the disk already (SQL Server).
    virtual QString SyncedCommits(bool synced) const = 0;
    // The statement that sets how long a statement waits for another connection's lock: the
    // milliseconds given, or the connection's usual wait when none are.
    virtual QString LockWait(std::optional<int> milliseconds) const = 0;
    // A statement whose one value changes whenever a table's columns change, so that columns read
    // before can be kept while it stays the same; empty when the backend has none that cheap.
    virtual QString SchemaVersion() const = 0;
    // A statement of the connection for many runs with values bound by position. Throws SqlError
    // when it cannot be prepared.
    virtual std::unique_ptr<BoundStatement> Prepare(const QSqlDatabase &database, const QString &sql) const = 0;

    // Both backends: a text that "like ? escape '!'" matches as it stands, its wildcards (and
    // SQL Server's "[") taken literally. SqlLiteral::LikeContains writes it as a literal.
    static QString LikeLiteral(const QString &text);

protected:
    static QString UnitName(DateUnit unit);
};

class SqlServerDialect final : public SqlDialect
{
public:
    QString SelectTop(int n, const QString &rest) const override;
    QString SelectPage(int skip, int n, const QString &rest) const override;
    QString Now() const override;
    QString DateDiff(DateUnit unit, const QString &start, const QString &end) const override;
    QString DateAdd(DateUnit unit, const QString &amount, const QString &date) const override;
    QString DayOf(const QString &dateTime) const override;
    QString Concat(const QStringList &texts) const override;
    QString ToggleBit(const QString &column) const override;
    QString DeleteJoined(const QString &table, const QString &alias, const QString &otherTables,
                         const QString &condition) const override;
    QString UpdateJoined(const QString &table, const QString &assignments, const QString &otherTables,
                         const QString &condition) const override;
    QString InsertSelect(const QString &table, const QString &columns, const QString &select) const override;
    QString SelectAlias(const QString &alias, const QString &expression) const override;
    QString PinyinInitials(const QString &text) const override;
    QVariant BindValue(const QVariant &value) const override;
    QString Identifier(const QString &name) const override;
    QString TextLiteral(const QString &text) const override;
    QString AddColumn(const QString &table, const QString &column, CustomColumnType type) const override;
    QString WholeNumber(const QString &text) const override;
    QString BeginWriteTransaction() const override;
    QString SyncedCommits(bool synced) const override;
    QString LockWait(std::optional<int> milliseconds) const override;
    QString SchemaVersion() const override;
    std::unique_ptr<BoundStatement> Prepare(const QSqlDatabase &database, const QString &sql) const override;
};

class SqliteDialect final : public SqlDialect
{
public:
    QString SelectTop(int n, const QString &rest) const override;
    QString SelectPage(int skip, int n, const QString &rest) const override;
    QString Now() const override;
    QString DateDiff(DateUnit unit, const QString &start, const QString &end) const override;
    QString DateAdd(DateUnit unit, const QString &amount, const QString &date) const override;
    QString DayOf(const QString &dateTime) const override;
    QString Concat(const QStringList &texts) const override;
    QString ToggleBit(const QString &column) const override;
    QString DeleteJoined(const QString &table, const QString &alias, const QString &otherTables,
                         const QString &condition) const override;
    QString UpdateJoined(const QString &table, const QString &assignments, const QString &otherTables,
                         const QString &condition) const override;
    QString InsertSelect(const QString &table, const QString &columns, const QString &select) const override;
    QString SelectAlias(const QString &alias, const QString &expression) const override;
    QString PinyinInitials(const QString &text) const override;
    QVariant BindValue(const QVariant &value) const override;
    QString Identifier(const QString &name) const override;
    QString TextLiteral(const QString &text) const override;
    QString AddColumn(const QString &table, const QString &column, CustomColumnType type) const override;
    QString WholeNumber(const QString &text) const override;
    QString BeginWriteTransaction() const override;
    QString SyncedCommits(bool synced) const override;
    QString LockWait(std::optional<int> milliseconds) const override;
    QString SchemaVersion() const override;
    std::unique_ptr<BoundStatement> Prepare(const QSqlDatabase &database, const QString &sql) const override;
};
