/*
 * Builds the reception list as text from the inside out: EscapeXmlText treats a value, Element
 * wraps it in its tag, VendorSmsItem joins three elements, and EncloseReceptionList adds the outer
 * tags once all items are appended.
 */
#include "messaging/VendorReceptionList.h"

namespace {

// Only the text is escaped, so name must already be a valid tag.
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
    // A CR (13) becomes "&#13;". A complete surrogate pair is copied as two units, and i++ steps
    // over the second half so that it is not taken for a lone one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        if (ch == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (ch == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (ch == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            out += QStringLiteral("&#%1;").arg(int(u));
        else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            out += text.mid(i++, 2);
        else if (ch.isSurrogate())
            out += QChar(QChar::ReplacementCharacter); // half a pair is no character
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
    // Without items not even the outer tags are returned, so callers can test for empty.
    if (items.isEmpty())
        return {};
    return QStringLiteral("<loops>") + items + QStringLiteral("</loops>");
}
