#pragma once
// A new embedded database with the whole schema in a data folder of the test's own, opened
// through TCommon and logged in as the given user.

#include "core/Common.h"
#include "core/Connection.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class LinkManTestDatabase
{
public:
    LinkManTestDatabase()
    {
        qputenv("PELMARK_HOME", home_.path().toUtf8());
        qputenv(DatabaseConnection::AdminPasswordVariable, "test");
        common_ = std::make_unique<TCommon>();
        Run("insert into userInfo (UserId, UserName, OrdersUserId, RemindUserId) values ('bob', '鲍勃', 'amy', 'amy')");
        Run("insert into userInfo (UserId, UserName) values ('amy', '艾米')");
        LogIn("admin");
    }
    ~LinkManTestDatabase()
    {
        common_.reset();
        qunsetenv("PELMARK_HOME");
    }

    TCommon &Common() { return *common_; }
    QString Home() const { return home_.path(); }

    void LogIn(const QString &userId)
    {
        common_->CurrentUserId = userId;
        common_->IsAdmin = userId.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
        common_->LoadVisibleUsers();
        common_->BindUserQueries();
    }

    void Run(const QString &sql)
    {
        common_->ExecSql(sql);
    }

    QVariant Scalar(const QString &sql)
    {
        QSqlQuery query = common_->ExecSql(sql);
        return query.next() ? query.value(0) : QVariant();
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<TCommon> common_;
};
