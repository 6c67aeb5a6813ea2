// The in-flight marks of the recipient queue: a run claims only rows no other run carries, a
// failed call frees them, a logged one takes them out, and the rows left marked by an ended run
// are found for the log while another run's rows stay as they are.
#include "EmbeddedCommon.h"

#include "core/RecipientQueue.h"
#include "core/SendQueueMarks.h"

// Qt Test calls init() and cleanup() around every test function and every data row, so each case
// starts on a database of its own. Marks live in the InFlight column of the queue rows, so the
// tests drive SendQueueMarks and then read the table itself rather than asking the object.
class TestSendQueueMarks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void claimTakesOnlyFreeRowsOfTheUser();
    void releaseAndRemove_data();
    void releaseAndRemove();
    void leftBehindRowsOfEndedRuns();
    void windowsShowNoRowInFlight_data();
    void windowsShowNoRowInFlight();
    void mailQueueHasMarksOfItsOwn();

private:
    // Queues the numbers for the user; returns their ids.
    QList<qint64> Queue(const QStringList &numbers, const QString &user = QStringLiteral("bob"));
    // Takes in the rows of all users and runs, so one comparison shows both what a call changed
    // and what it had to leave alone.
    QStringList Marks();

    // Recreated for each case; a SendQueueMarks built in a test works on its connection, so it has
    // to outlive that object.
    std::unique_ptr<EmbeddedCommon> db_;
};

void TestSendQueueMarks::init()
{
    db_ = std::make_unique<EmbeddedCommon>();
}

void TestSendQueueMarks::cleanup()
{
    db_.reset();
}

// The ids come back in the order of the numbers, so ids.at(i) belongs to numbers.at(i). The insert
// names no mark, and the rows start free: Marks() shows them as "-" until a claim.
QList<qint64> TestSendQueueMarks::Queue(const QStringList &numbers, const QString &user)
{
    QList<qint64> ids;
    for (const QString &number : numbers) {
        // The name ends in the last two digits of the number, so 13900000001 is queued as 姓名01,
        // which leftBehindRowsOfEndedRuns() checks. 编号 is 1 on every row, so only ID tells the
        // rows apart.
        db_->Run(QStringLiteral("insert into sendqueue (编号,姓名,单位,手机号码,userid) values (1,?,'单位',?,?)"),
                 {QStringLiteral("姓名") + number.right(2), number, user});
        // The highest ID is the row just inserted, as nothing else writes to the queue between the
        // two statements.
        ids << db_->Column(QStringLiteral("select max(ID) from sendqueue")).first().toLongLong();
    }
    return ids;
}

// "number=mark" of every queue row, in queue order; "-" for no mark.
QStringList TestSendQueueMarks::Marks()
{
    QStringList marks;
    // Ordering by ID gives insertion order, which lets the tests compare the whole list with fixed
    // expectations.
    QSqlQuery rows = db_->common->ExecSql(QStringLiteral("select 手机号码,InFlight from sendqueue order by ID"));
    while (rows.next())
        marks << rows.value(0).toString() + u'=' + (rows.value(1).isNull() ? QStringLiteral("-") : rows.value(1).toString());
    return marks;
}

void TestSendQueueMarks::claimTakesOnlyFreeRowsOfTheUser()
{
    const QList<qint64> bob = Queue({QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                                     QStringLiteral("13900000003")});
    const QList<qint64> ann = Queue({QStringLiteral("13900000009")}, QStringLiteral("ann"));
    SendQueueMarks marks(*db_->common, QStringLiteral("bob"));
    // A mark is the log table's name and the run's log id joined by a colon, so runs with equal
    // ids in different logs stay apart.
    QCOMPARE(SendQueueMarks::RunMark(QStringLiteral("smssendlog"), 12), QStringLiteral("smssendlog:12"));
    // The fax run takes the second row first, so the SMS claim below meets a row that is already
    // marked.
    QCOMPARE(marks.Claim({bob.at(1)}, QStringLiteral("FaxSendLog:3")), QList<qint64>{bob.at(1)});
    // The row another run carries, another user's row and a row that is gone stay out.
    const QList<qint64> asked{bob.at(2), bob.at(1), ann.first(), 999, bob.at(0)};
    // Two of the five ids are granted, in the order they were asked for and not in queue order:
    // the third row comes before the first.
    QCOMPARE(marks.Claim(asked, QStringLiteral("smssendlog:12")), (QList<qint64>{bob.at(2), bob.at(0)}));
    QCOMPARE(Marks(), (QStringList{"13900000001=smssendlog:12", "13900000002=FaxSendLog:3",
                                   "13900000003=smssendlog:12", "13900000009=-"}));
    // Claiming nothing is a valid call and gives an empty list.
    QVERIFY(marks.Claim({}, QStringLiteral("smssendlog:12")).isEmpty());
}

void TestSendQueueMarks::releaseAndRemove_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("release all") << "release" << QStringList{"13900000001=-", "13900000002=-", "13900000003=FaxSendLog:3"};
    // With a list of numbers, only those rows of the run are freed: the second loses its mark
    // while the first stays in flight under smssendlog:5.
    QTest::newRow("release dropped") << "release one"
                                     << QStringList{"13900000001=smssendlog:5", "13900000002=-", "13900000003=FaxSendLog:3"};
    QTest::newRow("remove") << "remove" << QStringList{"13900000003=FaxSendLog:3"};
}

void TestSendQueueMarks::releaseAndRemove()
{
    QFETCH(QString, step);
    QFETCH(QStringList, left);
    const QList<qint64> ids = Queue({QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                                     QStringLiteral("13900000003")});
    SendQueueMarks marks(*db_->common, QStringLiteral("bob"));
    // The first two rows go to the SMS run and the third to a fax run, which must keep its mark
    // whatever is done to smssendlog:5.
    marks.Claim(ids.mid(0, 2), QStringLiteral("smssendlog:5"));
    marks.Claim({ids.at(2)}, QStringLiteral("FaxSendLog:3"));
    // The row's text picks the call. A new step needs a branch of its own, since the last else
    // takes every other text as a removal.
    if (step == QStringLiteral("release"))
        marks.Release(QStringLiteral("smssendlog:5"));
    else if (step == QStringLiteral("release one"))
        marks.Release(QStringLiteral("smssendlog:5"), {QStringLiteral("13900000002")});
    else
        marks.Remove(QStringLiteral("smssendlog:5"));
    QCOMPARE(Marks(), left);
}

void TestSendQueueMarks::leftBehindRowsOfEndedRuns()
{
    const QList<qint64> ids = Queue({QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                                     QStringLiteral("13900000003"), QStringLiteral("13900000004")});
    SendQueueMarks marks(*db_->common, QStringLiteral("bob"));
    // Run id 7 is used in both the SMS and the fax log, so a lookup by id alone, without the log's
    // name, would return the fax row too.
    marks.Claim({ids.at(0), ids.at(2)}, QStringLiteral("smssendlog:7"));
    marks.Claim({ids.at(1)}, QStringLiteral("smssendlog:8"));
    marks.Claim({ids.at(3)}, QStringLiteral("FaxSendLog:7"));
    QList<qint64> asked;
    // Stands in for the check whether a run has ended: it notes each id it is asked about and
    // reports only run 7 as ended.
    const auto ended = [&asked](qint64 logId) {
        asked << logId;
        return logId == 7;
    };
    // Three SMS rows carry the marks 7, 8 and 7, so asking per row would record three ids instead
    // of two.
    const QList<SendQueueMarks::MarkedRow> left = marks.LeftBehind(QStringLiteral("smssendlog"), ended);
    // Each run is asked about once; the fax run's row is not the SMS log's.
    QCOMPARE(asked, (QList<qint64>{7, 8}));
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0).id, ids.at(0));
    QCOMPARE(left.at(0).number, QStringLiteral("13900000001"));
    QCOMPARE(left.at(0).name, QStringLiteral("姓名01"));
    QCOMPARE(left.at(0).unit, QStringLiteral("单位"));
    QCOMPARE(left.at(1).logId, 7);
    // Rows are deleted by id here, not by mark. The rows of SMS run 8 and fax run 7 stay with
    // their marks.
    marks.RemoveRows({left.at(0).id, left.at(1).id});
    QCOMPARE(Marks(), (QStringList{"13900000002=smssendlog:8", "13900000004=FaxSendLog:7"}));
}

void TestSendQueueMarks::windowsShowNoRowInFlight_data()
{
    // The enum travels as an int, a type QFETCH handles without registration, and is cast back
    // where the statement is built.
    QTest::addColumn<int>("kind");
    QTest::newRow("sms") << int(RecipientQueueKind::Sms);
    QTest::newRow("fax") << int(RecipientQueueKind::Fax);
    QTest::newRow("voice") << int(RecipientQueueKind::Voice);
}

// A row in flight may have gone out: the send windows neither show nor send it.
void TestSendQueueMarks::windowsShowNoRowInFlight()
{
    QFETCH(int, kind);
    const QList<qint64> ids = Queue({QStringLiteral("13900000001"), QStringLiteral("13900000002")});
    // Both rows get the list id that SelectSql is given below, so the mark is the only thing that
    // can keep one of them out.
    db_->Run(QStringLiteral("update sendqueue set ListId=7"));
    // The temporary object is gone after this line, but the mark stays because it is stored in the
    // row.
    SendQueueMarks(*db_->common, QStringLiteral("bob")).Claim({ids.first()}, QStringLiteral("smssendlog:3"));
    const QStringList shown =
        db_->Column(RecipientQueue::SelectSql(RecipientQueueKind(kind), QStringLiteral("bob"), 7));
    QCOMPARE(shown, QStringList{QString::number(ids.at(1))});
}

// The mail queue's rows carry their own marks, released by address; the shared queue's row with
// the same id is not touched.
void TestSendQueueMarks::mailQueueHasMarksOfItsOwn()
{
    const QList<qint64> numbers = Queue({QStringLiteral("13900000001")});
    QList<qint64> ids;
    for (const QString &address : {QStringLiteral("a@example.cn"), QStringLiteral("b@example.cn")}) {
        db_->Run(QStringLiteral("insert into EmailSendQueue (姓名,单位,Email,UserId) values ('张三','甲',?,'bob')"), {address});
        ids << db_->Column(QStringLiteral("select max(ID) from EmailSendQueue")).first().toLongLong();
    }
    // The test depends on the first row of both tables having the same id; otherwise the later
    // checks of the shared queue would not show that the two are kept apart.
    QCOMPARE(ids.first(), numbers.first());
    // The third argument selects the mail queue; the objects built without it work on sendqueue.
    SendQueueMarks marks(*db_->common, QStringLiteral("bob"), SendQueueMarks::EmailQueue());
    QCOMPARE(marks.Claim(ids, QStringLiteral("EmailSendLog:4")), ids);
    // The list that holds phone numbers for the shared queue holds addresses here.
    marks.Release(QStringLiteral("EmailSendLog:4"), {QStringLiteral("b@example.cn")});
    QCOMPARE(db_->Column(QStringLiteral("select Email || '=' || coalesce(InFlight, '-') from EmailSendQueue order by ID")),
             (QStringList{"a@example.cn=EmailSendLog:4", "b@example.cn=-"}));
    QCOMPARE(Marks(), QStringList{"13900000001=-"});
    const QList<SendQueueMarks::MarkedRow> left =
        marks.LeftBehind(QStringLiteral("EmailSendLog"), [](qint64 logId) { return logId == 4; });
    QCOMPARE(left.size(), 1);
    // For the mail queue the address arrives in the number field of MarkedRow.
    QCOMPARE(left.first().number, QStringLiteral("a@example.cn"));
    QCOMPARE(left.first().name, QStringLiteral("张三"));
    // The second address was released before, so it no longer carries this mark and its row
    // survives the removal.
    marks.Remove(QStringLiteral("EmailSendLog:4"));
    QCOMPARE(db_->Column(QStringLiteral("select Email from EmailSendQueue")), QStringList{"b@example.cn"});
    QCOMPARE(Marks(), QStringList{"13900000001=-"});
}

// The guiless main runs the tests on a QCoreApplication, without a display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSendQueueMarks)
#include "tst_sendqueuemarks.moc"
