/*
 * Passes the calls of the SMS windows' interface on to the global NetCommon with their arguments
 * and results unchanged. The class keeps no state of its own, so filtering, retries, pacing and
 * the last-send flags are those of the one shared module. NetCommon must exist before a method
 * here is called.
 */
#include "messaging/NetCommonSmsGateway.h"

#include "messaging/NetCommon.h"

// The list and the sequence number go through by reference: on return the window holds the
// filtered numbers and the sequence of the last attempt.
int NetCommonSmsGateway::SendSmsBatch(QStringList &numbers, const QString &content, quint32 &clientSeq,
                                      const QString &schTime, bool isSameBlock)
{
    return NetCommon->SendSmsBatch(numbers, content, clientSeq, schTime, isSameBlock);
}

int NetCommonSmsGateway::SendPushBatch(QStringList &numbers, const QString &content, const QString &schTime,
                                       const QString &url, quint32 &clientSeq, bool isSameBlock)
{
    return NetCommon->SendPushBatch(numbers, content, schTime, url, clientSeq, isSameBlock);
}

int NetCommonSmsGateway::SendVendorSms(QStringList &numbers, const QString &content, const QString &schTime)
{
    return NetCommon->SendVendorSms(numbers, content, schTime);
}

QString NetCommonSmsGateway::ErrorText(int code)
{
    return NetCommon->ErrorText(code);
}

double NetCommonSmsGateway::RefreshBalance(const QString &accountId, const QString &password)
{
    return NetCommon->RefreshBalance(accountId, password);
}

int NetCommonSmsGateway::BalanceFailureCode()
{
    return NetCommon->BalanceFailureCode();
}

double NetCommonSmsGateway::MessagePrice(const QString &accountId)
{
    return NetCommon->MessagePrice(accountId);
}

// Describes the latest send through the shared module, so ask before another send starts.
bool NetCommonSmsGateway::LastSendMayHaveGone()
{
    return NetCommon->LastSendMayHaveGone();
}

bool NetCommonSmsGateway::LastSendSurelyNotSent()
{
    return NetCommon->LastSendSurelyNotSent();
}

void NetCommonSmsGateway::AwaitSendPace()
{
    NetCommon->AwaitSendPace();
}
