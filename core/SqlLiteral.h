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

namespace SqlLiteral {

// 'text' with every single quote doubled; the empty text gives ''.
QString Text(const QString &text);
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
