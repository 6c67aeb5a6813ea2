#include "core/BoundStatement.h"

#include "core/CommonSqlError.h"

#include <QSqlError>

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
