// The bytes of the CTI datagram: what each request carries, how texts are cut and padded, and
// how received datagrams of any length are read.

#include "core/Gbk.h"
#include "telephony/CtiDatagram.h"

#include <QtTest>

// Checks the CTI datagram in both directions, first from request to bytes and then from bytes to
// fields. A datagram is 72 bytes: the type at 0, the request id at 4, the text length at 8 and a
// 60-byte text field at 12, with little-endian numbers. Sending keeps the last text byte for a
// terminating zero, while reading also accepts a field filled to its end. The expected bytes are
// written out by hand, so an error made alike in writing and reading still shows.
class TestCtiDatagram : public QObject
{
    Q_OBJECT
private slots:
    void request_data();
    void request();
    void layoutIsLittleEndianAndZeroFilled();
    void fromBytes_data();
    void fromBytes();
    void roundTrip();
};

// The withLength column becomes the third argument of Request and decides whether the length field
// is filled or left at 0.
void TestCtiDatagram::request_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<QByteArray>("sentText");
    QTest::addColumn<int>("length");

    const QString text59(59, QLatin1Char('7'));
    QTest::newRow("login carries the user id, length 0") << int(ctiLogin) << "bob" << false << QByteArray("bob") << 0;
    QTest::newRow("logout counts the user id") << int(ctiLogout) << "bob" << true << QByteArray("bob") << 3;
    QTest::newRow("59 bytes kept whole") << int(ctiDial) << text59 << true << text59.toLatin1() << 59;
    // 60 characters go in and 59 come out, because the last byte of the field belongs to the
    // terminating zero.
    QTest::newRow("a 60th byte is not sent") << int(ctiDial) << text59 + QLatin1Char('8') << true << text59.toLatin1() << 59;
    // The length counts GBK bytes, not characters: two characters of two bytes each give 4.
    QTest::newRow("GBK text") << int(ctiLogout) << QStringLiteral("张三") << true << QByteArray("\xD5\xC5\xC8\xFD") << 4;
    // 58 digits leave room for one more byte, but the character needs two. It is dropped whole,
    // and the length becomes 58.
    QTest::newRow("a character is never split") << int(ctiDial) << QString(58, QLatin1Char('1')) + QStringLiteral("张")
                                                 << true << QByteArray(58, '1') << 58;
    QTest::newRow("no text") << int(ctiHangUp) << QString() << false << QByteArray() << 0;
}

void TestCtiDatagram::request()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, withLength);
    QFETCH(QByteArray, sentText);
    QFETCH(int, length);

    const QByteArray bytes = CtiDatagram::Request(TCtiMessageType(type), text, withLength).ToBytes();
    QCOMPARE(bytes.size(), 72);
    QCOMPARE(int(bytes.at(0)), type);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 8), length);
    // The text starts at byte 12; the check below then covers the rest of the 60-byte field, which
    // for 59 bytes of text is a single zero.
    QCOMPARE(bytes.mid(12, sentText.size()), sentText);
    // Terminating zero and everything after it.
    QCOMPARE(bytes.mid(12 + sentText.size()), QByteArray(60 - sentText.size(), '\0'));
}

void TestCtiDatagram::layoutIsLittleEndianAndZeroFilled()
{
    CtiDatagram datagram = CtiDatagram::Request(ctiMonitor, QStringLiteral("12"), true);
    // Four different bytes make the byte order visible: they must appear as 4, 3, 2, 1 from offset
    // 4 on.
    datagram.RequestId = 0x01020304;
    QByteArray expected(72, '\0');
    expected[0] = 5;
    expected[4] = 4;
    expected[5] = 3;
    expected[6] = 2;
    expected[7] = 1;
    expected[8] = 2;
    expected[12] = '1';
    expected[13] = '2';
    QCOMPARE(datagram.ToBytes(), expected);
}

void TestCtiDatagram::fromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("requestId");
    QTest::addColumn<QString>("text");

    QByteArray reply(72, '\0');
    reply[0] = 11;
    // Ids are signed, so a negative one has to survive the reading.
    qToLittleEndian<qint32>(-5, reply.data() + 4);
    reply.replace(12, 4, "1001");
    QTest::newRow("reply with a negative id") << reply << 11 << -5 << "1001";

    // Header plus five characters, 17 bytes in all; the missing rest reads as zeros.
    QByteArray shortCall(12, '\0');
    shortCall[0] = 2;
    shortCall.append("139|7");
    QTest::newRow("short datagram padded") << shortCall << 2 << 0 << "139|7";

    // Twelve header bytes, 60 of text and 8 too many. All 60 are read, one more than a request
    // would send.
    QByteArray full(12, '\0');
    full[0] = 2;
    full.append(QByteArray(60, 'a'));
    full.append("overflow");
    QTest::newRow("text without zero ends at 60 bytes, rest cut") << full << 2 << 0 << QString(60, QLatin1Char('a'));

    QByteArray gbk(12, '\0');
    gbk[0] = 2;
    gbk.append(Gbk::Encode(QStringLiteral("李四|8")));
    // This zero ends the text, so the bytes after it must not appear in the result.
    gbk.append('\0');
    gbk.append("junk");
    QTest::newRow("GBK up to the first zero") << gbk << 2 << 0 << QStringLiteral("李四|8");

    QTest::newRow("empty datagram") << QByteArray() << 0 << 0 << QString();
}

// The rows leave the length field at 0 and still expect the full text, so a reader must go by the
// first zero or the end of the field, not by that length.
void TestCtiDatagram::fromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(int, requestId);
    QFETCH(QString, text);

    const CtiDatagram datagram = CtiDatagram::FromBytes(bytes);
    QCOMPARE(int(datagram.Type), type);
    QCOMPARE(datagram.RequestId, requestId);
    QCOMPARE(datagram.TextString(), text);
}

void TestCtiDatagram::roundTrip()
{
    CtiDatagram sent = CtiDatagram::Request(ctiDial, QStringLiteral("9,|13800138000"), true);
    sent.RequestId = 123456;
    const CtiDatagram read = CtiDatagram::FromBytes(sent.ToBytes());
    QCOMPARE(read.Type, sent.Type);
    QCOMPARE(read.RequestId, 123456);
    // 2 for the prefix, 1 for the bar and 11 for the number.
    QCOMPARE(read.TextLength, 14);
    QCOMPARE(read.Text, sent.Text);
    // A peer's field filled to the end without a zero comes back whole.
    QByteArray full(CtiDatagram::Size, '\0');
    full.replace(CtiDatagram::TextOffset, CtiDatagram::TextSize, QByteArray(CtiDatagram::TextSize, 'z'));
    QCOMPARE(CtiDatagram::FromBytes(full).ToBytes(), full);
}

QTEST_GUILESS_MAIN(TestCtiDatagram)
#include "tst_ctidatagram.moc"
