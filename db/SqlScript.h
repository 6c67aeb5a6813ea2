#pragma once
// Splits an SQL script into the statements QSqlQuery runs one at a time.

#include <QString>
#include <QStringList>

// Statements of the script in order, without their ";" and without comments. A ";" inside a
// quoted text or identifier, a comment, or the BEGIN ... END body of a CREATE TRIGGER does not
// end a statement. Statements that hold nothing but blanks are left out.
QStringList SplitSqlStatements(const QString &script);
