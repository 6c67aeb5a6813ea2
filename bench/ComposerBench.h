#pragma once
// What the composer benches share: their process, offscreen on one CPU with the administrator
// logged in on a new database, and gateways that reach no service: every call fails and is
// counted, so that a bench can say none was made.

#include "BenchShell.h"

#include "core/Common.h"
#include "media-messages/MediaGateway.h"
#include "messaging/SmsGateway.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class IdleMediaGateway : public MediaGateway
{
public:
    int calls = 0;

    int SendFaxBatch(const QStringList &, const QString &, const QString &, const QString &, const QString &,
                     const QString &, const QString &, bool, quint32 &) override
    {
        return Refuse();
    }
    int SendVoiceBatch(const QStringList &, const QString &, const QString &, const QString &, quint32 &) override
    {
        return Refuse();
    }
    int SendMmsBatch(const QString &, const QStringList &, const QString &, int, bool) override { return Refuse(); }
    double RefreshBalance(const QString &, const QString &) override { return Refuse(); }
    QString ErrorText(int) override { return QString(); }

private:
    int Refuse()
    {
        ++calls;
        return -1;
    }
};

class IdleSmsGateway : public SmsGateway
{
public:
    int calls = 0;

    int SendSmsBatch(QStringList &, const QString &, quint32 &, const QString &, bool) override { return Refuse(); }
    int SendPushBatch(QStringList &, const QString &, const QString &, const QString &, quint32 &, bool) override
    {
        return Refuse();
    }
    int SendVendorSms(QStringList &, const QString &, const QString &) override { return Refuse(); }
    QString ErrorText(int) override { return QString(); }
    double RefreshBalance(const QString &, const QString &) override { return Refuse(); }
    int BalanceFailureCode() override { return -1; }
    double MessagePrice(const QString &) override { return 0.1; }

private:
    int Refuse()
    {
        ++calls;
        return -1;
    }
};

// Made first in main: the process kept on its CPU before any thread starts, offscreen, with a
// data folder of its own.
class ComposerBenchProcess
{
public:
    ComposerBenchProcess(int &argc, char **argv) : application(Offscreen(argc), argv)
    {
        BenchShell::UseDataFolder(home);
        common = std::make_unique<TCommon>();
    }
    // False (the reason printed) without a connection.
    bool LogIn() { return BenchShell::LogInAdministrator(*common); }
    // The composers' settings file.
    QString SettingsFile() const { return home.filePath(QStringLiteral("save.dat")); }
    int ServiceCalls() const { return media.calls + sms.calls; }

    QApplication application;
    QTemporaryDir home;
    std::unique_ptr<TCommon> common;
    IdleMediaGateway media;
    IdleSmsGateway sms;

private:
    static int &Offscreen(int &argc)
    {
        BenchShell::StayOnThisCpu();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};
