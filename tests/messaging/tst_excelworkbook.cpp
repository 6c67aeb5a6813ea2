// Reading workbooks for the personalised SMS: small generated .xls and .xlsx files, damaged
// ones, and a reader program that crashes, hangs or floods.

#include "ExcelFixtures.h"
#include "messaging/ExcelWorkbook.h"
#include "messaging/SpreadsheetLimits.h"
#include "messaging/XlsFrame.h"
#include "messaging/XlsReader.h"

#include <QTemporaryDir>
#include <QtTest>

using ExcelFixtures::SheetData;

namespace {

// Builds the expected row as a map from column index to text. Empty cells are left out, as the
// reader leaves them out, because a stored empty string would make the comparison fail: {"", "z"}
// gives the single entry 1 -> "z".
Excel::Row RowOf(const QStringList &cells)
{
    Excel::Row row;
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            row.insert(c, cells[c]);
    return row;
}

// Takes the rows as raw XML, so a test can state cell addresses and row numbers that no sound
// workbook has.
QString Worksheet(const QString &rows)
{
    return QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>")
           + rows + QStringLiteral("</sheetData></worksheet>");
}

// Joins frames into the byte stream a reader program would write: a tag, a four-byte length with
// the low byte first, then the payload. The lengths contain NUL bytes, so the conversion has to go
// by the string's size.
QByteArray Frames(const QList<std::pair<char, std::string>> &frames)
{
    std::string out;
    for (const auto &[tag, payload] : frames)
        XlsFrame::Append(out, XlsFrame::Tag(tag), payload);
    return QByteArray::fromStdString(out);
}

} // namespace

// Tests the reading at several levels: whole files through ReadWorkbook, the reader program for
// .xls replaced by shell scripts, its output handed straight to DecodeXlsOutput, and SheetBuilder
// and NumberText on their own. The reader settings outlast a test, so init sets them anew.
class TestExcelWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsSheets_data();
    void readsSheets();
    void unreadableFile();
    void xlsxBeyondTheFormat_data();
    void xlsxBeyondTheFormat();
    void xlsxMemoryFollowsTheCells();
    void cellBudget();
    void damagedXls_data();
    void damagedXls();
    void readerThatMisbehaves_data();
    void readerThatMisbehaves();
    void readerOutput_data();
    void readerOutput();
    void numberText_data();
    void numberText();

private:
    // Shared by all tests and data rows, so a file name used again replaces the earlier file.
    QTemporaryDir folder_;
};

// QtTest runs this before every test function and every data row. Without it the script and the
// tight limits of readerThatMisbehaves would still apply to whatever runs next.
void TestExcelWorkbook::init()
{
    Excel::SetXlsReaderSettings({QStringLiteral(XLS_READER_PROGRAM)});
}

void TestExcelWorkbook::readsSheets_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << QStringLiteral("xls");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
}

void TestExcelWorkbook::readsSheets()
{
    QFETCH(QString, suffix);
    const QString path = folder_.filePath(QStringLiteral("客户.") + suffix);
    // Both formats must give the same result for a heading that is missing, a row that is empty
    // and rows with gaps.
    const QList<SheetData> sheets{
        {QStringLiteral("名单"),
         {{QStringLiteral("姓名"), QStringLiteral("号码"), QString(), QStringLiteral("备注")},
          {QStringLiteral("张三"), QStringLiteral("13800000001"), QString(), QStringLiteral("a&b")},
          {},
          {QStringLiteral("李四"), QString(), QString(), QString()},
          {QStringLiteral("王五"), QStringLiteral("02088888888x"), QStringLiteral("x"), QStringLiteral("c")}}},
        {QStringLiteral("空表"), {}},
    };
    QVERIFY(suffix == QLatin1String("xls") ? ExcelFixtures::WriteXls(path, sheets) : ExcelFixtures::WriteXlsx(path, sheets));

    QString error;
    const std::optional<Excel::Workbook> book = Excel::ReadWorkbook(path, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->sheets.size(), 2);
    const Excel::Sheet &sheet = book->sheets.first();
    QCOMPARE(sheet.name, QStringLiteral("名单"));
    // The third heading is empty but the last row has a value below it, so the column is kept and
    // named by its position counted from 1: F3.
    QCOMPARE(sheet.columns, (QStringList{QStringLiteral("姓名"), QStringLiteral("号码"), QStringLiteral("F3"), QStringLiteral("备注")}));
    // The empty row gives nothing.
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows.at(0), RowOf({QStringLiteral("张三"), QStringLiteral("13800000001"), QString(), QStringLiteral("a&b")}));
    QCOMPARE(sheet.rows.at(1), RowOf({QStringLiteral("李四")}));
    // Column 3 has no entry in this row, and looking it up gives an empty string.
    QCOMPARE(sheet.rows.at(1).value(3), QString());
    QCOMPARE(sheet.rows.at(2).value(2), QStringLiteral("x"));
    QVERIFY(book->sheets.at(1).columns.isEmpty());
}

void TestExcelWorkbook::unreadableFile()
{
    for (const QString &name : {QStringLiteral("bad.xls"), QStringLiteral("bad.xlsx")}) {
        QVERIFY(ExcelFixtures::WriteFile(folder_.filePath(name), "not a workbook"));
        QString error;
        QVERIFY(!Excel::ReadWorkbook(folder_.filePath(name), &error));
        QCOMPARE(error, QStringLiteral("文件打开失败\r\n原因：不是有效的Excel文件"));
    }
}

void TestExcelWorkbook::xlsxBeyondTheFormat_data()
{
    QTest::addColumn<QString>("rows");
    // One past the last row, 1048576.
    QTest::newRow("row past 1048576") << "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>";
    // Does not fit in 32 bits. The cell has no address of its own, so the row number alone has to
    // be refused.
    QTest::newRow("row number past any integer") << "<row r=\"99999999999999\"><c><v>1</v></c></row>";
    // XFD is column 24*676 + 6*26 + 4 = 16384, so XFE is the first one outside.
    QTest::newRow("column past XFD") << "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>";
    // AAAAAA is column 12356631, which fits in 32 bits but lies far beyond 16384.
    QTest::newRow("six-letter column") << "<row r=\"1\"><c r=\"AAAAAA1\"><v>1</v></c></row>";
    // ZZZZZZZ is column 8353082582, more than 32 bits hold. A counter that wrapped could come back
    // to a column that looks valid.
    QTest::newRow("seven-letter column") << "<row r=\"1\"><c r=\"ZZZZZZZ1\"><v>1</v></c></row>";
    QTest::newRow("thirty letters") << "<row r=\"1\"><c r=\"" + QString(30, QLatin1Char('Z')) + "1\"><v>1</v></c></row>";
}

void TestExcelWorkbook::xlsxBeyondTheFormat()
{
    QFETCH(QString, rows);
    const QString path = folder_.filePath(QStringLiteral("damaged.xlsx"));
    QVERIFY(ExcelFixtures::WriteXlsxParts(path, {QStringLiteral("Sheet1")}, {Worksheet(rows)}));
    // The file is tiny, so what gets refused is the address it claims and not the amount of data.
    QVERIFY(QFileInfo(path).size() < 2000);
    QString error;
    QVERIFY(!Excel::ReadWorkbook(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("文件打开失败")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("1048576")) && error.contains(QStringLiteral("XFD")), qPrintable(error));
}

// Four cells at the corners of the format. A full grid between them would have 1048576 * 16384
// cells, about 17 thousand million, so this passes only if the rows are stored sparsely.
void TestExcelWorkbook::xlsxMemoryFollowsTheCells()
{
    // The last cell of the format's widest header and of its last row: a few cells, nothing between.
    const QString path = folder_.filePath(QStringLiteral("far.xlsx"));
    const QString rows = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>号码</t></is></c>"
                                        "<c r=\"XFD1\" t=\"inlineStr\"><is><t>尾</t></is></c></row>"
                                        "<row r=\"1048576\"><c r=\"A1048576\"><v>13800000001</v></c>"
                                        "<c r=\"XFD1048576\"><v>7</v></c></row>");
    QVERIFY(ExcelFixtures::WriteXlsxParts(path, {QStringLiteral("Sheet1")}, {Worksheet(rows)}));
    QString error;
    const std::optional<Excel::Workbook> book = Excel::ReadWorkbook(path, &error);
    QVERIFY2(book, qPrintable(error));
    const Excel::Sheet &sheet = book->sheets.first();
    // The headings are the one part that is filled in: every column up to XFD gets a name, F2
    // being the first one made up.
    QCOMPARE(sheet.columns.size(), SpreadsheetLimits::XlsxColumns);
    QCOMPARE(sheet.columns.first(), QStringLiteral("号码"));
    QCOMPARE(sheet.columns.at(1), QStringLiteral("F2"));
    QCOMPARE(sheet.columns.last(), QStringLiteral("尾"));
    // The 1048574 rows between the heading and the last row leave no trace.
    QCOMPARE(sheet.rows.size(), 1);
    QCOMPARE(sheet.rows.first().size(), 2);
    // Indexes count from 0, so XFD is 16383.
    QCOMPARE(sheet.rows.first().value(16383), QStringLiteral("7"));
}

void TestExcelWorkbook::cellBudget()
{
    qint64 budget = 2;
    // At most 10 rows and 10 columns, and two cells in all. A1 takes the first, B2 the second, and
    // the cell at (2, 2) would be the third.
    Excel::SheetBuilder builder(QStringLiteral("a"), 10, 10, budget);
    QString reason;
    QVERIFY(builder.Add(0, 0, QStringLiteral("x"), &reason));
    QVERIFY(builder.Add(0, 0, QStringLiteral("y"), &reason)); // the same address again
    QVERIFY(builder.Add(5, 1, QString(), &reason));           // an empty value is no cell
    QVERIFY(builder.Add(1, 1, QStringLiteral("z"), &reason));
    QVERIFY(!builder.Add(2, 2, QStringLiteral("w"), &reason));
    QCOMPARE(reason, Excel::TooManyCellsReason());
    // Row 10 is the first one outside, as rows count from 0. The budget is used up by now, yet the
    // reason names the limits, so the address is checked first.
    QVERIFY(!builder.Add(10, 0, QStringLiteral("w"), &reason));
    QCOMPARE(reason, Excel::BeyondLimitsReason(10, 10));
    const Excel::Sheet sheet = builder.Finish();
    // The second value written to A1 has replaced the first. Column 1 has no heading and is named
    // F2.
    QCOMPARE(sheet.columns, (QStringList{QStringLiteral("y"), QStringLiteral("F2")}));
    // The empty value at (5, 1) has made no row either.
    QCOMPARE(sheet.rows, QList<Excel::Row>{RowOf({QString(), QStringLiteral("z")})});
}

// A file found by fuzzing FreeXL from the sound fixture: freexl_open reads through a wild
// pointer (SIGSEGV). Kept compressed.
const char CrashingXls[] =
        "AAAKBnjau3Be8MHCjVIPGdCAHQMzw7//nAxsSGKMUAwGAgxA+f//QUwYDQL/R8GQAn+BGBR/zMC4YwFiViAGxTk7EHMAMSc0"
        "foc+MByNbCwgiCEfCEsYFBhcGfKAdBFDJQMpQIyBlRFmFiORepDLi3Cg7UUM2QxJYHdkM5AKhBiYGJH9Q4weJmj5RS1Aqv2E"
        "gQPd7OfkAAYEGyvDbt4zoCwPzvtOwBDawPKAQQSrjlHxgRVvZeBhYAQnYSZG3pDQ4FYGLoZmMJ+RMYnhD4MmuAxnBadzxsuR"
        "vCFA6nswYwWQUojn9ANSfum3wxgZGCuAGmEJQAAlATAw8YGtYoYkrvcMDH/BamEAwoM1B0A8RnjGYgbqZYTyOQKitnA6/WUw"
        "gGQ5sHkg1UxgeVB1g9sFQLP5kBsezEx82FM8aYCBhmBIFPgYbgZhADOs5aE=";

void TestExcelWorkbook::damagedXls_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<QString>("reason");
    QList<SheetData> many;
    // In 16 bits 65537 becomes 1, so a reader that trusted such a counter would take this for a
    // workbook of one sheet.
    for (int i = 0; i < 65537; ++i)
        many.append({QStringLiteral("S"), {}});
    // A 16-bit sheet counter wraps at 65,536.
    QTest::newRow("65537 sheets") << ExcelFixtures::CompoundFile(ExcelFixtures::BiffStream(many)) << 180000
                                  << Excel::TooManySheetsReason();
    SheetData tall{QStringLiteral("a"), {}};
    // The sheet claims a size and holds no cells. With 0 columns the product of rows and columns
    // is 0, so a check of the product alone would let the 300 million rows pass.
    tall.claimedRows = 300000000;
    tall.claimedColumns = 0;
    QTest::newRow("300 million rows, no columns")
        << ExcelFixtures::CompoundFile(ExcelFixtures::BiffStream({tall})) << 60000
        << Excel::BeyondLimitsReason(SpreadsheetLimits::XlsRows, SpreadsheetLimits::XlsColumns);
    // qUncompress expects the length prefix that qCompress writes, so a replacement for the data
    // has to be made with qCompress. The crash takes down only the reader program, and the test
    // sees a failed read with a reason.
    QTest::newRow("FreeXL crashes") << qUncompress(QByteArray::fromBase64(CrashingXls)) << 60000
                                    << QStringLiteral("读取程序异常结束，文件可能已损坏");
}

void TestExcelWorkbook::damagedXls()
{
    QFETCH(QByteArray, file);
    QFETCH(int, timeLimitMs);
    QFETCH(QString, reason);
    Excel::SetXlsReaderSettings({QStringLiteral(XLS_READER_PROGRAM), timeLimitMs});
    const QString path = folder_.filePath(QStringLiteral("damaged.xls"));
    QVERIFY(ExcelFixtures::WriteFile(path, file));
    QString error;
    QVERIFY(!Excel::ReadWorkbook(path, &error));
    QCOMPARE(error, Excel::OpenFailure(reason));
}

void TestExcelWorkbook::readerThatMisbehaves_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    // Only the reader that never finishes meets the time limit; the others get one no loaded
    // machine reaches, so that what they do themselves decides.
    QTest::addColumn<int>("timeLimitMs");
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << QStringLiteral("读取程序异常结束，文件可能已损坏") << 60000;
    // The script writes one whole frame, tag S with length 1 and the name "a", and then dies. The
    // backslashes are doubled so that the shell's printf turns the octal codes into bytes. Once
    // output has begun, the reason is a reading cut short and no longer a plain crash.
    QTest::newRow("aborts after a sheet") << QByteArray("printf 'S\\001\\000\\000\\000a'; kill -ABRT $$")
                                         << QStringLiteral("读取程序中途结束，文件可能已损坏") << 60000;
    QTest::newRow("ends with an error") << QByteArray("exit 1") << QStringLiteral("读取程序异常结束，文件可能已损坏") << 60000;
    // exec puts sleep in place of the shell, so the process that is started is the one that hangs
    // and no child is left behind. The 500 ms appear in the message as 0.5 seconds.
    QTest::newRow("never finishes") << QByteArray("exec sleep 30") << QStringLiteral("读取超过0.5秒，文件可能已损坏") << 500;
    // Stopped by the output limit of 1 MiB that the test sets, long before the time limit.
    QTest::newRow("writes without end") << QByteArray("exec cat /dev/zero") << QStringLiteral("文件内容超过读取上限") << 60000;
    // An empty script stands for no program file at all.
    QTest::newRow("is missing") << QByteArray() << QStringLiteral("无法启动表格读取程序") << 60000;
}

void TestExcelWorkbook::readerThatMisbehaves()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QFETCH(int, timeLimitMs);
    const QString program = folder_.filePath(QStringLiteral("reader.sh"));
    // The folder still holds the script of the row before, which the row without a program would
    // otherwise start.
    QFile::remove(program);
    if (!script.isEmpty()) {
        QVERIFY(ExcelFixtures::WriteFile(program, "#!/bin/sh\n" + script + "\n"));
        // Without the execute permission each script would fail to start, and all rows would end
        // like the missing program.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    Excel::SetXlsReaderSettings({program, timeLimitMs, 1024 * 1024});
    const QString path = folder_.filePath(QStringLiteral("a.xls"));
    // The workbook is sound, so the failure can only come from the program that reads it.
    QVERIFY(ExcelFixtures::WriteXls(path, {{QStringLiteral("a"), {{QStringLiteral("x")}}}}));
    QString error;
    QVERIFY(!Excel::ReadWorkbook(path, &error));
    QVERIFY2(error.startsWith(Excel::OpenFailure(reason)), qPrintable(error));
}

void TestExcelWorkbook::readerOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("reason"); // empty when the output reads
    // Row 0 supplies the heading and row 1 the first data row. The mobile number travels as a
    // double and has to come out with all its digits.
    QTest::newRow("whole") << Frames({{'S', "a"}, {'T', XlsFrame::CellPayload(0, 0, "号码")},
                                      {'N', XlsFrame::NumberPayload(1, 0, 13800000001.0)}, {'E', ""}})
                           << QString();
    // Every frame is whole, but without the closing E the output counts as cut short, so a partial
    // workbook is never taken for a complete one.
    QTest::newRow("no end") << Frames({{'S', "a"}}) << QStringLiteral("读取程序中途结束，文件可能已损坏");
    // The length says 5 and only two bytes follow. The explicit size of 7 is needed because the
    // literal contains NUL bytes.
    QTest::newRow("cut frame") << Frames({{'S', "a"}}) + QByteArray("T\x05\x00\x00\x00xy", 7)
                               << QStringLiteral("读取程序中途结束，文件可能已损坏");
    // A length of 4294967295 with nothing behind it must be compared with the bytes that are there
    // before it is used.
    QTest::newRow("huge length") << QByteArray("S\xff\xff\xff\xff", 5) << QStringLiteral("读取程序中途结束，文件可能已损坏");
    // A cell needs a sheet to go into, and no S frame has opened one.
    QTest::newRow("cell before a sheet") << Frames({{'T', XlsFrame::CellPayload(0, 0, "x")}, {'E', ""}})
                                         << QStringLiteral("读取程序中途结束，文件可能已损坏");
    // The payload has the form of a text cell, with one byte where the number should be.
    QTest::newRow("short number") << Frames({{'S', "a"}, {'N', XlsFrame::CellPayload(0, 0, "x")}, {'E', ""}})
                                  << QStringLiteral("读取程序中途结束，文件可能已损坏");
    QTest::newRow("unknown frame") << Frames({{'S', "a"}, {'Q', ""}, {'E', ""}})
                                   << QStringLiteral("读取程序中途结束，文件可能已损坏");
    // An .xls sheet ends at 65536 rows. The decoder checks this itself and does not rely on the
    // reader program having done so.
    QTest::newRow("cell beyond the format") << Frames({{'S', "a"}, {'T', XlsFrame::CellPayload(70000, 0, "x")}, {'E', ""}})
                                            << Excel::BeyondLimitsReason(SpreadsheetLimits::XlsRows, SpreadsheetLimits::XlsColumns);
    // The F frame carries a one-byte code for the reason and ends the output by itself, with no E
    // after it.
    QTest::newRow("reader gives up") << Frames({{'S', "a"}, {'F', std::string(1, char(XlsFrame::TooManyCells))}})
                                     << Excel::TooManyCellsReason();
}

void TestExcelWorkbook::readerOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, reason);
    QString given;
    const std::optional<Excel::Workbook> book = Excel::DecodeXlsOutput(output, &given);
    // The reason stays empty on success, so the same column also tells whether a workbook is
    // expected.
    QCOMPARE(given, reason);
    QCOMPARE(book.has_value(), reason.isEmpty());
    if (book) {
        QCOMPARE(book->sheets.first().columns, QStringList{QStringLiteral("号码")});
        QCOMPARE(book->sheets.first().rows.first().value(0), QStringLiteral("13800000001"));
    }
}

void TestExcelWorkbook::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Too large for a 32-bit integer, and it must appear without an exponent or a decimal part,
    // since the text is used as a phone number.
    QTest::newRow("mobile") << 13800000001.0 << QStringLiteral("13800000001");
    QTest::newRow("fraction") << 12.5 << QStringLiteral("12.5");
    QTest::newRow("negative") << -3.0 << QStringLiteral("-3");
}

void TestExcelWorkbook::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Excel::NumberText(value), text);
}

QTEST_GUILESS_MAIN(TestExcelWorkbook)
#include "tst_excelworkbook.moc"
