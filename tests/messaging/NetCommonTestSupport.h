#pragma once
// The world of a gateway test: a data folder of its own with a new embedded database, a class
// registry of its own (empty until a test registers something), TCommon logged in as "bob"
// with an account row, and the fake vendor library.

#include "core/Common.h"
#include "core/Connection.h"
#include "messaging/VendorLibrary.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class NetCommonWorld
{
public:
    NetCommonWorld()
    {
        qputenv("PELMARK_HOME", home.path().toUtf8());
        qputenv("PELMARK_COM_REGISTRY", home.filePath(QStringLiteral("com-classes")).toUtf8());
        qputenv(DatabaseConnection::AdminPasswordVariable, "admin-test");
        qputenv("FAKE_EUCP_LOG", VendorLogPath().toUtf8());
        for (const char *variable : {"FAKE_EUCP_RESULT", "FAKE_EUCP_BALANCE", "FAKE_EUCP_BALANCE_FILL"})
            qunsetenv(variable);
        VendorLibrary::SetFolder(QStringLiteral(FAKE_VENDOR_FOLDER));
        common = std::make_unique<TCommon>();
        qunsetenv(DatabaseConnection::AdminPasswordVariable);
        common->CurrentUserId = QStringLiteral("bob");
        common->ServiceAccountId = QStringLiteral("SN100");
        common->ServiceAccountPassword = QStringLiteral("pw100");
        common->InteractiveAccountId = QStringLiteral("0SDK200");
        common->InteractiveAccountPassword = QStringLiteral("pw200");
        common->ExecSql(QStringLiteral("insert into account (UserId, RegistNum, RegistNum2, Balance, Balance2) "
                                       "values ('bob', 'SN100', '0SDK200', 100, 50)"));
    }
    ~NetCommonWorld()
    {
        common.reset();
        VendorLibrary::SetFolder(QString());
        qunsetenv("PELMARK_COM_REGISTRY");
        qunsetenv("PELMARK_HOME");
    }

    bool IsReady() const { return home.isValid() && common && common->IsConnected(); }

    double Stored(const char *column) const
    {
        QSqlQuery row = common->ExecSql(QStringLiteral("select %1 from account where UserId='bob'").arg(QLatin1String(column)));
        return row.next() ? row.value(0).toDouble() : qQNaN();
    }

    QString VendorLogPath() const { return home.filePath(QStringLiteral("vendor.log")); }
    // The functions the fake vendor library was called with, in order.
    QStringList VendorCalls() const
    {
        QFile log(VendorLogPath());
        QStringList functions;
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &line : log.readAll().split('\n'))
                if (!line.isEmpty())
                    functions << QString::fromLatin1(line.split(' ').first());
        return functions;
    }
    // The text arguments of the vendor library's last call.
    QList<QByteArray> LastVendorArguments() const
    {
        QFile log(VendorLogPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        QList<QByteArray> arguments;
        const QList<QByteArray> fields = lines.last().split(' ');
        for (qsizetype i = 1; i < fields.size(); ++i)
            arguments << (fields.at(i) == "-" ? QByteArray() : QByteArray::fromHex(fields.at(i)));
        return arguments;
    }

    QTemporaryDir home;
    std::unique_ptr<TCommon> common;
};
