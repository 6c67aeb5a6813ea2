#pragma once
// A CTI server of the tests' own on 127.0.0.1: records every request and answers the ones
// that await a reply with the code the test chose, optionally late. It also stands in for the
// client's listening port, whose datagrams it hands to the notification handler.

#include "telephony/CtiDatagram.h"
#include "telephony/CtiNotificationHandler.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <optional>

class FakeCtiServer
{
public:
    // Replies go to the client's listening socket, which feeds the handler.
    explicit FakeCtiServer(CtiNotificationHandler &handler)
    {
        server_.bind(QHostAddress::LocalHost, 0);
        listener_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QUdpSocket::readyRead, &server_, [this] { ReadRequests(); });
        QObject::connect(&listener_, &QUdpSocket::readyRead, &listener_, [this, &handler] {
            while (listener_.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = listener_.receiveDatagram();
                handler.Handle(datagram.data(), datagram.senderAddress());
            }
        });
    }

    quint16 Port() const { return server_.localPort(); }

    // The code each reply carries (a text, so tests can send what is no number); none: silent.
    std::optional<QByteArray> ReplyCode = QByteArray("1");
    int ReplyDelayMs = 0;
    // Requests of these types get no reply, whatever ReplyCode says.
    QSet<int> SilentTypes;
    QList<CtiDatagram> Received;
    // Whether a request waits on the socket, not yet in Received.
    bool HasUnread() const { return server_.hasPendingDatagrams(); }

    // A notification from the server's own port, as the real server sends it.
    void Notify(TCtiMessageType type, const QString &text, qint32 requestId = 0)
    {
        CtiDatagram datagram = CtiDatagram::Request(type, text);
        datagram.RequestId = requestId;
        server_.writeDatagram(datagram.ToBytes(), QHostAddress::LocalHost, listener_.localPort());
    }

    // The same datagram from another port of the server's address.
    void NotifyFromOtherPort(TCtiMessageType type, const QString &text)
    {
        QUdpSocket other;
        other.writeDatagram(CtiDatagram::Request(type, text).ToBytes(), QHostAddress::LocalHost, listener_.localPort());
    }

private:
    void ReadRequests()
    {
        while (server_.hasPendingDatagrams()) {
            const CtiDatagram request = CtiDatagram::FromBytes(server_.receiveDatagram().data());
            Received.append(request);
            if (request.RequestId == 0 || !ReplyCode || SilentTypes.contains(int(request.Type)))
                continue;
            const qint32 id = request.RequestId;
            const QByteArray code = *ReplyCode;
            QTimer::singleShot(ReplyDelayMs, &server_, [this, id, code] {
                CtiDatagram reply = CtiDatagram::Request(ctiReply);
                reply.RequestId = id;
                reply.Text = code;
                server_.writeDatagram(reply.ToBytes(), QHostAddress::LocalHost, listener_.localPort());
            });
        }
    }

    QUdpSocket server_;
    QUdpSocket listener_;
};
