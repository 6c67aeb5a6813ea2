/*
 * Converts a line state between its fixed 88-byte form and a struct, and turns state and direction
 * codes into display texts. Reading first brings the input to full length, so the field reads need
 * no length checks; writing starts from a zero-filled buffer, which supplies the text terminators.
 */
#include "telephony/LineStateDatagram.h"

#include "core/Gbk.h"

#include <QtEndian>

#include <array>

namespace {

// The fields adjoin: each offset is the one before plus that field's size, as in 38 + 30 = 68, and
// the last ends at 68 + 20 = 88, the value of Size.
constexpr int CardIdOffset = 0;
constexpr int CardIdSize = 32;
constexpr int LineNoOffset = 32;
constexpr int StateOffset = 36;
constexpr int DirectionOffset = 37;
constexpr int NumberOffset = 38;
constexpr int NumberSize = 30;
constexpr int ClientIpOffset = 68;
constexpr int ClientIpSize = 20;

QString LineStateField(const QByteArray &bytes, int offset, int size)
{
    QByteArray field = bytes.mid(offset, size);
    const qsizetype end = field.indexOf('\0');
    if (end >= 0)
        field.truncate(end);
    return Gbk::Decode(field);
}

void PutLineStateField(QByteArray &bytes, int offset, int size, const QString &text)
{
    // The limit of size - 1 leaves a zero byte at the end, so a 32-byte field holds at most 31
    // bytes of text.
    const QByteArray field = Gbk::Encode(Gbk::LeftBytes(text, size - 1));
    bytes.replace(offset, field.size(), field);
}

} // namespace

LineStateDatagram LineStateDatagram::FromBytes(const QByteArray &bytes)
{
    QByteArray full = bytes.left(Size);
    // A 40-byte datagram gets 48 zeros; a longer one was cut to 88 and gets none.
    full.append(Size - full.size(), '\0');
    LineStateDatagram datagram;
    datagram.cardId = LineStateField(full, CardIdOffset, CardIdSize);
    datagram.lineNo = qFromLittleEndian<qint32>(full.constData() + LineNoOffset);
    // Signed: byte 0xFF becomes -1, which LineStateText shows as "其它".
    datagram.state = static_cast<qint8>(full.at(StateOffset));
    datagram.direction = static_cast<quint8>(full.at(DirectionOffset));
    datagram.number = LineStateField(full, NumberOffset, NumberSize);
    datagram.clientIp = LineStateField(full, ClientIpOffset, ClientIpSize);
    return datagram;
}

QByteArray LineStateDatagram::ToBytes() const
{
    QByteArray bytes(Size, '\0');
    PutLineStateField(bytes, CardIdOffset, CardIdSize, cardId);
    qToLittleEndian<qint32>(lineNo, bytes.data() + LineNoOffset);
    bytes[StateOffset] = static_cast<char>(state);
    bytes[DirectionOffset] = static_cast<char>(direction);
    PutLineStateField(bytes, NumberOffset, NumberSize, number);
    PutLineStateField(bytes, ClientIpOffset, ClientIpSize, clientIp);
    return bytes;
}

QString LineStateText(int state)
{
    static const std::array<const char *, 16> texts{"空闲",     "正在监听", "正在收听录音", "等待拨号",
                                                    "正在呼出", "正在呼出", "占线",         "无人接听",
                                                    "无拨号音", "对方挂机", "发送号码",     "发送号码",
                                                    "正在接收主叫信息", "正在振铃", "接通", "等待挂机"};
    if (state < 0 || state >= int(texts.size()))
        return QStringLiteral("其它");
    return QString::fromUtf8(texts[state]);
}

std::optional<QString> LineDirectionText(int direction)
{
    switch (direction) {
    case 0: return QString();
    case 1: return QStringLiteral("呼入");
    case 2: return QStringLiteral("呼出");
    default: return std::nullopt;
    }
}
