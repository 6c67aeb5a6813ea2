// GBK text and a text file's bytes read as UTF-8 when they are valid UTF-8, else as GBK; the
// expected texts are written out here, not made by the decoders under test, or come from the
// converter's reading of a short text.

#include "core/Gbk.h"

#include <QtTest>

class TestGbk : public QObject
{
    Q_OBJECT

private slots:
    void utf8OrGbk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray filler(65535, 'a');
        const QString fillerText(65535, QLatin1Char('a'));
        QTest::newRow("nothing") << QByteArray() << QString();
        QTest::newRow("ASCII") << QByteArray("a,b\r\n") << QStringLiteral("a,b\r\n");
        QTest::newRow("UTF-8") << QByteArray("\xE5\xBC\xA0\xE4\xB8\x89,1") << QStringLiteral("张三,1");
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xE5\xBC\xA0") << QStringLiteral("张");
        // A character across the end of the first block of the UTF-8 try.
        QTest::newRow("UTF-8 character across a block end")
            << filler + QByteArray("\xE5\xBC\xA0") + filler << fillerText + QStringLiteral("张") + fillerText;
        QTest::newRow("GBK") << QByteArray("\xD5\xC5\xC8\xFD,1") << QStringLiteral("张三,1");
        // Second bytes that are ASCII letters and a backslash.
        QTest::newRow("GBK second bytes in the ASCII range")
            << QByteArray("\x81\x5C\x81\x7C\x81\x40,\x81\x60") << QStringLiteral("乗亅丂,乣");
        QTest::newRow("GBK after a block of ASCII")
            << filler + filler + QByteArray("\xD5\xC5") << fillerText + fillerText + QStringLiteral("张");
        // The first byte of a UTF-8 character at the very end makes the file GBK, whose reading
        // leaves the unfinished character out.
        QTest::newRow("a UTF-8 character cut at the end") << QByteArray("ab\xE5") << QStringLiteral("ab");
    }
    void utf8OrGbk()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Gbk::DecodeUtf8OrGbk(bytes), text);
    }

    // A file's worth of GBK is read through a table of the two-byte codes: every code reads as
    // the converter reads it alone (short texts go to the converter).
    void largeTextReadsAsItsCodesAlone()
    {
        QByteArray bytes;
        QString text;
        for (int lead = 0x81; lead < 0xFF; ++lead) {
            for (int trail = 0x40; trail < 0x100; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QByteArray code(pair, 2);
                const QString alone = Gbk::Decode(code);
                if (alone.size() != 1 || alone[0] == QChar::ReplacementCharacter)
                    continue;
                bytes += code + ',';
                text += alone + QLatin1Char(',');
            }
        }
        QVERIFY(bytes.size() > 1 << 16);
        QCOMPARE(Gbk::Decode(bytes), text);
        QStringDecoder converter("GBK", QStringConverter::Flag::Stateless);
        QCOMPARE(Gbk::Decode(bytes), QString(converter.decode(bytes)));
        QCOMPARE(Gbk::Decode("\xD5\xC5\xC8\xFD" + bytes), QStringLiteral("张三") + text);
    }

    // What the table does not hold (the single-byte euro sign, a code cut at the end) leaves a
    // large text to the converter.
    void largeTextWithCodesOutsideTheTable_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("text");
        QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("code cut at the end") << QByteArray("\xD5") << QString();
        QTest::newRow("no second byte") << QByteArray("\xD5,") << QStringLiteral("\uFFFD,");
    }
    void largeTextWithCodesOutsideTheTable()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, text);
        const QByteArray filler = QByteArray("\xD5\xC5").repeated(1 << 15);
        QCOMPARE(Gbk::Decode(filler + tail), QString(1 << 15, QChar(0x5F20)) + text);
    }

    // Files are written with EncodeWhole and read with DecodeWhole (or DecodeUtf8OrGbk): GBK's
    // bytes where every character fits, the euro sign as Windows' single byte, GB18030 for what
    // GBK lacks. Bytes from the GB18030 and CP936 tables.
    void wholeTextsComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QString filler(1 << 16, QChar(0x5F20)); // 张: a file's worth, read through the table
        const QByteArray fillerBytes = QByteArray("\xD5\xC5").repeated(1 << 16);
        QTest::newRow("GBK") << QStringLiteral("张三,1") << QByteArray("\xD5\xC5\xC8\xFD,1");
        QTest::newRow("euro sign in GBK text") << QStringLiteral("€5,价") << QByteArray("\x80" "5,\xBC\xDB");
        QTest::newRow("Ext-B") << QStringLiteral("\U00020000字号") << QByteArray("\x95\x32\x82\x36\xD7\xD6\xBA\xC5");
        QTest::newRow("emoji and euro sign") << QStringLiteral("\U0001F600€") << QByteArray("\x94\x39\xFC\x36\xA2\xE3");
        QTest::newRow("what GBK leaves out") << QStringLiteral("a\u200Db") << QByteArray("a\x81\x36\xA4\x39" "b");
        QTest::newRow("large GBK with the euro sign") << filler + QStringLiteral("€") << fillerBytes + "\x80";
        QTest::newRow("large with Ext-B") << filler + QStringLiteral("\U00020000") << fillerBytes + "\x95\x32\x82\x36";
    }
    void wholeTextsComeBack()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Gbk::EncodeWhole(text), bytes);
        bool valid = false;
        QCOMPARE(Gbk::DecodeWhole(bytes, &valid), text);
        QVERIFY(valid);
        QCOMPARE(Gbk::DecodeUtf8OrGbk(bytes), text);
    }

    void bytesNeitherGbkNorGb18030AreNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no such first byte") << QByteArray("a\xFF" "b");
        QTest::newRow("no such second byte") << QByteArray("\xD5\x7F");
        QTest::newRow("large, no such first byte") << QByteArray("\xD5\xC5").repeated(1 << 16) + "\xFF";
    }
    void bytesNeitherGbkNorGb18030AreNamed()
    {
        QFETCH(QByteArray, bytes);
        bool valid = true;
        Gbk::DecodeWhole(bytes, &valid);
        QVERIFY(!valid);
        // One good reading after a bad one is good again.
        QCOMPARE(Gbk::DecodeWhole("\xD5\xC5", &valid), QStringLiteral("张"));
        QVERIFY(valid);
    }

    // Cutting to a byte count leaves alone a text of at most half as many UTF-16 units: no
    // character may take more than two bytes for each of its units.
    void noCharacterTakesMoreThanTwoBytesAUnit()
    {
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const QString character{QChar(char16_t(code))};
            if (Gbk::ByteLength(character) > 2)
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(quint32(code), 4, 16, QLatin1Char('0'))));
        }
        QVERIFY(Gbk::ByteLength(QString::fromUtf8("\xf0\xa0\x80\x80")) <= 4);
        QCOMPARE(Gbk::LeftBytes(QStringLiteral("中文"), 4), QStringLiteral("中文"));
        QCOMPARE(Gbk::LeftBytes(QStringLiteral("中文a"), 5), QStringLiteral("中文a"));
        QCOMPARE(Gbk::LeftBytes(QStringLiteral("中文a"), 4), QStringLiteral("中文"));
        QCOMPARE(Gbk::LeftBytes(QString::fromUtf8("\xe2\x82\xac") + QStringLiteral("中文"), 5),
                 QString::fromUtf8("\xe2\x82\xac") + QStringLiteral("中文"));
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
