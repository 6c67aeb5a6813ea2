#pragma once
// Brings a database made by an earlier build up to the schema of this one. Each change to an
// existing database is one numbered step, a script per backend with the same number and effect
// (db/sqlite/upgrade/NNN_what.sql, db/mssql/upgrade/NNN_what.sql). The table SchemaVersion holds
// the number of the last step applied; a database without it predates the steps (version 0).

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <limits>

namespace Schema {

enum class Backend { Sqlite, SqlServer };

struct UpgradeStep
{
    int number = 0;
    QString name;   // the file name, e.g. "101_addrbook_pinyin.sql"
    QString path;   // where the program reads it
};

// The steps built into the program for a backend, in ascending order of number.
QList<UpgradeStep> UpgradeSteps(Backend backend);
// The steps of a folder (NNN_what.sql), in ascending order of number.
QList<UpgradeStep> UpgradeStepsIn(const QString &folder);

// The number of the last step applied; 0 when the database has no SchemaVersion (or an empty one).
int SchemaVersionOf(QSqlDatabase &db);

// Applies every step numbered above the database's version, each in a transaction of its own that
// also records its number, so a failed step leaves the database at the step before it. Two
// programs upgrading at once do not both run a step: the version row is written first, which
// holds the other back until the step is committed. *error (when given) names the failed step.
bool Upgrade(QSqlDatabase &db, Backend backend, QString *error);
bool Upgrade(QSqlDatabase &db, const QList<UpgradeStep> &steps, QString *error);

// Runs the steps after `version` up to `lastStep` inside a transaction the caller holds (a new
// database's creation) and records the last one run.
bool RunUpgradeStepsInTransaction(QSqlDatabase &db, Backend backend, int version, QString *error,
                                  int lastStep = std::numeric_limits<int>::max());

} // namespace Schema
