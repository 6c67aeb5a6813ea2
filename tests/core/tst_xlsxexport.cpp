// The .xlsx export read back from the workbook: titles, texts, numbers and the chosen columns.
#include "XlsxMembers.h"

#include "core/XlsxExport.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two rows of a text and two whole numbers under three titles. The parent owns the model, so
// models made by the tests live as long as the test object.
QStandardItemModel *LogModel(QObject *parent)
{
    auto *model = new QStandardItemModel(0, 3, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("短信内容"), QStringLiteral("内容条数"), QStringLiteral("编号")});
    const QList<QList<QVariant>> rows{{QStringLiteral("元旦放假通知"), 2, 7}, {QStringLiteral("会议提醒"), 1, 8}};
    for (const QList<QVariant> &values : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &value : values) {
            auto *item = new QStandardItem;
            // The variant is stored as it is, so 2 stays an integer and can be exported as a
            // number cell; an item built from text would hold a string.
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}
} // namespace

class TestXlsxExport : public QObject
{
    Q_OBJECT
private slots:
    void fileNameTakesTheFormatWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "客户" << "客户.xlsx";
        QTest::newRow("xls") << "客户.xls" << "客户.xlsx";
        QTest::newRow("upper-case XLS") << "/tmp/客户.XLS" << "/tmp/客户.xlsx";
        QTest::newRow("xlsx") << "客户.xlsx" << "客户.xlsx";
        // Only an .xls or .xlsx ending is taken as the format; another ending is kept as part of
        // the name and .xlsx is added after it.
        QTest::newRow("other extension") << "客户.csv" << "客户.csv.xlsx";
    }
    void fileNameTakesTheFormatWritten()
    {
        QFETCH(QString, typed);
        QTEST(XlsxExport::FileName(typed), "written");
    }
    void writesTitlesTextsAndNumbers();
    void writesOnlyTheChosenColumns();
    void reportsAnUnwritableFile();
};

void TestXlsxExport::writesTitlesTextsAndNumbers()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.xlsx"));
    // Write returns the error text, so an empty string means success.
    QCOMPARE(XlsxExport::Write(*LogModel(this), path), QString());
    const QString strings = QString::fromUtf8(ReadXlsxMember(path, "xl/sharedStrings.xml"));
    for (const QString &text : {QStringLiteral("短信内容"), QStringLiteral("元旦放假通知"), QStringLiteral("会议提醒")})
        QVERIFY2(strings.contains(text), qPrintable(text));
    const QByteArray sheet = ReadXlsxMember(path, "xl/worksheets/sheet1.xml");
    // Titles take row 1, so the first model row is sheet row 2: its count 2 stands in B2, and the
    // second row's number 8 in C3.
    QVERIFY(sheet.contains("<c r=\"B2\"><v>2</v></c>"));
    QVERIFY(sheet.contains("<c r=\"C3\"><v>8</v></c>"));
}

void TestXlsxExport::writesOnlyTheChosenColumns()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.xlsx"));
    // The list gives both choice and order: model column 1 becomes sheet column A, so the 2 moves
    // from B2 to A2, and with two columns chosen there is no C.
    QCOMPARE(XlsxExport::Write(*LogModel(this), path, {1, 0}), QString());
    const QByteArray sheet = ReadXlsxMember(path, "xl/worksheets/sheet1.xml");
    QVERIFY(sheet.contains("<c r=\"A2\"><v>2</v></c>"));
    QVERIFY(!sheet.contains("r=\"C1\""));
}

void TestXlsxExport::reportsAnUnwritableFile()
{
    QTemporaryDir folder;
    // The folder "none" was never created, so the file cannot be opened and Write must return a
    // message.
    QVERIFY(!XlsxExport::Write(*LogModel(this), folder.filePath(QStringLiteral("none/log.xlsx"))).isEmpty());
}

QTEST_GUILESS_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
