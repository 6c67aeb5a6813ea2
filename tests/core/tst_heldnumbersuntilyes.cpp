// A held number is asked about before any later send of its kind that includes it, whatever the
// message. Yes: its hold ends only in the transaction that writes it ahead. No: it stays out of
// the send, and its hold ends with that send's normal end; a send killed before its end leaves it
// held. Holds an older version made (no earlier send named) are asked about like any other. The
// question tells what is known of each number and names the earlier sends. Numbers another
// unfinished run of the user wrote ahead are asked about too. Holds of other kinds and other
// users stay.
#include "EmbeddedCommon.h"

#include "core/RunMarker.h"
#include "core/SendRecovery.h"
#include "core/SendRun.h"

namespace {

const QString Sms = QStringLiteral("smssendlog");
const QString Fax = QStringLiteral("FaxSendLog");
const QString Bob = QStringLiteral("bob");
const QString Held = QStringLiteral("13900000002");
const QStringList Numbers{QStringLiteral("13900000001"), Held};

const EarlierSend Monday{QStringLiteral("周一开会"), QDateTime(QDate(2026, 12, 14), QTime(9, 30))};
const EarlierSend Tuesday{QStringLiteral("周二开会"), QDateTime(QDate(2026, 12, 15), QTime(9, 30))};

// A kind whose running rows are listed by a test table: (number, log row).
SendRunKind RunningTestKind()
{
    SendRunKind kind;
    kind.logTable = QStringLiteral("TestSendLog");
    kind.caption = QStringLiteral("测试");
    kind.runningNumbers = SendRunKind::RunningNumbersOf(
        QStringLiteral("select Number,LogId,'周三开会','2026-12-16 09:30:00' from TestRunning where UserId=?"));
    return kind;
}

} // namespace

class TestHeldNumbersUntilYes : public QObject
{
    Q_OBJECT

private slots:
    void heldWhateverTheMessage_data();
    void heldWhateverTheMessage();
    void questionTellsWhatIsKnown();
    void writtenAheadElsewhereIsAsked();
};

void TestHeldNumbersUntilYes::heldWhateverTheMessage_data()
{
    QTest::addColumn<bool>("olderHold"); // an older version's hold: no earlier send named
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("writeAhead"); // "none", "rolled back" (a kill before its commit), "committed"
    QTest::addColumn<bool>("ended");         // the send reached its normal end (else it was killed)
    QTest::addColumn<bool>("heldAfter");
    QTest::newRow("no, the send ended") << false << false << "committed" << true << false;
    QTest::newRow("no, the send killed") << false << false << "committed" << false << true;
    QTest::newRow("no, nothing left to send, ended") << false << false << "none" << true << false;
    QTest::newRow("yes, killed before its write-ahead") << false << true << "none" << false << true;
    QTest::newRow("yes, write-ahead rolled back") << false << true << "rolled back" << false << true;
    QTest::newRow("yes, written ahead") << false << true << "committed" << false << false;
    QTest::newRow("yes, never reached, the send ended") << false << true << "none" << true << true;
    QTest::newRow("older hold, no, the send ended") << true << false << "committed" << true << false;
    QTest::newRow("older hold, yes, written ahead") << true << true << "committed" << true << false;
}

void TestHeldNumbersUntilYes::heldWhateverTheMessage()
{
    QFETCH(bool, olderHold);
    QFETCH(bool, yes);
    QFETCH(QString, writeAhead);
    QFETCH(bool, ended);
    QFETCH(bool, heldAfter);
    EmbeddedCommon db;
    TCommon &common = *db.common;
    const EarlierSend earlier = olderHold ? EarlierSend() : Monday;
    SendHolds::Hold(common, Bob, Sms, 7, {Held}, earlier, HeldState::Unknown);
    SendHolds::Hold(common, Bob, Fax, 8, {Held}, earlier, HeldState::Unknown);
    SendHolds::Hold(common, QStringLiteral("ann"), Sms, 9, {Held}, earlier, HeldState::Unknown);
    QList<QStringList> questions;
    const auto ask = [&questions, yes](const HeldNumbers &held) {
        questions << held.All();
        return yes;
    };

    // Any message: the question comes all the same.
    const SendHolds::Answer answer = SendHolds::Ask(common, Bob, Sms, Numbers, ask);
    QCOMPARE(questions, QList<QStringList>{{Held}});
    QCOMPARE(answer.LeftOut(), yes ? QStringList() : QStringList{Held});
    QCOMPARE(answer.Confirmed(), yes ? QStringList{Held} : QStringList());
    QCOMPARE(answer.IsLeftOut(Held), !yes);
    // The question alone ends no hold.
    QCOMPARE(SendHolds::Among(common, Bob, Sms, Numbers).All(), QStringList{Held});

    {
        SendRun run(common, {Bob, Sms, QString(), {}, answer});
        if (writeAhead != QLatin1String("none")) {
            SendRun::Ahead ahead(run);
            ahead.Going(yes ? Numbers : QStringList{Numbers.first()});
            if (writeAhead == QLatin1String("committed"))
                ahead.Commit();
        }
        if (ended)
            QVERIFY(run.End({}, true));
    }

    questions.clear();
    SendHolds::Ask(common, Bob, Sms, Numbers, ask);
    QCOMPARE(questions.size(), heldAfter ? 1 : 0);
    QCOMPARE(SendHolds::Among(common, Bob, Sms, Numbers).All(), heldAfter ? QStringList{Held} : QStringList());
    QCOMPARE(SendHolds::Among(common, Bob, Fax, Numbers).All(), QStringList{Held});
    QCOMPARE(SendHolds::Among(common, QStringLiteral("ann"), Sms, Numbers).All(), QStringList{Held});
}

// The question names the numbers the service answered (they went) apart from those whose result
// is unknown and those a mail server never confirmed, each once, the best known first; and the
// earlier sends they were in, oldest first, each once.
void TestHeldNumbersUntilYes::questionTellsWhatIsKnown()
{
    EmbeddedCommon db;
    TCommon &common = *db.common;
    const QStringList numbers{QStringLiteral("a@example.cn"), QStringLiteral("b@example.cn"),
                              QStringLiteral("c@example.cn"), QStringLiteral("d@example.cn")};
    SendHolds::Hold(common, Bob, Sms, 1, {numbers.at(0), numbers.at(2)}, Tuesday, HeldState::Answered);
    SendHolds::Hold(common, Bob, Sms, 2, {numbers.at(1), numbers.at(2)}, Monday, HeldState::Unknown);
    SendHolds::Hold(common, Bob, Sms, 3, {numbers.at(3)}, Tuesday, HeldState::Unconfirmed);
    // Addresses without letter case, as the send gives them.
    const HeldNumbers held = SendHolds::Among(common, Bob, Sms, {numbers.at(0), numbers.at(1).toUpper(), numbers.at(2),
                                                                 numbers.at(3), QStringLiteral("e@example.cn")});
    QCOMPARE(held.answered, (QStringList{numbers.at(0), numbers.at(2)}));
    QCOMPARE(held.unknown, QStringList{numbers.at(1).toUpper()});
    QCOMPARE(held.unconfirmed, QStringList{numbers.at(3)});
    QVERIFY(held.elsewhere.isEmpty());
    QCOMPARE(held.earlier, (QList<EarlierSend>{Monday, Tuesday}));
}

// A number another unfinished run of the user wrote ahead (on another computer, or cut short and
// not finished here) is asked about like a held one; one of a run this program still goes on
// with, or of another user, is not.
void TestHeldNumbersUntilYes::writtenAheadElsewhereIsAsked()
{
    EmbeddedCommon db;
    TCommon &common = *db.common;
    db.Run(QStringLiteral("create table TestRunning (UserId text, Number text, LogId integer)"));
    db.Run(QStringLiteral("insert into TestRunning values ('bob','13900000001',41),('bob','13900000002',42),"
                          "('ann','13900000003',43)"));
    SendRecovery::Register(RunningTestKind());
    // Run 42 goes on in this program.
    QVERIFY(RunMarker::Set(QStringLiteral("TestSendLog"), 42));
    const HeldNumbers held = SendHolds::Among(common, Bob, QStringLiteral("TestSendLog"),
                                              {QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                                               QStringLiteral("13900000003")});
    RunMarker::Clear(QStringLiteral("TestSendLog"), 42);
    QCOMPARE(held.elsewhere, QStringList{QStringLiteral("13900000001")});
    QCOMPARE(held.earlier.size(), 1);
    QCOMPARE(held.earlier.first().message, QStringLiteral("周三开会"));
}

QTEST_MAIN(TestHeldNumbersUntilYes)
#include "tst_heldnumbersuntilyes.moc"
