/*
 * Converts between CtiDatagram and the fixed 72-byte form sent over the network. Request prepares
 * the outgoing fields, and ToBytes and FromBytes use the same offsets, so a change to one needs
 * the other.
 */
#include "telephony/CtiDatagram.h"

#include "core/Gbk.h"

#include <QtEndian>

CtiDatagram CtiDatagram::Request(TCtiMessageType type, const QString &text, bool withLength)
{
    CtiDatagram datagram;
    datagram.Type = type;
    // Cut before encoding, by encoded size: thirty two-byte characters would take 60 bytes, so 29
    // are kept and the length is 58.
    datagram.Text = Gbk::Encode(Gbk::LeftBytes(text, MaxTextBytes));
    if (withLength)
        datagram.TextLength = qint32(datagram.Text.size());
    return datagram;
}

CtiDatagram CtiDatagram::FromBytes(const QByteArray &bytes)
{
    QByteArray raw = bytes.left(Size);
    // Pads by 0 to 72 bytes, so the fixed offsets below can be read even from an empty datagram.
    raw.append(Size - raw.size(), '\0');
    CtiDatagram datagram;
    datagram.Type = qint8(raw.at(0));
    datagram.RequestId = qFromLittleEndian<qint32>(raw.constData() + 4);
    datagram.TextLength = qFromLittleEndian<qint32>(raw.constData() + 8);
    const QByteArray field = raw.mid(TextOffset, TextSize);
    const qsizetype end = field.indexOf('\0');
    datagram.Text = end < 0 ? field : field.left(end);
    return datagram;
}

QByteArray CtiDatagram::ToBytes() const
{
    QByteArray raw(Size, '\0');
    raw[0] = char(Type);
    qToLittleEndian<qint32>(RequestId, raw.data() + 4);
    qToLittleEndian<qint32>(TextLength, raw.data() + 8);
    // The cut keeps the replacement inside the field, so the result stays 72 bytes long.
    const QByteArray text = Text.left(TextSize);
    raw.replace(TextOffset, text.size(), text);
    return raw;
}

QString CtiDatagram::TextString() const
{
    return Gbk::Decode(Text);
}
