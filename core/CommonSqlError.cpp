#include "core/CommonSqlError.h"

SqlError::SqlError(const QSqlError &error, const QString &statement)
    : std::runtime_error(error.text().toStdString()), text_(error.text()), statement_(statement)
{
}

SqlError::SqlError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
