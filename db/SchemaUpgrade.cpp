/*
 * Finds the numbered upgrade scripts and runs those above the version recorded in the database.
 * Upgrade gives each step its own transaction and reads the version again under the write lock,
 * because another program may have moved it on since the last look. RunUpgradeStepsInTransaction
 * instead works inside the caller's transaction and records the version once, at the end. Both
 * rely on RunStep and RecordVersion, which neither commit nor roll back.
 */
#include "db/SchemaUpgrade.h"

#include "db/SqlScript.h"

#include "core/SqlDialectFunctions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString StepFolder(Schema::Backend backend)
{
    return backend == Schema::Backend::Sqlite ? QStringLiteral(":/db/sqlite/upgrade")
                                              : QStringLiteral(":/db/mssql/upgrade");
}

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Steps may call the functions the program's SQL uses (f_GetPy); an embedded database offers
// them only once registered on the connection.
bool OfferFunctions(QSqlDatabase &db, Schema::Backend backend, QString *error)
{
    return backend != Schema::Backend::Sqlite || SqlServerFunctions::RegisterOnSqlite(db, error);
}

// SQLite ignores case in table names, so a table listed as "schemaversion" counts as well.
bool HasVersionTable(QSqlDatabase &db)
{
    for (const QString &table : db.tables(QSql::Tables))
        if (table.compare(QLatin1String("SchemaVersion"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A database of a build before the steps: give it the table at version 0. Another program doing
// the same at this moment makes the create fail; the table is there then, which is all we need.
bool EnsureVersionTable(QSqlDatabase &db, QString *error)
{
    if (HasVersionTable(db))
        return true;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE SchemaVersion (Version int NOT NULL)")) && !HasVersionTable(db))
        return Fail(error, query.lastError().text());
    // The row is checked apart from the table: with an empty table the later UPDATE statements
    // would match nothing, and no version would be recorded.
    if (!query.exec(QStringLiteral("select count(*) from SchemaVersion")) || !query.next())
        return Fail(error, query.lastError().text());
    if (query.value(0).toInt() == 0 && !query.exec(QStringLiteral("insert into SchemaVersion (Version) values (0)")))
        return Fail(error, query.lastError().text());
    return true;
}

// Leaves the effects of the statements before a failure in place; the caller has to roll back.
// Nothing is bound, so a step cannot use parameters.
bool RunStep(QSqlDatabase &db, const Schema::UpgradeStep &step, QString *error)
{
    QFile file(step.path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot read %1").arg(step.name));
    QSqlQuery query(db);
    for (const QString &statement : SplitSqlStatements(QString::fromUtf8(file.readAll()))) {
        if (!query.exec(statement))
            return Fail(error, step.name + QStringLiteral(": ") + query.lastError().text() + QStringLiteral("\n")
                                   + statement.left(200));
    }
    return true;
}

// Has no WHERE clause, so should the table hold several rows they all move together, in keeping
// with the max(Version) used for reading. It inserts nothing: a row must exist already.
bool RecordVersion(QSqlDatabase &db, int version, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update SchemaVersion set Version = ?"));
    query.addBindValue(version);
    if (!query.exec())
        return Fail(error, query.lastError().text());
    return true;
}

// Inside the step's transaction: the version row is written before it is read, so the write lock
// is taken first and a second program waits here until the first has committed its step.
bool LockedVersion(QSqlDatabase &db, int *version, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("update SchemaVersion set Version = Version")))
        return Fail(error, query.lastError().text());
    // On an empty table max gives null, which toInt turns into 0.
    if (!query.exec(QStringLiteral("select max(Version) from SchemaVersion")) || !query.next())
        return Fail(error, query.lastError().text());
    *version = query.value(0).toInt();
    return true;
}

} // namespace

namespace Schema {

QList<UpgradeStep> UpgradeSteps(Backend backend)
{
    return UpgradeStepsIn(StepFolder(backend));
}

QList<UpgradeStep> UpgradeStepsIn(const QString &folderPath)
{
    // "101_addrbook_pinyin.sql" gives number 101; a name without leading digits and an underscore
    // is left out.
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const QDir folder(folderPath);
    QList<UpgradeStep> steps;
    for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            steps.append({match.captured(1).toInt(), name, folder.filePath(name)});
    }
    // Name order is not number order: "1000_a.sql" lists before "101_b.sql". Upgrade also takes
    // the last element as the highest number. Numbers must be unique, since Upgrade would run one
    // of two equal steps and pass over the other as already applied.
    std::sort(steps.begin(), steps.end(),
              [](const UpgradeStep &a, const UpgradeStep &b) { return a.number < b.number; });
    return steps;
}

// A query that fails also gives 0, so the result cannot tell an error from an old database.
// Upgrade uses it only to leave early and decides on each step by LockedVersion.
int SchemaVersionOf(QSqlDatabase &db)
{
    if (!HasVersionTable(db))
        return 0;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select max(Version) from SchemaVersion")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// Does not create SchemaVersion: the table and its row must exist by the time the version is
// recorded. On failure the caller must roll back.
bool RunUpgradeStepsInTransaction(QSqlDatabase &db, Backend backend, int version, QString *error, int lastStep)
{
    if (!OfferFunctions(db, backend, error))
        return false;
    int last = version;
    for (const UpgradeStep &step : UpgradeSteps(backend)) {
        // With version 0, lastStep 101 and steps 101 and 102, step 101 runs, 102 is passed over
        // and 101 is recorded.
        if (step.number <= version || step.number > lastStep)
            continue;
        if (!RunStep(db, step, error))
            return false;
        last = step.number;
    }
    // If no step ran, `last` still equals `version` and nothing is written.
    return last == version || RecordVersion(db, last, error);
}

bool Upgrade(QSqlDatabase &db, Backend backend, QString *error)
{
    // The functions are registered here and not in the overload taking a list, so whoever calls
    // that one directly must register them first if its steps need them.
    return OfferFunctions(db, backend, error) && Upgrade(db, UpgradeSteps(backend), error);
}

bool Upgrade(QSqlDatabase &db, const QList<UpgradeStep> &steps, QString *error)
{
    // Needs the list in ascending order. A database at 105 is left alone by a program whose last
    // step is 103.
    if (steps.isEmpty() || SchemaVersionOf(db) >= steps.last().number)
        return true;
    // Done before the first step's transaction, so the table stays even if that step fails.
    if (!EnsureVersionTable(db, error))
        return false;
    for (const UpgradeStep &step : steps) {
        if (!db.transaction())
            return Fail(error, db.lastError().text());
        int version = 0;
        bool ok = LockedVersion(db, &version, error);
        // At version 101, step 101 only commits an unchanged row, then step 102 runs and is
        // recorded in the same transaction as its changes.
        if (ok && version < step.number)
            ok = RunStep(db, step, error) && RecordVersion(db, step.number, error);
        if (!ok) {
            db.rollback();
            return false;
        }
        if (!db.commit()) {
            const QString reason = db.lastError().text();
            db.rollback();
            return Fail(error, reason);
        }
    }
    return true;
}

} // namespace Schema
