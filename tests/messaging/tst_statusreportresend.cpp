// The status-report window's rules: the filter text, the kind names and the WAP split.

#include "messaging/StatusReportResend.h"

#include <QtTest>

class TestStatusReportResend : public QObject
{
    Q_OBJECT

private slots:
    void filterSql_data();
    void filterSql();
    void businessName_data();
    void businessName();
    void wapSplit_data();
    void wapSplit();
    void faxDocumentPaths();
};

// Both the condition for the kind and the escaping of the user name are pinned in one string: o'k
// has to come out as 'o''k', since a single quote would end the SQL literal early.
void TestStatusReportResend::filterSql_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // One kind can cover several BSType values: 1 takes types 1 and 2 together. The brackets
    // matter, because "and" binds tighter than "or" and the user condition would otherwise apply
    // to type 2 alone.
    QTest::newRow("SMS") << 1 << "select * from StatusReport where (BSType=1 or BSType=2) and userId='o''k'";
    QTest::newRow("fax") << 2 << "select * from StatusReport where (BSType=4) and userId='o''k'";
    QTest::newRow("voice") << 3 << "select * from StatusReport where (BSType=3) and userId='o''k'";
    // Kinds 0 and 9 both fall back to 1=1, which keeps the "and" that follows valid and leaves the
    // user as the sole restriction.
    QTest::newRow("all") << 0 << "select * from StatusReport where (1=1) and userId='o''k'";
    QTest::newRow("other") << 9 << "select * from StatusReport where (1=1) and userId='o''k'";
}

void TestStatusReportResend::filterSql()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(StatusReportResend::FilterSql(kind, QStringLiteral("o'k")), expected);
}

void TestStatusReportResend::businessName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "短信";
    QTest::newRow("2") << 2 << "WapPush";
    QTest::newRow("3") << 3 << "语音";
    QTest::newRow("4") << 4 << "传真";
    QTest::newRow("5") << 5 << "彩信";
    // A kind without a name is shown as its own number, not as an empty text.
    QTest::newRow("0") << 0 << "0";
}

void TestStatusReportResend::businessName()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(StatusReportResend::BusinessName(kind), name);
}

void TestStatusReportResend::wapSplit_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("text and address") << "看新品(WAP网址:http://w.example/a)" << "看新品" << "http://w.example/a";
    QTest::newRow("no marker") << "看新品" << "看新品" << "";
    // Without the closing bracket the address runs to the end of the content.
    QTest::newRow("no closing bracket") << "a(WAP网址:wap.example" << "a" << "wap.example";
    QTest::newRow("empty text") << "(WAP网址:x)" << "" << "x";
}

void TestStatusReportResend::wapSplit()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(QString, address);
    const StatusReportResend::WapContent wap = StatusReportResend::SplitWapContent(content);
    QCOMPARE(wap.text, text);
    QCOMPARE(wap.address, address);
}

void TestStatusReportResend::faxDocumentPaths()
{
    // The bars separate entries; empty entries and the "*" are dropped, the order stays, and a
    // space inside a path does not split it.
    QCOMPARE(StatusReportResend::FaxDocumentPaths(QStringLiteral("|/a/b.doc|*|/c d/e.tif|")),
             (QStringList{QStringLiteral("/a/b.doc"), QStringLiteral("/c d/e.tif")}));
    QVERIFY(StatusReportResend::FaxDocumentPaths(QString()).isEmpty());
}

QTEST_MAIN(TestStatusReportResend)
#include "tst_statusreportresend.moc"
