#pragma once
// The one place where values become SQL literal text. What a user typed reaches SQL either as
// a bound parameter or through these functions: texts quoted with quotes doubled, numbers only
// after they parsed, identifiers bracketed with "]" doubled.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqlDialect;

namespace SqlLiteral {

// 'text' with every single quote doubled; the empty text gives ''. A NUL character, which ends
// the statement's text for the database, is left out. Written as the open connection's dialect
// writes text literals (SQL Server's N'text'), else as above.
QString Text(const QString &text);
// The plain form of Text(), whatever the backend.
QString PlainText(const QString &text);
// What follows "like" to find the text anywhere in a value, its "%", "_" (and SQL Server's "[")
// taken as they stand: '%…%' with those escaped, and the escape clause.
QString LikeContains(const QString &text);
// The dialect whose text literals Text() writes: that of the connection opened last of those still
// open (DatabaseConnection tells of each as it opens and closes); none gives the plain form. A
// short-lived check connection closing leaves the program's own connection's dialect in use.
void UseDialect(const SqlDialect *dialect);
void ForgetDialect(const SqlDialect *dialect);
// Each entry as Text(), joined by commas (the inside of an "in (...)").
QString TextList(const QStringList &texts);
QString Number(qint64 value);
// Each entry as Number(), joined by commas (the inside of an "in (...)").
QString NumberList(const QList<qint64> &values);
QString Number(double value);
// The decimal text of the number the text holds (surrounding blanks allowed); empty optional
// when it is not a number, so nothing else can reach the statement.
std::optional<QString> ParseNumber(const QString &text);
// [name] with every "]" doubled (SQL Server; SQLite reads it too when the name holds no "]").
QString Identifier(const QString &name);
// "name" with every double quote doubled (the standard form, which SQLite reads).
QString QuotedIdentifier(const QString &name);
// 'yyyy-MM-dd'
QString Date(const QDate &date);
// 'yyyy-MM-dd HH:mm:ss'
QString DateTime(const QDateTime &dateTime);

} // namespace SqlLiteral
