#pragma once
// What the query form and the list windows need of the logged-in session and its database.
// TCommon provides it; tests provide their own.

#include "core/QueryScheme.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/UserEntry.h"

class ListSession
{
public:
    virtual ~ListSession() = default;

    virtual QSqlDatabase Connection() const = 0;
    virtual QString CurrentUserId() const = 0;
    virtual bool IsAdmin() const = 0;
    virtual bool CanDeleteLogs() const = 0;
    // The rows of userInfo in the shared user query's order.
    virtual QList<UserEntry> Users() const = 0;
    // Runs a statement without rows; the error text, empty on success.
    virtual QString ExecSql(const QString &sql) = 0;
    // Runs the statements in one transaction on Connection(): all of them or none. The first
    // error text, empty on success.
    virtual QString ExecSqlBatch(const QStringList &statements);
    // Status-bar panel 0.
    virtual void SetStatusText(const QString &text) = 0;
    // The user picker: the chosen user id, empty when none was chosen.
    virtual QString SelectUser(const QString &prompt, const QString &preselectedUserId) = 0;
    virtual QueryScmStore &QueryScm() = 0;
    // The backend's expression for the day of a bracketed date-and-time column.
    virtual QString DayCut(const QString &column) const = 0;
    // A column name quoted for the backend (SQL Server's brackets unless the session says else).
    virtual QString Identifier(const QString &name) const;
    // At most n rows after the first `skip` of an ordered select, rest being all after its
    // "select " (SqlDialect::SelectPage of the connection's backend).
    virtual QString SelectPage(int skip, int n, const QString &rest) const;
};
