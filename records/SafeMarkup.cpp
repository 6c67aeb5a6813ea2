#include "records/SafeMarkup.h"

#include "core/LocalPicture.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <initializer_list>

namespace {

QSet<QString> NameSet(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

enum class ElementKind {
    Unknown,
    Kept,
    DropsContent, // dropped together with everything inside it
    Dropped,      // markup that is never kept; its content stays
};

ElementKind KindOf(const QString &name)
{
    static const QSet<QString> kept = NameSet(
        {"a",  "b",  "big", "blockquote", "br", "caption", "center", "code",   "dd",  "div",    "dl",     "dt",
         "em", "font", "h1", "h2",        "h3", "h4",      "h5",     "h6",     "hr",  "i",      "img",    "li",
         "ol", "p",  "pre", "s",          "small", "span", "strike", "strong", "sub", "sup",    "table",  "tbody",
         "td", "tfoot", "th", "thead",    "tr", "u",       "ul"});
    static const QSet<QString> dropsContent = NameSet(
        {"script", "style", "iframe", "object", "noscript", "textarea", "title", "svg", "math", "template"});
    static const QSet<QString> dropped = NameSet(
        {"html",   "head",    "body", "meta",  "link", "base", "form", "input", "button", "select",
         "option", "frame",   "frameset", "embed", "applet", "param", "marquee", "nobr", "wbr", "label",
         "ins",    "del",     "abbr", "cite",  "q",    "kbd",  "var",  "address", "col", "colgroup"});
    if (kept.contains(name))
        return ElementKind::Kept;
    if (dropsContent.contains(name))
        return ElementKind::DropsContent;
    return dropped.contains(name) ? ElementKind::Dropped : ElementKind::Unknown;
}

const QSet<QString> &KeptAttributes()
{
    static const QSet<QString> names = NameSet({"align", "alt",  "bgcolor", "border", "cellpadding", "cellspacing",
                                                "color", "colspan", "face", "height", "href", "rowspan",
                                                "size",  "src",  "style",   "title",  "valign", "width"});
    return names;
}

// A tag, a comment or declaration, or a lone "<".
const QRegularExpression &MarkupToken()
{
    static const QRegularExpression token(
        QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9:-]*)((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>|<!--.*?(?:-->|$)|<[!?][^>]*>?|<"),
        QRegularExpression::DotMatchesEverythingOption);
    return token;
}

bool IsLocalFileAddress(const QString &compactAddress)
{
    return compactAddress.startsWith(QLatin1String("file:///"));
}

// The address as it acts, lower case and without the blanks and control characters a browser
// skips.
QString CompactAddress(const QString &value)
{
    QString compact = value.simplified().toLower();
    compact.remove(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]")));
    return compact;
}

// A picture the editors read from the disk: a "file:///" address as a browser reads it, or any
// address the editors take as a local path (an absolute path too).
bool IsLocalPicture(const QString &address)
{
    return IsLocalFileAddress(CompactAddress(address)) || !LocalPicture::PathOf(QUrl(address.trimmed())).isEmpty();
}

// An address keeps only the schemes that open documents, not programs; a relative one stays.
// A picture may also be local: the composer and the page writer take only pictures from it.
bool SafeAddress(const QString &value, bool picture)
{
    const QString compact = CompactAddress(value);
    const qsizetype colon = compact.indexOf(u':');
    if (colon < 0 || compact.left(colon).contains(u'/') || compact.left(colon).contains(u'?') || compact.left(colon).contains(u'#'))
        return true;
    const QString scheme = compact.left(colon);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (picture)
        return scheme == QLatin1String("cid") || compact.startsWith(QLatin1String("data:image/")) || IsLocalFileAddress(compact);
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("ftp");
}

bool SafeStyle(const QString &value)
{
    const QString lower = value.toLower();
    return !lower.contains(QLatin1String("expression")) && !lower.contains(QLatin1String("url("))
           && !lower.contains(QLatin1String("javascript")) && !lower.contains(QLatin1String("behavior"))
           && !lower.contains(u'\\');
}

// Entities are read before a value is judged, so "&#106;avascript:" is seen as it acts.
QString DecodedAttributeValue(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("&colon;"), QLatin1String(":"), Qt::CaseInsensitive);
    static const QRegularExpression entity(QStringLiteral("&#(x?)([0-9a-fA-F]+);?"));
    QString decoded;
    qsizetype last = 0;
    for (auto e = entity.globalMatch(text); e.hasNext();) {
        const QRegularExpressionMatch m = e.next();
        decoded += text.mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(1).isEmpty() ? m.captured(2).toUInt(&ok, 10) : m.captured(2).toUInt(&ok, 16);
        decoded += ok && code > 0 && code < 0x110000 ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1)
                                                     : QString();
        last = m.capturedEnd();
    }
    decoded += text.mid(last);
    decoded.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
    decoded.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return decoded;
}

// A value may stay as written only when a browser reads it as it was judged: every character
// reference in it is one of the five plain ones.
bool ReadAsJudged(const QString &value)
{
    static const QRegularExpression reference(QStringLiteral("&(#|[A-Za-z][A-Za-z0-9]*;)"));
    static const QSet<QString> plain{QStringLiteral("amp;"), QStringLiteral("lt;"), QStringLiteral("gt;"),
                                     QStringLiteral("quot;"), QStringLiteral("apos;")};
    for (auto it = reference.globalMatch(value); it.hasNext();) {
        if (!plain.contains(it.next().captured(1)))
            return false;
    }
    return true;
}

// The tag with only its safe attributes: as written when every attribute stays as it was,
// else written anew from the kept values.
QString KeptTag(const QString &name, bool closing, const QString &attributeText, const QString &written,
                const LocalPictureSource &localPicture)
{
    if (closing)
        return attributeText.trimmed().isEmpty() ? written : QStringLiteral("</") + name + u'>';
    static const QRegularExpression attribute(
        QStringLiteral("([^\\s\"'>/=]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'=<>`]+)))?"));
    QString tag = u'<' + name;
    QSet<QString> seen;
    bool asWritten = true;
    qsizetype consumed = 0;
    for (auto it = attribute.globalMatch(attributeText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!attributeText.mid(consumed, match.capturedStart() - consumed).trimmed().isEmpty())
            asWritten = false;
        consumed = match.capturedEnd();
        const QString key = match.captured(1).toLower();
        if (!KeptAttributes().contains(key)) {
            asWritten = false;
            continue;
        }
        const QString value = match.captured(2) + match.captured(3) + match.captured(4);
        QString decoded = DecodedAttributeValue(value);
        asWritten = asWritten && ReadAsJudged(value);
        const bool address = key == QLatin1String("href") || key == QLatin1String("src");
        if ((address && !SafeAddress(decoded, key == QLatin1String("src")))
            || (key == QLatin1String("style") && !SafeStyle(decoded))) {
            asWritten = false;
            continue;
        }
        if (key == QLatin1String("src") && localPicture && IsLocalPicture(decoded)) {
            decoded = localPicture(decoded.trimmed());
            asWritten = false;
            if (decoded.isEmpty())
                continue;
        }
        // A repeated attribute stays where the tag stays as written (each was judged); a tag
        // written anew keeps the first, as a browser reads it.
        if (!seen.contains(key))
            tag += u' ' + key + QStringLiteral("=\"") + decoded.toHtmlEscaped() + u'"';
        seen.insert(key);
    }
    const QString tail = attributeText.mid(consumed).trimmed();
    if (!tail.isEmpty() && tail != QLatin1String("/"))
        asWritten = false;
    return asWritten ? written : tag + u'>';
}

} // namespace

QString SafeMarkup(const QString &html, const LocalPictureSource &localPicture)
{
    QString out;
    qsizetype position = 0;
    QString dropUntil; // the element whose content is being dropped
    for (auto it = MarkupToken().globalMatch(html); it.hasNext();) {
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
        const ElementKind kind = KindOf(name);
        if (kind == ElementKind::DropsContent) {
            if (!closing && !match.captured(3).trimmed().endsWith(u'/'))
                dropUntil = name;
            continue;
        }
        if (kind == ElementKind::Kept)
            out += KeptTag(name, closing, match.captured(3), match.captured(0), localPicture);
    }
    if (dropUntil.isEmpty())
        out += html.mid(position);
    return out;
}

bool IsMarkup(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);"));
    if (reference.match(text).hasMatch())
        return true;
    for (auto it = MarkupToken().globalMatch(text); it.hasNext();) {
        if (KindOf(it.next().captured(2).toLower()) != ElementKind::Unknown)
            return true;
    }
    return false;
}
