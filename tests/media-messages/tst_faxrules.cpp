// The fax composer's rules without the window: the document check, the pending save and what a
// resend does to the pending fax it came from.
#include "MediaTestSupport.h"

#include "media-messages/FaxComposition.h"
#include "media-messages/MediaSendLog.h"

#include <QTemporaryDir>

namespace {
// Column name and value pairs. The title has to stay first, because savePendingNewAndRewritten
// changes it through index 0. The document is only a path in text here; no file is made for it.
const MediaLogFields PendingFields{{QStringLiteral("标题"), QStringLiteral("报价")},
                                   {QStringLiteral("简要内容"), QStringLiteral("内容")},
                                   {QStringLiteral("传真文档"), QStringLiteral("|/a.doc|")},
                                   {QStringLiteral("发件人"), QString()},
                                   {QStringLiteral("收件人"), QString()}};
// The second recipient has a null name and the unit 新传真号码, which lets one query pick it out. It is
// also the one that mid(1) keeps for the rewrite.
const QList<MediaRecipient> TwoRecipients{{QStringLiteral("01088886666"), QStringLiteral("张"), QStringLiteral("华信"), 7},
                                          {QStringLiteral("02188886666"), QString(), QStringLiteral("新传真号码"), 0}};
} // namespace

// The rule tests call plain functions with values from their tables. The two save tests each build
// their own database, so their counts over whole tables see only the rows they made themselves.
class TestFaxRules : public QObject
{
    Q_OBJECT
private slots:
    void documentRefusal_data();
    void documentRefusal();
    void pendingAfterSend_data();
    void pendingAfterSend();
    void savePendingNewAndRewritten();
    void savePendingOfADeletedRow();
};

void TestFaxRules::documentRefusal_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("refusal");
    // The limit is inclusive: 500 * 1024 = 512000 bytes gives an empty refusal, and 512001 is
    // refused.
    QTest::newRow("500K exactly") << qint64(512000) << 0 << QString();
    QTest::newRow("one byte more") << qint64(512001) << 0 << FaxMessage::DocumentTooLarge;
    // The file is only 10 bytes, so the refusal can come only from the document already listed.
    QTest::newRow("a second document") << qint64(10) << 1 << FaxMessage::OneDocumentOnly;
}

void TestFaxRules::documentRefusal()
{
    QFETCH(qint64, size);
    QFETCH(int, listed);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    QCOMPARE(FaxDocumentRefusal(MakeDocument(folder.path(), QStringLiteral("a.tif"), size), listed), refusal);
    const QString missing = folder.path() + QStringLiteral("/gone.doc");
    // A missing file is refused by its path, with nothing listed, so the count rule cannot answer
    // first.
    QCOMPARE(FaxDocumentRefusal(missing, 0), missing + QStringLiteral(" 文件不存在"));
}

void TestFaxRules::pendingAfterSend_data()
{
    QTest::addColumn<qint64>("pendingId");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("expected");
    // An id of -1 stands for a fax that came from no pending row, so there is none to delete or
    // rewrite even with 3 numbers left.
    QTest::newRow("new fax") << qint64(-1) << false << 3 << int(PendingAfterSend::None);
    QTest::newRow("all sent") << qint64(5) << true << 0 << int(PendingAfterSend::Delete);
    // A refusal retried with success: nothing left to keep, so no pending row beside the sent one.
    QTest::newRow("retried, all sent") << qint64(5) << false << 0 << int(PendingAfterSend::Delete);
    // The 50 unsent numbers decide here: with the same id and the same unclean run but 0 left, the
    // row above expects Delete.
    QTest::newRow("stopped with numbers left") << qint64(5) << false << 50 << int(PendingAfterSend::Rewrite);
}

void TestFaxRules::pendingAfterSend()
{
    QFETCH(qint64, pendingId);
    QFETCH(bool, clean);
    QFETCH(int, left);
    QFETCH(int, expected);
    QCOMPARE(int(PendingAfterFaxSend(pendingId, clean, left)), expected);
}

void TestFaxRules::savePendingNewAndRewritten()
{
    SmsTestDatabase db;
    MediaSendLog log(db.Common(), MediaKind::Fax, QStringLiteral("bob"));
    const qint64 id = log.SavePending(-1, PendingFields, TwoRecipients);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=2 and 标题='报价' and 发送时间 is null and UserId='bob'")), 1);
    // Numbers not yet sent carry no ClientSeq.
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers where ClientSeq is null and ID=") + QString::number(id)), 2);
    // The null name must be stored as an empty string: in SQL a null would not match 姓名='' and the
    // count would be 0.
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers where 单位='新传真号码' and 姓名=''")), 1);

    MediaLogFields changed = PendingFields;
    changed[0].second = QStringLiteral("新报价");
    // Saving under an existing id returns that id and replaces the numbers, so 2 become 1 instead
    // of 3.
    QCOMPARE(log.SavePending(id, changed, TwoRecipients.mid(1)), id);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog")), 1);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 标题='新报价'")), 1);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers")), 1);
}

// The pending row was deleted in the log meanwhile: the save makes a new row, and a sent fax
// that took its number is left alone.
void TestFaxRules::savePendingOfADeletedRow()
{
    SmsTestDatabase db;
    MediaSendLog log(db.Common(), MediaKind::Fax, QStringLiteral("bob"));
    const qint64 id = log.SavePending(-1, PendingFields, TwoRecipients);
    log.DeleteMessage(id);
    // The sent row has the same id and user as the deleted one; it differs in 状态, 1 instead of 2.
    db.Common().ExecSql(QStringLiteral("insert into FaxSendLog (ID,状态,标题,UserId) values (?,1,'已发',?)"),
                        {id, QStringLiteral("bob")});
    const qint64 saved = log.SavePending(id, PendingFields, TwoRecipients);
    QVERIFY(saved != id);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=1 and 标题='已发'")), 1);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=2")), 1);
    // The old id has no numbers at all: the deleted ones are gone, and the new save put its own
    // under the new id.
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers where ID=") + QString::number(id)), 0);
}

QTEST_MAIN(TestFaxRules)
#include "tst_faxrules.moc"
