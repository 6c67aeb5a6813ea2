#pragma once
// A test server script (smtp_server.py, ftp_server.py) on a free loopback port, for the life of
// the object, working in a folder of its own; what the SMTP server received is read back from it.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

class LoopbackServer
{
public:
    // extra: further arguments of the server ("--tls", cert, key).
    explicit LoopbackServer(const char *script, const QStringList &extra = {})
    {
        process.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromUtf8(script), dir.path()} + extra);
        if (process.waitForReadyRead(120000))
            port = process.readLine().trimmed().toInt();
    }
    ~LoopbackServer()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(1000);
    }

    bool IsRunning() const { return port > 0; }
    int Received() const { return int(QDir(dir.path()).entryList({QStringLiteral("*.eml")}).size()); }
    // Connections the server closed after a message to "last...", counted once shut.
    int ClosedByServer() const { return int(QDir(dir.path()).entryList({QStringLiteral("*.closed")}).size()); }
    // Every address the server got a message for, once per message, in the order they came.
    QStringList ReceivedAddresses() const
    {
        QStringList addresses;
        for (int n = 1; n <= Received(); ++n)
            for (const QJsonValue &address : Envelope(n).value(QStringLiteral("to")).toArray())
                addresses << address.toString();
        return addresses;
    }
    // The n-th message (from 1) as it arrived.
    QByteArray Message(int n) const { return Read(QString::number(n) + QStringLiteral(".eml")); }
    QJsonObject Envelope(int n) const
    {
        return QJsonDocument::fromJson(Read(QString::number(n) + QStringLiteral(".json"))).object();
    }

    // A loopback port where nothing listens.
    static int ClosedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const int free = probe.serverPort();
        probe.close();
        return free;
    }

    int port = 0;

    QByteArray Read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;

private:
    QProcess process;
};
