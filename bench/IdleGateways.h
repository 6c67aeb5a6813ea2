/*
 * Stands in for the media and SMS services: sends and balance refreshes end in a private Refuse,
 * which adds one to the object's public count and returns -1. Error texts, the failure code and
 * the price are answered without counting, so asking for them leaves the count at 0.
 */
#pragma once
// Gateways of composers whose bench must reach no service: every call fails and is counted, so
// that a bench can say none was made.

#include "media-messages/MediaGateway.h"
#include "messaging/SmsGateway.h"

#include <QString>
#include <QStringList>

class IdleMediaGateway : public MediaGateway
{
public:
    int calls = 0;

    // The quint32 reference is left as the caller set it, so only the returned -1 tells of the
    // failure.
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
    // Refuse's int -1 is widened to -1.0, and the refresh counts as a call like a send.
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
    // A fixed price whatever the argument, uncounted since it stands for no service call.
    double MessagePrice(const QString &) override { return 0.1; }

private:
    int Refuse()
    {
        ++calls;
        return -1;
    }
};
