/*
 * Tests the rules for what the built-in browser page may load, which start address a channel
 * gives, when an address is refused with a message, and what the progress display shows. The rules
 * are static functions without a database or window, so each test is a table of inputs and
 * expected results.
 */
#include "records/CorpSiteRules.h"

#include <QtTest>

class TestCorpSiteRules : public QObject
{
    Q_OBJECT

private slots:
    void mayLoad_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http") << "http://127.0.0.1:8080/a.html" << true;
        QTest::newRow("https") << "https://x.cn/" << true;
        QTest::newRow("blank start page") << "about:blank" << true;
        // Only about:blank is let through; the about scheme as such is not enough.
        QTest::newRow("another about page") << "about:config" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("ftp") << "ftp://x.cn/" << false;
        // The scheme is right, but the three slashes leave the host empty, and that is refused.
        QTest::newRow("http without host") << "http:///a" << false;
    }
    void mayLoad()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(CorpSiteRules::MayLoad(QUrl(address)), allowed);
    }

    void homeUrl_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("url");
        QTest::newRow("start") << "about:blank" << "about:blank";
        // No address gives the blank page, while a refused one further down gives an empty URL;
        // the two results must stay distinct.
        QTest::newRow("empty") << "" << "about:blank";
        // Blanks around the address are dropped before it is read.
        QTest::newRow("channel") << " http://127.0.0.1:81/ " << "http://127.0.0.1:81/";
        QTest::newRow("without scheme") << "www.x.cn" << "http://www.x.cn";
        QTest::newRow("local file") << "file:///etc/passwd" << "";
        QTest::newRow("program") << "/usr/bin/xterm" << "";
    }
    void homeUrl()
    {
        QFETCH(QString, home);
        QFETCH(QString, url);
        QCOMPARE(CorpSiteRules::HomeUrl(home).toString(), url);
    }

    void addressProblem_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        QTest::newRow("web address") << "http://x.cn/" << false;
        // An address of blanks alone counts as none given, so it is no problem.
        QTest::newRow("none") << "  " << false;
        QTest::newRow("local file") << "file:///etc/passwd" << true;
    }
    void addressProblem()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        const QString problem = CorpSiteRules::AddressProblem(address);
        QCOMPARE(!problem.isEmpty(), refused);
        // Only the beginning is compared, so the message may go on after the fixed text.
        if (refused)
            QVERIFY(problem.startsWith(CorpSiteRules::RefusedText));
    }

    void progressClearsNearTheEnd_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("shown");
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("half") << 50 << 50;
        QTest::newRow("below the end") << 89 << 89;
        // The display drops to 0 from 90 on, not just at 100; 89 is the last value shown as it is.
        QTest::newRow("near the end") << 90 << 0;
        QTest::newRow("done") << 100 << 0;
    }
    void progressClearsNearTheEnd()
    {
        QFETCH(int, progress);
        QFETCH(int, shown);
        QCOMPARE(CorpSiteRules::ShownProgress(progress), shown);
    }
};

QTEST_MAIN(TestCorpSiteRules)
#include "tst_corpsiterules.moc"
