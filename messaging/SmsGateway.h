#pragma once
// The messaging gateway operations the SMS windows call, with the gateway's own signatures.
// The gateway object of the program satisfies it through a thin adapter; tests use a fake.
// Every send returns 0 for success or a result code, and may remove the numbers it rejects
// from the list it is given.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class SmsGateway
{
public:
    // No reply came: the service may have carried the request out (and charged it) all the same.
    static constexpr int NoReplyCode = -100;

    virtual ~SmsGateway() = default;
    virtual int SendSmsBatch(QStringList &numbers, const QString &content, quint32 &clientSeq,
                             const QString &schTime, bool isSameBlock) = 0;
    virtual int SendPushBatch(QStringList &numbers, const QString &content, const QString &schTime,
                              const QString &url, quint32 &clientSeq, bool isSameBlock) = 0;
    // The vendor channel of the interactive account; it returns no sequence number.
    virtual int SendVendorSms(QStringList &numbers, const QString &content, const QString &schTime) = 0;
    virtual QString ErrorText(int code) = 0;
    // Waits until the next send may start (the pace of the send calls); a loop calls it before
    // its progress step, so that a cancel clicked during the wait is seen before the call.
    virtual void AwaitSendPace() {}
    // The last send's failure leaves open whether the message went out and was charged.
    virtual bool LastSendMayHaveGone() { return false; }
    // The last send failed before its request left (no connection could be made): whatever its
    // code, nothing went and nothing was charged.
    virtual bool LastSendSurelyNotSent() { return false; }
    // -1 when the query failed; BalanceFailureCode() then gives the code for ErrorText.
    virtual double RefreshBalance(const QString &accountId, const QString &password) = 0;
    virtual int BalanceFailureCode() = 0;
    virtual double MessagePrice(const QString &accountId) = 0;
};
