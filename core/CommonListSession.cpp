/*
 * Hands the session's calls to the TCommon it was built on, where the user, the rights, the
 * dialect and the connection are read at the moment of the call, so a change there shows at once.
 * ExecSql differs: it turns the exception of a failed statement into a returned text.
 */
#include "core/CommonListSession.h"

#include "core/Common.h"

CommonListSession::CommonListSession(TCommon &common) : common_(common), queryScm_(common) {}

QSqlDatabase CommonListSession::Connection() const
{
    return common_.Database();
}

QString CommonListSession::CurrentUserId() const
{
    return common_.CurrentUserId;
}

bool CommonListSession::IsAdmin() const
{
    return common_.IsAdmin;
}

bool CommonListSession::CanDeleteLogs() const
{
    return common_.CanDeleteLogs;
}

QList<UserEntry> CommonListSession::Users() const
{
    return common_.UserEntries();
}

QString CommonListSession::ExecSql(const QString &sql)
{
    // An empty result stands for success. SqlError alone is caught here, so another exception
    // still reaches the caller.
    try {
        common_.ExecSql(sql);
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

void CommonListSession::SetStatusText(const QString &text)
{
    common_.SetStatusText(text, 0);
}

QString CommonListSession::SelectUser(const QString &prompt, const QString &preselectedUserId)
{
    return common_.SelectUser(prompt, preselectedUserId);
}

QString CommonListSession::DayCut(const QString &column) const
{
    return common_.Dialect().DayOf(column);
}

QString CommonListSession::Identifier(const QString &name) const
{
    return common_.Dialect().Identifier(name);
}

QString CommonListSession::SelectPage(int skip, int n, const QString &rest) const
{
    return common_.Dialect().SelectPage(skip, n, rest);
}
