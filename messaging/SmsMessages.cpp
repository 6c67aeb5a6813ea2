#include "messaging/SmsMessages.h"

QString SmsSendEndMessage(bool failureNoted, bool stopped)
{
    if (!failureNoted && !stopped)
        return QString();
    return (stopped ? QStringLiteral("短信发送被终止\r\n") : QStringLiteral("短信发送结束\r\n"))
        + QStringLiteral("列表里剩余的号码为发送失败或未发送的号码，您可以立即再次进行发送或是保存到待发短信箱里下次发送");
}

QString SmsSendingStatus(int position, int maximum)
{
    return QStringLiteral("短信正在发送....(%1/%2)").arg(position).arg(maximum);
}
