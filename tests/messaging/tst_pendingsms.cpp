// The pending SMS box on SQLite: counters, reopening in the composer, deleting, and copying the
// recipients into a new group.

#include "../core/GridExercise.h"
#include "GridTestSupport.h"
#include "NetCommonTestSupport.h"
#include "messaging/PendingSms.h"
#include "messaging/SmsAwaitForm.h"
#include "messaging/SmsDraftStore.h"

#include <QGroupBox>
#include <QLabel>
#include <QSplitter>
#include <QtTest>

namespace {

// Inserts one draft of user bob with its recipients and returns its number. A recipient's name is
// 名 plus the last digit of the phone number, so 13800000001 becomes 名1, the value the grid test
// expects. Page labels are switched on in the SQL itself, which is why the reopen test can expect
// insertPageLabels to be true.
int AddDraft(TCommon &common, const QString &content, const QStringList &numbers, bool wap = false)
{
    common.ExecSql(QStringLiteral("insert into smsoutbox (短信内容,插入分页标签,签名,WAP短信,WAPURL,UserId) values (?,1,?,?,?,'bob')"),
                   {content, QStringLiteral("老王"), wap, wap ? QStringLiteral("http://wap.example") : QString()});
    // The new number is read back as the highest one in the table. That holds because nothing else
    // inserts drafts between the two statements and newer drafts get higher numbers.
    QSqlQuery id = common.ExecSql(QStringLiteral("select max(编号) from smsoutbox"));
    id.next();
    const int draftId = id.value(0).toInt();
    // This insert names no columns, so the values must stay in the order in which the table
    // declares them, with the draft number first.
    for (const QString &number : numbers)
        common.ExecSql(QStringLiteral("insert into SmsOutboxNumbers values (?,?,?,?,'bob')"),
                       {draftId, number, QStringLiteral("名") + number.right(1), QStringLiteral("单位")});
    return draftId;
}

// Reads the first column of the first row, so it is meant for count queries, which return exactly
// one row. The query starts before its first row, hence the next() ahead of value().
int Count(TCommon &common, const QString &sql)
{
    QSqlQuery query = common.ExecSql(sql);
    query.next();
    return query.value(0).toInt();
}

} // namespace

// The tests share one pattern: drafts go into a fresh database first, then the box is built and
// loads them, then a handler is called directly and the labels, grids and tables are compared. The
// composer and the group dialog are replaced by hooks, and questions and messages by callbacks on
// the form, so no test waits for a user.
class TestPendingSms : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countersShowTheCurrentDraft();
    void reopenHandsTheDraftToTheComposer_data();
    void reopenHandsTheDraftToTheComposer();
    void deleteRemovesTheRecipientsToo();
    void copyIntoNewGroup();
    void recipientBoxKeepsItsWidth();
    void gridsShowCaptionsAfterAnotherDraft();
    void failuresAreShown_data();
    void failuresAreShown();

private:
    std::unique_ptr<NetCommonWorld> world_;
};

// Runs before each test. The two hooks are not members of a form and so outlive a test. They are
// emptied here because a lambda left by an earlier test may refer to local variables of that test,
// which no longer exist.
void TestPendingSms::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    // QtTest skips the test function when a check in init() fails, so no test runs on a database
    // that did not open.
    QVERIFY(world_->IsReady());
    world_->common->BindUserQueries();
    PendingSms::ReopenInComposer() = {};
    PendingSms::AddContactGroup() = {};
}

// The forms are local to the test functions, so they are gone before the database they read from
// is destroyed here.
void TestPendingSms::cleanup()
{
    world_.reset();
}

// The two drafts have different numbers of recipients, one and three, so the title shows which
// draft is current. A count of 3 means the draft added last.
void TestPendingSms::countersShowTheCurrentDraft()
{
    TCommon &common = *world_->common;
    AddDraft(common, QStringLiteral("旧"), {QStringLiteral("13800000001")});
    AddDraft(common, QStringLiteral("新"), {QStringLiteral("13800000001"), QStringLiteral("13800000002"), QStringLiteral("13800000003")});
    TSmsAwaitForm box;
    QCOMPARE(box.Label2->text(), QStringLiteral("共2条"));
    // Newest first.
    QCOMPARE(box.GroupBox2->title(), QStringLiteral("接收者列表(共3条)"));
}

void TestPendingSms::reopenHandsTheDraftToTheComposer_data()
{
    QTest::addColumn<bool>("allSent");
    QTest::addColumn<int>("draftsLeft");
    QTest::newRow("all sent") << true << 0;
    QTest::newRow("closed without sending") << false << 1;
}

// The hook's answer decides what becomes of the draft. True removes the draft and its two
// recipients, false keeps them, so draftsLeft * 2 gives 0 or 2 recipient rows.
void TestPendingSms::reopenHandsTheDraftToTheComposer()
{
    QFETCH(bool, allSent);
    QFETCH(int, draftsLeft);
    TCommon &common = *world_->common;
    AddDraft(common, QStringLiteral("推送"), {QStringLiteral("13800000001"), QStringLiteral("13800000002")}, true);
    // Another window of the user lists a number of its own: it stays that window's.
    common.ExecSql(QStringLiteral("insert into sendqueue (手机号码,userId,ListId) values ('13900000000','bob',42)"));
    PendingSms::SavedSms seen;
    QStringList numbers;
    int queueWhenOpened = -1;
    // The hook runs inside Button1Click() and copies what it is given into the locals for the
    // checks below. The queue has to be counted here, because only this moment shows what is
    // queued when the composer opens.
    PendingSms::ReopenInComposer() = [&](const PendingSms::SavedSms &saved, const QStringList &list) {
        seen = saved;
        numbers = list;
        queueWhenOpened = Count(common, QStringLiteral("select count(*) from sendqueue where userId='bob'"));
        return allSent;
    };
    TSmsAwaitForm box;
    box.Button1Click();
    QCOMPARE(seen.content, QStringLiteral("推送"));
    QVERIFY(seen.wapPush && seen.insertPageLabels);
    QCOMPARE(seen.wapUrl, QStringLiteral("http://wap.example"));
    QCOMPARE(seen.signature, QStringLiteral("老王"));
    QCOMPARE(numbers, (QStringList{QStringLiteral("13800000001"), QStringLiteral("13800000002")}));
    // The one row is the number listed under 42. The draft's two recipients reach the composer
    // through the list argument and are not in the queue yet; otherwise the count would be 3.
    QCOMPARE(queueWhenOpened, 1);
    QCOMPARE(Count(common, QStringLiteral("select count(*) from smsoutbox")), draftsLeft);
    QCOMPARE(Count(common, QStringLiteral("select count(*) from SmsOutboxNumbers")), draftsLeft * 2);
    QCOMPARE(box.Label2->text(), PendingSms::CountText(draftsLeft));
}

// The draft added last is current, so the first click deletes that one and its two recipients, and
// the draft in kept stays.
void TestPendingSms::deleteRemovesTheRecipientsToo()
{
    TCommon &common = *world_->common;
    const int kept = AddDraft(common, QStringLiteral("留"), {QStringLiteral("13800000001")});
    AddDraft(common, QStringLiteral("删"), {QStringLiteral("13800000002"), QStringLiteral("13800000003")});
    TSmsAwaitForm box;
    QStringList asked;
    box.Confirm = [&](const QString &text) {
        asked << text;
        return true;
    };
    box.Button4Click();
    QCOMPARE(asked, QStringList{QStringLiteral("是否确定要删除该条短信")});
    QCOMPARE(Count(common, QStringLiteral("select count(*) from smsoutbox")), 1);
    // The count for the kept draft and the count over the whole table are both 1. Together they
    // show that the remaining recipient belongs to the kept draft and that the deleted draft left
    // no rows behind.
    QCOMPARE(Count(common, QStringLiteral("select count(*) from SmsOutboxNumbers where 编号=%1").arg(kept)), 1);
    QCOMPARE(Count(common, QStringLiteral("select count(*) from SmsOutboxNumbers")), 1);
    QCOMPARE(box.Label2->text(), QStringLiteral("共1条"));

    // This click removes the last draft, as Confirm still answers yes. ShowMessage is replaced
    // only afterwards, so messages collects just what the clicks on the empty list report.
    box.Button4Click();
    QStringList messages;
    box.ShowMessage = [&](const QString &text) { messages << text; };
    box.Button4Click();
    QCOMPARE(messages, QStringList{QStringLiteral("当前记录为空，无法删除")});
    box.Button1Click();
    QCOMPARE(messages.last(), QStringLiteral("当前记录为空，无法发送"));
}

// The hook returns the number of the new group. With 42 both recipients are copied into it under
// bob, with their unit. With 0 nothing is copied, so the address book stays at 2 rows.
void TestPendingSms::copyIntoNewGroup()
{
    TCommon &common = *world_->common;
    AddDraft(common, QStringLiteral("x"), {QStringLiteral("13800000001"), QStringLiteral("13800000002")});
    PendingSms::AddContactGroup() = [] { return 42; };
    TSmsAwaitForm box;
    box.dxBarButton1Click();
    QCOMPARE(Count(common, QStringLiteral("select count(*) from addrbook where 分组编号=42 and userid='bob' and 单位='单位'")), 2);
    PendingSms::AddContactGroup() = [] { return 0; };
    box.dxBarButton1Click();
    QCOMPARE(Count(common, QStringLiteral("select count(*) from addrbook")), 2);
}

// When the window grows from 900 to 1000, the added 100 must go to the other pane. The inner block
// destroys the first box before the second is built, so the second can start at 300 only if the
// width outlives the form.
void TestPendingSms::recipientBoxKeepsItsWidth()
{
    {
        TSmsAwaitForm box;
        box.resize(900, 400);
        box.show();
        box.Splitter1->setSizes({500, 300});
        QCOMPARE(box.GroupBox2->width(), 300);
        box.resize(1000, 400);
        // The layout may follow the resize only once events are processed, so this comparison is
        // retried instead of made once.
        QTRY_COMPARE(box.GroupBox2->width(), 300);
    }
    TSmsAwaitForm again;
    again.resize(900, 400);
    again.show();
    QCOMPARE(again.Splitter1->sizes().last(), 300);
}

// Reopening the data set gives the grids new results to show, and a grid that lost its column
// setup would fall back to other captions. The captions are therefore compared at the start, after
// the reopening and after the grid exercise.
void TestPendingSms::gridsShowCaptionsAfterAnotherDraft()
{
    TCommon &common = *world_->common;
    AddDraft(common, QStringLiteral("第一条"), {QStringLiteral("13800000001")});
    TSmsAwaitForm box;
    box.resize(900, 400);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QStringList draftCaptions{QStringLiteral("短信内容")};
    const QStringList recipientCaptions{QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("单位")};
    QCOMPARE(ShownCaptions(*box.DBGrid1), draftCaptions);
    QCOMPARE(ShownCaptions(*box.DBGrid2), recipientCaptions);
    QCOMPARE(ShownRow(*box.DBGrid2, 0),
             (QStringList{QStringLiteral("名1"), QStringLiteral("13800000001"), QStringLiteral("单位")}));

    // The composer saves another draft into the list the box shows, as "保存为待发短信" does.
    common.ExecSql(QStringLiteral("insert into sendqueue (编号,发送,姓名,单位,手机号码,userid,ListId) values "
                                  "(0,1,'乙','华信','13800000002','bob',7)"));
    SmsDraft draft{QStringLiteral("第二条"), true, true, false, true, QStringLiteral("老王"), true,
                   QStringLiteral("http://wap.example")};
    // One recipient is queued under list 7 and one is passed here, which accounts for the two
    // recipients counted after the reopening.
    SmsDraftStore::Save(common, QStringLiteral("bob"), 7, -1, draft,
                        {QStringLiteral("13800000003")});
    common.ReopenDataSet(common.SmsAwait);
    QCOMPARE(ShownCaptions(*box.DBGrid1), draftCaptions);
    QCOMPARE(ShownCaptions(*box.DBGrid2), recipientCaptions);
    QCOMPARE(box.Label2->text(), QStringLiteral("共2条"));
    QCOMPARE(ShownRow(*box.DBGrid1, 0), QStringList{QStringLiteral("第二条")});
    QCOMPARE(box.GroupBox2->title(), QStringLiteral("接收者列表(共2条)"));

    // The exercise receives the reload as a callback, so the draft grid is also tested with its
    // data set being reopened during use.
    ExerciseGrid(*box.DBGrid1, {5, true, [&common] { common.ReopenDataSet(common.SmsAwait); }});
    ExerciseGrid(*box.DBGrid2);
    QCOMPARE(ShownCaptions(*box.DBGrid1), draftCaptions);
    QCOMPARE(ShownCaptions(*box.DBGrid2), recipientCaptions);
    // The draft the commands act on is the one the grid shows as current.
    box.DBGrid1->setCurrentIndex(box.DBGrid1->model()->index(1, 0));
    // Row 1 is the older draft, since the newest is listed first. Selecting it in the grid must
    // move the data set too: the recipient count drops from 2 to 1 and the content becomes 第一条.
    QCOMPARE(box.GroupBox2->title(), QStringLiteral("接收者列表(共1条)"));
    QCOMPARE(common.SmsAwait.Value(QStringLiteral("短信内容")).toString(), QStringLiteral("第一条"));
}

// The first column is an index into the handlers array of the test, so the rows here and the
// entries there have to stay in the same order.
void TestPendingSms::failuresAreShown_data()
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("reopen") << 0 << "smsoutboxnumbers" << "查询失败\r\n原因：";
    QTest::newRow("delete") << 1 << "smsoutboxnumbers" << "删除失败，原因：";
    QTest::newRow("copy into a group") << 2 << "addrbook" << "保存失败，原因：";
}

// The box is built while the tables are complete, so it holds a current draft and the failure
// comes from the handler alone. The composer hook answers true, which would delete the draft if
// the reopening went through.
void TestPendingSms::failuresAreShown()
{
    QFETCH(int, handler);
    QFETCH(QString, table);
    QFETCH(QString, prefix);
    TCommon &common = *world_->common;
    AddDraft(common, QStringLiteral("x"), {QStringLiteral("13800000001")});
    PendingSms::ReopenInComposer() = [](const PendingSms::SavedSms &, const QStringList &) { return true; };
    PendingSms::AddContactGroup() = [] { return 42; };
    TSmsAwaitForm box;
    QStringList messages;
    box.ShowMessage = [&](const QString &text) { messages << text; };
    box.Confirm = [](const QString &) { return true; };
    common.ExecSql(QStringLiteral("drop table ") + table);
    const std::function<void()> handlers[] = {[&] { box.Button1Click(); }, [&] { box.Button4Click(); },
                                              [&] { box.dxBarButton1Click(); }};
    handlers[handler]();
    QVERIFY(!messages.isEmpty());
    QVERIFY2(messages.first().startsWith(prefix), qPrintable(messages.first()));
    // The message has to carry the database's own text, which names the table. Case is ignored
    // because the data rows spell the name in lower case and AddDraft does not.
    QVERIFY(messages.first().contains(table, Qt::CaseInsensitive));
    // Nothing half-done: the draft is still there.
    QCOMPARE(Count(common, QStringLiteral("select count(*) from smsoutbox")), 1);
}

QTEST_MAIN(TestPendingSms)
#include "tst_pendingsms.moc"
