#include "messaging/RechargeService.h"

#include "core/Common.h"
#include "messaging/NetCommon.h"
#include "messaging/SmsGateway.h"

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
    // The balance query after the recharge failed (-1 or a code): the card went through all the same.
    if (balance < 0)
        return QStringLiteral("充值成功\r\n余额查询失败，请稍后再查询余额");
    return QStringLiteral("充值成功\r\n目前帐户余额有：") + QString::number(balance, 'g', 15) + QStringLiteral("元");
}

QString FailureText(int code, const QString &reason)
{
    // Without a reply the service may have taken the card: trying it again blindly could fail
    // for a credited card or hide that it was credited.
    if (code == SmsGateway::NoReplyCode)
        return QStringLiteral("充值结果未知，原因：") + reason
               + QStringLiteral("\r\n充值卡可能已经充值，请先查询余额，确认没有到帐后再重新充值");
    return QStringLiteral("充值失败，原因：") + reason;
}

} // namespace Recharge
