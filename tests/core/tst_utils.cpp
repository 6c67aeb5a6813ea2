/*
 * Checks the text, file and date helpers of the core against fixed results, many of them as data
 * tables whose rows feed one test slot. Encoding tests call the helpers several times in a row,
 * since a converter that kept state would spoil only a later call. File tests work inside a
 * temporary folder of their own that goes away with the test. Date tests take the expected answer
 * from Qt at run time, so their rows hold inputs only.
 */
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/Md5.h"
#include "core/Stringex.h"
#include "core/Utils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestUtils : public QObject
{
    Q_OBJECT

    static void Touch(const QString &path, const QByteArray &bytes = "x")
    {
        // The file is flushed and closed when f goes out of scope, so the caller can measure or
        // delete it straight away. A failed QVERIFY marks the test as failed but returns from
        // Touch only.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void gbkRoundTrip()
    {
        const QString text = QStringLiteral("客户资料 Corvane-Orvella电话管理系统 €");
        const QByteArray bytes = Gbk::Encode(text);
        // ByteLength has to agree with the real encoding for one-byte and multi-byte characters
        // mixed in one text.
        QCOMPARE(bytes.size(), Gbk::ByteLength(text));
        QCOMPARE(Gbk::Decode(bytes), text);
        QCOMPARE(Gbk::Encode(QStringLiteral("中")), QByteArray("\xD6\xD0"));
    }

    void gbkLoneSurrogateLeavesNothingBehind()
    {
        // Half of a surrogate pair is no character, so it is encoded as a single "?". A converter
        // that waited for the other half would report 0 bytes here and disturb the next text.
        const QString lone(QChar(0xD800));
        const QString text = QStringLiteral("a") + lone;
        QCOMPARE(Gbk::ByteLength(lone), 1);
        QCOMPARE(Gbk::ByteLength(text), 2);
        QCOMPARE(Gbk::Encode(text), QByteArray("a?"));
        // Measured once, it changes no later answer.
        QCOMPARE(Gbk::ByteLength(QStringLiteral("中")), 2);
        // The byte count is that of the "?" but the cut returns the original code unit: LeftBytes
        // and RightBytes measure in GBK and do not replace anything in the text.
        QCOMPARE(Gbk::LeftBytes(lone, 1), lone);
        QCOMPARE(Gbk::LeftBytes(QStringLiteral("中文"), 2), QStringLiteral("中"));
        QCOMPARE(Gbk::RightBytes(QStringLiteral("b") + lone, 1), lone);
        QCOMPARE(Gbk::Encode(QStringLiteral("中")), QByteArray("\xD6\xD0"));
    }

    void gbkHalfCharacterIsNotCarriedToTheNextText()
    {
        // D6 is the first byte of a two-byte character and D0 the second byte of 中. If the decoder
        // remembered D6, the next call would join the two and return 中.
        QVERIFY(Gbk::Decode(QByteArray("a\xD6")).startsWith(QLatin1Char('a')));
        QVERIFY(!Gbk::Decode(QByteArray("\xD0")).contains(QChar(0x4E2D)));
        QCOMPARE(Gbk::Decode(QByteArray("\xD6\xD0")), QStringLiteral("中"));
        QCOMPARE(Gbk::Encode(QStringLiteral("1380013800")), QByteArray("1380013800"));
    }

    void md5Hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        // The empty and "abc" rows compare with written-out digests, which pins the algorithm and
        // the lower-case hex form. The next row gets its expected value from Md5Hex itself, given
        // raw bytes, so it tests only how text is turned into bytes.
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        // Over the GBK bytes D6 D0, not UTF-8.
        QTest::newRow("chinese") << QStringLiteral("中") << Md5Hex(QByteArray("\xD6\xD0"));
    }
    void md5Hex()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(Md5Hex(text), digest);
    }

    void leftRightText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("n beyond length") << QStringLiteral("abc") << 5 << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString() << QString();
        QTest::newRow("negative") << QStringLiteral("abc") << -1 << QString() << QString();
        QTest::newRow("empty") << QString() << 3 << QString() << QString();
        // The count is in GBK bytes: 中 and 文 take two each, a and b one each, six together. Four
        // from the left are 中文, four from the right are 文ab.
        QTest::newRow("bytes not chars") << QStringLiteral("中文ab") << 4 << QStringLiteral("中文") << QStringLiteral("文ab");
        // The third byte falls inside 文 from either side. The character is dropped whole, so the
        // result is one byte shorter than asked: 中 on the left, ab on the right.
        QTest::newRow("half char left out") << QStringLiteral("中文ab") << 3 << QStringLiteral("中") << QStringLiteral("ab");
    }
    void leftRightText()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(LeftText(text, n), left);
        QCOMPARE(RightText(text, n), right);
    }

    void replaceAllText()
    {
        // Matches are taken from the left and do not overlap: the first two letters become "b" and
        // the single "a" left over stays, giving "ba".
        QCOMPARE(ReplaceAllText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
        QCOMPARE(ReplaceAllText(QStringLiteral("<%姓名%>您好<%姓名%>"), QStringLiteral("<%姓名%>"), QStringLiteral("张三")),
                 QStringLiteral("张三您好张三"));
        // Replacing "a" by itself shows that case counts: a search that ignored case would turn
        // "Aa" into "aa".
        QCOMPARE(ReplaceAllText(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("a")), QStringLiteral("Aa"));
        // An empty search text is found nowhere and leaves the text as it is.
        QCOMPARE(ReplaceAllText(QStringLiteral("x"), QString(), QStringLiteral("y")), QStringLiteral("x"));
        // The inserted "bb" contains the search text again; it must not be searched a second time,
        // or the replacing would never end.
        QCOMPARE(ReplaceAllText(QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("bb")), QStringLiteral("abb"));
    }

    void splitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("empty pieces kept") << QStringLiteral("a,,b,") << QStringList{"a", "", "b", ""};
        QTest::newRow("no delimiter") << QStringLiteral("abc") << QStringList{"abc"};
        // Empty text still gives one empty piece, so a split adds at least one entry in these
        // cases.
        QTest::newRow("empty text") << QString() << QStringList{""};
        QTest::newRow("leading") << QStringLiteral(",a") << QStringList{"", "a"};
    }
    void splitText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        // The list starts with an entry to show that SplitText appends to it and does not clear it
        // first.
        QStringList out{QStringLiteral("kept")};
        SplitText(text, QStringLiteral(","), out);
        QCOMPARE(out, QStringList{QStringLiteral("kept")} + pieces);
    }

    void isValidFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("报价单.doc") << true;
        QTest::newRow("empty") << QString() << true;
        // A backslash is accepted while a forward slash is refused, and an empty name counts as
        // valid, so callers that need a name must check for that themselves.
        QTest::newRow("backslash") << QStringLiteral("a\\b") << true;
        for (const char *c : {"<", ">", ":", "*", "\"", "?", "/", "|"})
            QTest::newRow(c) << (QStringLiteral("a") + QLatin1String(c)) << false;
    }
    void isValidFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(IsValidFileName(name), valid);
    }

    void newGuidText()
    {
        // The text has 32 hex digits without braces or dashes: 12 in upper case, 4 in lower case,
        // 16 in upper case. The mixed case is part of the expected shape.
        static const QRegularExpression shape(QStringLiteral("^[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}$"));
        const QString a = NewGuidText();
        QVERIFY2(shape.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != NewGuidText());
    }

    void fileSizeOf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        // The file does not exist yet; a missing file reports 0, the same as an empty one.
        QCOMPARE(FileSizeOf(path), qint64(0));
        Touch(path, QByteArray(1234, 'a'));
        QCOMPARE(FileSizeOf(path), qint64(1234));
        // A sparse file past 2 GiB.
        QFile big(dir.filePath(QStringLiteral("big.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 3 << 30 is 3221225472, above the 2147483647 a signed 32-bit size can hold. The cast
        // comes before the shift so that the shift itself is done in 64 bits.
        QVERIFY(big.resize(qint64(3) << 30));
        big.close();
        QCOMPARE(FileSizeOf(big.fileName()), qint64(3) << 30);
    }

    void deleteFolderTree()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
        Touch(root + QStringLiteral("/a.txt"));
        Touch(root + QStringLiteral("/sub/deeper/b.txt"));
        Touch(root + QStringLiteral("/ro.txt"));
        // On Unix, removing an entry needs write permission on the folder holding it. For an
        // ordinary user b.txt can therefore go only after "deeper" has been made writable, while
        // the read-only ro.txt tests a file's own permission.
        QFile::setPermissions(root + QStringLiteral("/ro.txt"), QFile::ReadOwner);
        QFile::setPermissions(root + QStringLiteral("/sub/deeper"), QFile::ReadOwner | QFile::ExeOwner);
        // A link to a folder outside is removed, never followed.
        const QString outside = dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        Touch(outside + QStringLiteral("/keep.txt"));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/link")));

        QVERIFY(DeleteFolderTree(root));
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    }

    void dotEntries_data()
    {
        QTest::addColumn<bool>("ownFolder");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("left");
        // Passed over, not a stop: everything else is gone.
        QTest::newRow("any folder") << false << false << QStringList{QStringLiteral(".cache"), QStringLiteral(".hidden")};
        QTest::newRow("the program's own folder") << true << true << QStringList();
    }
    void dotEntries()
    {
        QFETCH(bool, ownFolder);
        QFETCH(bool, removed);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/.cache/.deeper")));
        Touch(root + QStringLiteral("/.cache/.deeper/.x"));
        Touch(root + QStringLiteral("/.hidden"));
        // Folders list their entries in no fixed order. With this many ordinary files, a walk that
        // stopped at the first dot entry would very likely leave some behind, and they would show
        // up in the comparison with left.
        for (int i = 0; i < 30; ++i)
            Touch(root + QStringLiteral("/other%1").arg(i));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/sub")));
        Touch(root + QStringLiteral("/sub/inner"));
        QCOMPARE(ownFolder ? DeleteOwnFolderTree(root) : DeleteFolderTree(root), removed);
        // Hidden is needed to see dot names at all, and sorting by name makes the order match the
        // row. When root itself is gone the listing is empty, which matches the empty list of the
        // second row.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), left);
        QCOMPARE(QFileInfo::exists(root), !removed);
    }

    void deleteFolderTreeRefuses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << QStringLiteral("/");
        QTest::newRow("relative") << QStringLiteral("temp");
        QTest::newRow("empty") << QString();
    }
    void deleteFolderTreeRefuses()
    {
        QFETCH(QString, path);
        // These calls receive the real root folder and a path relative to the working folder, so
        // the refusal must come before anything is deleted.
        QVERIFY(!DeleteFolderTree(path));
        QVERIFY(!DeleteOwnFolderTree(path));
    }

    void deleteFolderTreeOfCurrentDirectory()
    {
        QTemporaryDir dir;
        // The current path is reported with symbolic links resolved, so the temporary folder is
        // resolved as well; otherwise the comparison below could fail where it lies behind a link.
        const QString root = QDir(dir.path()).canonicalPath() + QStringLiteral("/cwd");
        QVERIFY(QDir().mkpath(root));
        const QString before = QDir::currentPath();
        QDir::setCurrent(root);
        QVERIFY(DeleteFolderTree(root));
        // Deleting the folder the process stands in must succeed and leave the process in its
        // parent, not in a folder that no longer exists.
        QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        // The working directory belongs to the whole process; it is put back before the temporary
        // folder is removed, so later tests start where they would have.
        QDir::setCurrent(before);
    }

    void parseCsvText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("records");
        using R = QList<QStringList>;
        QTest::newRow("CRLF lines") << QStringLiteral("a,b,c\r\nd,e,f\r\n") << R{{"a", "b", "c"}, {"d", "e", "f"}};
        // Without a CR, code that cut two characters from the end of a line would lose the "c" and
        // the "f".
        QTest::newRow("LF lines keep last byte") << QStringLiteral("a,b,c\nd,e,f\n") << R{{"a", "b", "c"}, {"d", "e", "f"}};
        QTest::newRow("last line without LF") << QStringLiteral("a,b,c\r\nd,e,f") << R{{"a", "b", "c"}, {"d", "e", "f"}};
        QTest::newRow("short line padded") << QStringLiteral("a,b\r\n") << R{{"a", "b", ""}};
        QTest::newRow("long line cut") << QStringLiteral("a,b,c,d\r\n") << R{{"a", "b", "c"}};
        // An empty line is still a record, padded to three empty fields, while a text with nothing
        // in it gives no record at all.
        QTest::newRow("empty line") << QStringLiteral("\r\n") << R{{"", "", ""}};
        // Inside quotes a comma and a line break belong to the field, so these two physical lines
        // make one record.
        QTest::newRow("quoted comma and line break")
            << QStringLiteral("\"x,y\",\"l1\r\nl2\",z\r\n") << R{{"x,y", "l1\r\nl2", "z"}};
        QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\",b,c\r\n") << R{{"say \"hi\"", "b", "c"}};
        // A quote opens a quoted field only at the field's start; here it is an ordinary character
        // and the comma after it still separates.
        QTest::newRow("quote inside unquoted field") << QStringLiteral("ab\"c,d,e\r\n") << R{{"ab\"c", "d", "e"}};
        QTest::newRow("chinese") << QStringLiteral("张三,13800138000,公司\r\n") << R{{"张三", "13800138000", "公司"}};
        QTest::newRow("nothing") << QString() << R{};
    }
    void parseCsvText()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, records);
        QStringList lines;
        // The 3 is the number of fields wanted per record; shorter records are padded and longer
        // ones cut. Each record comes back as one comma text, so it has to be taken apart with
        // FromCommaText before comparing.
        ParseCsvText(text, 3, lines);
        QCOMPARE(lines.size(), records.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(FromCommaText(lines[i]), records[i]);
    }

    void commaText()
    {
        // A space or a quote makes a field quoted, and inner quotes are doubled: c"d becomes
        // "c""d". The plain e stays bare.
        QCOMPARE(ToCommaText({QStringLiteral("a b"), QStringLiteral("c\"d"), QStringLiteral("e")}),
                 QStringLiteral("\"a b\",\"c\"\"d\",e"));
        // A list with one empty string is written as a pair of quotes, so that reading it back
        // gives one empty entry again.
        QCOMPARE(ToCommaText({QString()}), QStringLiteral("\"\""));
        QCOMPARE(FromCommaText(QStringLiteral("\"\"")), QStringList{QString()});
    }

    // Dates and times are read and written by hand in their stored shapes; Qt's own parsing and
    // formatting are the measure, for valid, invalid and other shapes alike.
    void datesInTheirShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << QStringLiteral("2026-01-02");
        QTest::newRow("date and time") << QStringLiteral("1980-02-03 10:20:30");
        QTest::newRow("leap day") << QStringLiteral("1988-02-29");
        QTest::newRow("no leap day") << QStringLiteral("2026-02-29 00:00:00");
        QTest::newRow("month 13") << QStringLiteral("2026-13-01");
        QTest::newRow("day 0") << QStringLiteral("2026-01-00");
        QTest::newRow("year 0") << QStringLiteral("0000-01-01");
        QTest::newRow("year of three digits") << QStringLiteral("0999-12-31 23:59:59");
        QTest::newRow("hour 24") << QStringLiteral("2026-01-02 24:00:00");
        QTest::newRow("minute 60") << QStringLiteral("2026-01-02 10:60:00");
        QTest::newRow("single digits") << QStringLiteral("2026-1-2 8:05:06");
        // Simplifying leaves one space after each dash, "2026- 5- 12", which is what the last
        // format in the test is there to read.
        QTest::newRow("padded") << QStringLiteral("  2026-   5-  12");
        QTest::newRow("slashes") << QStringLiteral("2026/05/12");
        QTest::newRow("T between") << QStringLiteral("2026-05-12T10:20:30");
        QTest::newRow("no seconds") << QStringLiteral("2026-05-12 10:20");
        QTest::newRow("milliseconds") << QStringLiteral("2026-05-12 10:20:30.5");
        QTest::newRow("letter") << QStringLiteral("2026-05-1x");
        // The last character is a full-width 2, which Unicode also classes as a digit; a check
        // that relied on that class would take it for an ordinary one.
        QTest::newRow("wide digit") << QStringLiteral("2026-05-1２");
        QTest::newRow("empty") << QString();
    }
    void datesInTheirShapes()
    {
        QFETCH(QString, text);
        // Only the text given to Qt is tidied, with spaces collapsed and slashes turned into
        // dashes, to fit the few formats below. ParseDateAndTime gets the raw text and must cope
        // with it alone.
        const QString simplified = text.simplified().replace(QLatin1Char('/'), QLatin1Char('-'));
        QDateTime expected;
        for (const char *format : {"yyyy-M-d", "yyyy-M-d H:m", "yyyy-M-d H:m:s", "yyyy-M-dTH:m:s", "yyyy-M-d H:m:s.z",
                                   "yyyy- M- d"}) {
            // The first format that fits wins; once expected is valid the remaining formats are
            // not tried.
            if (!expected.isValid())
                expected = QDateTime::fromString(simplified, QLatin1String(format));
        }
        QDate date;
        QTime time;
        const bool parsed = CommonFormats::ParseDateAndTime(text, date, time);
        QCOMPARE(parsed, expected.isValid());
        if (parsed) {
            QCOMPARE(date, expected.date());
            // Compared in whole seconds: 10:20:30.5 is 37230500 ms and counts as 37230, so a
            // parser may keep or drop the fraction. Where the text has no time, midnight and a
            // null QTime both count as 0.
            QCOMPARE(time.msecsSinceStartOfDay() / 1000, expected.time().msecsSinceStartOfDay() / 1000);
            QCOMPARE(CommonFormats::DateText(date), date.toString(QStringLiteral("yyyy-MM-dd")));
        }
    }

    void dateTextOfEveryKind_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("ordinary") << QDate(2026, 12, 17);
        QTest::newRow("first of the year") << QDate(1950, 1, 1);
        QTest::newRow("leap day") << QDate(2000, 2, 29);
        QTest::newRow("year 1") << QDate(1, 1, 1);
        QTest::newRow("year 999") << QDate(999, 9, 9);
        QTest::newRow("year 9999") << QDate(9999, 12, 31);
        // Years above 9999 or before year 1 do not fit four plain digits, and an invalid date has
        // no digits at all; DateText must still give what Qt gives.
        QTest::newRow("year 10000") << QDate(10000, 1, 1);
        QTest::newRow("before year 1") << QDate(-5, 3, 4);
        QTest::newRow("invalid") << QDate();
    }
    void dateTextOfEveryKind()
    {
        QFETCH(QDate, date);
        QCOMPARE(CommonFormats::DateText(date), date.toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
