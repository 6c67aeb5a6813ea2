/*
 * Holds the texts shown for CTI codes and states, and the small text formats exchanged with the
 * server: call reports and numbers to dial.
 */
#include "telephony/CtiTexts.h"

#include <QHash>

QString CtiResultText(int code)
{
    static const QHash<int, QString> texts = {
        {1001, QStringLiteral("请先摘机再进行拨号")},
        {1002, QStringLiteral("电话正在使用无法拨号")},
        {2001, QStringLiteral("请先摘机再进行监听")},
        {2002, QStringLiteral("用于监听的电话正在使用中,无法进行监听")},
        {2101, QStringLiteral("用于监听的通道号超出范围")},
        {2102, QStringLiteral("被监听的通道号超出范围")},
        {2103, QStringLiteral("监听和被监听通道不在同一块卡上,且没有连线,无法监听")},
        {2104, QStringLiteral("用于监听的通道正在使用")},
        {2105, QStringLiteral("当前用户无分配线路,无法进行监听")},
        {3001, QStringLiteral("请先摘机再进行录音收听")},
        {3002, QStringLiteral("用于收听的电话正在使用中,无法进行录音收听")},
        {3003, QStringLiteral("录音文件打开失败")},
        {CtiNoReply, QStringLiteral("服务器连接失败")},
    };
    // A code not listed gives an empty text.
    return texts.value(code);
}

QString CtiStatusText(bool connected)
{
    return connected ? QStringLiteral("电话服务连接成功") : QStringLiteral("电话服务连接失败");
}

CtiCallText ParseIncomingCallText(const QString &text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), text};
    // Splits at the first bar: "123|57" is number 123 with id 57. Without a bar the whole text is
    // the id.
    return {text.left(bar), text.mid(bar + 1)};
}

CtiCallText ParseOutgoingCallText(const QString &text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {text, QString()};
    // The order is reversed here: "57|123" is id 57 with number 123, and without a bar the whole
    // text is the number.
    return {text.mid(bar + 1), text.left(bar)};
}

QString DialText(const QString &prefix, const QString &number)
{
    // Prefix "9," and number "123" give "9,|123".
    return prefix.isEmpty() ? number : prefix + QLatin1Char('|') + number;
}

QString StripDialPrefix(const QString &prefix, const QString &number)
{
    QString digits = prefix;
    // Pauses are not part of the reported digits: prefix "9," turns "9123" into "123". A prefix of
    // commas alone leaves the number as it is.
    digits.remove(QLatin1Char(','));
    if (!digits.isEmpty() && number.startsWith(digits))
        return number.mid(digits.size());
    return number;
}
