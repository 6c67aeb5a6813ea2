#include "core/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {

QByteArray Encode(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString Decode(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

namespace {

// Length in UTF-16 units of the character starting at i (2 for a surrogate pair).
qsizetype CharUnits(const QString &text, qsizetype i)
{
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

// GBK bytes of one character. ASCII is one byte; anything else is asked of the encoder,
// which knows the single-byte euro sign and writes '?' for what GBK lacks.
qsizetype CharBytes(QStringView ch)
{
    if (ch.size() == 1 && ch.at(0).unicode() < 0x80)
        return 1;
    thread_local QStringEncoder encoder("GBK");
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

} // namespace Gbk
