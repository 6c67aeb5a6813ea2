// Reading workbooks for the personalised SMS: a small generated .xls and .xlsx.

#include "ExcelFixtures.h"
#include "messaging/ExcelWorkbook.h"

#include <QTemporaryDir>
#include <QtTest>

using ExcelFixtures::SheetData;

class TestExcelWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void readsSheets_data();
    void readsSheets();
    void unreadableFile();
    void numberText_data();
    void numberText();
};

void TestExcelWorkbook::readsSheets_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << QStringLiteral("xls");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
}

void TestExcelWorkbook::readsSheets()
{
    QFETCH(QString, suffix);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("客户.") + suffix);
    const QList<SheetData> sheets{
        {QStringLiteral("名单"),
         {{QStringLiteral("姓名"), QStringLiteral("号码"), QString(), QStringLiteral("备注")},
          {QStringLiteral("张三"), QStringLiteral("13800000001"), QString(), QStringLiteral("a&b")},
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
    QCOMPARE(sheet.columns, (QStringList{QStringLiteral("姓名"), QStringLiteral("号码"), QStringLiteral("F3"), QStringLiteral("备注")}));
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows.at(0), (QStringList{QStringLiteral("张三"), QStringLiteral("13800000001"), QString(), QStringLiteral("a&b")}));
    QCOMPARE(sheet.rows.at(1), (QStringList{QStringLiteral("李四"), QString(), QString(), QString()}));
    QCOMPARE(sheet.rows.at(2).at(2), QStringLiteral("x"));
    QVERIFY(book->sheets.at(1).columns.isEmpty());
}

void TestExcelWorkbook::unreadableFile()
{
    QTemporaryDir folder;
    for (const QString &name : {QStringLiteral("bad.xls"), QStringLiteral("bad.xlsx")}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        QString error;
        QVERIFY(!Excel::ReadWorkbook(file.fileName(), &error));
        QVERIFY(!error.isEmpty());
    }
}

void TestExcelWorkbook::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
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
