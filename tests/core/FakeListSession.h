/*
 * Lets list code run real SQL against a private database while the test supplies the answers and
 * reads back the calls. The session opens the connection and creates the QueryScm table; its
 * scheme store works through a handle to that same connection. ExecSql, SetStatusText and
 * SelectUser record what they are given, while the user, the rights and the chosen user come from
 * public fields.
 */
#pragma once
// A session over an in-memory SQLite database, standing in for TCommon in the list tests.

#include "core/ListSession.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

class SqliteQueryScm : public QueryScmStore
{
public:
    explicit SqliteQueryScm(QSqlDatabase db) : db_(db) {}

    // Appends to the list without clearing it, in rowid order, with the rowid as id. An empty
    // result means success; otherwise it is the database's error text.
    QString LoadSchemes(const QString &formName, const QString &userId, QList<QueryScheme> &schemes) override
    {
        QSqlQuery query(db_);
        query.prepare(QStringLiteral("select rowid, ScmName, QueryStr, isDefault from QueryScm "
                                     "where FormName = ? and userId = ? order by rowid"));
        query.addBindValue(formName);
        query.addBindValue(userId);
        if (!query.exec())
            return query.lastError().text();
        while (query.next())
            schemes << QueryScheme{query.value(0), query.value(1).toString(), query.value(2).toString(),
                                   query.value(3).toBool()};
        return QString();
    }
    // Stores the scheme as not default whatever its flag says, and fills in its id only on
    // success, since DeleteScheme finds the row by it.
    QString SaveScheme(const QString &formName, const QString &userId, QueryScheme &scheme) override
    {
        QSqlQuery query(db_);
        query.prepare(QStringLiteral("insert into QueryScm (FormName, ScmName, QueryStr, isDefault, UserId) "
                                     "values (?, ?, ?, 0, ?)"));
        // Binding is positional: these four follow the column list, with isDefault skipped because
        // it is the literal 0.
        for (const QString &value : {formName, scheme.name, scheme.queryText, userId})
            query.addBindValue(value);
        if (!query.exec())
            return query.lastError().text();
        scheme.id = query.lastInsertId();
        return QString();
    }
    QString DeleteScheme(const QueryScheme &scheme) override
    {
        QSqlQuery query(db_);
        query.prepare(QStringLiteral("delete from QueryScm where rowid = ?"));
        query.addBindValue(scheme.id);
        return query.exec() ? QString() : query.lastError().text();
    }
    QString MarkDefault(const QString &userId, const QString &schemeName) override
    {
        QSqlQuery query(db_);
        query.prepare(QStringLiteral("update QueryScm set isDefault = 1 where ScmName = ? and userId = ?"));
        query.addBindValue(schemeName);
        query.addBindValue(userId);
        return query.exec() ? QString() : query.lastError().text();
    }

private:
    QSqlDatabase db_;
};

class FakeListSession : public ListSession
{
public:
    // A fresh UUID names each connection, so sessions living side by side do not replace each
    // other's. db_ must stay declared before store_, which is built from it.
    FakeListSession()
        : db_(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QUuid::createUuid().toString()))
        , store_(db_)
    {
        db_.setDatabaseName(QStringLiteral(":memory:"));
        db_.open();
        Run(QStringLiteral("create table QueryScm (FormName text, ScmName text, QueryStr text, isDefault bit, UserId text)"));
    }
    ~FakeListSession() override
    {
        // Qt wants no handle left on a connection when it is removed, so both members are emptied
        // first, and the name is read while db_ still has it.
        const QString name = db_.connectionName();
        store_ = SqliteQueryScm(QSqlDatabase());
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // Runs a statement of the test's own setup.
    bool Run(const QString &sql)
    {
        QSqlQuery query(db_);
        return query.exec(sql);
    }

    QSqlDatabase Connection() const override { return db_; }
    QString CurrentUserId() const override { return userId; }
    bool IsAdmin() const override { return userId.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0; }
    bool CanDeleteLogs() const override { return canDeleteLogs; }
    QList<UserEntry> Users() const override { return users; }
    QString ExecSql(const QString &sql) override
    {
        // Recorded before it runs, so failed statements are listed too; those sent through Run are
        // not.
        statements << sql;
        QSqlQuery query(db_);
        return query.exec(sql) ? QString() : query.lastError().text();
    }
    void SetStatusText(const QString &text) override { statusTexts << text; }
    QString SelectUser(const QString &prompt, const QString &preselectedUserId) override
    {
        selectUserPrompt = prompt;
        selectUserPreselected = preselectedUserId;
        return chosenUser;
    }
    QueryScmStore &QueryScm() override { return store_; }
    // For example, rDate becomes date(rDate), which drops the time of day in SQLite.
    QString DayCut(const QString &column) const override { return QStringLiteral("date(") + column + QLatin1Char(')'); }

    QString userId = QStringLiteral("admin");
    bool canDeleteLogs = false;
    QList<UserEntry> users;
    QStringList statements;
    QStringList statusTexts;
    QString chosenUser;
    QString selectUserPrompt;
    QString selectUserPreselected;

private:
    QSqlDatabase db_;
    SqliteQueryScm store_;
};
