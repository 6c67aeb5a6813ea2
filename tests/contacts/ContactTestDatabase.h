#pragma once
// A new embedded database with the whole schema in a data folder of the test's own, opened
// through TCommon; the fixtures add their rows and log a user in.

#include "core/Common.h"
#include "core/Connection.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ContactTestDatabase
{
public:
    // bindUserQueries: LogIn narrows the shared queries to the user as the login does.
    explicit ContactTestDatabase(bool bindUserQueries) : bindUserQueries_(bindUserQueries)
    {
        qputenv("PELMARK_HOME", home_.path().toUtf8());
        qputenv(DatabaseConnection::AdminPasswordVariable, "test");
        common_ = std::make_unique<TCommon>();
    }
    ~ContactTestDatabase()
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
        if (bindUserQueries_)
            common_->BindUserQueries();
    }

    void Run(const char *sql) { common_->ExecSql(QString::fromUtf8(sql)); }
    void Run(const QString &sql) { common_->ExecSql(sql); }

    QVariant Scalar(const QString &sql)
    {
        QSqlQuery query = common_->ExecSql(sql);
        return query.next() ? query.value(0) : QVariant();
    }

    // SQLite's plan of a statement, its steps joined by lines.
    QString QueryPlan(const QString &sql)
    {
        QSqlQuery query = common_->ExecSql(QStringLiteral("explain query plan ") + sql);
        QStringList steps;
        while (query.next())
            steps << query.value(3).toString();
        return steps.join(QLatin1Char('\n'));
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<TCommon> common_;
    bool bindUserQueries_;
};
