// The contact import template's file name and header line.

#include "shell/ImportTemplate.h"

#include <QtTest>

// Checks ImportTemplate's text functions against tables of input and expected output, without
// writing a file: the extension of the chosen path, the quoting of the header line and the choice
// of columns.
class TestImportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void csvExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        QTest::newRow("upper case kept") << "/tmp/abc.CSV" << "/tmp/abc.CSV";
        QTest::newRow("lower case kept") << "/tmp/abc.csv" << "/tmp/abc.csv";
        QTest::newRow("none added") << "/tmp/abc" << "/tmp/abc.csv";
        // The extension is appended and never swapped, so abc.txt becomes abc.txt.csv.
        QTest::newRow("other added") << "/tmp/abc.txt" << "/tmp/abc.txt.csv";
        QTest::newRow("default name") << ImportTemplate::DefaultFileName() << "导入模板文件.csv";
    }
    void csvExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        QCOMPARE(ImportTemplate::WithCsvExtension(chosen), used);
    }

    void headerQuoting_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringList{"姓名", "单位"} << "姓名,单位";
        QTest::newRow("blank") << QStringList{"姓名", "备 注"} << "姓名,\"备 注\"";
        QTest::newRow("comma") << QStringList{"a,b"} << "\"a,b\"";
        // The inner quote is doubled and the whole name is then wrapped: x"y becomes "x""y".
        QTest::newRow("quote doubled") << QStringList{"x\"y"} << "\"x\"\"y\"";
        QTest::newRow("tab") << QStringList{"a\tb"} << "\"a\tb\"";
    }
    void headerQuoting()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, line);
        QCOMPARE(ImportTemplate::HeaderLine(names), line);
    }

    void columnsTheImportFillsAreLeftOut()
    {
        // Of nine columns three stay, in their old order. The group's number is dropped while its
        // name is kept.
        const QStringList columns{"选择", "编号", "姓名", "分组编号", "id", "附件", "号码类型编号", "自定义", "分组名称"};
        QCOMPARE(ImportTemplate::TemplateColumns(columns), (QStringList{"姓名", "自定义", "分组名称"}));
    }
};

QTEST_MAIN(TestImportTemplate)
#include "tst_importtemplate.moc"
