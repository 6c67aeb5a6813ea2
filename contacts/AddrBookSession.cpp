/*
 * Connects the query form to TCommon: the session answers for the user and his rights, runs
 * statements and hands out the store that keeps saved query schemes in QueryScm. Both classes hold
 * only a reference to TCommon, so it has to outlive them, and the rights are read from it at each
 * call. An SqlError from a statement run here becomes a returned text, where empty means success;
 * the user list comes back empty instead.
 */
#include "contacts/AddrBookSession.h"

#include "core/Common.h"
#include "core/MainWindowRef.h"
#include "core/UserSelectForm.h"

#include <QMainWindow>
#include <QSqlQuery>
#include <QStatusBar>

namespace {

// Runs the action and turns an SqlError into its text; an empty result means the action finished.
// Other exceptions pass through.
template <typename Action>
QString Guarded(Action action)
{
    try {
        action();
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

} // namespace

QString CommonQueryScmStore::LoadSchemes(const QString &formName, const QString &userId, QList<QueryScheme> &schemes)
{
    return Guarded([&] {
        QSqlQuery query = common_.ExecSql(QStringLiteral("select FormName, ScmName, QueryStr, isDefault from QueryScm "
                                                         "where FormName=? and UserId=?"),
                                          {formName, userId});
        // Rows are appended, so whatever the caller's list already holds stays in front.
        while (query.next()) {
            // The name identifies a scheme of the window and user; QueryScm has no key column.
            schemes << QueryScheme{query.value(1), query.value(1).toString(), query.value(2).toString(),
                                   query.value(3).toBool()};
        }
    });
}

QString CommonQueryScmStore::SaveScheme(const QString &formName, const QString &userId, QueryScheme &scheme)
{
    return Guarded([&] {
        common_.ExecSql(QStringLiteral("insert into QueryScm (FormName, ScmName, QueryStr, isDefault, UserId) "
                                       "values (?, ?, ?, 0, ?)"),
                        {formName, scheme.name, scheme.queryText, userId});
        // Reached only when the insert did not throw, so a failed save leaves the caller's scheme
        // as it was.
        scheme.id = scheme.name;
    });
}

QString CommonQueryScmStore::DeleteScheme(const QueryScheme &scheme)
{
    return Guarded([&] {
        common_.ExecSql(QStringLiteral("delete from QueryScm where ScmName=? and UserId=?"),
                        {scheme.id, common_.CurrentUserId});
    });
}

QString CommonQueryScmStore::MarkDefault(const QString &userId, const QString &schemeName)
{
    return Guarded([&] {
        common_.ExecSql(QStringLiteral("update QueryScm set isDefault=1 where ScmName=? and UserId=?"),
                        {schemeName, userId});
    });
}

QSqlDatabase AddrBookSession::Connection() const
{
    return common_.Database();
}

QString AddrBookSession::CurrentUserId() const
{
    return common_.CurrentUserId;
}

bool AddrBookSession::IsAdmin() const
{
    return common_.IsAdmin;
}

bool AddrBookSession::CanDeleteLogs() const
{
    return common_.CanDeleteLogs;
}

QList<UserEntry> AddrBookSession::Users() const
{
    QList<UserEntry> users;
    // ExecSql throws before a row is read, so a failed query gives an empty list and no message.
    try {
        QSqlQuery query = common_.ExecSql(QStringLiteral("select UserId, UserName from userInfo"));
        while (query.next())
            users << UserEntry{query.value(0).toString(), query.value(1).toString()};
    } catch (const SqlError &) {
    }
    return users;
}

QString AddrBookSession::ExecSql(const QString &sql)
{
    return Guarded([&] { common_.ExecSql(sql); });
}

void AddrBookSession::SetStatusText(const QString &text)
{
    ShowStatusText(text);
}

QString AddrBookSession::SelectUser(const QString &prompt, const QString &preselectedUserId)
{
    // The leading :: picks the free function; the plain name would find only this member, which
    // takes two arguments.
    return ::SelectUser(prompt, preselectedUserId, Users());
}

QString AddrBookSession::DayCut(const QString &column) const
{
    return common_.Dialect().DayOf(column);
}

void ShowStatusText(const QString &text)
{
    // The cast gives null for a null pointer as well as for another type, so one test covers both.
    if (auto *main = qobject_cast<QMainWindow *>(MainWindowRef::Get()))
        main->statusBar()->showMessage(text);
}
