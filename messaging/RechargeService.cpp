#include "messaging/RechargeService.h"

#include "core/Common.h"
#include "messaging/NetCommon.h"

int NetCommonRechargeService::Recharge(const QString &cardNumber, const QString &cardPassword)
{
    return NetCommon->RechargeAccount(cardNumber, cardPassword);
}

QString NetCommonRechargeService::ErrorText(int code)
{
    return NetCommon->ErrorText(code);
}

double NetCommonRechargeService::RefreshBalance()
{
    return NetCommon->RefreshBalance(Common->ServiceAccountId, Common->ServiceAccountPassword);
}

namespace Recharge {

QString CardPassword(const QString &typed)
{
    qsizetype end = typed.size();
    while (end > 0 && typed.at(end - 1).isSpace())
        --end;
    return typed.left(end);
}

QString SuccessText(double balance)
{
    return QStringLiteral("充值成功\r\n目前帐户余额有：") + QString::number(balance, 'g', 15) + QStringLiteral("元");
}

QString FailureText(const QString &reason)
{
    return QStringLiteral("充值失败，原因：") + reason;
}

} // namespace Recharge
