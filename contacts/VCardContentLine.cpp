/*
 * Turns the bytes of a vCard file into unfolded content lines, and later each line's value into
 * text. ReadVCardContentLines splits the physical lines, looks at each head for quoted-printable,
 * joins the continuations and parses the joined line. CardCharset then judges the lines of one
 * card, and its answer goes to DecodeVCardValue, which undoes the transfer encoding first and
 * reads the charset second.
 */
#include "contacts/VCardContentLine.h"

#include "core/Gbk.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cctype>

namespace {

// Splits at LF and drops one CR before it, so CRLF and LF files read alike. Bytes that end in a
// line break give a last empty element, which has no colon and so yields no content line.
QList<QByteArray> PhysicalVCardLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The text split at the separator where it stands outside double quotes.
QList<QByteArray> SplitOutsideQuotes(QByteArrayView text, char separator)
{
    // Starting with one empty part means the result has at least one element, which takeFirst() in
    // ParseVCardHead relies on. The quotes themselves stay in the parts.
    QList<QByteArray> parts{QByteArray()};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted)
            parts << QByteArray();
        else
            parts.last() += c;
    }
    return parts;
}

// Index of the first colon outside double quotes, or -1. A quoted parameter may hold a colon of
// its own: ADR;LABEL="a:b":x gives 15, not 12.
qsizetype ValueColon(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// Tells a bare encoding, as in PHOTO;BASE64, from a bare type, as in TEL;CELL; the argument must
// already be upper-cased.
bool IsVCardEncoding(const QByteArray &upper)
{
    return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" || upper == "7BIT";
}

// Name and parameters of a line; false when it has no value (no colon).
bool ParseVCardHead(const QByteArray &line, VCardContentLine &parsed)
{
    const qsizetype colon = ValueColon(line);
    if (colon < 0)
        return false;
    QList<QByteArray> head = SplitOutsideQuotes(QByteArrayView(line).first(colon), ';');
    const QByteArray name = head.takeFirst().trimmed().toUpper();
    // Drops a group prefix: "ITEM1.TEL" has its dot at 5, so mid(6) gives "TEL". Without a dot
    // lastIndexOf is -1 and mid(0) keeps the whole name.
    parsed.name = name.mid(name.lastIndexOf('.') + 1);
    for (const QByteArray &parameter : head) {
        const qsizetype equals = parameter.indexOf('=');
        const QByteArray key = (equals < 0 ? QByteArray() : parameter.left(equals)).trimmed().toUpper();
        // A bare parameter has equals at -1, so mid(0) takes all of it as the value while its key
        // stays empty.
        const QByteArray value = parameter.mid(equals + 1).trimmed();
        if (key == "ENCODING" || (key.isEmpty() && IsVCardEncoding(value.toUpper()))) {
            parsed.encoding = value.toUpper();
        } else if (key == "CHARSET") {
            parsed.charset = QByteArray(value).replace('"', QByteArray());
        } else if (key == "TYPE" || key.isEmpty()) {
            // One parameter may list several types: TYPE="work,cell" adds WORK and CELL. The
            // quotes go first, or they would stick to the outer two.
            for (const QByteArray &type : QByteArray(value).replace('"', QByteArray()).split(','))
                parsed.types << QString::fromLatin1(type.trimmed().toUpper());
        }
    }
    parsed.value = line.mid(colon + 1);
    return true;
}

// Quoted-printable undone; false at an "=" followed by no two hexadecimal digits (a soft line
// break was joined while unfolding, and one left at the very end is none).
bool DecodeQuotedPrintable(const QByteArray &value, QByteArray &bytes)
{
    bytes.clear();
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '=') {
            bytes += value[i];
            continue;
        }
        if (i + 1 == value.size())
            break;
        // Near the end mid() gives fewer than two bytes, so the size is tested before code[1] is
        // read. "=41" adds the byte 0x41, and i += 2 with the loop's own step passes all three
        // characters.
        const QByteArray code = value.mid(i + 1, 2);
        if (code.size() < 2 || !std::isxdigit(uchar(code[0])) || !std::isxdigit(uchar(code[1])))
            return false;
        bytes += QByteArray::fromHex(code);
        i += 2;
    }
    return true;
}

bool DecodeBase64(QByteArray value, QByteArray &bytes)
{
    // Blanks left from folding are removed first, because the strict decoding below refuses
    // characters outside the base64 alphabet.
    value.replace(' ', QByteArray()).replace('\t', QByteArray());
    auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    bytes = *decoded;
    return true;
}

bool IsGbkFamily(const QByteArray &charset)
{
    const QByteArray lower = charset.toLower();
    return lower == "gbk" || lower == "gb2312" || lower == "gb18030" || lower == "cp936" || lower == "x-gbk"
        || lower == "euc-cn" || lower == "windows-936" || lower == "ms936";
}

VCardText ReadGbk(const QByteArray &bytes, const QString &charset)
{
    bool valid = false;
    const QString text = Gbk::DecodeWhole(bytes, &valid);
    if (!valid)
        return {QString(), QStringLiteral("内容不是有效的%1编码").arg(charset)};
    return {text, QString()};
}

VCardText ReadCharset(const QByteArray &bytes, const QByteArray &charset)
{
    if (IsGbkFamily(charset))
        return ReadGbk(bytes, QString::fromLatin1(charset));
    // Stateless makes a multi-byte character cut off at the end count as an error; otherwise the
    // decoder would hold it back for a next call.
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return {QString(), QStringLiteral("无法识别的字符集%1").arg(QString::fromLatin1(charset))};
    // decode() converts only when its result becomes a QString, so hasError() must be asked after
    // this assignment.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {QString(), QStringLiteral("内容不是有效的%1编码").arg(QString::fromLatin1(charset))};
    return {text, QString()};
}

} // namespace

QList<VCardContentLine> ReadVCardContentLines(const QByteArray &bytes)
{
    // Windows programs start a UTF-8 file with a byte-order mark; left in, it hides the first BEGIN.
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    const QList<QByteArray> physical =
        PhysicalVCardLines(bytes.startsWith(utf8Mark) ? bytes.mid(utf8Mark.size()) : bytes);
    QList<VCardContentLine> lines;
    // Holds from a card's VERSION line to the next BEGIN or VERSION, and starts with the rule of
    // the later versions.
    bool keepFoldBlank = false;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QByteArray line = physical[i];
        VCardContentLine head;
        // Known from the first physical line alone, since the encoding decides how the lines after
        // it are joined.
        const bool quotedPrintable = ParseVCardHead(line, head) && head.encoding == "QUOTED-PRINTABLE";
        while (i + 1 < physical.size()) {
            const QByteArray &next = physical[i + 1];
            // Tested before the fold: after a soft break the next line is content from its first
            // byte, so "a=" followed by " b" gives "a b" in every version.
            if (quotedPrintable && line.endsWith('=')) {
                line.chop(1);
                line += next;
            } else if (next.startsWith(' ') || next.startsWith('\t')) {
                // "NOTE:ab" followed by " c" gives "ab c" in a 2.1 card and "abc" otherwise.
                line += keepFoldBlank ? next : next.mid(1);
            } else {
                break;
            }
            ++i;
        }
        // Parsed afresh from the joined line, as head holds only the first physical line's part of
        // the value.
        VCardContentLine parsed;
        if (!ParseVCardHead(line, parsed))
            continue;
        // Reset here so that a card without a VERSION does not inherit the rule of the card before
        // it.
        if (parsed.name == "BEGIN")
            keepFoldBlank = false;
        else if (parsed.name == "VERSION")
            keepFoldBlank = parsed.value.trimmed() == "2.1";
        lines << parsed;
    }
    return lines;
}

VCardCharset CardCharset(const QByteArray &version, const QList<VCardContentLine> &lines)
{
    const QByteArray number = version.trimmed();
    if (number == "3.0" || number == "4.0")
        return VCardCharset::Utf8;
    // Looks at the values as written, before any decoding. Quoted-printable and base64 text is
    // plain ASCII and passes, so its decoded bytes may still not be UTF-8; that is why the answer
    // below is Utf8OrGbk and not Utf8.
    for (const VCardContentLine &line : lines) {
        if (line.charset.isEmpty() && !QByteArrayView(line.value).isValidUtf8())
            return VCardCharset::Gbk;
    }
    return VCardCharset::Utf8OrGbk;
}

VCardText DecodeVCardValue(const VCardContentLine &line, VCardCharset cardCharset)
{
    QByteArray bytes;
    if (line.encoding == "QUOTED-PRINTABLE") {
        if (!DecodeQuotedPrintable(line.value, bytes))
            return {QString(), QStringLiteral("quoted-printable编码有误")};
    } else if (line.encoding == "BASE64" || line.encoding == "B") {
        if (!DecodeBase64(line.value, bytes))
            return {QString(), QStringLiteral("base64编码有误")};
    } else if (line.encoding.isEmpty() || line.encoding == "8BIT" || line.encoding == "7BIT") {
        bytes = line.value;
    } else {
        return {QString(), QStringLiteral("无法识别的编码%1").arg(QString::fromLatin1(line.encoding))};
    }
    // A charset named on the line wins over the card's, even in a 3.0 or 4.0 card.
    if (!line.charset.isEmpty())
        return ReadCharset(bytes, line.charset);
    switch (cardCharset) {
    case VCardCharset::Utf8: return ReadCharset(bytes, "UTF-8");
    case VCardCharset::Utf8OrGbk:
        if (QByteArrayView(bytes).isValidUtf8())
            return {QString::fromUtf8(bytes), QString()};
        // The message names both charsets, since the bytes have by then failed as UTF-8 too.
        return ReadGbk(bytes, QStringLiteral("UTF-8或GBK"));
    case VCardCharset::Gbk: break;
    }
    return ReadGbk(bytes, QStringLiteral("GBK"));
}
