// Status-report reception against the fake MobileSDK and an embedded database: the fetch, the
// stored fields, and the link of each report to its send by ClientSeq and recipient number.

#include "ReceptionTestSupport.h"

#include "messaging/ReceptionStart.h"

#include "messaging/StatusReportReception.h"
#include "messaging/VendorReceptionList.h"

namespace {

// Builds one report as the vendor list carries it. The description is escaped because the tests
// put markup characters into it; the blanks around the ClientSeq check that the reader trims it.
// The three texts go into one arg call, which replaces them in a single pass, so a percent sign in
// a description is not taken for a place marker.
QString Report(int kind, const QString &sender, const QString &clientSeq, const QString &desc = QStringLiteral("DELIVRD"))
{
    return QStringLiteral("<loop><BSType>%1</BSType><Sender>%2</Sender><ErrorCode>0</ErrorCode><Desc>%3</Desc>"
                          "<AddiCode>01</AddiCode><ClientSeq> %4 </ClientSeq><Time>20110325101112</Time></loop>")
        .arg(kind)
        .arg(sender, EscapeXmlText(desc), clientSeq);
}

} // namespace

// Tests script the fake SDK through reportList, reportCount and results, let ReceptionWorld run a
// fetch, and then look at the StatusReport table, the notices, the message boxes and the status
// text. The matching test skips the fetch and hands its list straight to StoreStatusReports. Since
// every test gets a fresh world, what it finds there comes from that test alone.
class TestStatusReportReception : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandWithoutAccountSaysWhatToDo();

    void noServiceAccountDoesNothing();
    void storesEveryField();
    void matching_data();
    void matching();
    void unreadableReportKeepsTheOthers();
    void emptyListNoticeOnlyWhenAsked_data();
    void emptyListNoticeOnlyWhenAsked();
    void threeReportsOneNotice();
    void refusalIsReported();

private:
    void AddSends();
    std::unique_ptr<ReceptionWorld> world_;
};

// Qt Test calls this before every test function and again for every data row, so stored reports
// and notices do not carry over.
void TestStatusReportReception::init()
{
    world_ = std::make_unique<ReceptionWorld>();
}

// Runs even when a check has failed and left the test early, so the world is released in that case
// too.
void TestStatusReportReception::cleanup()
{
    world_.reset();
}

// Fills the three send logs that reports are matched against. SMS sends keep their sequence
// numbers as text between bars, one pair for each segment, which lets 123 be found inside
// "|77||123|" but not inside "|9123|". Voice and fax keep a plain number, and there two recipients
// share one, so the sequence alone cannot identify the send.
void TestStatusReportReception::AddSends()
{
    TCommon &common = world_->Common();
    // Two sends of the same ClientSeq in different months: the newer (编号 9) wins.
    common.ExecSql(QStringLiteral(
        "insert into SendLogNumbers (短信编号, 手机号码, ClientSeq, UserId) values "
        "(3, '13800000001', '|123|', 'bob'), (9, '13800000001', '|77||123|', 'bob'), "
        "(4, '13800000002', '|123|', 'bob'), (5, '13800000003', '|9123|', 'bob'), "
        "(6, '13800000004', '|2500000001|', 'bob'), (7, '+8613800000005', '|321|', 'bob')"));
    common.ExecSql(QStringLiteral("insert into VoiceSendLogNumbers (ID, 电话号码, ClientSeq) values "
                                  "(11, '02088880000', 4000000001), (12, '02088880001', 4000000001)"));
    common.ExecSql(QStringLiteral("insert into FaxSendLogNumbers (ID, 传真号码, ClientSeq) values "
                                  "(21, '02066660000', 55), (22, '02066660001', 55)"));
}

// Without an account the reception must not even start: the running flag stays off, and the short
// wait gives a delayed SDK call the chance to show up.
void TestStatusReportReception::noServiceAccountDoesNothing()
{
    world_->Common().ServiceAccountId.clear();
    world_->Gateway().StartReportReceive(false);
    QVERIFY(!world_->Gateway().ReportReceiveRunning);
    QTest::qWait(50);
    QVERIFY(world_->sdk.calls.isEmpty());
}

// Sends one report through the whole fetch and compares every stored column. No sends are added
// first, so OpId has to be 0.
void TestStatusReportReception::storesEveryField()
{
    // 4294967295 is the largest unsigned 32-bit value and would turn into -1 in a signed one. The
    // description contains <, > and & to show that they come back unchanged from the list.
    world_->sdk.reportList = ReceptionListOf({Report(1, QStringLiteral("13800000009"), QStringLiteral("4294967295"),
                                          QStringLiteral("<无法送达> & 关机"))});
    world_->sdk.reportCount = 1;
    QVERIFY(world_->ReceiveReports(true));
    QCOMPARE(world_->sdk.Methods(), QStringList{QStringLiteral("RecvStatusReport")});
    // The SDK call has to be made while the lock is held.
    QVERIFY(world_->sdk.calls.first().lockHeld);
    QSqlQuery row = world_->Common().ExecSql(
        QStringLiteral("select BSType, Sender, ErrorCode, ErrDesc, AddiCode, ClientSeq, [Time], OpId, UserId from StatusReport"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 1);
    QCOMPARE(row.value(1).toString(), QStringLiteral("13800000009"));
    QCOMPARE(row.value(2).toInt(), 0);
    QCOMPARE(row.value(3).toString(), QStringLiteral("<无法送达> & 关机"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("01"));
    QCOMPARE(row.value(5).toLongLong(), 4294967295LL);
    // The vendor's 20110325101112 is stored in the readable form with separators.
    QCOMPARE(row.value(6).toString(), QStringLiteral("2011-03-25 10:11:12"));
    QCOMPARE(row.value(7).toLongLong(), 0LL);
    QCOMPARE(row.value(8).toString(), QStringLiteral("bob"));
}

// opId is the id of the send the report must be linked to, and 0 means that none fits. Kinds 1 and
// 2 look in the SMS log, 3 in the voice log and 4 in the fax log; 5 finds nothing even where
// number and sequence would fit an SMS send.
void TestStatusReportReception::matching_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("clientSeq");
    QTest::addColumn<qint64>("opId");
    QTest::newRow("SMS, newest send of the number") << 1 << "13800000001" << "123" << qint64(9);
    QTest::newRow("WAP push, other recipient") << 2 << "13800000002" << "123" << qint64(4);
    // This number's send holds "|9123|", which ends in the same digits; a search without the
    // leading bar would link it wrongly to send 5.
    QTest::newRow("longer number ending in the digits") << 1 << "13800000003" << "123" << qint64(0);
    QTest::newRow("number of another send") << 1 << "13800000003" << "9123" << qint64(5);
    QTest::newRow("above 2^31") << 1 << "13800000004" << "2500000001" << qint64(6);
    QTest::newRow("right sequence, other number") << 1 << "13899999999" << "123" << qint64(0);
    QTest::newRow("voice above 2^31") << 3 << "02088880001" << "4000000001" << qint64(12);
    QTest::newRow("fax") << 4 << "02066660000" << "55" << qint64(21);
    // Number and sequence exist in the SMS log, but the kind sends the search to the fax log.
    QTest::newRow("fax, SMS sequence") << 4 << "13800000001" << "123" << qint64(0);
    QTest::newRow("MMS") << 5 << "13800000001" << "123" << qint64(0);
    QTest::newRow("not a number") << 1 << "13800000001" << "12x" << qint64(0);
    // The report may write the recipient with China's country prefix, or the send may have.
    QTest::newRow("SMS, +86 recipient") << 1 << "+8613800000001" << "123" << qint64(9);
    QTest::newRow("WAP push, 0086 recipient") << 2 << "008613800000002" << "123" << qint64(4);
    QTest::newRow("SMS, 86 recipient") << 1 << "8613800000004" << "2500000001" << qint64(6);
    QTest::newRow("SMS, sent with +86") << 1 << "13800000005" << "321" << qint64(7);
    QTest::newRow("SMS, +86 of another number") << 1 << "+8613800000009" << "123" << qint64(0);
    // For a fixed line, removing the prefix is not enough: +862088880001 has to get its leading 0
    // back to equal 02088880001.
    QTest::newRow("voice, +86 fixed line") << 3 << "+862088880001" << "4000000001" << qint64(12);
    QTest::newRow("fax, 0086 fixed line") << 4 << "00862066660000" << "55" << qint64(21);
}

// The report is stored in every case, with or without a matching send, so a failed match loses
// only the link and not the report.
void TestStatusReportReception::matching()
{
    QFETCH(int, kind);
    QFETCH(QString, sender);
    QFETCH(QString, clientSeq);
    QFETCH(qint64, opId);
    AddSends();
    const ReportStoreResult result = StoreStatusReports(world_->Common(), ReceptionListOf({Report(kind, sender, clientSeq)}));
    QCOMPARE(result.stored, 1);
    QSqlQuery row = world_->Common().ExecSql(QStringLiteral("select OpId, BSType from StatusReport"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toLongLong(), opId);
    QCOMPARE(row.value(1).toInt(), kind);
}

// One bad report must not take its neighbours with it. Of three, two are stored, and the
// unreadable one is kept as text in the reception log.
void TestStatusReportReception::unreadableReportKeepsTheOthers()
{
    // The bare < in the description makes this element malformed XML.
    const QString broken = QStringLiteral("<loop><BSType>1</BSType><Desc>a < b</Desc></loop>");
    // The third report's description is the escape character, code 27, which XML 1.0 does not
    // allow. It still has to arrive in the table, as the count with char(27) checks.
    world_->sdk.reportList = ReceptionListOf({Report(1, QStringLiteral("1"), QStringLiteral("1")), broken,
                                              Report(1, QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("\x1b"))});
    world_->sdk.reportCount = 3;
    QVERIFY(world_->ReceiveReports(true));
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from StatusReport")), 2);
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from StatusReport where ErrDesc=char(27)")), 1);
    QVERIFY(world_->ReceptionLogText().contains(broken));
    // One notice covers the reports received and the last one the report that could not be saved.
    // Both appear although the fetch was a silent one.
    QCOMPARE(world_->notices.size(), 2);
    QCOMPARE(world_->notices.last().title, QStringLiteral("有1条状态报告未能保存"));
}

void TestStatusReportReception::emptyListNoticeOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("count");
    QTest::newRow("empty, asked") << false << 0;
    QTest::newRow("empty, timer") << true << 0;
    QTest::newRow("count 0 with a list, asked") << false << 0;
}

// A silent fetch, as the timer makes it, says nothing when there is no news, while a user who
// asked gets 无新状态报告.
void TestStatusReportReception::emptyListNoticeOnlyWhenAsked()
{
    QFETCH(bool, silent);
    // This case fills the list without announcing any report through reportCount. Nothing may be
    // stored then, and the user gets the same answer as for an empty list.
    if (QByteArray(QTest::currentDataTag()).contains("with a list"))
        world_->sdk.reportList = ReceptionListOf({Report(1, QStringLiteral("1"), QStringLiteral("1"))});
    QVERIFY(world_->ReceiveReports(silent));
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from StatusReport")), 0);
    QCOMPARE(world_->notices.size(), silent ? 0 : 1);
    if (!silent)
        QCOMPARE(world_->notices.first().text, QStringLiteral("无新状态报告"));
}

// Reports of different kinds arriving together give a single notice with their total.
void TestStatusReportReception::threeReportsOneNotice()
{
    world_->sdk.reportList = ReceptionListOf({Report(1, QStringLiteral("1"), QStringLiteral("1")),
                                   Report(3, QStringLiteral("2"), QStringLiteral("2")),
                                   Report(4, QStringLiteral("3"), QStringLiteral("3"))});
    world_->sdk.reportCount = 3;
    // The SDK returns 1 here while three reports are delivered, so the return value is a sign of
    // success and not the number of reports.
    world_->sdk.results = {1};
    QVERIFY(world_->ReceiveReports(true));
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from StatusReport")), 3);
    QCOMPARE(world_->notices.size(), 1);
    QCOMPARE(world_->notices.first().title, QStringLiteral("收到3条状态报告"));
    QCOMPARE(world_->notices.first().text, QString());
}

// A negative return is a refusal. The user asked for this fetch, so the code is shown in a box and
// the status text changes too. ReceiveReports gives true here as well, so its result does not tell
// whether the vendor accepted the request.
void TestStatusReportReception::refusalIsReported()
{
    world_->sdk.results = {-7};
    QVERIFY(world_->ReceiveReports(false));
    QCOMPARE(world_->boxes, QStringList{QStringLiteral("状态报告接收失败。原因:错误-7")});
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("状态报告接收失败"));
}

// Unlike the plain start in noServiceAccountDoesNothing, the user's command must explain why
// nothing happens. The box carries the gateway's own text for NoAccountSet, and the SDK is not
// asked for reports.
void TestStatusReportReception::commandWithoutAccountSaysWhatToDo()
{
    world_->Common().ServiceAccountId.clear();
    TNetCommon &gateway = world_->Gateway();
    ReceiveReportsCommand();
    QCOMPARE(world_->boxes, QStringList{QStringLiteral("状态报告接收失败。原因:") + gateway.ErrorText(NoAccountSet)});
    QVERIFY(!world_->sdk.Methods().contains(QStringLiteral("RecvStatusReport")));
}

QTEST_MAIN(TestStatusReportReception)
#include "tst_statusreportreception.moc"
