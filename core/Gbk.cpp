#include "core/Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <vector>

namespace Gbk {

namespace {

bool IsLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// The encoder would hold a lone surrogate back for the next call (or drop it at the end):
// it becomes '?' here, like every other character GBK lacks.
QString WithoutLoneSurrogates(const QString &text)
{
    // Most texts hold no surrogate at all: one plain pass finds that.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (IsLoneSurrogate(text, i))
            out[i] = QLatin1Char('?');
    return out;
}

} // namespace

bool IsAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Opening a converter costs more than converting a number, and numbers are checked by the
// thousand: one stateless converter per thread, and ASCII (the same in GBK) without one.
QByteArray Encode(const QString &text)
{
    if (IsAscii(text))
        return text.toLatin1();
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(WithoutLoneSurrogates(text));
}

namespace {

constexpr int FirstLeadByte = 0x81;
constexpr int FirstTrailByte = 0x40;
constexpr int TrailBytes = 0x100 - FirstTrailByte;

// The character of every two-byte code of the encoding as its converter reads it, 0 where it
// reads none.
std::vector<char16_t> ReadPairCharacters(const char *encoding)
{
    std::vector<char16_t> table((0xFF - FirstLeadByte) * TrailBytes, 0);
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const auto keep = [&table](int lead, int trail, QStringView character) {
        if (character.size() == 1 && character[0] != QChar::ReplacementCharacter)
            table[(lead - FirstLeadByte) * TrailBytes + trail - FirstTrailByte] = character[0].unicode();
    };
    for (int lead = FirstLeadByte; lead < 0xFF; ++lead) {
        // The codes of one first byte in one call, each followed by a line feed, which
        // the converter reads as itself whatever came before it.
        QByteArray codes;
        for (int trail = FirstTrailByte; trail < 0x100; ++trail)
            codes += QByteArray(1, char(lead)) + char(trail) + '\n';
        const QString characters = decoder.decode(codes);
        const QList<QStringView> read = QStringView(characters).split(u'\n');
        if (read.size() == TrailBytes + 1) {
            for (int trail = FirstTrailByte; trail < 0x100; ++trail)
                keep(lead, trail, read[trail - FirstTrailByte]);
            continue;
        }
        for (int trail = FirstTrailByte; trail < 0x100; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            keep(lead, trail, QString(decoder.decode(QByteArrayView(pair, 2))));
        }
    }
    return table;
}

const std::vector<char16_t> &GbkPairs()
{
    static const std::vector<char16_t> characters = ReadPairCharacters("GBK");
    return characters;
}

// GB18030 reads a few GBK codes as the characters GBK had put in the private use area.
const std::vector<char16_t> &Gb18030Pairs()
{
    static const std::vector<char16_t> characters = ReadPairCharacters("GB18030");
    return characters;
}

// A large text read through the table: what the converter reads, without its cost per
// character. Null at the first byte that is neither ASCII nor a code of the table.
QString DecodeByPairs(const QByteArray &bytes, const std::vector<char16_t> &pairs)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *byte = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = byte + bytes.size();
    while (byte < end) {
        if (*byte < 0x80) {
            *out++ = *byte++;
            continue;
        }
        if (*byte < FirstLeadByte || *byte == 0xFF || end - byte < 2 || byte[1] < FirstTrailByte)
            return QString();
        const char16_t character = pairs[(byte[0] - FirstLeadByte) * TrailBytes + byte[1] - FirstTrailByte];
        if (!character)
            return QString();
        *out++ = character;
        byte += 2;
    }
    text.truncate(out - reinterpret_cast<const char16_t *>(text.constData()));
    return text;
}

// A file's worth is read through a table (made once, in a few milliseconds); what it cannot
// read, and every short text, goes to the converter.
constexpr qsizetype TableFrom = 1 << 16;

// GBK's one-byte euro sign (0x80), which GB18030 lacks, as GB18030 writes it; the other bytes
// as they stand. A byte after a first byte is never taken for one.
QByteArray WithGb18030Euro(const QByteArray &bytes)
{
    constexpr char GbkEuro = char(0x80);
    if (!bytes.contains(GbkEuro))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size() + 16);
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar byte = uchar(bytes[i]);
        if (byte == 0x80) {
            out += "\xA2\xE3";
            ++i;
            continue;
        }
        qsizetype length = 1;
        if (byte >= FirstLeadByte && byte < 0xFF && i + 1 < bytes.size()) {
            const uchar second = uchar(bytes[i + 1]);
            length = second >= '0' && second <= '9' ? 4 : 2;
        }
        length = std::min(length, bytes.size() - i);
        out += QByteArrayView(bytes).sliced(i, length);
        i += length;
    }
    return out;
}

} // namespace

QString Decode(const QByteArray &bytes)
{
    if (bytes.size() >= TableFrom) {
        QString text = DecodeByPairs(bytes, GbkPairs());
        if (!text.isNull())
            return text;
    }
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

namespace {

// The code page's converter keeps the euro sign at 0x80 and reads the user-defined area as
// private-use characters; GBK proper has neither, and readers that go by the name "gbk" fail
// on them. GB18030 holds both.
bool BeyondGbkProper(QChar c)
{
    return c.unicode() == 0x20AC || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
}

} // namespace

QByteArray EncodeWhole(const QString &text, QByteArray *charset)
{
    QByteArray bytes = Encode(text);
    const bool fits = Decode(bytes) == text;
    if (!fits) {
        thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
        bytes = encoder.encode(WithoutLoneSurrogates(text));
    }
    if (charset)
        *charset = fits ? QByteArrayLiteral("gbk") : QByteArrayLiteral("gb18030");
    return bytes;
}

QByteArray EncodeLabelled(const QString &text, QByteArray *charset)
{
    if (std::none_of(text.cbegin(), text.cend(), BeyondGbkProper))
        return EncodeWhole(text, charset);
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (charset)
        *charset = QByteArrayLiteral("gb18030");
    return encoder.encode(WithoutLoneSurrogates(text));
}

QString DecodeWhole(const QByteArray &bytes, bool *valid)
{
    if (bytes.size() >= TableFrom) {
        QString text = DecodeByPairs(bytes, Gb18030Pairs());
        if (!text.isNull()) {
            if (valid)
                *valid = true;
            return text;
        }
    }
    if (!valid) {
        thread_local QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
        return decoder.decode(WithGb18030Euro(bytes));
    }
    // A converter keeps its first error through resetState(): one of its own for each check.
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(WithGb18030Euro(bytes));
    *valid = !decoder.hasError();
    return text;
}

namespace {

// Length in UTF-16 units of the character starting at i (2 for a surrogate pair).
qsizetype CharUnits(const QString &text, qsizetype i)
{
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

// GBK bytes of one character. ASCII and a lone surrogate ('?') are one byte; anything else
// is asked of the encoder, which knows the single-byte euro sign and writes '?' for what GBK
// lacks. Stateless, so no call leaves anything behind for the next.
qsizetype CharBytes(QStringView ch)
{
    if (ch.size() == 1 && (ch.at(0).unicode() < 0x80 || ch.at(0).isSurrogate()))
        return 1;
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(ch);
    return bytes.size();
}

} // namespace

qsizetype ByteLength(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = CharUnits(text, i);
        n += CharBytes(QStringView(text).mid(i, units));
        i += units;
    }
    return n;
}

QString LeftBytes(const QString &text, qsizetype maxBytes)
{
    // A GBK character takes at most two bytes, and at least one UTF-16 unit: a text this short
    // fits without asking the encoder about each of its characters.
    if (text.size() * 2 <= maxBytes)
        return text;
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype units = CharUnits(text, i);
        const qsizetype bytes = CharBytes(QStringView(text).mid(i, units));
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += units;
    }
    return text.left(i);
}

QString RightBytes(const QString &text, qsizetype maxBytes)
{
    qsizetype used = 0;
    qsizetype i = text.size();
    while (i > 0) {
        const qsizetype units = (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate()) ? 2 : 1;
        const qsizetype bytes = CharBytes(QStringView(text).mid(i - units, units));
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i -= units;
    }
    return text.mid(i);
}

QString DecodeUtf8OrGbk(const QByteArray &bytes)
{
    // A byte-order mark says UTF-8 whatever follows.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // A GBK file shows itself at its first Chinese character: UTF-8 is tried a block at a time
    // and given up at the first block that is not, instead of decoding the whole file for
    // nothing. A block ends before a byte that begins a character, so none is split.
    constexpr qsizetype Block = 1 << 16;
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype blockEnd = std::min(bytes.size(), from + Block);
        qsizetype to = blockEnd;
        while (to > from && to < bytes.size() && (uchar(bytes[to]) & 0xC0) == 0x80)
            --to;
        if (to == from) // no character begins in the block: it is no UTF-8 anyway
            to = blockEnd;
        out = utf8.appendToBuffer(out, QByteArrayView(bytes).sliced(from, to - from));
        if (utf8.hasError())
            return DecodeWhole(bytes);
        from = to;
    }
    text.truncate(out - text.constData());
    return text;
}

} // namespace Gbk
