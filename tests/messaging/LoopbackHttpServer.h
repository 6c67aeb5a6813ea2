#pragma once
// A small HTTP server on 127.0.0.1 for the tests: GET of a path answers the body set for it
// (404 otherwise). It runs on the test's thread, so the client must wait in an event loop.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttpServer : public QObject
{
public:
    LoopbackHttpServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        });
    }

    QString Url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void Set(const QString &path, const QByteArray &body) { bodies_.insert(path, body); }
    QStringList Requested() const { return requested_; }

private:
    void Answer(QTcpSocket *socket)
    {
        QByteArray &pending = pending_[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(pending.split(' ').value(1));
        requested_ << path;
        const bool found = bodies_.contains(path);
        const QByteArray body = bodies_.value(path);
        socket->write((found ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n"))
                      + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        pending_.remove(socket);
    }

    QTcpServer server_;
    QHash<QString, QByteArray> bodies_;
    QHash<QTcpSocket *, QByteArray> pending_;
    QStringList requested_;
};
