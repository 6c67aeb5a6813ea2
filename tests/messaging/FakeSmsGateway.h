#pragma once
// A gateway that records its calls and answers from a script: one result per call (0 once the
// script runs out), sequence numbers counting up from a start, and optionally the numbers
// it rejects removed from the list as the real gateway does. The balance query answers
// balance, or -1 with balanceFailure as its code when balance is -1.

#include "messaging/SmsGateway.h"

#include <QList>
#include <QSet>

#include <functional>

struct GatewayCall
{
    QString kind; // "sms", "push", "vendor"
    QStringList numbers;
    QString content;
    QString schTime;
    bool isSameBlock = false;
};

class FakeSmsGateway : public SmsGateway
{
public:
    QList<int> results;
    QSet<QString> rejected;
    quint32 nextSeq = 3000000001u; // above 2^31: written unsigned
    QList<GatewayCall> calls;

    // The calls of one kind.
    QList<GatewayCall> CallsOf(const QString &kind) const
    {
        QList<GatewayCall> found;
        for (const GatewayCall &call : calls)
            if (call.kind == kind)
                found << call;
        return found;
    }

    double balance = 12.5;
    int balanceFailure = 0;
    int balanceQueries = 0;

    int SendSmsBatch(QStringList &numbers, const QString &content, quint32 &clientSeq, const QString &schTime,
                     bool isSameBlock) override
    {
        return Answer(QStringLiteral("sms"), numbers, content, schTime, isSameBlock, &clientSeq);
    }
    int SendPushBatch(QStringList &numbers, const QString &content, const QString &schTime, const QString &,
                      quint32 &clientSeq, bool isSameBlock) override
    {
        return Answer(QStringLiteral("push"), numbers, content, schTime, isSameBlock, &clientSeq);
    }
    int SendVendorSms(QStringList &numbers, const QString &content, const QString &schTime) override
    {
        return Answer(QStringLiteral("vendor"), numbers, content, schTime, false, nullptr);
    }
    QString ErrorText(int code) override { return QStringLiteral("错误%1").arg(code); }
    // Runs inside every send call, as the user's actions during a call in flight.
    std::function<void()> duringCall;
    // What the gateway says of every failed send: it may have gone out.
    bool mayHaveGone = false;
    bool LastSendMayHaveGone() override { return mayHaveGone; }
    // What the gateway says of every failed send: its request never left.
    bool surelyNotSent = false;
    bool LastSendSurelyNotSent() override { return surelyNotSent; }
    double RefreshBalance(const QString &, const QString &) override
    {
        ++balanceQueries;
        return balance;
    }
    int BalanceFailureCode() override { return balance == -1 ? balanceFailure : 0; }
    double MessagePrice(const QString &) override { return 0.1; }

private:
    int Answer(const QString &kind, QStringList &numbers, const QString &content, const QString &schTime,
               bool isSameBlock, quint32 *clientSeq)
    {
        numbers.removeIf([this](const QString &number) { return rejected.contains(number); });
        calls << GatewayCall{kind, numbers, content, schTime, isSameBlock};
        if (duringCall)
            duringCall();
        const int result = results.isEmpty() ? 0 : results.takeFirst();
        if (result == 0 && clientSeq)
            *clientSeq = nextSeq++;
        return result;
    }
};
