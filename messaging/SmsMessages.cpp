/*
 * Builds the texts a send shows: its progress, the question after a failure, and the end messages
 * with the numbers they concern. The functions work from their arguments alone and keep no state
 * between calls. Where nothing applies, the end message and the number lists come back empty, so a
 * caller can test for that.
 */
#include "messaging/SmsMessages.h"

#include "core/HeldTexts.h"

QString SmsSendEndMessage(bool failureNoted, bool stopped, bool othersUnsent)
{
    if (!failureNoted && !stopped)
        return QString();
    const QString head = stopped ? QStringLiteral("短信发送被终止") : QStringLiteral("短信发送结束");
    if (!othersUnsent)
        return head;
    return head + QStringLiteral("\r\n列表里剩余的号码为发送失败或未发送的号码，您可以立即再次进行发送或是保存到待发短信箱里下次发送");
}

QString SmsEndNumbers(const QStringList &unknown, const QStringList &vanished, const HeldNumbers &heldLeftOut)
{
    QStringList parts;
    // Fills in the count before the numbers are appended, so nothing in a number is read as a
    // placeholder. An empty list adds no part, hence no heading without numbers.
    const auto add = [&parts](const QString &title, const QStringList &numbers) {
        if (!numbers.isEmpty())
            parts << title.arg(numbers.size()) + QLatin1Char('\n') + numbers.join(QLatin1Char('\n'));
    };
    add(QStringLiteral("以下%1个号码发送结果未知，可能已经发出（仍在列表里，再次发送前会先询问）："), unknown);
    add(QStringLiteral("以下%1个号码在发送中已从列表移走（在别处发送或删除），本次没有发送："), vanished);
    if (const QString leftOut = SendNotices::HeldLeftOutNumbers(heldLeftOut); !leftOut.isEmpty())
        parts << leftOut;
    return parts.join(QStringLiteral("\n\n"));
}

QString SmsSendingStatus(int position, int maximum)
{
    return QStringLiteral("短信正在发送....(%1/%2)").arg(position).arg(maximum);
}

QString SmsRetryQuestion(const QString &place, const QString &errorText, int code, bool mayHaveGone)
{
    const QString reason = errorText + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
    if (mayHaveGone)
        return QStringLiteral("第") + place + QStringLiteral("短信发送结果未知，可能已发送。原因：") + reason
               + QStringLiteral("\r\n是否继续重发该条?重发可能使对方重复收到该条短信。选择'是'继续发送，选择'否'结束发送");
    return QStringLiteral("第") + place + QStringLiteral("短信发送失败。原因：") + reason
           + QStringLiteral("\r\n是否继续重发该条?选择'是'继续发送，选择'否'结束发送");
}

QString SmsLogFailureMessage(const QString &error, bool sentAnything, bool ranToEnd)
{
    // When nothing went, ranToEnd has no effect on the text.
    if (!sentAnything)
        return SmsMessage::SendFailed + QStringLiteral("\r\n") + SmsMessage::SaveFailed + error;
    const QString head = ranToEnd ? SmsMessage::SendEnded : QStringLiteral("短信发送被终止");
    return head + QStringLiteral("\r\n发送记录") + SmsMessage::SaveFailed + error;
}

QString SmsLoggedNumbers(const QStringList &logged, const QStringList &withoutSequence)
{
    QStringList parts;
    QStringList named;
    // A number lacking its sequence is left to the second part, and repeats are dropped before
    // counting: logged A, B, A with B in withoutSequence gives a first part of one number, A.
    for (const QString &number : logged)
        if (!withoutSequence.contains(number) && !named.contains(number))
            named << number;
    if (!named.isEmpty())
        parts << QStringLiteral("以下%1个号码已经发出：").arg(named.size()) + QLatin1Char('\n') + named.join(QLatin1Char('\n'));
    if (!withoutSequence.isEmpty())
        parts << SmsMessage::WithoutSequence + QLatin1Char('\n') + withoutSequence.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}
