/*
 * Runs a statement through a QSqlQuery that is prepared once in the constructor and then bound and
 * run repeatedly, turning each refusal to prepare or run into a SqlError.
 */
#include "core/BoundStatement.h"

#include "core/CommonSqlError.h"

#include <QSqlError>
#include <QSqlRecord>

QueryBoundStatement::QueryBoundStatement(const QSqlDatabase &database, const QString &sql) : query_(database)
{
    if (!query_.prepare(sql))
        throw SqlError(query_.lastError(), sql);
}

void QueryBoundStatement::Bind(int position, const QVariant &value)
{
    query_.bindValue(position, value);
}

void QueryBoundStatement::Exec()
{
    if (!query_.exec())
        throw SqlError(query_.lastError(), query_.lastQuery());
}

bool QueryBoundStatement::ExecFirstRow()
{
    Exec();
    row_.clear();
    if (query_.next()) {
        const int columns = query_.record().count();
        for (int column = 0; column < columns; ++column)
            row_ << query_.value(column);
    }
    // Releases the result set, so no cursor stays open between look-ups; the values were copied
    // into row_ before.
    query_.finish();
    return !row_.isEmpty();
}

qint64 QueryBoundStatement::LastInsertId() const
{
    return query_.lastInsertId().toLongLong();
}
