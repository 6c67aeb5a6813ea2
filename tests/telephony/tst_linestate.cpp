// The line monitor: the 88-byte line state and the rows it updates, the subscriptions that
// follow the window's activation among the main window's child windows, and line states from
// addresses that are no line PC.

#include "LineTableFixture.h"

#include "telephony/LineMonitor.h"
#include "telephony/LineStateDatagram.h"
#include "telephony/LineStateForm.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Tests the line monitor in layers: the bytes of a line state, the table rows it changes, the
// subscriptions at the line PCs, and the window on top of them. A state enters through Apply or
// through the monitor's own UDP socket, and the result is read back from the cells of its model.
// Subscriptions follow SetActive, which the window triggers as it becomes active or inactive among
// the child windows. The window tests take database, client and fake server from LineTableFixture
// and count the requests that arrive there.
QString LineCell(const LineMonitor &monitor, int row, int column)
{
    return monitor.Model()->item(row, column)->text();
}

// State and direction are narrowed to one byte as in the datagram, so a state of 200 becomes -56.
// Number and client address are the same in all states, which lets the tests compare them with
// fixed texts.
LineStateDatagram StateOf(const QString &cardId, int lineNo, int state, int direction)
{
    LineStateDatagram datagram;
    datagram.cardId = cardId;
    datagram.lineNo = lineNo;
    datagram.state = qint8(state);
    datagram.direction = quint8(direction);
    datagram.number = QStringLiteral("13800138000");
    datagram.clientIp = QStringLiteral("192.168.1.20");
    return datagram;
}

} // namespace

class tst_linestate : public QObject
{
    Q_OBJECT

private slots:
    // The fields are laid out by hand: device code at 0, channel at 32, state at 36, direction at
    // 37, number at 38 and client address at 68, 88 bytes in all.
    void datagramFields()
    {
        QByteArray bytes(LineStateDatagram::Size, '\0');
        // The trailing blank must survive the reading; blanks are ignored only when a state is
        // matched to its rows.
        bytes.replace(0, 7, "CARD01 ");
        bytes[32] = 3; // channel 3, little-endian
        bytes[36] = char(14);
        bytes[37] = 1;
        bytes.replace(38, 11, "13800138000");
        bytes.replace(68, 20, "192.168.100.200.1234"); // fills its field: no zero byte
        const LineStateDatagram datagram = LineStateDatagram::FromBytes(bytes);
        QCOMPARE(datagram.cardId, QStringLiteral("CARD01 "));
        QCOMPARE(datagram.lineNo, 3);
        QCOMPARE(int(datagram.state), 14);
        QCOMPARE(int(datagram.direction), 1);
        QCOMPARE(datagram.number, QStringLiteral("13800138000"));
        QCOMPARE(datagram.clientIp, QStringLiteral("192.168.100.200.1234"));
        // Reading the written bytes and writing them again must change nothing, also for the
        // address that has no room for a zero.
        QCOMPARE(LineStateDatagram::FromBytes(datagram.ToBytes()).ToBytes(), datagram.ToBytes());
        // A short datagram counts as padded with zeros.
        const LineStateDatagram cut = LineStateDatagram::FromBytes(bytes.left(37));
        // The 37 bytes kept end just after the state at offset 36, so the direction at 37 already
        // reads as 0.
        QCOMPARE(int(cut.state), 14);
        QCOMPARE(int(cut.direction), 0);
        QVERIFY(cut.number.isEmpty());
    }

    // Each row is applied on top of a first state with direction 2, so the direction cell is
    // already filled. Direction 0 empties that cell, while 3 leaves it as it was.
    void rowUpdate_data()
    {
        QTest::addColumn<QString>("cardId");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<QString>("directionText");
        QTest::newRow("idle") << "CARD1" << 0 << 0 << "空闲" << "";
        QTest::newRow("dialling 4") << "CARD1" << 4 << 2 << "正在呼出" << "呼出";
        QTest::newRow("dialling 5") << "CARD1" << 5 << 2 << "正在呼出" << "呼出";
        QTest::newRow("sending 10") << "CARD1" << 10 << 1 << "发送号码" << "呼入";
        QTest::newRow("sending 11") << "CARD1" << 11 << 1 << "发送号码" << "呼入";
        QTest::newRow("last known") << "CARD1" << 15 << 1 << "等待挂机" << "呼入";
        QTest::newRow("16") << "CARD1" << 16 << 1 << "其它" << "呼入";
        // As a signed byte this is -56, which must fall under the text for other states like 16
        // does.
        QTest::newRow("byte 200") << "CARD1" << 200 << 1 << "其它" << "呼入";
        QTest::newRow("direction 3 keeps the cell") << "CARD1" << 13 << 3 << "正在振铃" << "呼出";
        QTest::newRow("blanks around the code") << " CARD1  " << 14 << 1 << "接通" << "呼入";
    }
    void rowUpdate()
    {
        QFETCH(QString, cardId);
        QFETCH(int, state);
        QFETCH(int, direction);
        QFETCH(QString, stateText);
        QFETCH(QString, directionText);
        // Rows 0 and 2 have the same device code and channel, row 1 has another channel. The empty
        // second argument leaves out the subscription callbacks, which this test does not need.
        LineMonitor monitor({{QStringLiteral("CARD1"), 1, {}}, {QStringLiteral("CARD1"), 2, {}}, {QStringLiteral("CARD1"), 1, {}}},
                            {});
        monitor.Apply(StateOf(QStringLiteral("CARD1"), 1, 4, 2));
        // Goes through bytes and back, so the values are narrowed just as in a received datagram.
        monitor.Apply(LineStateDatagram::FromBytes(StateOf(cardId, 1, state, direction).ToBytes()));
        // Both rows of the device code and channel change, the other channel does not.
        for (int row : {0, 2}) {
            QCOMPARE(LineCell(monitor, row, LineMonitor::StateColumn), stateText);
            QCOMPARE(LineCell(monitor, row, LineMonitor::DirectionColumn), directionText);
            QCOMPARE(LineCell(monitor, row, LineMonitor::NumberColumn), QStringLiteral("13800138000"));
            QCOMPARE(LineCell(monitor, row, LineMonitor::ClientIpColumn), QStringLiteral("192.168.1.20"));
        }
        QVERIFY(LineCell(monitor, 1, LineMonitor::StateColumn).isEmpty());
        QCOMPARE(monitor.Model()->rowCount(), 3);
    }

    // Device code and channel must both match: one state has a foreign code, the other a known
    // code with channel 9. Neither may add a row or touch the existing one.
    void unknownLineAddsNoRow()
    {
        LineMonitor monitor({{QStringLiteral("CARD1"), 1, {}}}, {});
        monitor.Apply(StateOf(QStringLiteral("CARD2"), 1, 14, 1));
        monitor.Apply(StateOf(QStringLiteral("CARD1"), 9, 14, 1));
        QCOMPARE(monitor.Model()->rowCount(), 1);
        QVERIFY(LineCell(monitor, 0, LineMonitor::StateColumn).isEmpty());
    }

    void oneSubscriptionPerLinePc()
    {
        // Declared outside the inner block because the monitor still calls the callbacks while it
        // is destroyed.
        QStringList subscribed;
        QStringList unsubscribed;
        {
            LineMonitor monitor({{QStringLiteral("A"), 1, QStringLiteral("pc-one")},
                                 {QStringLiteral("A"), 2, QStringLiteral("PC-ONE")},
                                 {QStringLiteral("B"), 1, QStringLiteral("pc-two")},
                                 {QStringLiteral("C"), 1, QString()}},
                                {[&](const QString &address) { subscribed << address; },
                                 [&](const QString &address) { unsubscribed << address; }});
            // Four lines give two addresses: names differing only in case count as one, in the
            // first spelling, and the line without an address is left out.
            QCOMPARE(monitor.LinePcAddresses(), (QStringList{"pc-one", "pc-two"}));
            monitor.SetActive(true);
            // Activating twice must not subscribe twice.
            monitor.SetActive(true);
            QCOMPARE(subscribed, (QStringList{"pc-one", "pc-two"}));
            monitor.SetActive(false);
            QCOMPARE(unsubscribed, (QStringList{"pc-one", "pc-two"}));
            // Left active on purpose: the end of the block must then unsubscribe both addresses
            // once more, which makes 2 + 2 = 4.
            monitor.SetActive(true);
        }
        // Going away stops the line states it asked for.
        QCOMPARE(unsubscribed.size(), 4);
    }

    void onlyLinePcsAreHeard_data()
    {
        QTest::addColumn<QString>("clientIp");
        QTest::addColumn<QString>("linePcAddress");
        QTest::addColumn<QString>("strangerAddress");
        QTest::newRow("address") << "127.0.0.2" << "127.0.0.2" << "127.0.0.1";
        QTest::newRow("host name") << "localhost" << "127.0.0.1" << "127.0.0.2";
    }
    // The line's PC is given as an address or as a host name, and a state counts only if it comes
    // from there.
    void onlyLinePcsAreHeard()
    {
        QFETCH(QString, clientIp);
        QFETCH(QString, linePcAddress);
        QFETCH(QString, strangerAddress);
        LineMonitor monitor({{QStringLiteral("CARD1"), 1, clientIp}}, {});
        // Port 0 lets the system choose a free port, which LocalPort then reports.
        QVERIFY(monitor.Listen(0));
        QUdpSocket stranger;
        // Binding to a given loopback address sets the sender address the monitor sees, so both
        // senders can run on one machine.
        QVERIFY(stranger.bind(QHostAddress(strangerAddress), 0));
        QUdpSocket linePc;
        QVERIFY(linePc.bind(QHostAddress(linePcAddress), 0));
        // The name looked up first.
        QTRY_VERIFY(monitor.IsFromLinePc(QHostAddress(linePcAddress)));
        stranger.writeDatagram(StateOf(QStringLiteral("CARD1"), 1, 6, 1).ToBytes(), QHostAddress::LocalHost,
                               monitor.LocalPort());
        // An ignored datagram leaves nothing to poll for. The cell must still be empty before the
        // line PC sends, or the later check could not tell the two apart.
        QTest::qWait(200);
        QVERIFY(LineCell(monitor, 0, LineMonitor::StateColumn).isEmpty());
        linePc.writeDatagram(StateOf(QStringLiteral("CARD1"), 1, 14, 1).ToBytes(), QHostAddress::LocalHost,
                             monitor.LocalPort());
        QTRY_COMPARE(LineCell(monitor, 0, LineMonitor::StateColumn), QStringLiteral("接通"));
    }

    void subscriptionsFollowTheActiveChildWindow()
    {
        // Declared before the area, so the windows are destroyed while the client and database
        // they use still exist.
        LineTableFixture f;
        QMdiArea area;
        auto *monitor = new InformCollector<TLineStateFrm>(f.db.Common(), f.client, 0);
        // Opening subscribes once to the one line PC of both lines.
        QTRY_COMPARE(f.ReceivedOfType(ctiWatchLines), 1);
        QMdiSubWindow *monitorWindow = area.addSubWindow(monitor);
        QMdiSubWindow *other = area.addSubWindow(new QWidget);
        area.show();
        monitorWindow->show();
        other->show();
        area.setActiveSubWindow(monitorWindow);
        // Showing and activating the windows may cause several changes, so the counts are taken
        // only once all requests have been read.
        QTRY_VERIFY(f.EveryRequestRead());
        const int watched = f.ReceivedOfType(ctiWatchLines);
        const int unwatched = f.ReceivedOfType(ctiUnwatchLines);
        // However many changes there were, an active window has exactly one more subscription than
        // cancellations. The checks below count from these two values.
        QCOMPARE(watched, unwatched + 1);
        area.setActiveSubWindow(other);
        QTRY_COMPARE(f.ReceivedOfType(ctiUnwatchLines), unwatched + 1);
        area.setActiveSubWindow(monitorWindow);
        QTRY_COMPARE(f.ReceivedOfType(ctiWatchLines), watched + 1);
        // Waits for requests still under way, so that a doubled subscription would show in the two
        // counts below.
        QTRY_VERIFY(f.EveryRequestRead());
        QCOMPARE(f.ReceivedOfType(ctiWatchLines), watched + 1);
        QCOMPARE(f.ReceivedOfType(ctiUnwatchLines), unwatched + 1);
        // Closing the active window must cancel its subscription, the second cancellation since
        // the counts were taken.
        monitorWindow->close();
        QTRY_COMPARE(f.ReceivedOfType(ctiUnwatchLines), unwatched + 2);
    }

    // Opened in the work area, the window shows every column whole.
    void opensWithEveryColumnInView()
    {
        LineTableFixture f;
        QMdiArea area;
        area.resize(1100, 600);
        auto *monitor = new InformCollector<TLineStateFrm>(f.db.Common(), f.client, 0);
        QMdiSubWindow *window = area.addSubWindow(monitor);
        area.show();
        window->show();
        // Column widths depend on the real size of the view, which is known only after the window
        // is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const QTableView &grid = *monitor->ListView1;
        const QHeaderView &header = *grid.horizontalHeader();
        // The header's length is the sum of all column widths; when it fits the viewport, no
        // column is cut off or needs scrolling. It is polled because the widths may be set after
        // the window appears.
        QTRY_VERIFY(header.length() <= grid.viewport()->width());
        QVERIFY(header.sectionSize(LineMonitor::NumberColumn)
                > grid.fontMetrics().horizontalAdvance(QStringLiteral("0755-12345678")));
    }

    // An empty message stands for the case that goes through. In the refused rows only one
    // condition fails at a time, so each message belongs to one cause.
    void listenIn_data()
    {
        QTest::addColumn<bool>("canPhone");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("no phone right") << false << true << 1 << NoPhoneRightText();
        QTest::newRow("no server") << true << false << 1 << "服务器连接失败";
        QTest::newRow("no line chosen") << true << true << -1 << "请选择要监听的线路";
        QTest::newRow("second line") << true << true << 1 << "";
    }
    void listenIn()
    {
        QFETCH(bool, canPhone);
        QFETCH(bool, connected);
        QFETCH(int, row);
        QFETCH(QString, message);
        LineTableFixture f;
        // The right and the connection are set before the window is created and the button
        // clicked.
        f.db.Common().CanPhone = canPhone;
        f.client.CtiConnected = connected;
        InformCollector<TLineStateFrm> monitor(f.db.Common(), f.client, 0);
        // A row of -1 leaves the table without a selection.
        if (row >= 0)
            monitor.ListView1->selectRow(row);
        monitor.Button1->click();
        if (!message.isEmpty()) {
            QCOMPARE(monitor.messages, QStringList{message});
            // Leaves time for a request that should not have been sent to reach the server before
            // they are counted.
            QTest::qWait(100);
            QCOMPARE(f.ReceivedOfType(ctiMonitor), 0);
            return;
        }
        QVERIFY(monitor.messages.isEmpty());
        QTRY_COMPARE(f.ReceivedOfType(ctiMonitor), 1);
        // The opened window also subscribes to its line PC, so the monitor request has to be
        // picked out by type instead of by position.
        const auto request = std::find_if(f.server.Received.begin(), f.server.Received.end(),
                                          [](const CtiDatagram &datagram) { return datagram.Type == ctiMonitor; });
        QCOMPARE(request->TextString(), QStringLiteral("2"));
    }
};

// The window tests create widgets, so this runs with a full QApplication.
QTEST_MAIN(tst_linestate)
#include "tst_linestate.moc"
