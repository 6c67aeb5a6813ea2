#include "messaging/SmsMessages.h"

#include "core/AcceptedBatches.h"
#include "messaging/SmsGateway.h"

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

QString SmsRetryQuestion(const QString &place, const QString &errorText, int code, bool mayHaveGone)
{
    const QString reason = errorText + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
    if (mayHaveGone || code == SmsGateway::NoReplyCode)
        return QStringLiteral("第") + place + QStringLiteral("短信发送结果未知，可能已发送。原因：") + reason
               + QStringLiteral("\r\n是否继续重发该条?重发可能使对方重复收到该条短信。选择'是'继续发送，选择'否'结束发送");
    return QStringLiteral("第") + place + QStringLiteral("短信发送失败。原因：") + reason
           + QStringLiteral("\r\n是否继续重发该条?选择'是'继续发送，选择'否'结束发送");
}

QString SmsLogFailureMessage(const QString &error, const QStringList &unloggedNumbers, bool sentAnything,
                             bool writtenAhead)
{
    if (!sentAnything)
        return SmsMessage::SendFailed + QStringLiteral("\r\n") + SmsMessage::SaveFailed + error;
    QString text = QStringLiteral("短信发送被终止\r\n发送记录") + SmsMessage::SaveFailed + error;
    if (unloggedNumbers.isEmpty())
        return text;
    if (writtenAhead)
        return text + QStringLiteral("\r\n以下号码已经发出并记入发送记录，但记录里没有它们的发送序号，收不到它们的状态报告：\r\n")
               + unloggedNumbers.join(QStringLiteral(", "));
    return text + QStringLiteral("\r\n") + AcceptedBatches::UnloggedText(unloggedNumbers);
}
