#pragma once
// The administration windows' tests: an embedded database with the administrator logged in,
// users added by plain statements, and a window's messages and questions collected.

#include "core/Md5.h"
#include "tests/core/EmbeddedCommon.h"

class AdminDatabase : public EmbeddedCommon
{
public:
    AdminDatabase()
    {
        common->CurrentUserId = QStringLiteral("admin");
        common->IsAdmin = true;
    }

    void AddUser(const QString &userId, const QString &password = QStringLiteral("pw"))
    {
        Run(QStringLiteral("insert into userInfo (UserId, UserName, Password) values (?, ?, ?)"),
            {userId, userId + QStringLiteral("名"), Md5Hex(password)});
    }
    // The first column of the first row; an invalid value when there is none.
    QVariant Value(const QString &select, const QVariantList &values = {})
    {
        QSqlQuery query = common->ExecSql(select, values);
        return query.next() ? query.value(0) : QVariant();
    }
    void LogInAs(const QString &userId, bool admin)
    {
        common->CurrentUserId = userId;
        common->IsAdmin = admin;
    }
};

// What a window told and asked; every question is answered with answer.
struct WindowTalk
{
    QStringList told;
    QStringList asked;
    bool answer = true;

    template <class Window>
    void Attach(Window &window)
    {
        window.Tell = [this](const QString &text) { told << text; };
        if constexpr (requires { window.Ask; })
            window.Ask = [this](const QString &question) {
                asked << question;
                return answer;
            };
    }
};
