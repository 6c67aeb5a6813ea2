#pragma once
// The 88-byte line state a line PC sends to every subscribed client (UDP 9878), little-endian:
// device code (32), channel (4), state (1, signed), direction (1), number (30), client address (20);
// each text ends at its first zero byte or at the end of its field.

#include <QByteArray>
#include <QString>

#include <optional>

struct LineStateDatagram
{
    static constexpr int Size = 88;

    QString cardId;
    qint32 lineNo = 0;
    qint8 state = 0;
    quint8 direction = 0;
    QString number;
    QString clientIp;

    // The first 88 bytes; a shorter datagram counts as padded with zeros.
    static LineStateDatagram FromBytes(const QByteArray &bytes);
    QByteArray ToBytes() const;
};

// "空闲" ... "等待挂机"; "其它" outside 0 to 15.
QString LineStateText(int state);
// "" for none, "呼入", "呼出"; nothing for any other value, which leaves the cell as it was.
std::optional<QString> LineDirectionText(int direction);
