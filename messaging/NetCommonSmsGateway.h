/*
 * Lets windows written against the abstract SmsGateway send, query balances and fetch error texts
 * through the program's single messaging module. A window calls a send first and, when the code is
 * not 0, asks for the text and for what the failure leaves open.
 */
#pragma once
// The SMS windows' gateway over the global NetCommon.

#include "messaging/SmsGateway.h"

class NetCommonSmsGateway : public SmsGateway
{
public:
    int SendSmsBatch(QStringList &numbers, const QString &content, quint32 &clientSeq, const QString &schTime,
                     bool isSameBlock) override;
    int SendPushBatch(QStringList &numbers, const QString &content, const QString &schTime, const QString &url,
                      quint32 &clientSeq, bool isSameBlock) override;
    int SendVendorSms(QStringList &numbers, const QString &content, const QString &schTime) override;
    QString ErrorText(int code) override;
    bool LastSendMayHaveGone() override;
    bool LastSendSurelyNotSent() override;
    void AwaitSendPace() override;
    double RefreshBalance(const QString &accountId, const QString &password) override;
    int BalanceFailureCode() override;
    double MessagePrice(const QString &accountId) override;
};
