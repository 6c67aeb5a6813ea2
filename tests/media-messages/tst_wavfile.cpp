// The recorder's WAV header: the bytes of the header written before a recording, and its
// lengths completed after one.
#include "media-messages/WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the 44 header bytes for two formats, then follows the steps of a recording: write a
// header with no sound, append the samples, complete the lengths. The order matters, since
// completing takes the lengths from the file as it stands. The last test covers files that can't
// be completed.
class TestWavFile : public QObject
{
    Q_OBJECT
private slots:
    void headerBytes_data();
    void headerBytes();
    void writtenThenCompleted();
    void foreignFileNotCompleted();
};

void TestWavFile::headerBytes_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("rate");
    // The expected header as hex text. Numbers are stored low byte first, so 11025, which is
    // 0x2b11, appears as 112b0000.
    QTest::addColumn<QByteArray>("hex");
    // The recorder's own: mono, 8 bits, 11025 samples per second.
    QTest::newRow("recorder") << 1 << 8 << 11025
                              << QByteArray("524946462400000057415645666d74201000000001000100112b0000112b000001000800"
                                            "6461746100000000");
    // Bytes per second are 44100 * 2 channels * 2 bytes = 176400, or 0x2b110, stored as 10b10200.
    // One sample of both channels takes 4 bytes.
    QTest::newRow("stereo 16 bits") << 2 << 16 << 44100
                                    << QByteArray("524946462400000057415645666d74201000000001000200"
                                                  "44ac000010b10200040010006461746100000000");
}

void TestWavFile::headerBytes()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, rate);
    QFETCH(QByteArray, hex);
    const QByteArray header = WavHeaderBytes({quint16(channels), quint16(bits), quint32(rate)});
    QCOMPARE(header.size(), WavHeader::Size);
    QCOMPARE(header.toHex(), hex);
}

void TestWavFile::writtenThenCompleted()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tmp000.wav"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than a header, so the size of 44 below proves that the old content was cut off and
    // not just overwritten at the start.
    old.write(QByteArray(5000, 'z'));
    old.close();
    QVERIFY(WriteWavHeader(path, {}));
    QCOMPARE(QFileInfo(path).size(), qint64(44));
    QFile file(path);
    // Append keeps the header; opening with WriteOnly alone would empty the file.
    QVERIFY(file.open(QIODevice::Append));
    file.write(QByteArray(11025, char(0x80)));
    file.close();
    QVERIFY(CompleteWavHeader(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The completed header equals one built for 11025 data bytes from the start.
    QCOMPARE(file.read(44), WavHeaderBytes({}, 11025));
}

void TestWavFile::foreignFileNotCompleted()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.mp3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 100 bytes are more than a header needs, so the refusal is due to the content and not the
    // length.
    file.write(QByteArray(100, 'x'));
    file.close();
    QVERIFY(!CompleteWavHeader(path));
    QVERIFY(!CompleteWavHeader(folder.filePath(QStringLiteral("none.wav"))));
}

QTEST_MAIN(TestWavFile)
#include "tst_wavfile.moc"
