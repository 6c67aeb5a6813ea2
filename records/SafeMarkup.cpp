#include "records/SafeMarkup.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QSet<QString> &KeptElements()
{
    static const QSet<QString> names{
        QStringLiteral("a"),      QStringLiteral("b"),      QStringLiteral("big"),    QStringLiteral("blockquote"),
        QStringLiteral("br"),     QStringLiteral("caption"), QStringLiteral("center"), QStringLiteral("code"),
        QStringLiteral("dd"),     QStringLiteral("div"),    QStringLiteral("dl"),     QStringLiteral("dt"),
        QStringLiteral("em"),     QStringLiteral("font"),   QStringLiteral("h1"),     QStringLiteral("h2"),
        QStringLiteral("h3"),     QStringLiteral("h4"),     QStringLiteral("h5"),     QStringLiteral("h6"),
        QStringLiteral("hr"),     QStringLiteral("i"),      QStringLiteral("img"),    QStringLiteral("li"),
        QStringLiteral("ol"),     QStringLiteral("p"),      QStringLiteral("pre"),    QStringLiteral("s"),
        QStringLiteral("small"),  QStringLiteral("span"),   QStringLiteral("strike"), QStringLiteral("strong"),
        QStringLiteral("sub"),    QStringLiteral("sup"),    QStringLiteral("table"),  QStringLiteral("tbody"),
        QStringLiteral("td"),     QStringLiteral("tfoot"),  QStringLiteral("th"),     QStringLiteral("thead"),
        QStringLiteral("tr"),     QStringLiteral("u"),      QStringLiteral("ul")};
    return names;
}

const QSet<QString> &KeptAttributes()
{
    static const QSet<QString> names{
        QStringLiteral("align"),   QStringLiteral("alt"),         QStringLiteral("bgcolor"),
        QStringLiteral("border"),  QStringLiteral("cellpadding"), QStringLiteral("cellspacing"),
        QStringLiteral("color"),   QStringLiteral("colspan"),     QStringLiteral("face"),
        QStringLiteral("height"),  QStringLiteral("href"),        QStringLiteral("rowspan"),
        QStringLiteral("size"),    QStringLiteral("src"),         QStringLiteral("style"),
        QStringLiteral("title"),   QStringLiteral("valign"),      QStringLiteral("width")};
    return names;
}

// Elements dropped together with everything inside them.
bool DropsContent(const QString &name)
{
    static const QSet<QString> names{QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("iframe"),
                                     QStringLiteral("object"), QStringLiteral("noscript"), QStringLiteral("textarea"),
                                     QStringLiteral("title"),  QStringLiteral("svg"),    QStringLiteral("math"),
                                     QStringLiteral("template")};
    return names.contains(name);
}

// An address keeps only the schemes that open documents, not programs; a relative one stays.
bool SafeAddress(const QString &value, bool picture)
{
    QString compact = value.simplified().toLower();
    compact.remove(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]")));
    const qsizetype colon = compact.indexOf(u':');
    if (colon < 0 || compact.left(colon).contains(u'/') || compact.left(colon).contains(u'?') || compact.left(colon).contains(u'#'))
        return true;
    const QString scheme = compact.left(colon);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (picture)
        return scheme == QLatin1String("cid") || compact.startsWith(QLatin1String("data:image/"));
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("ftp");
}

bool SafeStyle(const QString &value)
{
    const QString lower = value.toLower();
    return !lower.contains(QLatin1String("expression")) && !lower.contains(QLatin1String("url("))
           && !lower.contains(QLatin1String("javascript")) && !lower.contains(QLatin1String("behavior"))
           && !lower.contains(u'\\');
}

QString KeptTag(const QString &name, bool closing, const QString &attributeText)
{
    if (closing)
        return QStringLiteral("</") + name + u'>';
    static const QRegularExpression attribute(
        QStringLiteral("([^\\s\"'>/=]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'=<>`]+)))?"));
    QString tag = u'<' + name;
    QSet<QString> seen;
    for (auto it = attribute.globalMatch(attributeText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString key = match.captured(1).toLower();
        if (!KeptAttributes().contains(key) || seen.contains(key))
            continue;
        // Entities are read before the value is judged, so "&#106;avascript:" is seen as it acts.
        QString value = match.captured(2) + match.captured(3) + match.captured(4);
        value.replace(QLatin1String("&colon;"), QLatin1String(":"), Qt::CaseInsensitive);
        static const QRegularExpression entity(QStringLiteral("&#(x?)([0-9a-fA-F]+);?"));
        QString decoded;
        qsizetype last = 0;
        for (auto e = entity.globalMatch(value); e.hasNext();) {
            const QRegularExpressionMatch m = e.next();
            decoded += value.mid(last, m.capturedStart() - last);
            bool ok = false;
            const uint code = m.captured(1).isEmpty() ? m.captured(2).toUInt(&ok, 10) : m.captured(2).toUInt(&ok, 16);
            decoded += ok && code > 0 && code < 0x110000 ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1)
                                                         : QString();
            last = m.capturedEnd();
        }
        decoded += value.mid(last);
        decoded.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
        decoded.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
        if ((key == QLatin1String("href") || key == QLatin1String("src")) && !SafeAddress(decoded, key == QLatin1String("src")))
            continue;
        if (key == QLatin1String("style") && !SafeStyle(decoded))
            continue;
        seen.insert(key);
        tag += u' ' + key + QStringLiteral("=\"") + decoded.toHtmlEscaped() + u'"';
    }
    return tag + u'>';
}

} // namespace

QString SafeMarkup(const QString &html)
{
    // A tag, a comment or declaration, or a lone "<".
    static const QRegularExpression token(
        QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9:-]*)((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>|<!--.*?(?:-->|$)|<[!?][^>]*>?|<"),
        QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype position = 0;
    QString dropUntil; // the element whose content is being dropped
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (dropUntil.isEmpty())
            out += html.mid(position, match.capturedStart() - position);
        position = match.capturedEnd();
        const QString name = match.captured(2).toLower();
        const bool closing = !match.captured(1).isEmpty();
        if (!dropUntil.isEmpty()) {
            if (closing && name == dropUntil)
                dropUntil.clear();
            continue;
        }
        if (name.isEmpty()) {
            if (match.captured(0) == QLatin1String("<"))
                out += QStringLiteral("&lt;");
            continue; // comments and declarations
        }
        if (DropsContent(name)) {
            if (!closing && !match.captured(3).trimmed().endsWith(u'/'))
                dropUntil = name;
            continue;
        }
        if (KeptElements().contains(name))
            out += KeptTag(name, closing, match.captured(3));
    }
    if (dropUntil.isEmpty())
        out += html.mid(position);
    return out;
}
