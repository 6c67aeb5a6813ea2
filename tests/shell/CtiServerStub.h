/*
 * Requests come in through the socket's readyRead signal, so the stub answers while the test
 * processes events. Each one is parsed, kept in Received in order of arrival and, where a reply is
 * awaited, answered under its own id. Port() gives the port to tell the client; Notify() sends
 * without any request before it.
 */
#pragma once
// A CTI server of the tests' own on 127.0.0.1: records every request, answers the ones that
// await a reply with code 1, and sends notifications, all to the client's listening port.

#include "telephony/CtiDatagram.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QUdpSocket>

class CtiServerStub
{
public:
    explicit CtiServerStub(quint16 clientPort) : clientPort_(clientPort)
    {
        // Port 0 lets the system pick a free port, which Port() can report only after this bind.
        socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { ReadRequests(); });
    }

    quint16 Port() const { return socket_.localPort(); }

    QList<CtiDatagram> Received;

    bool HasReceived(TCtiMessageType type) const
    {
        for (const CtiDatagram &datagram : Received) {
            if (datagram.Type == type)
                return true;
        }
        return false;
    }

    void Notify(TCtiMessageType type, const QString &text)
    {
        socket_.writeDatagram(CtiDatagram::Request(type, text).ToBytes(), QHostAddress::LocalHost, clientPort_);
    }

private:
    void ReadRequests()
    {
        // One signal may stand for several datagrams, so the queue is emptied here.
        while (socket_.hasPendingDatagrams()) {
            const CtiDatagram request = CtiDatagram::FromBytes(socket_.receiveDatagram().data());
            Received.append(request);
            // Id 0 means no reply is awaited; the request is still recorded.
            if (request.RequestId == 0)
                continue;
            CtiDatagram reply = CtiDatagram::Request(ctiReply);
            reply.RequestId = request.RequestId;
            reply.Text = "1";
            socket_.writeDatagram(reply.ToBytes(), QHostAddress::LocalHost, clientPort_);
        }
    }

    QUdpSocket socket_;
    quint16 clientPort_;
};
