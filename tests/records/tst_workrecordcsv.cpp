#include "core/CsvCells.h"
#include "core/Gbk.h"
#include "records/WorkRecordCsv.h"
#include "records/WorkRecordHtml.h"

#include <QDateTime>
#include <QtTest>

class TestWorkRecordCsv : public QObject
{
    Q_OBJECT

private slots:
    void templateIsTheHeaderAlone()
    {
        QCOMPARE(WorkRecordCsv::TemplateBytes(), Gbk::Encode(QStringLiteral("题目,关键字,描述,日期,链接")));
    }

    void importDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        const QVariant absent;
        QTest::newRow("date") << "2010-05-03" << QVariant(QDateTime(QDate(2010, 5, 3), QTime(0, 0)));
        QTest::newRow("time after a blank") << "2010-5-3 12:30:00"
                                            << QVariant(QDateTime(QDate(2010, 5, 3), QTime(0, 0)));
        QTest::newRow("no date") << "soon" << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QTest::newRow("impossible date") << "2010-02-30" << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QTest::newRow("empty") << "" << absent;
    }

    void importDate()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        const QVariantMap values = WorkRecordCsv::RecordValues({QStringLiteral("日期")}, {text});
        QCOMPARE(values.value(QStringLiteral("workDate")), expected);
        QCOMPARE(values.contains(QStringLiteral("workDate")), expected.isValid());
    }

    void importTakesColumnsByHeaderName()
    {
        const QStringList header{QStringLiteral("链接"), QStringLiteral("[-1-]"), QStringLiteral("题目"),
                                 QStringLiteral("备注"), QStringLiteral("关键字"), QStringLiteral("描述")};
        const QVariantMap values = WorkRecordCsv::RecordValues(
            header, {"http://a.example/", "skip", "Title", "extra", "k1 k2", "<p>x</p>"});
        const QVariantMap expected{{"link", "http://a.example/"},
                                   {"Question", "Title"},
                                   {"Keyword", "k1 k2"},
                                   {"Answer", "<p>x</p>"}};
        QCOMPARE(values, expected);
    }

    void exportLine()
    {
        const QVariantList row{QStringLiteral("say \"hi\""), QString(), QStringLiteral("=1+1"),
                               QVariant(),   QDateTime(QDate(2010, 5, 3), QTime(12, 30)), 7, true, QString()};
        QCOMPARE(WorkRecordCsv::ExportLine(row),
                 QStringLiteral("\"say \"\"hi\"\"\",,\"'=1+1\",,2010-05-03,7,1,"));
    }

    // What the export writes, the import reads back as it was.
    void roundTrip()
    {
        const QVariantList row{QStringLiteral("标题, \"引号\""), QStringLiteral("关键"), QStringLiteral("-x"),
                               QStringLiteral("http://h/"),     QDateTime(QDate(2011, 1, 2), QTime(9, 0))};
        const QString text = WorkRecordCsv::ExportTitleLine() + QStringLiteral("\r\n") + WorkRecordCsv::ExportLine(row);
        const QList<QStringList> records = CsvCells::ReadRecords(Gbk::Decode(Gbk::Encode(text)));
        QCOMPARE(records.size(), 2);
        const QVariantMap values = WorkRecordCsv::RecordValues(records.at(0), records.at(1));
        const QVariantMap expected{{"Question", row.at(0)},
                                   {"Keyword", row.at(1)},
                                   {"Answer", row.at(2)},
                                   {"link", row.at(3)},
                                   {"workDate", QDateTime(QDate(2011, 1, 2), QTime(0, 0))}};
        QCOMPARE(values, expected);
    }

    void htmlPageEscapesAllButTheAnswer()
    {
        const QString templateText = QStringLiteral(
            "<h1><%Question%></h1><%Keyword%>|<%workDate%>|<%link%>|<%CreateTime%>|<%updateTime%>|<%updateUser%>"
            "<div><%Answer%></div><%Question%>");
        const QVariantMap record{{"Question", "<script>alert(1)</script>"},
                                 {"Keyword", "a&b"},
                                 {"workDate", QDateTime(QDate(2010, 5, 3), QTime(0, 0))},
                                 {"link", "http://h/?a=1&b=\"2\""},
                                 {"CreateTime", QDateTime(QDate(2010, 5, 4), QTime(8, 9, 10))},
                                 {"UpdateTime", QVariant()},
                                 {"UpdateUser", "bob"},
                                 {"Answer", "<b>bold</b> <%Question%>"}};
        QCOMPARE(WorkRecordHtmlPage(templateText, record),
                 QStringLiteral("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>a&amp;b|2010-05-03 00:00:00|"
                                "http://h/?a=1&amp;b=&quot;2&quot;|2010-05-04 08:09:10||bob"
                                "<div><b>bold</b> <%Question%></div>&lt;script&gt;alert(1)&lt;/script&gt;"));
    }
};

QTEST_MAIN(TestWorkRecordCsv)
#include "tst_workrecordcsv.moc"
