#pragma once
// TCommon on a new embedded database with the whole schema, in a data folder of the test's own.
// Messages the module would show are collected instead.

#include "core/Common.h"
#include "core/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class EmbeddedCommon
{
public:
    EmbeddedCommon()
    {
        qputenv("PELMARK_HOME", home.path().toUtf8());
        qputenv(DatabaseConnection::AdminPasswordVariable, "secret");
        TCommon::Hooks hooks;
        hooks.ShowMessage = [this](const QString &caption, const QString &text) { messages << caption + u'|' + text; };
        common = std::make_unique<TCommon>(hooks);
        common->CurrentUserId = QStringLiteral("bob");
    }
    ~EmbeddedCommon()
    {
        common.reset();
        qunsetenv(DatabaseConnection::AdminPasswordVariable);
    }

    // Runs a statement of the test's own setup; fails the test when it does not run.
    void Run(const QString &sql, const QVariantList &values = {})
    {
        try {
            common->ExecSql(sql, values);
        } catch (const SqlError &error) {
            QFAIL(qPrintable(error.Text() + QStringLiteral(": ") + sql));
        }
    }
    // The first column of every row.
    QStringList Column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query = common->ExecSql(sql);
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    QTemporaryDir home;
    std::unique_ptr<TCommon> common;
    QStringList messages; // "caption|text"
};
