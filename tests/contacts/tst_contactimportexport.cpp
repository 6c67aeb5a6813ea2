// Contact export to CSV and import back: golden GBK bytes of an export, the round trip, the
// header rules and synonyms, number checks with their fall-through, short and long records, a
// byte-order mark, unknown headers, a cancel of each, vCard contacts, and the user-defined columns.

#include "ContactExportFixture.h"

#include "contacts/ContactColumns.h"
#include "contacts/ContactCsvExport.h"
#include "contacts/ContactImport.h"
#include "contacts/VCardReader.h"
#include "core/Gbk.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Takes contacts out to CSV and back in, and reads vCard cards, checking the file's bytes, the
// stored rows and the messages for the user. An export runs over chosen groups of a fixture
// database; an import first reads a text or file, may then add columns for headers it does not
// know, and last writes its records into one target group. Cards take another way: ReadVCards
// turns bytes into rows without a database, and WriteRows stores them. Many tests are tables,
// where a slot ending in _data supplies the rows for the test it is named after. Values that
// cannot be kept must be named in a result, not lost silently.
QString Export(ContactListFixture &fixture, const QString &groupIds, QTemporaryDir &folder)
{
    // Has no extension, so the export adds ".CSV"; the tests that import the file back open it
    // under that full name.
    const QString path = folder.filePath(QStringLiteral("contacts"));
    const ContactExportOutcome outcome = ExportContactsCsv(fixture.Common(), path, groupIds, {});
    // Hands the error text back as the result, so a check that fails on the content prints the
    // reason.
    if (!outcome.error.isEmpty())
        return outcome.error;
    QFile file(path + QStringLiteral(".CSV"));
    return file.open(QIODevice::ReadOnly) ? Gbk::Decode(file.readAll()) : QStringLiteral("no file");
}

// The group is part of the key, because after a round trip the same name stands in both the
// exported and the target group. No match gives an empty record, which callers should check before
// reading values, as a missing field reads as null.
QSqlRecord ContactNamed(ContactListFixture &fixture, const QString &name, int group)
{
    // Name and group are bound, not pasted into the statement, so names with quotes in them can be
    // looked up.
    QSqlQuery query = fixture.Common().ExecSql(QStringLiteral("select * from addrbook where 姓名=? and 分组编号=?"),
                                               {name, group});
    return query.next() ? query.record() : QSqlRecord();
}

// Reads and writes in one go, without adding columns for unknown headers. The default target,
// group 13, already holds 赵六, and contacts imported into it get amy as their owner.
ContactImportOutcome ImportText(ContactListFixture &fixture, const QString &text, int group = 13)
{
    ContactImport import(fixture.Common());
    import.ReadCsvText(text);
    return import.WriteCsv(group, {});
}

} // namespace

// Qt Test runs a slot once for each row of its _data slot. Tests that need contacts build their
// own fixture, so rows of a table do not see each other's imports.
class TestContactImportExport : public QObject
{
    Q_OBJECT

private slots:
    void exportWritesTheGoldenBytes();
    void exportedContactsImportBack();
    void charactersGbkLacksGoOutAndComeBack_data();
    void charactersGbkLacksGoOutAndComeBack();
    void exportLimitsAUserToHisOwnAndShared();
    void exportCancelledAfterManyBlocksKeepsItsLinesInOrder();
    void headerRules_data();
    void headerRules();
    void numberFallThrough_data();
    void numberFallThrough();
    void shortAndLongRecordsAndAQuotedBlank();
    void byteOrderMarkIsNoPartOfTheHeader();
    void fileEncoding_data();
    void fileEncoding();
    void recordsWithoutValuesAreNotWritten();
    void textsAreCutToTheirColumns();
    void tooManyUnknownHeadersAddNoColumn();
    void unknownHeadersWaitForTheAdministrator();
    void cancelKeepsTheRowsWritten();
    void refusedRowKeepsTheRowsBeforeIt();
    void refusedRowAmongManyKeepsTheRowsBeforeItInOrder();
    void vCardContacts();
    void vCardsAsProgramsWriteThem_data();
    void vCardsAsProgramsWriteThem();
    void unreadableVCardValuesAreNamedNotKept();
    void vCardMobileNumbersKeepEveryDigit_data();
    void vCardMobileNumbersKeepEveryDigit();
    void vCardWithOnlyARefusedMobileIsNamedNotKept();
    void vCardByteOrderMarkKeepsTheFirstContact_data();
    void vCardByteOrderMarkKeepsTheFirstContact();
    void csvMobileNumbersKeepEveryDigit_data();
    void csvMobileNumbersKeepEveryDigit();
    void exportedInternationalMobilesImportBack();
    void eachCardIsReadInItsOwnCharset();
    void customColumnsAddAndDrop();
};

void TestContactImportExport::exportWritesTheGoldenBytes()
{
    ContactListFixture fixture;
    AddExportGroup(fixture);
    QTemporaryDir folder;
    // Already ends in ".csv", so the name is used as it stands and the file can be opened under
    // the same path.
    const QString path = folder.filePath(QStringLiteral("contacts.csv"));
    QCOMPARE(ExportContactsCsv(fixture.Common(), path, QStringLiteral("20"), {}).written, 2);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares raw bytes and not decoded text, so encoding, quoting, TABs and line ends all have
    // to match.
    QCOMPARE(file.readAll(), Gbk::Encode(ExportGroupGolden()));
    // Any other name gets ".CSV".
    QCOMPARE(ContactCsvPath(QStringLiteral("/a/b.txt")), QStringLiteral("/a/b.txt.CSV"));
    // The extension is recognised in any letter case, so no second one is added.
    QCOMPARE(ContactCsvPath(QStringLiteral("/a/b.Csv")), QStringLiteral("/a/b.Csv"));
}

void TestContactImportExport::exportCancelledAfterManyBlocksKeepsItsLinesInOrder()
{
    // Long notes fill the writer's blocks every few dozen contacts; the cancel comes many blocks in.
    ContactListFixture fixture;
    fixture.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (21, '大组', 1, '', '')");
    // 200 characters of two GBK bytes each make about 400 bytes a line, so 2500 lines come to
    // roughly a million bytes.
    const QString note = QString(200, QChar(0x957F)); // 长
    // The recursive select counts i from 1 to 3000, which puts the running number into each name
    // and lets the order be checked later.
    fixture.Run(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                               "insert into addrbook (姓名, 备注, 生日, 分组编号) select '联系人' || i, '%1', "
                               "'1980-01-02 00:00:00', 21 from n")
                    .arg(note));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.csv"));
    const ContactExportOutcome outcome =
        ExportContactsCsv(fixture.Common(), path, QStringLiteral("21"), [](int position, int total) {
            // Also false if the total is not 3000, which would stop the export at once. Position
            // 2501 is the first to be refused, so 2500 contacts are written.
            return total == 3000 && position <= 2500;
        });
    QVERIFY(outcome.error.isEmpty());
    // A cancel is no error: the error text stays empty, and the lines already made are flushed to
    // the file.
    QVERIFY(outcome.cancelled);
    QCOMPARE(outcome.written, 2500);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting at line ends is enough here, since none of these values contains a line break.
    const QStringList lines = Gbk::Decode(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 1 + 2500 + 1); // the header, the contacts and nothing behind the last line end
    QVERIFY(lines.last().isEmpty());
    // The expected line is built along the header found in the file, so the test does not depend
    // on the order of the columns.
    const QStringList header = lines.first().split(QLatin1Char(','));
    for (int i = 1; i <= 2500; ++i) {
        QStringList fields;
        for (const QString &name : header) {
            // Texts are expected in quotes behind a TAB, dates and numbers bare, and a column
            // without a value as nothing between its commas.
            if (name == QStringLiteral("姓名"))
                fields << QStringLiteral("\"\t联系人%1\"").arg(i);
            else if (name == QStringLiteral("备注"))
                fields << QStringLiteral("\"\t") + note + QLatin1Char('"');
            else if (name == QStringLiteral("生日"))
                fields << QStringLiteral("1980-01-02");
            else if (name == QStringLiteral("生日提醒") || name == QStringLiteral("号码类型编号"))
                fields << QStringLiteral("0");
            else if (name == QStringLiteral("分组名称"))
                fields << QStringLiteral("\"\t大组\"");
            else
                fields << QString();
        }
        // Comparing the full line finds a contact out of order as well as a block that was lost,
        // doubled or torn.
        QCOMPARE(lines[i], fields.join(QLatin1Char(',')));
    }
}

void TestContactImportExport::exportedContactsImportBack()
{
    ContactListFixture fixture;
    AddExportGroup(fixture);
    QTemporaryDir folder;
    Export(fixture, QStringLiteral("20"), folder);
    ContactImport import(fixture.Common());
    // The export was given "contacts", hence the ".CSV" here.
    QVERIFY(import.ReadCsvFile(folder.filePath(QStringLiteral("contacts.CSV"))));
    // The exported user-defined columns still exist in the table, so their headers count as known
    // and nothing has to be added.
    QVERIFY(import.UnknownHeaders().isEmpty());
    QCOMPARE(import.WriteCsv(13, {}).written, 2);

    // A quotation mark in the name has to be doubled on the way out and undone on the way in, or
    // this lookup finds nothing.
    const QSqlRecord original = ContactNamed(fixture, QStringLiteral("张\"三"), 20);
    const QSqlRecord back = ContactNamed(fixture, QStringLiteral("张\"三"), 13);
    // An empty record would give null for each column, so its presence is checked before the
    // values are compared.
    QVERIFY(!back.isEmpty());
    for (const char *column : {"单位", "移动电话1", "职务", "生日", "生日提醒", "备注", "会员等级", "老客户", "回访日期", "Color"})
        QVERIFY2(back.value(QString::fromUtf8(column)) == original.value(QString::fromUtf8(column)), column);
    // The owner does not travel with the file: it comes from the import into group 13, here amy.
    QCOMPARE(back.value(QStringLiteral("UserId")).toString(), QStringLiteral("amy"));
    const QSqlRecord empty = ContactNamed(fixture, QStringLiteral("李四"), 13);
    // An empty cell comes back as null and not as an empty text.
    QVERIFY(empty.value(QStringLiteral("单位")).isNull());
    QCOMPARE(empty.value(QStringLiteral("生日提醒")).toInt(), 0);
}

// A file holds GBK bytes while every character fits (the euro sign as Windows' one byte 0x80),
// else GB18030, whose bytes for GBK text are the same: no character becomes "?", and the import
// reads back exactly what was stored. Expected bytes from the GB18030 and CP936 tables.
void TestContactImportExport::charactersGbkLacksGoOutAndComeBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("note");
    // Byte runs that must occur in the file, so the choice of encoding is checked and not just the
    // round trip.
    QTest::addColumn<QByteArrayList>("bytes");
    // Every character fits GBK, so the euro sign is the single byte 80. It is looked for with its
    // quote and TAB, because 80 may also be the second byte of another character.
    QTest::newRow("GBK text with the euro sign")
        << QStringLiteral("欧元") << QStringLiteral("€") << QStringLiteral("价")
        << QByteArrayList{"\xC5\xB7\xD4\xAA", "\"\t\x80\"", "\xBC\xDB"};
    // One character outside GBK moves the whole file to GB18030. The euro sign then becomes A2 E3,
    // and the two rare characters take four bytes each.
    QTest::newRow("Ext-B, an emoji and the euro sign")
        << QStringLiteral("\U00020000字号商行") << QStringLiteral("€") << QStringLiteral("\U0001F600笑")
        << QByteArrayList{"\x95\x32\x82\x36\xD7\xD6\xBA\xC5\xC9\xCC\xD0\xD0", "\"\t\xA2\xE3\"", "\x94\x39\xFC\x36\xD0\xA6"};
}

void TestContactImportExport::charactersGbkLacksGoOutAndComeBack()
{
    QFETCH(QString, name);
    QFETCH(QString, company);
    QFETCH(QString, note);
    QFETCH(QByteArrayList, bytes);
    ContactListFixture fixture;
    fixture.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (22, '外组', 1, '', '')");
    // Bound values carry the characters outside GBK to the database unchanged.
    fixture.Common().ExecSql(QStringLiteral("insert into addrbook (姓名, 单位, 备注, 分组编号, UserId) values (?, ?, ?, 22, '')"),
                             {name, company, note});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("contacts.CSV"));
    QCOMPARE(ExportContactsCsv(fixture.Common(), path, QStringLiteral("22"), {}).written, 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // No text in the table has a question mark, so one in the file would stand for a lost
    // character. Neither encoding uses this byte inside a longer sequence, so searching the raw
    // bytes is exact.
    QVERIFY(!written.contains('?'));
    for (const QByteArray &expected : bytes)
        QVERIFY2(written.contains(expected), expected.toHex().constData());

    ContactImport import(fixture.Common());
    QVERIFY(import.ReadCsvFile(path));
    QCOMPARE(import.WriteCsv(13, {}).written, 1);
    const QSqlRecord back = ContactNamed(fixture, name, 13);
    QVERIFY(!back.isEmpty());
    // Read back through the import, so writer and reader have to agree on the encoding without
    // being told which one was used.
    QCOMPARE(back.value(QStringLiteral("单位")).toString(), company);
    QCOMPARE(back.value(QStringLiteral("备注")).toString(), note);
}

void TestContactImportExport::exportLimitsAUserToHisOwnAndShared()
{
    ContactListFixture fixture;
    fixture.LogIn(QStringLiteral("bob"));
    QTemporaryDir folder;
    // Empty group ids mean no restriction by group, which leaves the owner as the limit being
    // tested.
    const QString text = Export(fixture, QString(), folder);
    QVERIFY(text.contains(QStringLiteral("张三")));
    QVERIFY(text.contains(QStringLiteral("公共甲")));
    QVERIFY(!text.contains(QStringLiteral("赵六"))); // amy's, though bob may see it
    QVERIFY(text.contains(QStringLiteral("无主")));  // no owner counts as shared here
    // One line end for the header and seven for contacts; one of amy's slipping in would raise the
    // count.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 1 + 7);
}

void TestContactImportExport::headerRules_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    // An invalid variant stands for a column that must be null.
    const QVariant none;
    QTest::newRow("Name") << "Name\r\n王小明\r\n" << "姓名" << QVariant(QStringLiteral("王小明"));
    QTest::newRow("手机") << "姓名,手机\r\n甲,13912345678\r\n" << "移动电话1" << QVariant(QStringLiteral("13912345678"));
    // "12ab" fails the number check, and under 手机 a refused value leaves 移动电话1 null while the
    // contact itself is still written.
    QTest::newRow("bad mobile dropped") << "姓名,手机\r\n甲,12ab\r\n" << "移动电话1" << none;
    // Both headers lead to 移动电话1. "abc" is refused and does not take the place, so the next valid
    // number gets it.
    QTest::newRow("two mobiles: first valid") << "姓名,手机,移动电话1\r\n甲,abc,13912345678\r\n" << "移动电话1"
                                              << QVariant(QStringLiteral("13912345678"));
    // The other way round: the first valid number holds the column, and the second is not moved to
    // another one.
    QTest::newRow("two mobiles: second dropped") << "姓名,手机,移动电话1\r\n甲,13912345678,13800000000\r\n"
                                                 << "移动电话1" << QVariant(QStringLiteral("13912345678"));
    // Unlike 手机, this header names its own column, so a short value that fails the check is kept
    // there.
    QTest::newRow("bad 移动电话2 kept in its column") << "姓名,移动电话2\r\n甲,12ab\r\n" << "移动电话2"
                                                    << QVariant(QStringLiteral("12ab"));
    QTest::newRow("商务电话") << "姓名,商务电话\r\n甲,01012345678\r\n" << "固定电话1" << QVariant(QStringLiteral("01012345678"));
    QTest::newRow("bad 固定电话1 kept") << "姓名,固定电话1\r\n甲,x\r\n" << "固定电话1" << QVariant(QStringLiteral("x"));
    QTest::newRow("商务传真") << "姓名,商务传真\r\n甲,01012345678\r\n" << "传真" << QVariant(QStringLiteral("01012345678"));
    // The header is quoted and holds a blank and a hyphen; it has to be matched as one name.
    QTest::newRow("E-mail Address") << "姓名,\"E-mail Address\"\r\n甲,a@b.cn\r\n" << "电子邮件地址"
                                    << QVariant(QStringLiteral("a@b.cn"));
    QTest::newRow("办公_地址") << "姓名,办公_地址\r\n甲,北京路\r\n" << "地址" << QVariant(QStringLiteral("北京路"));
    QTest::newRow("办公地址邮编") << "姓名,办公地址邮编\r\n甲,100000\r\n" << "邮编" << QVariant(QStringLiteral("100000"));
    QTest::newRow("办公网址") << "姓名,办公网址\r\n甲,www.a.cn\r\n" << "网址" << QVariant(QStringLiteral("www.a.cn"));
    // The time is dropped: 08:00:00 becomes midnight of the same day.
    QTest::newRow("生日 with a time") << "姓名,生日\r\n甲,1990-05-06 08:00:00\r\n" << "生日"
                                      << QVariant(QStringLiteral("1990-05-06 00:00:00"));
    // A text that is no date leaves the column null and does not stop the record.
    QTest::newRow("bad 生日 stays empty") << "姓名,生日\r\n甲,明天\r\n" << "生日" << none;
    // The column holds yes or no, so 5 is stored as 1.
    QTest::newRow("发送生日祝福") << "姓名,发送生日祝福\r\n甲,5\r\n" << "生日提醒" << QVariant(1);
    // An empty cell gives null here, while a file without this header leaves the column's default
    // of 0.
    QTest::newRow("empty 生日提醒 stays empty") << "姓名,生日提醒\r\n甲,\r\n" << "生日提醒" << none;
    // The file says bob and amy is stored, so a file cannot hand contacts to another user.
    QTest::newRow("UserId ignored") << "姓名,USERID\r\n甲,bob\r\n" << "UserId" << QVariant(QStringLiteral("amy"));
    // The file's group 2 gives way to group 13, the one the import was started for.
    QTest::newRow("分组编号 from the target") << "姓名,分组编号\r\n甲,2\r\n" << "分组编号" << QVariant(13);
    // The TAB that the export puts before a text goes first, then the blanks at both ends.
    QTest::newRow("TAB and blanks trimmed") << "姓名,单位\r\n甲,\"\t 星河 \"\r\n" << "单位" << QVariant(QStringLiteral("星河"));
    // Just the TAB is removed; the apostrophe belongs to the value and stays.
    QTest::newRow("apostrophe kept") << "姓名,职务\r\n甲,\"\t'=1+1\"\r\n" << "职务" << QVariant(QStringLiteral("'=1+1"));
    QTest::newRow("phone with a plus") << "姓名,单位\r\n甲,\"\t+8613800138000\"\r\n" << "单位"
                                       << QVariant(QStringLiteral("+8613800138000"));
}

void TestContactImportExport::headerRules()
{
    QFETCH(QString, csv);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    ContactListFixture fixture;
    const ContactImportOutcome outcome = ImportText(fixture, csv);
    QCOMPARE(outcome.written, 1);
    QVERIFY(outcome.error.isEmpty());
    // 赵六 is left out because he was in group 13 before the import; what remains is the one contact
    // written here.
    const QVariant value = fixture.Scalar(QStringLiteral("select ") + column
                                          + QStringLiteral(" from addrbook where 分组编号=13 and 姓名<>'赵六'"));
    // Null is tested by itself, because it turns into the same empty string as an empty text and a
    // plain comparison could not tell them apart.
    if (stored.isNull())
        QVERIFY2(value.isNull(), qPrintable(value.toString()));
    else
        QCOMPARE(value.toString(), stored.toString());
}

void TestContactImportExport::numberFallThrough_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("csv");
    // The headers expected to need a new column; this depends on the values below them and not on
    // the names alone.
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    const QStringList none;
    // With a valid number the synonym leads to 固定电话1, so its own name is not reported as unknown.
    QTest::newRow("good 商务电话: no column of its own") << true << "姓名,商务电话\r\n甲,01012345678\r\n" << none
                                                         << "固定电话1" << "01012345678";
    // The value fails the check, so the header counts as unknown and gets a column under its own
    // name. The next row imports the same file and looks at 固定电话1, which has to stay null.
    QTest::newRow("bad 商务电话 to its own column") << true << "姓名,商务电话\r\n甲,x1\r\n"
                                                    << QStringList{QStringLiteral("商务电话")} << "商务电话" << "x1";
    QTest::newRow("bad 商务电话 not in 固定电话1") << true << "姓名,商务电话\r\n甲,x1\r\n"
                                                   << QStringList{QStringLiteral("商务电话")} << "固定电话1" << "";
    QTest::newRow("bad 固定电话 to its own column") << true << "姓名,固定电话\r\n甲,总机\r\n"
                                                    << QStringList{QStringLiteral("固定电话")} << "固定电话" << "总机";
    QTest::newRow("bad 商务电话2 to its own column") << true << "姓名,商务电话2\r\n甲,x2\r\n"
                                                     << QStringList{QStringLiteral("商务电话2")} << "商务电话2" << "x2";
    QTest::newRow("bad 商务传真 to its own column") << true << "姓名,商务传真\r\n甲,x3\r\n"
                                                    << QStringList{QStringLiteral("商务传真")} << "商务传真" << "x3";
    // 传真 is itself a standard column, so the refused value stays there and no new column is
    // needed.
    QTest::newRow("bad 传真 stays in 传真") << true << "姓名,传真\r\n甲,x4\r\n" << none << "传真" << "x4";
    QTest::newRow("bad 固定电话2 stays in 固定电话2") << true << "姓名,固定电话2\r\n甲,x5\r\n" << none << "固定电话2"
                                                      << "x5";
    // The records part ways: x6 goes to the new column 商务电话, and the number of 甲 to 固定电话1, the one
    // read back.
    QTest::newRow("good and bad rows split") << true << "姓名,商务电话\r\n乙,x6\r\n甲,01012345678\r\n"
                                             << QStringList{QStringLiteral("商务电话")} << "固定电话1" << "01012345678";
    // A refused mobile does not fall through: it neither reaches 移动电话1 nor asks for a column named
    // 手机.
    QTest::newRow("bad 手机 dropped, no column") << true << "姓名,手机\r\n甲,x7\r\n" << none << "移动电话1" << "";
    // bob may not add columns, so the header stays unknown and the value is not stored.
    QTest::newRow("a user's import skips it") << false << "姓名,商务电话\r\n甲,x8\r\n"
                                              << QStringList{QStringLiteral("商务电话")} << "固定电话1" << "";
}

// A number synonym whose value fails the check goes to a column named by the header itself:
// the standard one for the standard names, else a user-defined column added with the others.
void TestContactImportExport::numberFallThrough()
{
    QFETCH(bool, administrator);
    QFETCH(QString, csv);
    QFETCH(QStringList, unknown);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    ContactListFixture fixture;
    if (!administrator)
        fixture.LogIn(QStringLiteral("bob"));
    ContactImport import(fixture.Common());
    import.ReadCsvText(csv);
    // Known as soon as the text is read, because the values are checked then; the question about
    // new columns comes before any contact is written.
    QCOMPARE(import.UnknownHeaders(), unknown);
    // An empty list means that nothing was refused: either the administrator added the columns or
    // there was nothing to add.
    QCOMPARE(import.AddUnknownColumns().isEmpty(), administrator || unknown.isEmpty());
    QVERIFY(import.WriteCsv(13, {}).error.isEmpty());
    // Brackets around the name let user-defined columns be read like the standard ones. 甲 is named
    // because one of the files holds a second record.
    const QVariant value = fixture.Scalar(QStringLiteral("select [") + column
                                          + QStringLiteral("] from addrbook where 分组编号=13 and 姓名='甲'"));
    if (stored.isEmpty())
        QVERIFY2(value.isNull(), qPrintable(value.toString()));
    else
        QCOMPARE(value.toString(), stored);
}

// The short record lacks its third field, which becomes null; the long one has a fourth, which has
// no header and is dropped.
void TestContactImportExport::shortAndLongRecordsAndAQuotedBlank()
{
    ContactListFixture fixture;
    // One reader for header and data: a blank inside a header name does not split it.
    const ContactImportOutcome outcome =
        ImportText(fixture, QStringLiteral("姓名,Mobile Phone,单位\r\n短,13912345678\r\n长,13812345678,星河,多余\r\n"));
    QCOMPARE(outcome.written, 2);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='短' and 移动电话1='13912345678' and 单位 is null")), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='长' and 移动电话1='13812345678' and 单位='星河'")), 1);
}

void TestContactImportExport::byteOrderMarkIsNoPartOfTheHeader()
{
    ContactListFixture fixture;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("bom.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Left in the text, the mark would become part of the first header, and 姓名 would no longer be
    // recognised.
    file.write("\xEF\xBB\xBF");
    file.write(QStringLiteral("姓名,单位\r\n带标记,公司\r\n").toUtf8());
    // Closed before the import, so that the bytes are on disk when the reader opens the file.
    file.close();
    ContactImport import(fixture.Common());
    QVERIFY(import.ReadCsvFile(file.fileName()));
    QCOMPARE(import.Headers().first(), QStringLiteral("姓名"));
    // A file that cannot be opened is reported by the return value.
    QVERIFY(!import.ReadCsvFile(folder.filePath(QStringLiteral("missing.csv"))));
}

void TestContactImportExport::fileEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The euro sign is here for the two UTF-8 rows.
    const QString text = QStringLiteral("姓名,单位,备注\r\n甲,星河公司,€ 欧元\r\n");
    QTest::newRow("UTF-8 without a byte-order mark") << text.toUtf8();
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // The GBK row goes without the euro sign and its blank, so its note is just 欧元.
    QTest::newRow("GBK") << Gbk::Encode(QString(text).replace(QStringLiteral("€ "), QString()));
}

// Valid UTF-8 is read as UTF-8, whatever else as GBK: the headers are the contact columns either way.
void TestContactImportExport::fileEncoding()
{
    QFETCH(QByteArray, bytes);
    ContactListFixture fixture;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("contacts.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ContactImport import(fixture.Common());
    QVERIFY(import.ReadCsvFile(file.fileName()));
    // Read in the wrong encoding, these names would not match; comparing the whole list also finds
    // a mark left at the start.
    QCOMPARE(import.Headers(), QStringList({QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("备注")}));
    QVERIFY(import.UnknownHeaders().isEmpty());
    QCOMPARE(import.WriteCsv(13, {}).written, 1);
    // The pattern ends in 欧元 so that it fits the notes with and without the euro sign.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='甲' and 单位='星河公司' and 备注 like '%欧元'")), 1);
}

// A record none of whose fields reaches a column (headers skipped, cells empty) adds no contact.
void TestContactImportExport::recordsWithoutValuesAreNotWritten()
{
    ContactListFixture fixture;
    // Counts every contact, so a row written into any group would be noticed.
    const int before = fixture.Count(QStringLiteral("1=1"));
    ContactImport import(fixture.Common());
    import.ReadCsvText(QStringLiteral("爱好,生日提醒,编号\r\n围棋,,7\r\n象棋,,8\r\n"));
    // 爱好 has no column yet, 编号 is not taken from a file and 生日提醒 is empty, so neither record has a
    // value to store.
    ContactImportOutcome outcome = import.WriteCsv(13, {});
    QCOMPARE(outcome.written, 0);
    QCOMPARE(outcome.empty, 2);
    QCOMPARE(fixture.Count(QStringLiteral("1=1")), before);
    QVERIFY(ImportNotesText(outcome).contains(QStringLiteral("2条记录没有可导入的内容")));

    import.ReadCsvText(QStringLiteral("姓名,单位\r\n,\r\n乙,\r\n"));
    // The same object was given a second text, which replaces the first: had the old records
    // stayed, three would be counted as empty and not one.
    outcome = import.WriteCsv(13, {});
    QCOMPARE(outcome.written, 1);
    // A name alone is enough for 乙, while the record with two empty cells is skipped.
    QCOMPARE(outcome.empty, 1);
}

// Texts longer than their columns are cut as SQL Server would need them (characters of national
// columns, GBK bytes of the others), and the end message names the records.
void TestContactImportExport::textsAreCutToTheirColumns()
{
    ContactListFixture fixture;
    // The user-defined text column holds 50 characters, which the 60 letters in the second record
    // exceed.
    QCOMPARE(AddCustomColumn(fixture.Common(), QStringLiteral("爱好"), CustomColumnType::Text), QString());
    const QString longName = QString(1000000, QChar(0x5F20));
    // The first record fits with room to spare, the second is too long in all three columns, and
    // the third has a QQ of exactly 20 digits.
    const QString csv = QStringLiteral("姓名,QQ,爱好\r\n短,12345,围棋\r\n") + longName
        + QStringLiteral(",1234567890123456789一二,") + QString(60, QLatin1Char('x')) + QStringLiteral("\r\n刚好,")
        + QString(20, QLatin1Char('9')) + QStringLiteral(",\r\n");
    ContactImport import(fixture.Common());
    import.ReadCsvText(csv);
    const ContactImportOutcome outcome = import.WriteCsv(13, {});
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.written, 3);
    // Records are counted from 1 without the header, and one that is cut in several columns is
    // listed once. The third is missing, since a value that just fits is not cut.
    QCOMPARE(outcome.cutRows, QList<int>{2});
    // The million characters end up as 25, the width of the name column.
    QCOMPARE(fixture.Scalar(QStringLiteral("select 姓名 from addrbook where QQ like '1234567890%'")).toString(),
             QString(25, QChar(0x5F20)));
    // 19 digits and one Chinese character would be 21 bytes: the character goes whole.
    QCOMPARE(fixture.Scalar(QStringLiteral("select QQ from addrbook where QQ like '1234567890%'")).toString(),
             QStringLiteral("1234567890123456789"));
    // 60 letters become 50.
    QCOMPARE(fixture.Scalar(QStringLiteral("select length(爱好) from addrbook where QQ like '1234567890%'")).toInt(), 50);
    // All 20 digits are kept, which fixes the limit of QQ at 20 bytes and not 19.
    QCOMPARE(fixture.Count(QStringLiteral("QQ='99999999999999999999'")), 1);
    QVERIFY(ImportNotesText(outcome).contains(QStringLiteral("已截断：第2条")));
}

// A file of thousands of unknown headers adds no column: the table keeps room for more.
void TestContactImportExport::tooManyUnknownHeadersAddNoColumn()
{
    ContactListFixture fixture;
    QStringList headers{QStringLiteral("姓名")};
    // Runs up to and including the limit, which gives one header more than may be added at once.
    for (int i = 0; i <= ContactImport::MaxNewColumns; ++i)
        headers << QStringLiteral("列%1").arg(i);
    ContactImport import(fixture.Common());
    import.ReadCsvText(headers.join(QLatin1Char(',')) + QStringLiteral("\r\n甲\r\n"));
    QCOMPARE(import.UnknownHeaders().size(), ContactImport::MaxNewColumns + 1);
    QVERIFY(import.NewColumnsRefusal().contains(QStringLiteral("一次最多只能增加100个")));
    // One text for the whole file, not one for each header: the columns are refused together.
    QCOMPARE(import.AddUnknownColumns().size(), 1);
    QVERIFY(CustomColumnNames(fixture.Common()).isEmpty());
    // The refusal concerns the columns; the contact is still imported with its known fields.
    QCOMPARE(import.WriteCsv(13, {}).written, 1);

    // One header fewer is exactly the limit, and that is accepted.
    headers.removeLast();
    import.ReadCsvText(headers.join(QLatin1Char(',')) + QStringLiteral("\r\n甲\r\n"));
    QCOMPARE(import.NewColumnsRefusal(), QString());
}

void TestContactImportExport::unknownHeadersWaitForTheAdministrator()
{
    ContactListFixture fixture;
    // The record has three fields for four headers. 分组名称 is a name the import knows and passes
    // over, so it is not reported as unknown.
    const QString csv = QStringLiteral("姓名,爱好,是否VIP,分组名称\r\n甲,围棋,\r\n");
    fixture.LogIn(QStringLiteral("bob"));
    ContactImport import(fixture.Common());
    import.ReadCsvText(csv);
    QCOMPARE(import.UnknownHeaders(), QStringList({QStringLiteral("爱好"), QStringLiteral("是否VIP")}));
    // Nothing is added by itself; a user who is not the administrator may not add.
    QCOMPARE(import.AddUnknownColumns().size(), 2);
    // The import goes on without them and stores what has a column.
    QCOMPARE(import.WriteCsv(10, {}).written, 1);
    QVERIFY(!CustomColumnNames(fixture.Common()).contains(QStringLiteral("爱好")));

    fixture.LogIn(QStringLiteral("admin"));
    // A new import for the administrator, who reads the same text and may add the columns.
    ContactImport admin(fixture.Common());
    admin.ReadCsvText(csv);
    QVERIFY(admin.AddUnknownColumns().isEmpty());
    QCOMPARE(CustomColumnNames(fixture.Common()), QStringList({QStringLiteral("爱好"), QStringLiteral("是否VIP")}));
    // Adding the columns settles the headers, so the write below fills them without reading the
    // text again.
    QVERIFY(admin.UnknownHeaders().isEmpty());
    // With the contact from bob's import this brings the table from 10 contacts to 12; the null
    // count at the end covers all of them.
    QCOMPARE(admin.WriteCsv(3, {}).written, 1);
    QCOMPARE(fixture.Count(QStringLiteral("爱好='围棋' and 分组编号=3")), 1);
    // An empty cell under a yes/no column stays empty.
    QCOMPARE(fixture.Count(QStringLiteral("是否VIP is null")), 12);
}

void TestContactImportExport::cancelKeepsTheRowsWritten()
{
    ContactListFixture fixture;
    QString csv = QStringLiteral("姓名\r\n");
    for (int i = 0; i < 1200; ++i)
        csv += QStringLiteral("导入%1\r\n").arg(i);
    ContactImport import(fixture.Common());
    import.ReadCsvText(csv);
    QCOMPARE(import.RecordCount(), 1200);
    // The callback is asked with the position of the record about to be written. 701 is the first
    // refused, so 700 are stored and the other 500 are not.
    const ContactImportOutcome outcome = import.WriteCsv(2, [](int position, int) { return position <= 700; });
    QVERIFY(outcome.cancelled);
    QCOMPARE(outcome.written, 700);
    // Counted in the database, since a cancel must commit the rows already written and not roll
    // them back.
    QCOMPARE(fixture.Count(QStringLiteral("姓名 like '导入%'")), 700);
}

void TestContactImportExport::refusedRowKeepsTheRowsBeforeIt()
{
    ContactListFixture fixture;
    // Makes the database itself refuse one row, which no check of the import could foresee.
    fixture.Run("create trigger refuse_bad before insert on addrbook when new.姓名='坏' "
                "begin select raise(abort, '拒绝此行'); end");
    // The refused row is the third of four. The import stops there, so 好三 is not tried and two
    // contacts remain.
    const ContactImportOutcome outcome = ImportText(fixture, QStringLiteral("姓名\r\n好一\r\n好二\r\n坏\r\n好三\r\n"), 2);
    QVERIFY2(outcome.error.contains(QStringLiteral("拒绝此行")), qPrintable(outcome.error));
    QCOMPARE(outcome.written, 2);
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=2 and 姓名 like '好%'")), 2);
}

void TestContactImportExport::refusedRowAmongManyKeepsTheRowsBeforeItInOrder()
{
    // Enough rows that several go to one statement; every third row leaves 单位 empty, and no
    // row names 生日提醒, which keeps its default.
    ContactListFixture fixture;
    // Numbering starts at 0, so 行700 is the 701st record and 700 stand before it. An abort undoes
    // its whole statement, so rows that share one with 行700 still have to be stored.
    fixture.Run("create trigger refuse_bad before insert on addrbook when new.姓名='行700' "
                "begin select raise(abort, '拒绝此行'); end");
    QString csv = QStringLiteral("姓名,单位\r\n");
    // Rows with and without 单位 alternate, so rows with different sets of values lie next to each
    // other.
    for (int i = 0; i < 1000; ++i)
        csv += QStringLiteral("行%1,%2\r\n").arg(i).arg(i % 3 == 0 ? QString() : QStringLiteral("公司"));
    const ContactImportOutcome outcome = ImportText(fixture, csv, 2);
    QVERIFY2(outcome.error.contains(QStringLiteral("拒绝此行")), qPrintable(outcome.error));
    QCOMPARE(outcome.written, 700);
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=2 and 姓名 like '行%'")), 700);
    // Multiples of 3 from 0 to 699: 699 / 3 = 233, and one more for 0 itself.
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=2 and 姓名 like '行%' and 单位 is null")), 234);
    // The file has no such header, so the column's default must show; writing null for it would
    // give 0 matches.
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=2 and 姓名 like '行%' and 生日提醒=0")), 700);
    // In the file's order.
    QSqlQuery names = fixture.Common().ExecSql(
        QStringLiteral("select 姓名 from addrbook where 分组编号=2 and 姓名 like '行%' order by 编号"));
    // 编号 rises in the order of insertion, so this finds rows that were stored out of turn while
    // the count is still right.
    for (int i = 0; i < 700; ++i) {
        QVERIFY(names.next());
        QCOMPARE(names.value(0).toString(), QStringLiteral("行%1").arg(i));
    }
}

void TestContactImportExport::vCardContacts()
{
    // The first card has a line reading " END". The blank in front makes it a continuation of the
    // note, so it must not close the card.
    const QString cards = QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;小明;;;\r\nFN:张小明\r\nORG:星河公司;销售部\r\nTITLE:经理\r\n"
        "TEL;TYPE=CELL:13912345678\r\nTEL;TYPE=WORK,VOICE:010-12345678\r\nTEL;TYPE=WORK,FAX:010-87654321\r\n"
        "EMAIL;TYPE=INTERNET:xm@example.cn\r\nADR;TYPE=WORK:;;北京路1号;北京;;100000;中国\r\nBDAY:1985-07-08\r\n"
        "NOTE:老客户\\, 常联系\r\n END\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Li Si\r\nN:Li;Si;;;\r\nGENDER:F\r\nTEL;TYPE=cell:13800000001\r\n"
        "TEL;TYPE=\"cell\":13800000002\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:only@example.cn\r\nEND:VCARD\r\n");
    const QList<ContactRow> rows = ReadVCards(cards.toUtf8()).rows;
    // The third card has neither a name nor a mobile, just a mail address, and gives no row.
    QCOMPARE(rows.size(), 2);
    const ContactRow &first = rows[0];
    QCOMPARE(first.value(QStringLiteral("姓名")).toString(), QStringLiteral("张小明"));
    QCOMPARE(first.value(QStringLiteral("单位")).toString(), QStringLiteral("星河公司"));
    // ORG is split at its semicolon: the first part is the company, the second the department.
    QCOMPARE(first.value(QStringLiteral("部门")).toString(), QStringLiteral("销售部"));
    QCOMPARE(first.value(QStringLiteral("职务")).toString(), QStringLiteral("经理"));
    QCOMPARE(first.value(QStringLiteral("移动电话1")).toString(), QStringLiteral("13912345678"));
    QCOMPARE(first.value(QStringLiteral("固定电话1")).toString(), QStringLiteral("010-12345678"));
    QCOMPARE(first.value(QStringLiteral("传真")).toString(), QStringLiteral("010-87654321"));
    QCOMPARE(first.value(QStringLiteral("电子邮件地址")).toString(), QStringLiteral("xm@example.cn"));
    // Just the street is taken from ADR; city and country are left out, and the postal code has
    // its own column.
    QCOMPARE(first.value(QStringLiteral("地址")).toString(), QStringLiteral("北京路1号"));
    QCOMPARE(first.value(QStringLiteral("邮编")).toString(), QStringLiteral("100000"));
    // A bare date is stored with midnight as its time.
    QCOMPARE(first.value(QStringLiteral("生日")).toString(), QStringLiteral("1985-07-08 00:00:00"));
    // The escaped comma is undone, and the continuation line is joined without its leading blank,
    // as version 3.0 folds.
    QCOMPARE(first.value(QStringLiteral("备注")).toString(), QStringLiteral("老客户, 常联系END"));
    const ContactRow &second = rows[1];
    // N wins over FN: the family and given names are joined without a blank, where FN would have
    // given "Li Si".
    QCOMPARE(second.value(QStringLiteral("姓名")).toString(), QStringLiteral("LiSi"));
    QCOMPARE(second.value(QStringLiteral("性别")).toString(), QStringLiteral("女"));
    QCOMPARE(second.value(QStringLiteral("移动电话1")).toString(), QStringLiteral("13800000001"));
    // The second number has its type in quotes, which must not hide that it is a mobile.
    QCOMPARE(second.value(QStringLiteral("移动电话2")).toString(), QStringLiteral("13800000002"));

    ContactListFixture fixture;
    ContactImport import(fixture.Common());
    // The owner is passed in here by the caller, unlike in the CSV import.
    QCOMPARE(import.WriteRows(rows, 3, QStringLiteral("admin"), {}).written, 2);
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=3 and userid='admin' and 姓名 in ('张小明','LiSi')")), 2);
}

// The cards as Outlook, Android, a Nokia, an iPhone and a vCard 4.0 address book write them,
// hand-written byte by byte: quoted-printable with soft line breaks, charsets other than UTF-8
// (raw and encoded, several in one file), 2.1's folding, a photo between the fields, tel: URIs.
void TestContactImportExport::vCardsAsProgramsWriteThem_data()
{
    QTest::addColumn<QByteArray>("card");
    // The complete row expected from the card: a column that is not listed must not be read from
    // it.
    QTest::addColumn<QVariantMap>("row");
    // Builds the expected map from UTF-8 literals, so each card can state its columns as plain
    // pairs.
    const auto row = [](std::initializer_list<std::pair<const char *, const char *>> values) {
        QVariantMap map;
        for (const auto &[column, value] : values)
            map.insert(QString::fromUtf8(column), QString::fromUtf8(value));
        return map;
    };

    // The note ends its first line in "=", a soft break, and goes on in the next. The photo with
    // its continuation and blank line must be passed over. Dashes leave the mobile but stay in the
    // fixed line.
    QTest::newRow("Android 2.1, UTF-8 quoted-printable, a photo")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E8=AF=B8=E8=91=9B;=E4=BA=AE;;;\r\n"
                      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E8=AF=B8=E8=91=9B=E4=BA=AE\r\n"
                      "TEL;CELL:139-1234-5678\r\nTEL;HOME:010-12345678\r\n"
                      "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E8=9C=80=E6=B1=89\r\n"
                      "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E9=9E=A0=E8=BA=AC=E5=B0=BD=E7=98=81=EF=BC=8C=E6=AD=BB=\r\n"
                      "=E8=80=8C=E5=90=8E=E5=B7=B2\r\n"
                      "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgF\r\n"
                      " BQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUE\r\n"
                      "\r\n"
                      "END:VCARD\r\n")
        << row({{"姓名", "诸葛亮"}, {"移动电话1", "13912345678"}, {"固定电话1", "010-12345678"}, {"单位", "蜀汉"},
                {"备注", "鞠躬尽瘁，死而后已"}});

    // The charset is given line by line, so GB2312 and UTF-8 share one card. =0D=0A in the note is
    // a real line break, and the "=" after it a soft one. The address literal is split before "1"
    // because a hex escape would take that digit in.
    QTest::newRow("Outlook 2.1, raw GB2312 beside UTF-8, quoted-printable lines")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N;LANGUAGE=zh-cn;CHARSET=gb2312:\xD5\xC5;\xC8\xFD\r\n"
                      "FN;CHARSET=gb2312:\xD5\xC5\xC8\xFD\r\n"
                      "ORG;CHARSET=gb2312:\xD0\xC7\xBA\xD3\xB9\xAB\xCB\xBE;\xCF\xFA\xCA\xDB\xB2\xBF\r\n"
                      "TITLE;CHARSET=gb2312:\xBE\xAD\xC0\xED\r\n"
                      "TEL;WORK;VOICE:010-12345678\r\nTEL;CELL;VOICE:13912345678\r\nTEL;WORK;FAX:010-87654321\r\n"
                      "ADR;WORK;PREF;CHARSET=gb2312:;;\xD6\xD0\xB9\xD8\xB4\xE5\xB4\xF3\xBD\xD6" "1\xBA\xC5;\xB1\xB1\xBE\xA9;;100080;\r\n"
                      "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE;CHARSET=gb2312:=D6=D0=B9=D8=B4=E5=B4=F3=BD=D6=31=BA=C5=0D=0A=\r\n"
                      "=B1=B1=BE=A9 100080\r\n"
                      "EMAIL;PREF;INTERNET:zhangsan@example.cn\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=gb2312:=C0=CF=BF=CD=BB=A7=0D=0A=\r\n"
                      "=B3=A3=C1=AA=CF=B5\r\n"
                      "X-MS-OL-DESIGN;CHARSET=utf-8:<card xmlns=\"http://schemas.microsoft.com/office/outlook/12/electronicbusinesscards\">"
                      "\xE5\xBC\xA0\xE4\xB8\x89</card>\r\n"
                      "REV:20231107T083000Z\r\nEND:VCARD\r\n")
        << row({{"姓名", "张三"}, {"单位", "星河公司"}, {"部门", "销售部"}, {"职务", "经理"}, {"固定电话1", "010-12345678"},
                {"移动电话1", "13912345678"}, {"传真", "010-87654321"}, {"地址", "中关村大街1号"}, {"邮编", "100080"},
                {"电子邮件地址", "zhangsan@example.cn"}, {"备注", "老客户\r\n常联系"}});

    // Lines end in a bare LF, and QUOTED-PRINTABLE stands without ENCODING=. GBK byte 80 is read
    // as the euro sign. Version 2.1 keeps the blank of a folded line, hence "Sales Rep" in two
    // words.
    QTest::newRow("Nokia 2.1, bare QUOTED-PRINTABLE, CHARSET=GBK with its euro sign, folding keeps the blank")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN;QUOTED-PRINTABLE;CHARSET=GBK:=CD=F5;=CE=E5\n"
                      "TEL;PREF;CELL;VOICE:+8613912345678\nNOTE;CHARSET=GBK;QUOTED-PRINTABLE:=80=31=30\n"
                      "TITLE:Sales\n Rep\nEND:VCARD\n")
        << row({{"姓名", "王五"}, {"移动电话1", "13912345678"}, {"备注", "€10"}, {"职务", "Sales Rep"}});

    // The prefix "item1." groups lines and is no part of the property name. Version 3.0 drops the
    // blank of a folded line, so the title becomes "AccountRep". The empty parts of ORG give no
    // department.
    QTest::newRow("iPhone 3.0, grouped lines, folded photo")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.1//EN\r\n"
                      "N:\xE6\x9D\x8E;\xE5\x9B\x9B;;;\r\nFN:\xE6\x9D\x8E\xE5\x9B\x9B\r\n"
                      "ORG:\xE6\x98\x9F\xE6\xB2\xB3\xE5\x85\xAC\xE5\x8F\xB8;;\r\n"
                      "item1.TEL;type=CELL;type=VOICE;type=pref:139 1234 5678\r\n"
                      "item1.X-ABLabel:_$!<Mobile>!$_\r\nitem2.EMAIL;type=INTERNET;type=pref:li@example.cn\r\n"
                      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAASABIAAD/4QBMRXhpZgAATU0AKgAAAAgAAYdpAAQ\r\n"
                      " AAAABAAAAGgAAAAAAA6ABAAMAAAABAAEAAKACAAQAAAABAAAAZKADAAQAAAABAAAAZAAAAAD/7QA4\r\n"
                      "TITLE:Account\r\n Rep\r\nBDAY;value=date:1990-02-03\r\nEND:VCARD\r\n")
        << row({{"姓名", "李四"}, {"单位", "星河公司"}, {"移动电话1", "13912345678"}, {"电子邮件地址", "li@example.cn"},
                {"职务", "AccountRep"}, {"生日", "1990-02-03 00:00:00"}});

    // The scheme is recognised in either letter case, and what follows the semicolon is no part of
    // the number: "+8613912345678;ext=102" gives 13912345678.
    QTest::newRow("vCard 4.0, tel: URIs with parameters")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zhao Liu\r\nN:Zhao;Liu;;;\r\n"
                      "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+8613912345678;ext=102\r\n"
                      "TEL;VALUE=uri;TYPE=work:TEL:010-12345678\r\n"
                      "TEL;VALUE=uri;TYPE=\"work,fax\":tel:010-87654321;phone-context=example.cn\r\n"
                      "EMAIL;TYPE=work:zl@example.cn\r\nEND:VCARD\r\n")
        << row({{"姓名", "ZhaoLiu"}, {"移动电话1", "13912345678"}, {"固定电话1", "010-12345678"},
                {"传真", "010-87654321"}, {"电子邮件地址", "zl@example.cn"}});

    // The first character needs four bytes in UTF-8 and two units in a QString, so it must not be
    // split. The card has no N, so the name comes from FN.
    QTest::newRow("2.1 UTF-8 quoted-printable of a character outside the BMP, base64 text")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=F0=A0=80=80=E5=AD=97=E5=8F=B7=E5=95=86=E8=A1=8C\r\n"
                      "NOTE;CHARSET=UTF-8;ENCODING=BASE64:5aSH5rOo\r\n"
                      "END:VCARD\r\n")
        << row({{"姓名", "\xF0\xA0\x80\x80字号商行"}, {"备注", "备注"}});
}

void TestContactImportExport::vCardsAsProgramsWriteThem()
{
    QFETCH(QByteArray, card);
    QFETCH(QVariantMap, row);
    const VCardReading reading = ReadVCards(card);
    // None of these cards may produce a complaint: lines the reader does not use are passed over
    // without being reported.
    QCOMPARE(reading.unreadable, QStringList());
    QCOMPARE(reading.rows.size(), 1);
    // Copied into a map of the expected type, so one comparison covers missing, wrong and surplus
    // columns.
    QVariantMap read;
    for (auto value = reading.rows[0].cbegin(); value != reading.rows[0].cend(); ++value)
        read.insert(value.key(), value.value());
    QCOMPARE(read, row);

    ContactListFixture fixture;
    ContactImport import(fixture.Common());
    QCOMPARE(import.WriteRows(reading.rows, 3, QStringLiteral("admin"), {}).written, 1);
    QSqlQuery stored = fixture.Common().ExecSql(QStringLiteral("select * from addrbook where 分组编号=3 and 姓名=?"),
                                                {row.value(QStringLiteral("姓名"))});
    QVERIFY(stored.next());
    // Checked again in the database, because storing might still cut or change a value that was
    // read correctly.
    for (auto value = row.cbegin(); value != row.cend(); ++value)
        QCOMPARE(stored.value(value.key()).toString(), value.value().toString());
}

// Values that cannot be read (a charset nobody knows, broken quoted-printable or base64, bytes
// that are no UTF-8 though the line says so) are left out and named; the rest of the card is read.
// A card the file's end cuts short is named too.
void TestContactImportExport::unreadableVCardValuesAreNamedNotKept()
{
    // The first card has four broken values among good ones, the second an unreadable name and no
    // mobile, and the third stops before its END line.
    const VCardReading reading = ReadVCards(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E8=AF=B8=E8=91=9B;=E4=BA=AE\r\n"
        "NOTE;CHARSET=X-UNKNOWN-CHARSET;ENCODING=QUOTED-PRINTABLE:=41=42\r\n"
        "TITLE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=BB=ZZ\r\n"
        "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E8=9C\r\n"
        "URL;ENCODING=BASE64:*not base64*\r\n"
        "TEL;CELL:13912345678\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8:\xE8\xAF\r\nTEL;HOME:010-12345678\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Cut\r\nTEL;CELL:1391234");
    // Just the first card gives a row: the second has no name or mobile left, and the third is not
    // complete.
    QCOMPARE(reading.rows.size(), 1);
    const ContactRow &row = reading.rows[0];
    // Name and mobile are the only keys: an unreadable value leaves no column behind, not even an
    // empty one.
    QCOMPARE(row.keys().size(), 2);
    QCOMPARE(row.value(QStringLiteral("姓名")).toString(), QStringLiteral("诸葛亮"));
    QCOMPARE(row.value(QStringLiteral("移动电话1")).toString(), QStringLiteral("13912345678"));
    // Lines come in the order of the file. Cards are counted from 1 whether or not they give a
    // row, and a contact's name is added in brackets when it could be read.
    QCOMPARE(reading.unreadable,
             QStringList({QStringLiteral("第1个联系人（诸葛亮）的备注：无法识别的字符集X-UNKNOWN-CHARSET"),
                          QStringLiteral("第1个联系人（诸葛亮）的职务：quoted-printable编码有误"),
                          QStringLiteral("第1个联系人（诸葛亮）的单位：内容不是有效的UTF-8编码"),
                          QStringLiteral("第1个联系人（诸葛亮）的网址：base64编码有误"),
                          QStringLiteral("第2个联系人的姓名：内容不是有效的UTF-8编码"),
                          QStringLiteral("第3个联系人：文件在名片结束之前中断，未导入")}));
}

// Mobile numbers as phones write them reach the columns with every digit, in the form the send
// checks take; one the check refuses, or one beyond the two mobile columns, is named in the end
// message and left out, never cut to another number nor stored as a mobile it is not.
void TestContactImportExport::vCardMobileNumbersKeepEveryDigit_data()
{
    // Holds the VERSION line and the TEL lines without a last line end; the test puts the rest of
    // the card around them.
    QTest::addColumn<QByteArray>("tel");
    QTest::addColumn<QString>("mobile1"); // empty: nothing stored
    QTest::addColumn<QString>("mobile2");
    QTest::addColumn<QStringList>("told"); // the lines of the end message's 以下号码未导入
    const QStringList none;
    // Builds the expected line for the first contact, called Wang Wu in the test, quoting the
    // number as the card wrote it.
    const auto told = [](const char *number, const char *why) {
        return QStringList{QStringLiteral("第1个联系人（Wang Wu）的手机“%1”%2").arg(QString::fromUtf8(number), QString::fromUtf8(why))};
    };
    QTest::newRow("2.1, blanks") << QByteArray("VERSION:2.1\r\nTEL;CELL:+86 139 1234 5678") << "13912345678" << ""
                                 << none;
    // Scheme, country code and dashes go: "tel:+86-139-0000-0002" becomes 13900000002.
    QTest::newRow("4.0, tel: URI with dashes")
        << QByteArray("VERSION:4.0\r\nTEL;VALUE=uri;TYPE=cell:tel:+86-139-0000-0002") << "13900000002" << "" << none;
    // 0086 is the country code dialled with zeros and is removed like +86.
    QTest::newRow("3.0, 0086 and blanks") << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:0086 139 1234 0000")
                                         << "13912340000" << "" << none;
    QTest::newRow("3.0, 0086 without blanks") << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:008613912340000")
                                              << "13912340000" << "" << none;
    QTest::newRow("3.0, brackets") << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:+86 (139) 1234 5678") << "13912345678"
                                   << "" << none;
    // Without the country code 10 is an area code, so the 0 dialled inside the country is put
    // back: 01088887777.
    QTest::newRow("2.1, a fixed line as a mobile") << QByteArray("VERSION:2.1\r\nTEL;CELL:+86 10 8888 7777")
                                                   << "01088887777" << "" << none;
    // Run together, the digits with the extension would make a 15-digit number that nobody has;
    // the whole text is refused instead.
    QTest::newRow("3.0, an extension is no mobile")
        << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:+1 415 555 0100 ext 1234") << "" << ""
        << told("+1 415 555 0100 ext 1234", "不是有效的手机号码");
    // Country code 852 is not 86, so nothing is stripped and the number is refused.
    QTest::newRow("3.0, Hong Kong") << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:+85291234567") << "" << ""
                                    << told("+85291234567", "不是有效的手机号码");
    // Cutting this to eleven digits would give 13900000001, a valid number that may belong to
    // someone else, so it is refused as a whole.
    QTest::newRow("3.0, thirteen digits") << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:1390000000123") << "" << ""
                                          << told("1390000000123", "不是有效的手机号码");
    // A refused number takes no column, so the second mobile on the card goes to 移动电话1 and not to
    // 移动电话2.
    QTest::newRow("a refused first mobile leaves 移动电话1 to the next")
        << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:+85291234567\r\nTEL;TYPE=CELL:13900000002") << "13900000002" << ""
        << told("+85291234567", "不是有效的手机号码");
    // Valid but without a column left; the message gives that as the reason and not a bad number.
    QTest::newRow("a third mobile is named")
        << QByteArray("VERSION:3.0\r\nTEL;TYPE=CELL:13900000001\r\nTEL;TYPE=CELL:13900000002\r\n"
                      "TEL;TYPE=CELL:+86 139 0000 0003")
        << "13900000001" << "13900000002"
        << told("+86 139 0000 0003", "是第3个手机号码，联系人只有移动电话1和移动电话2");
    // Numbers are compared in their stripped form, so +8613900000001 repeats 13900000001 and the
    // second column stays free for 13900000002.
    QTest::newRow("the preferred mobile listed again is one number")
        << QByteArray("VERSION:2.1\r\nTEL;CELL;PREF:13900000001\r\nTEL;CELL:+8613900000001\r\nTEL;CELL:13900000002")
        << "13900000001" << "13900000002" << none;
}

void TestContactImportExport::vCardMobileNumbersKeepEveryDigit()
{
    QFETCH(QByteArray, tel);
    QFETCH(QString, mobile1);
    QFETCH(QString, mobile2);
    QFETCH(QStringList, told);
    const VCardReading reading =
        ReadVCards("BEGIN:VCARD\r\n" + tel + "\r\nFN:Wang Wu\r\nEND:VCARD\r\n");
    QCOMPARE(reading.unreadable, QStringList());
    // The contact is kept for its name even where its mobile was refused.
    QCOMPARE(reading.rows.size(), 1);
    // Refusals are already known after reading, before a database comes into play.
    QCOMPARE(reading.refusedNumbers, told);

    ContactListFixture fixture;
    ContactImport import(fixture.Common());
    const ContactImportOutcome outcome = import.WriteRows(reading.rows, 3, QStringLiteral("admin"), {});
    QCOMPARE(outcome.written, 1);
    // No number may be shortened on its way into the column, so nothing counts as cut.
    QCOMPARE(outcome.cutRows, QList<int>());
    // Empty because the reader left the refused numbers out of the rows; writing finds nothing
    // more to refuse.
    QCOMPARE(outcome.refusedNumbers, QStringList());
    QSqlQuery stored = fixture.Common().ExecSql(
        QStringLiteral("select 移动电话1, 移动电话2 from addrbook where 分组编号=3 and 姓名='Wang Wu'"));
    QVERIFY(stored.next());
    // A null column reads as an empty string, which is what the table gives where nothing is
    // stored.
    QCOMPARE(stored.value(0).toString(), mobile1);
    QCOMPARE(stored.value(1).toString(), mobile2);
}

// A card that has no name and only a number the check refuses is no contact; the number is named.
void TestContactImportExport::vCardWithOnlyARefusedMobileIsNamedNotKept()
{
    // Without a name or an accepted number nothing is left to store, but the number must still
    // reach the user, in a line without a name in brackets.
    const VCardReading reading = ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:+85291234567\r\nEND:VCARD\r\n");
    QCOMPARE(reading.rows.size(), 0);
    QCOMPARE(reading.refusedNumbers,
             QStringList{QStringLiteral("第1个联系人的手机“+85291234567”不是有效的手机号码")});
}

// A file that starts with a UTF-8 byte-order mark (as Windows programs write it) keeps its first
// contact.
void TestContactImportExport::vCardByteOrderMarkKeepsTheFirstContact_data()
{
    QTest::addColumn<QByteArray>("file");
    // Two cards, so that losing the first shows in the count and in the order of the names.
    const QByteArray cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xE5\xBC\xA0\xE4\xB8\x89\r\nTEL;TYPE=CELL:13900000001\r\n"
                             "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xE6\x9D\x8E\xE5\x9B\x9B\r\n"
                             "TEL;TYPE=CELL:13900000002\r\nEND:VCARD\r\n";
    // Left in place, the mark would stand before BEGIN:VCARD, the first line would not be
    // recognised and the first card would be lost.
    QTest::newRow("mark, CR LF") << QByteArray("\xEF\xBB\xBF") + cards;
    // The same with bare LF line ends, since finding the first line depends on both.
    QTest::newRow("mark, LF") << QByteArray("\xEF\xBB\xBF") + QByteArray(cards).replace("\r\n", "\n");
    QTest::newRow("no mark") << cards;
}

void TestContactImportExport::vCardByteOrderMarkKeepsTheFirstContact()
{
    QFETCH(QByteArray, file);
    const VCardReading reading = ReadVCards(file);
    QCOMPARE(reading.unreadable, QStringList());
    // Both contacts are there; one would mean that the mark swallowed the first card.
    QCOMPARE(reading.rows.size(), 2);
    QCOMPARE(reading.rows[0].value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(reading.rows[0].value(QStringLiteral("移动电话1")).toString(), QStringLiteral("13900000001"));
    QCOMPARE(reading.rows[1].value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
}

// The CSV import's mobile columns take the same forms; a value its check still refuses is named
// in the end message, not dropped without a word.
void TestContactImportExport::csvMobileNumbersKeepEveryDigit_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("mobile1");
    QTest::addColumn<QString>("mobile2");
    QTest::addColumn<QStringList>("told");
    const QStringList none;
    QTest::newRow("plus, no blanks") << "姓名,手机\r\n甲,+8613912340000\r\n" << "13912340000" << "" << none;
    // The TAB from the export stands inside the quotes and has to go before the number is checked.
    QTest::newRow("plus and blanks, quoted with the export's TAB")
        << "姓名,移动电话1\r\n甲,\"\t+86 139 1234 5678\"\r\n" << "13912345678" << "" << none;
    QTest::newRow("0086 and dashes") << "姓名,Mobile Phone\r\n甲,0086-139-1234-0000\r\n" << "13912340000" << ""
                                     << none;
    QTest::newRow("brackets") << "姓名,手机\r\n甲,+86 (139) 1234 5678\r\n" << "13912345678" << "" << none;
    // The second column takes the same stripped form, and the first stays empty: a number is not
    // moved up.
    QTest::newRow("移动电话2 in the checks' form") << "姓名,移动电话2\r\n甲,+86 139 0000 0002\r\n" << ""
                                                  << "13900000002" << none;
    // The empty cell under 手机 does not count as a value, so the number under 移动电话1 takes the
    // column they share.
    QTest::newRow("an empty first column leaves room for the second")
        << "姓名,手机,移动电话1\r\n甲,,+8613912345678\r\n" << "13912345678" << "" << none;
    // The message gives the record's number, its name, the header as the file has it and the
    // number as it was written.
    QTest::newRow("a refused mobile is named")
        << "姓名,手机\r\n甲,+1 415 555 0100\r\n" << "" << ""
        << QStringList{QStringLiteral("第1条（甲）：手机“+1 415 555 0100”不是有效的手机号码")};
    // Without its blanks the value has 16 characters, a plus and 15 digits, and the column holds
    // 15. A short bad value would be kept in this column, but cutting this one would make it
    // another number.
    QTest::newRow("a refused 移动电话2 too long for its own column")
        << "姓名,移动电话2\r\n甲,+1 415 555 0100 1234\r\n" << "" << ""
        << QStringList{QStringLiteral("第1条（甲）：移动电话2“+141555501001234”超出字段长度（15位）")};
}

void TestContactImportExport::csvMobileNumbersKeepEveryDigit()
{
    QFETCH(QString, csv);
    QFETCH(QString, mobile1);
    QFETCH(QString, mobile2);
    QFETCH(QStringList, told);
    ContactListFixture fixture;
    const ContactImportOutcome outcome = ImportText(fixture, csv);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.written, 1);
    // A mobile that was refused for its length is reported as refused and not also as cut.
    QCOMPARE(outcome.cutRows, QList<int>());
    QCOMPARE(outcome.refusedNumbers, told);
    QSqlQuery stored = fixture.Common().ExecSql(
        QStringLiteral("select 移动电话1, 移动电话2 from addrbook where 分组编号=13 and 姓名='甲'"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), mobile1);
    QCOMPARE(stored.value(1).toString(), mobile2);
    // The refusals must also be in the text shown at the end, not just in the outcome.
    for (const QString &line : told)
        QVERIFY(ImportNotesText(outcome).contains(line));
}

// Contacts whose mobiles are stored in international form (as phones and older imports wrote
// them) go out through the export and come back through the import with every mobile.
void TestContactImportExport::exportedInternationalMobilesImportBack()
{
    ContactListFixture fixture;
    fixture.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (20, '导出组', 1, '', '')");
    // Stored as they are, with +86 and with 0086, bypassing the import that would have stripped
    // them.
    fixture.Run("insert into addrbook (姓名, 移动电话1, 移动电话2, 分组编号, UserId) "
                "values ('国际甲', '+8613912340000', '008613900000002', 20, '')");
    // After the country code just nine digits are left, two short of a mobile.
    fixture.Run("insert into addrbook (姓名, 移动电话1, 分组编号, UserId) values ('国际乙', '+86 139 1234 56', 20, '')");
    fixture.Run("insert into addrbook (姓名, 移动电话1, 分组编号, UserId) values ('国内丙', '13800000003', 20, '')");
    QTemporaryDir folder;
    Export(fixture, QStringLiteral("20"), folder);
    ContactImport import(fixture.Common());
    QVERIFY(import.ReadCsvFile(folder.filePath(QStringLiteral("contacts.CSV"))));
    const ContactImportOutcome outcome = import.WriteCsv(13, {});
    // All three contacts arrive, the one with the refused number too; it loses the number and not
    // its place.
    QCOMPARE(outcome.written, 3);
    // The export writes the number as stored, and the import brings it to the short form.
    QCOMPARE(ContactNamed(fixture, QStringLiteral("国际甲"), 13).value(QStringLiteral("移动电话1")).toString(),
             QStringLiteral("13912340000"));
    QCOMPARE(ContactNamed(fixture, QStringLiteral("国际甲"), 13).value(QStringLiteral("移动电话2")).toString(),
             QStringLiteral("13900000002"));
    QCOMPARE(ContactNamed(fixture, QStringLiteral("国内丙"), 13).value(QStringLiteral("移动电话1")).toString(),
             QStringLiteral("13800000003"));
    // A number an earlier import cut short is no mobile: it is named, not kept.
    QVERIFY(ContactNamed(fixture, QStringLiteral("国际乙"), 13).value(QStringLiteral("移动电话1")).isNull());
    // 国际乙 is the second record of the exported file, and its header there is 移动电话1, so the line
    // names that column.
    QCOMPARE(outcome.refusedNumbers,
             QStringList{QStringLiteral("第2条（国际乙）：移动电话1“+86 139 1234 56”不是有效的手机号码")});
}

// One file of a 2.1 card in raw GBK beside 3.0 and 4.0 cards, which are UTF-8: each card is read
// in its own charset. A 3.0 value in bytes that are no UTF-8 is named, never stored as what
// another charset would make of it. The bytes are written out here from the code tables.
void TestContactImportExport::eachCardIsReadInItsOwnCharset()
{
    // The 2.1 card names no charset and is in GBK. The last card has GBK bytes too, but its
    // version 3.0 means UTF-8, which they are not.
    const QByteArray file = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:\xD5\xC5;\xC8\xFD\r\nFN:\xD5\xC5\xC8\xFD\r\n"
                            "TEL;CELL:13900000001\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xE7\x8E\x8B;\xE4\xBA\x94;;;\r\n"
                            "FN:\xE7\x8E\x8B\xE4\xBA\x94\r\nTEL;TYPE=CELL:13900000002\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE6\x9D\x8E\xE5\x9B\x9B\r\n"
                            "ORG:\xE6\x98\x9F\xE6\xB2\xB3\r\nTEL;TYPE=cell:13900000003\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xD5\xD4\xC1\xF9\r\nTEL;TYPE=CELL:13900000004\r\n"
                            "END:VCARD\r\n";
    const VCardReading reading = ReadVCards(file);
    // Just the name of the fourth card is reported; guessing a charset from the bytes would have
    // stored it without a word.
    QCOMPARE(reading.unreadable, QStringList{QStringLiteral("第4个联系人的姓名：内容不是有效的UTF-8编码")});
    // The fourth card stays a contact because it has a mobile.
    QCOMPARE(reading.rows.size(), 4);
    QCOMPARE(reading.rows[0].value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(reading.rows[1].value(QStringLiteral("姓名")).toString(), QStringLiteral("王五"));
    QCOMPARE(reading.rows[2].value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
    QCOMPARE(reading.rows[2].value(QStringLiteral("单位")).toString(), QStringLiteral("星河"));
    QVERIFY(!reading.rows[3].contains(QStringLiteral("姓名")));

    ContactListFixture fixture;
    ContactImport import(fixture.Common());
    QCOMPARE(import.WriteRows(reading.rows, 3, QStringLiteral("admin"), {}).written, 4);
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=3 and 姓名 in ('张三','王五','李四')")), 3);
    // The unreadable name is stored as null beside the number.
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=3 and 移动电话1='13900000004' and 姓名 is null")), 1);
}

void TestContactImportExport::customColumnsAddAndDrop()
{
    ContactListFixture fixture;
    // The same object is used throughout: a new login changes what it may do, not which database
    // it works on.
    TCommon &common = fixture.Common();
    // The name holds a closing bracket, which would end a bracketed name in a statement too early,
    // so adding and dropping must both quote it properly.
    const QString odd = QStringLiteral("等级]备注");
    QCOMPARE(AddCustomColumn(common, odd, CustomColumnType::Text), QString());
    QCOMPARE(AddCustomColumn(common, QStringLiteral("回访"), CustomColumnType::DateTime), QString());
    // Names come back in the order in which the columns were added.
    QCOMPARE(CustomColumnNames(common), QStringList({odd, QStringLiteral("回访")}));
    // An empty result means success, any other text is the refusal. A standard column's name
    // cannot be used again.
    QCOMPARE(AddCustomColumn(common, QStringLiteral("姓名"), CustomColumnType::Text),
             QStringLiteral("该字段名已经存在，请重新输入其它字段名"));
    // Letter case does not make another column.
    QCOMPARE(AddCustomColumn(common, QStringLiteral("userID"), CustomColumnType::Text),
             QStringLiteral("该字段名已经存在，请重新输入其它字段名"));
    // The column added last is 回访, and its kind must be readable from the table again.
    QVERIFY(ReadContactColumns(common).last().kind == ColumnKind::DateTime);

    fixture.LogIn(QStringLiteral("bob"));
    // bob is not the administrator, so adding and dropping are both refused, and the column is
    // still there for the administrator to drop below.
    QVERIFY(!AddCustomColumn(common, QStringLiteral("乙"), CustomColumnType::Bool).isEmpty());
    QVERIFY(!DropCustomColumn(common, odd).isEmpty());
    fixture.LogIn(QStringLiteral("admin"));

    QCOMPARE(DropCustomColumn(common, odd), QString());
    QCOMPARE(CustomColumnNames(common), QStringList{QStringLiteral("回访")});
    // A drop the database refuses changes nothing.
    QVERIFY(!DropCustomColumn(common, QStringLiteral("不存在")).isEmpty());
    // Still the one column that was there before the refused drop.
    QCOMPARE(CustomColumnNames(common), QStringList{QStringLiteral("回访")});
}

QTEST_MAIN(TestContactImportExport)
#include "tst_contactimportexport.moc"
