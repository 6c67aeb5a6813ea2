#include "core/CsvCells.h"
#include "core/Gbk.h"
#include "records/WorkRecordCsv.h"
#include "records/SafeMarkup.h"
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
            header, {"http://a.example/", "skip", "Title", "extra", "k1 k2", "<script>x()</script>\r\n&b"});
        // The imported description is text: escaped, its line ends shown as line breaks.
        const QVariantMap expected{{"link", "http://a.example/"},
                                   {"Question", "Title"},
                                   {"Keyword", "k1 k2"},
                                   {"Answer", "&lt;script&gt;x()&lt;/script&gt;<br>&amp;b"}};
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
                                 {"Answer", "<b onclick=\"x()\">bold</b><script>alert(2)</script> <%Question%>"}};
        QCOMPARE(WorkRecordHtmlPage(templateText, record),
                 QStringLiteral("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>a&amp;b|2010-05-03 00:00:00|"
                                "http://h/?a=1&amp;b=&quot;2&quot;|2010-05-04 08:09:10||bob"
                                "<div><b>bold</b> &lt;%Question%></div>&lt;script&gt;alert(1)&lt;/script&gt;"));
    }

    // The description keeps the markup that formats and loses what could run.
    void safeMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("kept");
        QTest::newRow("formatting") << "<p align=center><b>粗</b><font color='red' size=3>红</font><br/></p>"
                                    << "<p align=\"center\"><b>粗</b><font color=\"red\" size=\"3\">红</font><br></p>";
        QTest::newRow("table") << "<table border=1 cellPadding=1><tr><td colspan=2>x</td></tr></table>"
                               << "<table border=\"1\" cellpadding=\"1\"><tr><td colspan=\"2\">x</td></tr></table>";
        QTest::newRow("script with its content") << "a<script type=\"x\">alert('<b>')</script>b<SCRIPT>y</SCRIPT>c"
                                                 << "abc";
        QTest::newRow("event attribute") << "<img src=\"http://h/p.png\" onerror=\"alert(1)\">"
                                         << "<img src=\"http://h/p.png\">";
        QTest::newRow("script address") << "<a href=\"javascript:alert(1)\">x</a><a href=\" JaVa&#115;cript:y\">z</a>"
                                        << "<a>x</a><a>z</a>";
        QTest::newRow("web and relative addresses") << "<a href='https://h/?a=1&amp;b=2'>w</a><img src=\"pic.jpg\">"
                                                    << "<a href=\"https://h/?a=1&amp;b=2\">w</a><img src=\"pic.jpg\">";
        QTest::newRow("frames and forms") << "<iframe src=\"http://h/\">in</iframe><form><input value=1></form>t"
                                          << "t";
        QTest::newRow("style that runs") << "<span style=\"width:expression(alert(1))\">s</span><span style=\"color:red\">r</span>"
                                         << "<span>s</span><span style=\"color:red\">r</span>";
        QTest::newRow("comments and a lone bracket") << "1 <!-- <script>x</script> --> < 2 > 0"
                                                     << "1  &lt; 2 > 0";
        QTest::newRow("unclosed script drops the rest") << "ok<script>alert(1)" << "ok";
        QTest::newRow("plain text") << "纯文本 & more" << "纯文本 & more";
    }
    void safeMarkup()
    {
        QFETCH(QString, html);
        QTEST(SafeMarkup(html), "kept");
    }
};

QTEST_MAIN(TestWorkRecordCsv)
#include "tst_workrecordcsv.moc"
