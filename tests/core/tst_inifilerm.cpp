/*
 * Checks an INI file whose section names, key names and values are stored as groups of four
 * characters, side by side with the plain INI format. Tests write through TIniFileRM and read back
 * through it, then look at the same file through TIniFile or as raw bytes to see what was really
 * stored. ScrambleName links the two views, because it gives the stored name under which TIniFile
 * finds a scrambled entry. The tests share one path, which init clears before each run.
 */
#include "core/Gbk.h"
#include "core/IniFileRM.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFileRM : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // Reads the file's bytes without either INI class, so that encoding, line ends and stray plain
    // text show up as they are on disk.
    QByteArray RawFile() const
    {
        QFile f(path_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    // Qt Test calls this before every test function and every data row. The path stays the same,
    // so without the removal entries of one row would reach the next.
    void init()
    {
        path_ = dir_.filePath(QStringLiteral("save.dat"));
        QFile::remove(path_);
    }

    // A value takes a four-character group per byte and a four-character filler between groups,
    // with none after the last: n bytes give 8n - 4 characters. "abc" has 3 bytes and so 20
    // characters, "x" has 4.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("storedLength");
        QTest::newRow("three ascii bytes") << QStringLiteral("abc") << 20;
        QTest::newRow("one byte") << QStringLiteral("x") << 4;
        // Bytes are counted in GBK, two for each of these characters: 4 characters are 8 bytes and
        // give 60 stored characters.
        QTest::newRow("chinese") << QStringLiteral("短信内容") << 8 * 8 - 4;
        QTest::newRow("300 bytes") << QString(300, QLatin1Char('q')) << 8 * 300 - 4;
        QTest::newRow("long chinese text") << QString(200, QChar(0x4E2D)) << 8 * 400 - 4;
        // The euro sign takes one byte here and the Chinese character two, hence 3 bytes and not
        // 4.
        QTest::newRow("bytes 0x80 and up") << QStringLiteral("€中") << 8 * 3 - 4;
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        QFETCH(int, storedLength);
        TIniFileRM ini(path_);
        ini.WriteString(QStringLiteral("SMS"), QStringLiteral("AutoReply"), value);
        QCOMPARE(ini.ReadString(QStringLiteral("SMS"), QStringLiteral("AutoReply"), QStringLiteral("none")), value);
        // The plain class finds the entry only under its scrambled names and returns the value
        // undecoded, so its length can be measured.
        const QString raw = TIniFile(path_).ReadString(
            QString::fromLatin1(TIniFileRM::ScrambleName("SMS")),
            QString::fromLatin1(TIniFileRM::ScrambleName("AutoReply")), QString());
        QCOMPARE(raw.size(), storedLength);
    }

    void fillersDifferBetweenWrites()
    {
        const QByteArray a = TIniFileRM::ScrambleValue("secret");
        QByteArray b;
        // Fillers vary, and two writes could still come out equal by chance. Up to 20 tries keep
        // such a chance from failing the test.
        for (int i = 0; i < 20 && (b.isEmpty() || b == a); ++i)
            b = TIniFileRM::ScrambleValue("secret");
        QVERIFY(a != b);
        QCOMPARE(*TIniFileRM::UnscrambleValue(a), QByteArray("secret"));
        QCOMPARE(*TIniFileRM::UnscrambleValue(b), QByteArray("secret"));
        // Filler groups lie in 1000..9998.
        for (qsizetype pos = 4; pos < a.size(); pos += 8) {
            const int filler = a.mid(pos, 4).toInt();
            QVERIFY(filler >= 1000 && filler <= 9998);
        }
    }

    void digitGroups()
    {
        // Names: digits only for ASCII, four characters a byte.
        const QByteArray section = TIniFileRM::ScrambleName("DataServer");
        QCOMPARE(section.size(), 40);
        for (char c : section)
            QVERIFY(c >= '0' && c <= '9');
        // A byte of 0x80 or more gives a group that starts with "-".
        const QByteArray high = TIniFileRM::ScrambleName(Gbk::Encode(QStringLiteral("中")));
        QCOMPARE(high.size(), 8);
        QCOMPARE(high.at(0), '-');
        QCOMPARE(high.at(4), '-');
        QVERIFY(TIniFileRM::ScrambleValue("").isEmpty());
    }

    // An empty value is stored as empty text, so the reader must tell a key that is present but
    // empty from one that is missing.
    void defaults_data()
    {
        QTest::addColumn<bool>("writeEmpty");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty value is not the default") << true << QString();
        QTest::newRow("missing key gives the default") << false << QStringLiteral("sa");
    }
    void defaults()
    {
        QFETCH(bool, writeEmpty);
        QFETCH(QString, expected);
        TIniFileRM ini(path_);
        if (writeEmpty)
            ini.WriteString(QStringLiteral("DataServer"), QStringLiteral("User"), QString());
        QCOMPARE(ini.ReadString(QStringLiteral("DataServer"), QStringLiteral("User"), QStringLiteral("sa")), expected);
    }

    void typedReads()
    {
        TIniFileRM ini(path_);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Port"), 80), 80);
        ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("Port"), 8080);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Port"), 80), 8080);
        // Text that is no number reads as the caller's default, not as 0.
        ini.WriteString(QStringLiteral("Server"), QStringLiteral("Port"), QStringLiteral("abc"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Port"), 80), 80);
        QCOMPARE(ini.ReadBool(QStringLiteral("Sound"), QStringLiteral("Play"), true), true);
        ini.WriteBool(QStringLiteral("Sound"), QStringLiteral("Play"), false);
        // The default is the opposite of the stored value, so the result can only come from the
        // file.
        QCOMPARE(ini.ReadBool(QStringLiteral("Sound"), QStringLiteral("Play"), true), false);
    }

    // Upper and lower case letters are different bytes and give different digit groups, so the two
    // spellings are two separate keys.
    void namesAreCaseSensitive()
    {
        TIniFileRM ini(path_);
        ini.WriteString(QStringLiteral("Notify"), QStringLiteral("Version"), QStringLiteral("7"));
        QCOMPARE(ini.ReadString(QStringLiteral("Notify"), QStringLiteral("version"), QStringLiteral("0")),
                 QStringLiteral("0"));
        QCOMPARE(ini.ReadString(QStringLiteral("Notify"), QStringLiteral("Version"), QStringLiteral("0")),
                 QStringLiteral("7"));
    }

    // Stored texts that do not decode. "01980" has five characters, one whole group and a rest of
    // one.
    void handEditedValueReadsAsDefault_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("plain text") << QByteArray("127.0.0.1");
        QTest::newRow("cut group") << QByteArray("01980");
        QTest::newRow("letter in group") << QByteArray("01a8123401");
    }
    void handEditedValueReadsAsDefault()
    {
        QFETCH(QByteArray, raw);
        // Written through the plain class under the scrambled names, so that TIniFileRM finds the
        // key but meets a value it did not produce.
        TIniFile(path_).WriteString(QString::fromLatin1(TIniFileRM::ScrambleName("Server")),
                                    QString::fromLatin1(TIniFileRM::ScrambleName("Host")), QString::fromLatin1(raw));
        TIniFileRM ini(path_);
        QCOMPARE(ini.ReadString(QStringLiteral("Server"), QStringLiteral("Host"), QStringLiteral("def")),
                 QStringLiteral("def"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Host"), 5), 5);
    }

    // Both classes can use one file: a section named DbGrid written by each ends up as two
    // sections, because the scrambled one has another stored name.
    void plainSectionUntouched()
    {
        TIniFile plain(path_);
        plain.WriteString(QStringLiteral("DbGrid"), QStringLiteral("姓名"), QStringLiteral("120"));
        TIniFileRM ini(path_);
        ini.WriteString(QStringLiteral("SMSWindow"), QStringLiteral("Open"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("DbGrid"), QStringLiteral("Width"), QStringLiteral("9"));
        QCOMPARE(ini.ReadString(QStringLiteral("DbGrid"), QStringLiteral("姓名"), QStringLiteral("none")),
                 QStringLiteral("none"));
        // Plain names are matched without regard to case, unlike scrambled ones.
        QCOMPARE(plain.ReadString(QStringLiteral("dbgrid"), QStringLiteral("姓名"), QString()), QStringLiteral("120"));
        QCOMPARE(plain.ReadSection(QStringLiteral("DbGrid")), QStringList{QStringLiteral("姓名")});
        QVERIFY(RawFile().contains(Gbk::Encode(QStringLiteral("[DbGrid]\r\n姓名=120\r\n"))));
    }

    // Each row holds a section, key or value that would change the structure of a plain file if
    // written as it stands.
    void plainWriteThatWouldAddLinesIsRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed in value") << "ExportTemplate" << "名单" << "a\n[DataServer]\nHost=evil";
        QTest::newRow("carriage return in value") << "ExportTemplate" << "名单" << "a\rHost=evil";
        QTest::newRow("line break in section") << "DbGrid\n[Server" << "Width" << "9";
        QTest::newRow("line break in key") << "DbGrid" << "Width\nHost" << "9";
        QTest::newRow("equals sign in key") << "DbGrid" << "Host=x" << "9";
        // The parts look harmless alone, but joined they give the line "[Server=x]", which has the
        // form of a section header.
        QTest::newRow("entry in brackets") << "DbGrid" << "[Server" << "x]";
    }
    void plainWriteThatWouldAddLinesIsRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TIniFile plain(path_);
        plain.WriteString(QStringLiteral("DbGrid"), QStringLiteral("Width"), QStringLiteral("1"));
        // Taken after one valid entry is stored, so the comparison proves that a refused write
        // leaves existing content byte for byte as it was.
        const QByteArray before = RawFile();
        QVERIFY_THROWS_EXCEPTION(TIniWriteError, plain.WriteString(section, key, value));
        QCOMPARE(RawFile(), before);
        QCOMPARE(plain.ReadString(QStringLiteral("DataServer"), QStringLiteral("Host"), QStringLiteral("none")),
                 QStringLiteral("none"));
        // The scrambled form holds digits only: a line break in a value is stored and read back.
        TIniFileRM ini(path_);
        ini.WriteString(QStringLiteral("SMSWindow"), QStringLiteral("SignText"), value);
        QCOMPARE(ini.ReadString(QStringLiteral("SMSWindow"), QStringLiteral("SignText"), QString()), value);
    }

    void writtenOwnerOnly()
    {
        TIniFileRM(path_).WriteString(QStringLiteral("DataServer"), QStringLiteral("Password"), QStringLiteral("pw"));
        // Qt reports the rights of the current user beside those of the owner. The user bits are
        // masked out so that only owner, group and others are compared.
        QCOMPARE(QFile::permissions(path_) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!RawFile().contains("pw"));
    }
};

QTEST_GUILESS_MAIN(TestIniFileRM)
#include "tst_inifilerm.moc"
