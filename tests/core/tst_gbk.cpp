// A text file's bytes read as UTF-8 when they are valid UTF-8, else as GBK; the expected texts
// are written out here, not made by the decoders under test.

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
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
