// The MMS package smil.dat and its SMIL document, byte for byte.
#include "media-messages/MmsPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Spelled out here and not taken from the code under test, because the comparisons go byte for
// byte: even the two blanks before fit belong to the expected document.
const QByteArray MmsSmilHead = "<smil xmlns=\"http://www.w3.org/2000/SMIL20/CR/Language\"><head><layout>"
                               "<root-layout width=\"100%\" height=\"100%\" />"
                               "<region id=\"Image\" left=\"0\" top=\"0\"  fit=\"hidden\" />"
                               "<region id=\"Text\" left=\"0\" top=\"100\"  fit=\"hidden\" />"
                               "</layout></head><body>";
const QByteArray MmsSmilTail = "</body></smil>";

// Gives the path, or an empty text if the file can't be opened or takes fewer bytes than given.
// The QFile closes on return, so the bytes are on disk before a package is built from them.
QString WriteMmsSource(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// An unreadable file gives a marker and not an empty array, so a missing file can't pass for an
// empty one.
QByteArray ReadMmsFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// The two naming and timing helpers are checked from tables, then BuildMmsPackage() as a whole. It
// turns frames into loose files, the document xxx.smil and the joined smil.dat, and answers with a
// path or an error. The build slots work in a QTemporaryDir of their own and don't create the smil
// folder below it, so the build has to do that.
class TestMmsPackage : public QObject
{
    Q_OBJECT
private slots:
    void frameSeconds_data();
    void frameSeconds();
    void frameFileName_data();
    void frameFileName();
    void textOnlyFrame();
    void threeFramesGolden();
    void secondBuildRemovesFirst();
    void badPlayTimeWritesNothing();
    void missingPictureIsReported();
};

// -1 stands for a play time that can't be used. Empty and 0 fall back to 5 and blanks around a
// whole number are dropped, but a fraction is refused, not rounded.
void TestMmsPackage::frameSeconds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("seconds");
    QTest::newRow("new frame") << "5" << 5;
    QTest::newRow("empty is the default") << "" << 5;
    QTest::newRow("zero is the default") << "0" << 5;
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("fraction") << "2.5" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("negative") << "-3" << -1;
}

void TestMmsPackage::frameSeconds()
{
    QFETCH(QString, typed);
    QFETCH(int, seconds);
    QCOMPARE(MmsFrameSeconds(typed), seconds);
}

// The new name is prefix, frame index and the source's extension with its case kept. The extension
// starts at the last dot of the file name, so the dots in the folder a.b and before x don't count.
void TestMmsPackage::frameFileName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "/home/a/photo.jpg" << "img-2.jpg";
    QTest::newRow("upper case kept") << "/home/a/PHOTO.JPG" << "img-2.JPG";
    // Without an extension the name must not end in a dot either.
    QTest::newRow("no extension") << "/home/a/photo" << "img-2";
    QTest::newRow("last dot only") << "/home/a.b/photo.x.gif" << "img-2.gif";
}

void TestMmsPackage::frameFileName()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QCOMPARE(MmsFrameFileName(QStringLiteral("img-"), 2, source), name);
}

void TestMmsPackage::textOnlyFrame()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("smil"));
    const MmsPackageResult result = BuildMmsPackage({{{}, QStringLiteral("abc"), {}, QStringLiteral("5")}}, folder);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.path, QDir(folder).filePath(QStringLiteral("smil.dat")));
    // The exact list also shows that no picture or sound file is made for parts the frame doesn't
    // have.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("smil.dat"), QStringLiteral("text-0.txt"), QStringLiteral("xxx.smil")}));
    QCOMPARE(ReadMmsFile(QDir(folder).filePath(QStringLiteral("text-0.txt"))), QByteArray("abc"));
    const QByteArray smil = MmsSmilHead + "<par dur=\"5000ms\"><text src=\"text-0.txt\" region=\"Text\" /></par>"
                            + MmsSmilTail;
    QCOMPARE(ReadMmsFile(QDir(folder).filePath(QStringLiteral("xxx.smil"))), smil);
    // An entry is the file name, a zero byte, the length in four bytes with the lowest first, and
    // the contents: 10 + 1 + 4 + 3 = 18 here. The size has to be passed because a plain C string
    // would end at the first zero.
    QByteArray expected("text-0.txt\0\x03\0\0\0abc", 18);
    expected += QByteArray("xxx.smil\0", 9);
    // The length is split by hand into its two low bytes. The two high ones are zero, as this
    // document is far shorter than 65536 bytes.
    const quint32 length = quint32(smil.size());
    expected += char(length & 0xff);
    expected += char((length >> 8) & 0xff);
    expected += QByteArray(2, '\0');
    expected += smil;
    QCOMPARE(ReadMmsFile(result.path), expected);
}

// Frame 0: a Chinese text; frame 1: empty; frame 2: picture, text and a sound without an
// extension, 12 seconds.
void TestMmsPackage::threeFramesGolden()
{
    QTemporaryDir dir;
    // The zero byte inside the picture catches a copy that treats contents as a C string and stops
    // after PIC.
    const QString picture = WriteMmsSource(dir, QStringLiteral("Photo.JPG"), QByteArray("PIC\0X", 5));
    const QString sound = WriteMmsSource(dir, QStringLiteral("ring"), "SOUND");
    const QString folder = dir.filePath(QStringLiteral("smil"));
    const QList<MmsFrame> frames = {
        {{}, QStringLiteral("你好a"), {}, QStringLiteral("5")},
        {{}, {}, {}, QString()},
        {picture, QStringLiteral("b"), sound, QStringLiteral("12")},
    };
    const MmsPackageResult result = BuildMmsPackage(frames, folder);
    QVERIFY2(result.ok(), qPrintable(result.error));

    // Within a frame the order is picture, text, sound. The empty second frame still gets its par
    // with the default 5000 ms, and 12 seconds become 12000 ms.
    const QByteArray smil = MmsSmilHead
                            + "<par dur=\"5000ms\"><text src=\"text-0.txt\" region=\"Text\" /></par>"
                              "<par dur=\"5000ms\"></par>"
                              "<par dur=\"12000ms\"><img src=\"img-2.JPG\" region=\"Image\" />"
                              "<text src=\"text-2.txt\" region=\"Text\" />"
                              "<audio src=\"aud-2\" region=\"Audio\" /></par>"
                            + MmsSmilTail;
    QCOMPARE(MmsSmilDocument(frames), smil);
    // This size is also the last length in the golden bytes: 478 is 0x01de, stored as de 01 00 00.
    QCOMPARE(smil.size(), 478);
    // The entries follow the frames, with the document last. Frame 1 has no contents and so no
    // entry: img-2.JPG comes straight after text-0.txt.
    const QByteArray golden = QByteArray::fromHex("746578742d302e74787400"
                                                  "05000000" "c4e3bac361"            // 你好a in GBK: 5 bytes
                                                  "696d672d322e4a504700"
                                                  "05000000" "5049430058"
                                                  "746578742d322e74787400"
                                                  "01000000" "62"
                                                  "6175642d3200"
                                                  "05000000" "534f554e44"
                                                  "7878782e736d696c00"
                                                  "de010000")                        // 478
                              + smil;
    QCOMPARE(ReadMmsFile(result.path), golden);
    QCOMPARE(ReadMmsFile(QDir(folder).filePath(QStringLiteral("img-2.JPG"))), QByteArray("PIC\0X", 5));
    // The empty frame keeps its index, so the picture's name is not moved down to 1.
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("img-1.JPG"))));
}

void TestMmsPackage::secondBuildRemovesFirst()
{
    QTemporaryDir dir;
    const QString picture = WriteMmsSource(dir, QStringLiteral("a.png"), "PNG");
    const QString folder = dir.filePath(QStringLiteral("smil"));
    QVERIFY(BuildMmsPackage({{picture, QStringLiteral("x"), {}, QStringLiteral("5")}}, folder).ok());
    // The first build left a picture file in the same folder. It would still be listed below if
    // the second build did not clear the folder.
    QVERIFY(BuildMmsPackage({{{}, QStringLiteral("y"), {}, QStringLiteral("5")}}, folder).ok());
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("smil.dat"), QStringLiteral("text-0.txt"), QStringLiteral("xxx.smil")}));
    QCOMPARE(ReadMmsFile(QDir(folder).filePath(QStringLiteral("text-0.txt"))), QByteArray("y"));
}

void TestMmsPackage::badPlayTimeWritesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("smil"));
    // The error quotes the play time as typed, so the user can find the frame to change, and no
    // smil.dat appears.
    const MmsPackageResult result = BuildMmsPackage({{{}, QStringLiteral("x"), {}, QStringLiteral("1.5")}}, folder);
    QVERIFY(!result.ok());
    QVERIFY(result.error.contains(QStringLiteral("1.5")));
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("smil.dat"))));
}

void TestMmsPackage::missingPictureIsReported()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("smil"));
    const QString missing = dir.filePath(QStringLiteral("gone.gif"));
    const MmsPackageResult result = BuildMmsPackage({{missing, {}, {}, QStringLiteral("5")}}, folder);
    QVERIFY(!result.ok());
    QVERIFY(result.error.contains(QStringLiteral("gone.gif")));
    // The path stays empty and no smil.dat exists, so a failed build can't be taken for a package
    // to send.
    QVERIFY(result.path.isEmpty());
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("smil.dat"))));
}

QTEST_MAIN(TestMmsPackage)
#include "tst_mmspackage.moc"
