#pragma once
// The 72-byte datagram of the CTI server, the same in both directions (little-endian):
// type (1), zero (3), request id (4), text length (4), GBK text with its terminating zero (60).

#include <QByteArray>
#include <QString>

enum TCtiMessageType : qint8 {
    ctiLogin = 0,
    ctiLogout = 1,
    ctiCallIn = 2,
    ctiDial = 3,
    ctiCallOut = 4,
    ctiMonitor = 5,
    ctiReject = 7,
    ctiReloadLines = 8,
    ctiWatchLines = 9,
    ctiUnwatchLines = 10,
    ctiReply = 11,
    ctiHangUp = 12,
};

struct CtiDatagram
{
    static constexpr int Size = 72;
    static constexpr int TextOffset = 12;
    static constexpr int TextSize = 60;
    // One byte of the text field is kept for the terminating zero.
    static constexpr int MaxTextBytes = TextSize - 1;

    qint8 Type = 0;
    qint32 RequestId = 0;
    qint32 TextLength = 0;
    // GBK bytes without the terminating zero: at most MaxTextBytes in our requests, up to
    // TextSize in a peer's datagram that fills the field.
    QByteArray Text;

    // A request of the type carrying the text, cut to what the field holds without splitting a
    // character; the length field counts the bytes kept when withLength is set, else stays 0.
    static CtiDatagram Request(TCtiMessageType type, const QString &text = {}, bool withLength = false);
    // The first 72 bytes (a shorter datagram is padded with zeros); the text ends at the first zero.
    static CtiDatagram FromBytes(const QByteArray &bytes);

    // The text field takes up to TextSize bytes; the zero follows when there is room for it.
    QByteArray ToBytes() const;
    QString TextString() const;
};
