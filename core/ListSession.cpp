/*
 * Gives a session its default ways to run a batch, quote a name and page a select, each resting on
 * the virtual Connection or ExecSql of the derived class.
 */
#include "core/ListSession.h"

#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"

#include <QSqlError>

QString ListSession::ExecSqlBatch(const QStringList &statements)
{
    QSqlDatabase db = Connection();
    if (!db.transaction())
        return db.lastError().text();
    for (const QString &sql : statements) {
        const QString error = ExecSql(sql);
        if (!error.isEmpty()) {
            db.rollback();
            return error;
        }
    }
    if (!db.commit()) {
        // The error is read before the rollback, which may replace the connection's last error.
        const QString error = db.lastError().text();
        db.rollback();
        return error;
    }
    return QString();
}

QString ListSession::Identifier(const QString &name) const
{
    return SqlLiteral::Identifier(name);
}

QString ListSession::SelectPage(int skip, int n, const QString &rest) const
{
    return SqlDialect::ForDriver(Connection().driverName())->SelectPage(skip, n, rest);
}
