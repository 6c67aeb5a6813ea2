// The faulty link of the mail tests, between a client and a plain receiving server: a link that
// resets after the data takes the whole message, however slowly the client sends it (a loaded
// machine stops a client for seconds), and breaks at its final dot, not before.

#include "LoopbackServer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

class TestCuttingProxy : public QObject
{
    Q_OBJECT

private slots:
    void dropWaitsForTheFinalDot_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("a client that sends at once") << 0;
        QTest::newRow("a client stopped for 3 s mid-message") << 3000;
    }
    void dropWaitsForTheFinalDot()
    {
        QFETCH(int, pauseMs);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray received;
        QTcpSocket *accepted = nullptr;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            accepted = server.nextPendingConnection();
            connect(accepted, &QTcpSocket::readyRead, this, [&] { received += accepted->readAll(); });
        });
        LoopbackServer link(PELMARK_TEST_CUTTING_PROXY, {QString::number(server.serverPort()), QStringLiteral("drop:100")});
        QVERIFY(link.IsRunning());

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(link.port));
        QVERIFY(client.waitForConnected(10000));
        const QByteArray head = "DATA\r\n" + QByteArray(2000, 'a') + "\r\n";
        client.write(head);
        QVERIFY(client.waitForBytesWritten(10000));
        QTest::qWait(pauseMs);
        // Still there: what comes later is taken too.
        QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
        client.write(QByteArray(2000, 'b') + "\r\n..a line of a dot\r\n" + QByteArray(2000, 'c'));
        QVERIFY(client.waitForBytesWritten(10000));
        QTest::qWait(200);
        QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
        QVERIFY(client.error() != QAbstractSocket::RemoteHostClosedError);

        // The final dot: the link breaks at once.
        QElapsedTimer clock;
        clock.start();
        client.write("\r\n.\r\n");
        QVERIFY(client.waitForBytesWritten(10000));
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 10000);
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        // The server got the first 100 bytes and nothing after.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 100, 10000);
        QCOMPARE(received, head.left(100));
    }
};

QTEST_MAIN(TestCuttingProxy)
#include "tst_cuttingproxy.moc"
