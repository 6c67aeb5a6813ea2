#pragma once
// The database schema: every table, view and installed row of a new database. The SQL Server
// scripts in db/mssql are run by an administrator; the SQLite scripts in db/sqlite are built
// into this library and run by CreateEmbedded when the program makes a new embedded database.

#include "db/PinyinInitials.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Schema {

// Runs every SQLite script on an open, empty database inside one transaction: the tables, the
// views, the indexes and the installed rows, then every upgrade step, with the user "admin" whose Password is the given
// MD5 hex digest (32 hexadecimal digits; stored in lower case). Registers the SQL functions the steps call itself.
// On failure nothing is left behind and *error (when given) tells why.
bool CreateEmbedded(QSqlDatabase &db, const QString &adminPasswordMd5, QString *error);
// The same database as a build whose last step was `lastStep` made it: the later steps are left
// for an upgrade (tests of the steps on the databases of earlier builds).
bool CreateEmbedded(QSqlDatabase &db, const QString &adminPasswordMd5, QString *error, int lastStep);

// Every table of the schema (for checks and tests).
QStringList TableNames();
// Every view of the schema.
QStringList ViewNames();

} // namespace Schema
