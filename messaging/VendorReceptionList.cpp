#include "messaging/VendorReceptionList.h"

namespace {

// XML 1.0 allows tab, line feed, carriage return and everything from U+0020 but the
// non-characters U+FFFE and U+FFFF (surrogate pairs are fine; lone halves are not).
bool IsXmlChar(QChar ch, QChar next, QChar previous)
{
    const char16_t u = ch.unicode();
    if (u == 0x9 || u == 0xA || u == 0xD)
        return true;
    if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
        return false;
    if (ch.isHighSurrogate())
        return next.isLowSurrogate();
    if (ch.isLowSurrogate())
        return previous.isHighSurrogate();
    return true;
}

QString Element(const char *name, const QString &text)
{
    const QString tag = QString::fromLatin1(name);
    return QLatin1Char('<') + tag + QLatin1Char('>') + EscapeXmlText(text) + QStringLiteral("</") + tag
           + QLatin1Char('>');
}

} // namespace

QString EscapeXmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        const QChar previous = i > 0 ? text.at(i - 1) : QChar();
        if (ch == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (ch == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (ch == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (ch == QLatin1Char('\r'))
            out += QStringLiteral("&#13;");
        else if (!IsXmlChar(ch, next, previous))
            out += QChar(QChar::ReplacementCharacter);
        else
            out += ch;
    }
    return out;
}

QString VendorSmsItem(const QString &sender, const QString &content, const QString &time)
{
    return QStringLiteral("<loop>") + Element("Sender", sender) + Element("Content", content)
           + Element("Time", time) + QStringLiteral("</loop>");
}

QString EncloseReceptionList(const QString &items)
{
    if (items.isEmpty())
        return {};
    return QStringLiteral("<loops>") + items + QStringLiteral("</loops>");
}
