#include "core/CommonSqlError.h"

namespace {

// The database layer's text; a full disk in the program's words first (SQLite says it in
// English only), the layer's own text kept after it for whoever looks into it.
QString TextOf(const QSqlError &error)
{
    if (error.databaseText().contains(QLatin1String("database or disk is full")))
        return SqlError::DiskFullText + QStringLiteral("（") + error.text() + QStringLiteral("）");
    return error.text();
}

} // namespace

SqlError::SqlError(const QSqlError &error, const QString &statement)
    : std::runtime_error(TextOf(error).toStdString()), text_(TextOf(error)), statement_(statement)
{
}

SqlError::SqlError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
