/*
 * Wraps a text in its delimiters after doubling the closing one inside it: O'Brien becomes
 * 'O''Brien' and a]b becomes [a]]b].
 */
#include "core/SqlText.h"

QString QuotedSql(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString QuotedSqlList(const QStringList &texts)
{
    QStringList quoted;
    quoted.reserve(texts.size());
    for (const QString &text : texts)
        quoted << QuotedSql(text);
    // An empty list gives the empty text, without quotes.
    return quoted.join(QLatin1Char(','));
}

QString BracketedSql(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + doubled + QLatin1Char(']');
}
