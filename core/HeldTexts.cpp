/*
 * Builds the texts about numbers or addresses that earlier sends already hold, in four groups:
 * answered, unknown, unconfirmed and elsewhere. AskHeldText asks whether to send to them all the
 * same, and HeldNumberText lists them; HeldLeftOutText and HeldLeftOutNumbers report, as counts
 * and as lists, those left out by the user's choice. The functions only build strings from their
 * arguments, and the caption decides between the wording for mail and for the rest.
 */
#include "core/HeldTexts.h"


namespace SendNotices {

namespace {

bool IsMail(const QString &caption)
{
    return caption == QStringLiteral("邮件");
}

// The earlier sends as the question names them: a few, the rest counted.
QString EarlierLines(const QList<EarlierSend> &earlier)
{
    constexpr int shown = 3;
    QStringList lines;
    for (const EarlierSend &send : earlier.mid(0, shown)) {
        const QString when = send.sentAt.isValid() ? send.sentAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
        // The time is appended below rather than filled in with a second arg(), which would also
        // replace a %1 inside the message.
        QString line = QStringLiteral("“%1”").arg(send.message);
        if (!when.isEmpty())
            line += QStringLiteral("（%1）").arg(when);
        lines << line;
    }
    // Counts all the sends, not just the unnamed ones: with five, three lines are followed by
    // 等5次发送.
    if (earlier.size() > shown)
        lines << QStringLiteral("等%1次发送").arg(earlier.size());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString TargetWord(const QString &caption)
{
    return IsMail(caption) ? QStringLiteral("地址") : QStringLiteral("号码");
}

// Each title is filled with the count as %1 and the word as %2, in whichever order it has them:
// two numbers and 号码 turn 已经发出的%2（%1个）： into 已经发出的号码（2个）：. Empty lists are skipped, so nothing but
// empty lists gives an empty string.
QString NumberLists(const QString &word, std::initializer_list<NumberList> lists)
{
    QStringList parts;
    for (const NumberList &list : lists)
        if (!list.numbers.isEmpty())
            parts << list.title.arg(list.numbers.size()).arg(word) + QLatin1Char('\n')
                         + list.numbers.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}

QString AskHeldText(const QString &caption, const HeldNumbers &held)
{
    const QString word = TargetWord(caption);
    // Mail is not charged: what a second send costs is a second copy in the receivers' boxes.
    const QString cost = IsMail(caption) ? QStringLiteral("再次发送可能使收件人重复收到邮件")
                                         : QStringLiteral("再次发送可能重复收费");
    QStringList counts;
    if (!held.answered.isEmpty())
        counts << QStringLiteral("%1个已经发出（服务已应答）").arg(held.answered.size());
    if (!held.unknown.isEmpty())
        counts << QStringLiteral("%1个发送结果未知，可能已经发出").arg(held.unknown.size());
    if (!held.unconfirmed.isEmpty())
        counts << QStringLiteral("%1个邮件服务器没有确认，可能已经收到").arg(held.unconfirmed.size());
    if (!held.elsewhere.isEmpty())
        counts << QStringLiteral("%1个在另一个尚未结束的发送中（可能正在别的电脑上发送）").arg(held.elsewhere.size());
    QString text = QStringLiteral("以下%1在之前的%2发送中").arg(word, caption);
    const QString earlier = EarlierLines(held.earlier);
    text += earlier.isEmpty() ? QStringLiteral("：") : QStringLiteral("：\n") + earlier + QLatin1Char('\n');
    // The placeholders are filled before the parts are joined, so a % sign in an earlier message
    // stays as it is.
    return text
        + QStringLiteral("%1。%2。\n是否仍然发送到这些%3？选“否”则不发送这些%3。")
              .arg(counts.join(QStringLiteral("，")), cost, word);
}

QString HeldNumberText(const QString &caption, const HeldNumbers &held)
{
    return NumberLists(TargetWord(caption), {{QStringLiteral("已经发出的%2（%1个）："), held.answered},
                                       {QStringLiteral("发送结果未知、可能已经发出的%2（%1个）："), held.unknown},
                                       {QStringLiteral("邮件服务器没有确认的%2（%1个）："), held.unconfirmed},
                                       {QStringLiteral("在另一个尚未结束的发送中的%2（%1个）："), held.elsewhere}});
}

QString HeldLeftOutText(const HeldNumbers &leftOut, const QString &caption)
{
    const QString word = TargetWord(caption);
    QStringList parts;
    if (!leftOut.answered.isEmpty())
        parts << QStringLiteral("%1个已经发出的%2").arg(leftOut.answered.size()).arg(word);
    // Unknown and unconfirmed are counted together here: two of one and one of the other read as
    // 3.
    if (const qsizetype mayHave = leftOut.unknown.size() + leftOut.unconfirmed.size(); mayHave > 0)
        parts << QStringLiteral("%1个可能已经发出的%2").arg(mayHave).arg(word);
    if (!leftOut.elsewhere.isEmpty())
        parts << QStringLiteral("%1个在另一个尚未结束的发送中的%2").arg(leftOut.elsewhere.size()).arg(word);
    // Without this the closing words would stand alone, with no count before them.
    if (parts.isEmpty())
        return QString();
    return parts.join(QStringLiteral("和")) + QStringLiteral("按您的选择没有发送（不是发送失败）。");
}

QString HeldLeftOutNumbers(const HeldNumbers &leftOut, const QString &caption)
{
    return NumberLists(TargetWord(caption),
                 {{QStringLiteral("以下%1个%2已经发出，按您的选择没有再次发送："), leftOut.answered},
                  {QStringLiteral("以下%1个%2可能已经发出，按您的选择没有再次发送："), leftOut.unknown},
                  {QStringLiteral("以下%1个%2的邮件服务器没有确认（可能已经收到），按您的选择没有再次发送："), leftOut.unconfirmed},
                  {QStringLiteral("以下%1个%2在另一个尚未结束的发送中，按您的选择没有发送："), leftOut.elsewhere}});
}

} // namespace SendNotices
