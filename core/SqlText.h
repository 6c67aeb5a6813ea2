#pragma once
// How values and names of our own enter SQL texts: text as a quoted literal, names in brackets.
// Everything a user typed reaches SQL through these or as a bound value.

#include <QString>
#include <QStringList>

// 'text' with every single quote doubled.
QString QuotedSql(const QString &text);
// The texts quoted and joined by ",", ready for "in(...)".
QString QuotedSqlList(const QStringList &texts);
// [name] with every "]" doubled.
QString BracketedSql(const QString &name);
