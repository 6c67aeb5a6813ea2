/*
 * Splits a fetched reception list into item texts, reads each into its fields and hands it to the
 * caller's store function. StoreReceptionItems drives this item by item, so one that does not read
 * or store is counted while the rest go on. The parser is strict about tags but lenient about
 * references: a wrong tag rejects the item, an unknown reference stays as plain text.
 */
#include "messaging/ReceptionList.h"

#include "core/CommonFormats.h"
#include "core/DataFolder.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <utility>

namespace {

constexpr QStringView ItemStart = u"<loop>";
constexpr QStringView ItemEnd = u"</loop>";
constexpr qsizetype LongestReference = 10; // "&#x10FFFF;"

bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The character of a numeric reference's digits; nothing for a code point no text can hold.
std::optional<QString> NumericReference(QStringView digits)
{
    const bool hex = digits.startsWith(u'x') || digits.startsWith(u'X');
    if (hex)
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        // Checked by hand because toUInt would also accept blanks around the digits.
        const bool digit = (c >= u'0' && c <= u'9') || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    // Overflow clears ok; D800 to DFFF are surrogate halves, not characters. Zero passes, and the
    // explicit length below keeps it as a character.
    if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    const char32_t character = code;
    return QString::fromUcs4(&character, 1);
}

// The reference that starts at text[at] (an '&') and its length; nothing when none starts there.
std::optional<std::pair<QString, qsizetype>> Reference(QStringView text, qsizetype at)
{
    // The limit keeps a plain '&' from pairing with a semicolon far behind it. For "&#65;" at 0,
    // end is 4, the name is "#65" and the result is "A" with length 5.
    const qsizetype end = text.indexOf(u';', at);
    if (end < 0 || end - at > LongestReference)
        return std::nullopt;
    const QStringView name = text.mid(at + 1, end - at - 1);
    static const std::pair<QStringView, QChar> predefined[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    for (const auto &[entity, character] : predefined)
        if (name == entity)
            return std::pair{QString(character), end - at + 1};
    if (!name.startsWith(u'#'))
        return std::nullopt;
    const std::optional<QString> character = NumericReference(name.mid(1));
    if (!character)
        return std::nullopt;
    return std::pair{*character, end - at + 1};
}

// Character data with its references decoded; an '&' that starts none stands for itself.
QString DecodeText(QStringView text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u'&') {
            if (const auto reference = Reference(text, at)) {
                decoded += reference->first;
                // Steps over the whole reference, so decoded text is not decoded again: "&amp;lt;"
                // becomes "&lt;", not "<".
                at += reference->second;
                continue;
            }
        }
        decoded += text[at++];
    }
    return decoded;
}

qsizetype SkipBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// "<Name>" at text[at]: the name, or empty when none stands there.
QStringView OpeningTagName(QStringView text, qsizetype at)
{
    if (at >= text.size() || text[at] != u'<')
        return {};
    qsizetype end = at + 1;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    if (end == at + 1 || end >= text.size() || text[end] != u'>')
        return {};
    return text.mid(at + 1, end - at - 1);
}

} // namespace

QStringList ReceptionListItems(const QString &list)
{
    QStringView rest = QStringView(list).trimmed();
    if (rest.startsWith(u"<loops>"))
        rest = rest.mid(7);
    if (rest.endsWith(u"</loops>"))
        rest.chop(8);
    // Texts hold "<" only as a reference, so "<loop>" only ever starts an item.
    QStringList items;
    while (!(rest = rest.trimmed()).isEmpty()) {
        // Searching from 1 passes over the item's own "<loop>" and makes each round take at least
        // one character. An item without its "</loop>" ends where the next begins and so spoils
        // only itself.
        const qsizetype next = rest.indexOf(ItemStart, 1);
        items << (next < 0 ? rest : rest.left(next)).toString();
        rest = next < 0 ? QStringView() : rest.mid(next);
    }
    return items;
}

std::optional<ReceptionItem> ParseReceptionItem(const QString &itemText)
{
    const QStringView text(itemText);
    qsizetype at = SkipBlanks(text, 0);
    if (!text.mid(at).startsWith(ItemStart))
        return std::nullopt;
    at += ItemStart.size();
    ReceptionItem item;
    for (;;) {
        at = SkipBlanks(text, at);
        if (text.mid(at).startsWith(ItemEnd)) {
            at = SkipBlanks(text, at + ItemEnd.size());
            return at == text.size() ? std::optional<ReceptionItem>(item) : std::nullopt;
        }
        const QStringView name = OpeningTagName(text, at);
        if (name.isEmpty())
            return std::nullopt;
        // The 2 is for "<" and ">": with "<ID>7</ID>" at 0, the value starts at 4 and ends at 5.
        const qsizetype valueStart = at + name.size() + 2;
        const qsizetype valueEnd = text.indexOf(u'<', valueStart);
        const QString closing = QStringLiteral("</") + name.toString() + QLatin1Char('>');
        // The first "<" after the value has to open the matching closing tag, so a nested element
        // rejects the item.
        if (valueEnd < 0 || !text.mid(valueEnd).startsWith(closing))
            return std::nullopt;
        // The value keeps its blanks; of two elements with the same name the later one wins.
        item.insert(name.toString(), DecodeText(text.mid(valueStart, valueEnd - valueStart)));
        at = valueEnd + closing.size();
    }
}

QString ItemField(const ReceptionItem &item, const QString &name)
{
    return item.value(name);
}

QDateTime ReceptionTime(const QString &digits)
{
    static const QRegularExpression fourteenDigits(QStringLiteral("^\\d{14}$"));
    const QString trimmed = digits.trimmed();
    if (!fourteenDigits.match(trimmed).hasMatch())
        return {};
    // Fourteen digits can still name no real date: "20230230120000" gives an invalid QDateTime.
    return QDateTime::fromString(trimmed, QStringLiteral("yyyyMMddHHmmss"));
}

QString ReceptionLogPath()
{
    return DataFolder::FilePath(QStringLiteral("reception.log"));
}

bool KeepUnstoredItem(const QString &what, const QString &reason, const QString &rawText)
{
    qWarning().noquote() << what << "not stored:" << reason << rawText;
    QFile log(ReceptionLogPath());
    if (!log.open(QIODevice::Append))
        return false;
    // Set after open, when the file exists, and before this entry's text is written to it.
    log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString entry = CommonFormats::DateTimeText(QDateTime::currentDateTime()) + QLatin1Char(' ') + what
                          + QStringLiteral("未保存：") + reason + QLatin1Char('\n') + rawText + QStringLiteral("\n\n");
    const QByteArray bytes = entry.toUtf8();
    // The write may only reach QFile's buffer, so flush has to succeed too before the item counts
    // as kept.
    return log.write(bytes) == bytes.size() && log.flush();
}

UnstoredItems StoreReceptionItems(const QString &list, const QString &what,
                                  const std::function<void(const ReceptionItem &)> &store, bool logFailures)
{
    UnstoredItems unstored;
    for (const QString &text : ReceptionListItems(list)) {
        QString reason;
        try {
            if (const std::optional<ReceptionItem> item = ParseReceptionItem(text)) {
                try {
                    store(*item);
                    continue;
                } catch (const std::exception &error) {
                    reason = QString::fromUtf8(error.what());
                    // Only a text that was parsed gets here; an exception in parsing goes to the
                    // outer catch, which leads to a count but offers no retry.
                    unstored.storable << text;
                }
            } else {
                reason = QStringLiteral("无法读取");
            }
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        }
        ++unstored.count;
        // KeepUnstoredItem stands before unstored.logged so that it runs for each failed item; the
        // other way round, one failed write would stop the logging of the rest.
        if (logFailures)
            unstored.logged = KeepUnstoredItem(what, reason, text) && unstored.logged;
    }
    // queued is left at false for the caller to set.
    return unstored;
}
