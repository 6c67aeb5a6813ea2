#pragma once
// What the recharge dialog asks of the messaging gateway, and the rules of its input.

#include <QString>

class RechargeService
{
public:
    virtual ~RechargeService() = default;
    // 0 when the card was accepted.
    virtual int Recharge(const QString &cardNumber, const QString &cardPassword) = 0;
    virtual QString ErrorText(int code) = 0;
    // The service account's balance after the recharge, in yuan.
    virtual double RefreshBalance() = 0;
};

// The gateway over the global NetCommon and the logged-in user's service account.
class NetCommonRechargeService : public RechargeService
{
public:
    int Recharge(const QString &cardNumber, const QString &cardPassword) override;
    QString ErrorText(int code) override;
    double RefreshBalance() override;
};

namespace Recharge {

// The password as it is sent: trailing blanks removed, leading ones kept.
QString CardPassword(const QString &typed);
// "充值成功\r\n目前帐户余额有：" with the balance as its shortest decimal text and "元"; a
// negative balance is a failed query and says so.
QString SuccessText(double balance);
// "充值失败，原因：" and the reason; a recharge without a reply says it may have gone through.
QString FailureText(int code, const QString &reason);

} // namespace Recharge
