// The batches of a mass send over several mailboxes, against fake mailboxes.

#include "email/MailSendRun.h"

#include <QtTest>

namespace {

// A mailbox that delivers or refuses every batch, recording what it was given.
class FakeMailbox : public BatchSender
{
public:
    FakeMailbox(QString address, bool delivers, QStringList *log) : address_(std::move(address)), delivers_(delivers), log_(log) {}

    int Send(const QStringList &addresses, const QStringList &) override
    {
        *log_ << address_ + u':' + QString::number(addresses.size());
        if (delivers_)
            return 0;
        return ++failures_ > 3 ? -10 : -3;
    }
    void AbortSend() override {}
    QString FromAddress() const override { return address_; }
    QString LastError() const override { return QStringLiteral("邮件发送失败。\r\n原因:550 refused"); }

private:
    QString address_;
    bool delivers_;
    QStringList *log_;
    int failures_ = 0;
};

QList<MailRecipient> Recipients(int count)
{
    QList<MailRecipient> recipients;
    for (int i = 1; i <= count; ++i)
        recipients << MailRecipient{QStringLiteral("r%1@example.cn").arg(i), QStringLiteral("客户%1").arg(i),
                                    QStringLiteral("公司%1").arg(i), i};
    return recipients;
}

// A mailbox that sends in steps, noting each in the run's journal; it refuses the attempts whose
// numbers (from 1) are listed. While an attempt is on its way (in Finish) it runs duringFinish
// with the attempt's number, where a test acts as the user would; one that is late to abort
// delivers what it was sending all the same.
struct StepWays
{
    bool lateToAbort = false;
    std::function<void(int attempt)> duringFinish;
    // The pause before each hand-over goes into the journal too.
    bool notesWaits = false;
    // Attempts whose whole message goes and whose answer never comes.
    QList<int> unanswered;
};

class StepMailbox : public BatchSender
{
public:
    StepMailbox(QString address, QList<int> refused, QStringList *journal, StepWays ways = {})
        : address_(std::move(address)), refused_(std::move(refused)), journal_(journal), ways_(std::move(ways))
    {
    }
    int Send(const QStringList &addresses, const QStringList &names) override
    {
        Prepare(addresses, names);
        Start();
        return Finish();
    }
    void Prepare(const QStringList &addresses, const QStringList &) override
    {
        prepared_ = addresses.join(u',');
        *journal_ << address_ + QStringLiteral(" takes ") + prepared_;
    }
    void AwaitPace() override
    {
        if (ways_.notesWaits)
            *journal_ << address_ + QStringLiteral(" waits");
    }
    void Start() override
    {
        current_ = prepared_;
        aborted_ = false;
        *journal_ << address_ + QStringLiteral(" starts ") + current_;
    }
    int Finish() override
    {
        ++attempts_;
        if (ways_.duringFinish)
            ways_.duringFinish(attempts_);
        if (ways_.unanswered.contains(attempts_)) {
            *journal_ << address_ + QStringLiteral(" hears nothing for ") + current_;
            return -4;
        }
        const bool refuses = refused_.contains(attempts_) || (aborted_ && !ways_.lateToAbort);
        *journal_ << address_ + (refuses ? QStringLiteral(" fails ") : QStringLiteral(" delivers ")) + current_;
        return refuses ? -3 : 0;
    }
    void AbortSend() override
    {
        aborted_ = true;
        *journal_ << address_ + QStringLiteral(" aborts");
    }
    QString FromAddress() const override { return address_; }
    QString LastError() const override { return QStringLiteral("邮件发送失败。\r\n原因:550 refused"); }

private:
    QString address_;
    QList<int> refused_;
    QStringList *journal_;
    StepWays ways_;
    QString prepared_;
    QString current_;
    int attempts_ = 0;
    bool aborted_ = false;
};

std::vector<std::unique_ptr<BatchSender>> Mailboxes(const QList<bool> &delivers, QStringList *log)
{
    std::vector<std::unique_ptr<BatchSender>> senders;
    for (int i = 0; i < delivers.size(); ++i)
        senders.push_back(std::make_unique<FakeMailbox>(QString(QChar(u'A' + i)), delivers[i], log));
    return senders;
}

} // namespace

class TestMailSendRun : public QObject
{
    Q_OBJECT

private slots:
    void batchesRotateOverMailboxes_data()
    {
        QTest::addColumn<int>("recipients");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QList<bool>>("delivers");
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<int>("notices");
        QTest::newRow("45 by 20, one mailbox") << 45 << 20 << QList<bool>{true}
                                               << QStringList{"A:20", "A:20", "A:5"} << 0;
        QTest::newRow("A and B in turn") << 45 << 20 << QList<bool>{true, true}
                                         << QStringList{"A:20", "B:20", "A:5"} << 0;
        QTest::newRow("A fails: its batches go to B")
            << 45 << 20 << QList<bool>{false, true}
            << QStringList{"A:20", "B:20", "A:20", "B:20", "A:5", "B:5"} << 1;
        // A count of 0 would divide by zero; it is taken as 1.
        QTest::newRow("count 0 is 1") << 2 << 0 << QList<bool>{true} << QStringList{"A:1", "A:1"} << 0;
    }
    void batchesRotateOverMailboxes()
    {
        QFETCH(int, recipients);
        QFETCH(int, maxCount);
        QFETCH(QList<bool>, delivers);
        QFETCH(QStringList, attempts);
        QFETCH(int, notices);
        QStringList log;
        int delivered = 0;
        MailSendRun::Hooks hooks;
        hooks.Delivered = [&delivered](const QList<MailRecipient> &batch) {
            delivered += int(batch.size());
            return true;
        };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(recipients), maxCount, Mailboxes(delivers, &log), hooks);
        QCOMPARE(log, attempts);
        QCOMPARE(delivered, recipients);
        QVERIFY(result.deliveredAny);
        QCOMPARE(result.notices.size(), notices);
        QVERIFY(!result.allGivenUp);
    }

    void personalisedSubjectPerRecipient()
    {
        QStringList log;
        QStringList subjects;
        MailSendRun::Hooks hooks;
        hooks.BeforeAttempt = [&subjects](int, int, const QList<MailRecipient> &batch) {
            subjects << PersonaliseText(QStringLiteral("<%姓名%>(<%单位%>)您好 <%Email%>"), batch.first());
        };
        MailSendRun::Run(Recipients(3), 1, Mailboxes({true}, &log), hooks);
        QCOMPARE(subjects.size(), 3);
        QCOMPARE(subjects[2], QStringLiteral("客户3(公司3)您好 r3@example.cn"));
    }

    // Every failure of one mailbox makes one notice for the run, with its last reason.
    void everyMailboxFailing()
    {
        QStringList log;
        int delivered = 0;
        MailSendRun::Hooks hooks;
        hooks.Delivered = [&delivered](const QList<MailRecipient> &) {
            ++delivered;
            return true;
        };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(5), 20, Mailboxes({false, false}, &log), hooks);
        QVERIFY(result.allGivenUp);
        QVERIFY(!result.deliveredAny);
        QCOMPARE(delivered, 0);
        QCOMPARE(log.size(), 6);
        QCOMPARE(result.notices, QStringList({QStringLiteral("邮箱[A]\r\n邮件发送失败。\r\n原因:550 refused"),
                                              QStringLiteral("邮箱[B]\r\n邮件发送失败。\r\n原因:550 refused")}));
    }

    // The user cancels while a batch is on its way: the progress window aborts it, and nothing
    // is handed over after it; a batch that was too far to stop is logged all the same.
    void cancelWhileABatchIsOnItsWay_data()
    {
        QTest::addColumn<bool>("lateToAbort");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("delivered");
        QTest::newRow("stopped") << false
                                 << QStringList{"A takes r1@example.cn", "A starts r1@example.cn", "A takes r2@example.cn",
                                                "A delivers r1@example.cn", "logged r1@example.cn",
                                                "A starts r2@example.cn", "A takes r3@example.cn", "A aborts",
                                                "A fails r2@example.cn"}
                                 << 1;
        QTest::newRow("too far to stop") << true
                                         << QStringList{"A takes r1@example.cn", "A starts r1@example.cn",
                                                        "A takes r2@example.cn", "A delivers r1@example.cn",
                                                        "logged r1@example.cn", "A starts r2@example.cn",
                                                        "A takes r3@example.cn", "A aborts", "A delivers r2@example.cn",
                                                        "logged r2@example.cn"}
                                         << 2;
    }
    void cancelWhileABatchIsOnItsWay()
    {
        QFETCH(bool, lateToAbort);
        QFETCH(QStringList, expected);
        QFETCH(int, delivered);
        QStringList journal;
        bool cancel = false;
        BatchSender *onItsWay = nullptr;
        StepWays ways;
        ways.lateToAbort = lateToAbort;
        ways.duringFinish = [&](int attempt) {
            if (attempt == 2) {
                cancel = true;
                onItsWay->AbortSend();
            }
        };
        std::vector<std::unique_ptr<BatchSender>> senders;
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), QList<int>(), &journal, ways));
        MailSendRun::Hooks hooks;
        hooks.SenderStarted = [&onItsWay](BatchSender *sender) { onItsWay = sender; };
        hooks.Delivered = [&journal](const QList<MailRecipient> &batch) {
            journal << QStringLiteral("logged ") + batch.first().address;
            return true;
        };
        hooks.Cancelled = [&cancel] { return cancel; };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(4), 1, senders, hooks);
        QCOMPARE(journal, expected);
        QVERIFY(result.cancelled);
        QCOMPARE(result.batchesDelivered, delivered);
    }

    // A cancel that comes while the last batch is on its way, too late to stop it: everything
    // went out, and the run says so.
    void cancelAfterTheLastBatchIsNoCancel()
    {
        QStringList journal;
        bool cancel = false;
        StepWays ways;
        ways.lateToAbort = true;
        ways.duringFinish = [&cancel](int attempt) { cancel = cancel || attempt == 2; };
        std::vector<std::unique_ptr<BatchSender>> senders;
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), QList<int>(), &journal, ways));
        MailSendRun::Hooks hooks;
        hooks.Cancelled = [&cancel] { return cancel; };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(2), 1, senders, hooks);
        QVERIFY(!result.cancelled);
        QCOMPARE(result.batchesDelivered, 2);
    }

    // The next batch's message is taken while one is on its way, but the next batch is handed
    // over only after the one before is logged; a refused batch goes to the next mailbox with its
    // own message, not the one taken ahead for the batch after it.
    void nextBatchTakenWhileOneIsOnItsWay()
    {
        QStringList journal;
        std::vector<std::unique_ptr<BatchSender>> senders;
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), QList<int>({2}), &journal));
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("B"), QList<int>(), &journal));
        MailSendRun::Hooks hooks;
        hooks.Compose = [&journal](const QList<MailRecipient> &batch) { journal << QStringLiteral("subject ") + batch.first().name; };
        hooks.Delivered = [&journal](const QList<MailRecipient> &batch) {
            journal << QStringLiteral("logged ") + batch.first().address;
            return true;
        };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(4), 1, senders, hooks);
        QCOMPARE(journal, QStringList({
                              "subject 客户1", "A takes r1@example.cn", "A starts r1@example.cn",
                              "subject 客户2", "B takes r2@example.cn", "A delivers r1@example.cn",
                              "logged r1@example.cn", "B starts r2@example.cn",
                              "subject 客户3", "A takes r3@example.cn", "B delivers r2@example.cn",
                              "logged r2@example.cn", "A starts r3@example.cn",
                              "subject 客户4", "B takes r4@example.cn", "A fails r3@example.cn",
                              // r3 again, on B, which had taken r4's message ahead.
                              "subject 客户3", "B takes r3@example.cn", "B starts r3@example.cn",
                              "subject 客户4", "A takes r4@example.cn", "B delivers r3@example.cn",
                              "logged r3@example.cn", "A starts r4@example.cn", "A delivers r4@example.cn",
                              "logged r4@example.cn"}));
        QCOMPARE(result.batchesDelivered, 4);
        QCOMPARE(result.notices, QStringList({QStringLiteral("邮箱[A]\r\n邮件发送失败。\r\n原因:550 refused")}));
    }

    // A log that cannot be written ends the run before the next batch is handed over.
    void failedLogStopsTheRun()
    {
        QStringList journal;
        std::vector<std::unique_ptr<BatchSender>> senders;
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), QList<int>(), &journal));
        MailSendRun::Hooks hooks;
        hooks.Delivered = [](const QList<MailRecipient> &) { return false; };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(3), 1, senders, hooks);
        QCOMPARE(journal, QStringList({"A takes r1@example.cn", "A starts r1@example.cn", "A takes r2@example.cn",
                                       "A delivers r1@example.cn"}));
        QVERIFY(result.stopped);
        QVERIFY(!result.cancelled);
        QCOMPARE(result.batchesDelivered, 1);
    }

    // Every hand-over is written ahead right before it, after the mailbox's pause: a batch the
    // write-ahead thins out goes with the rest only, one it empties goes not at all, a refused
    // batch is released before it is tried again, and a write-ahead that fails stops the run
    // before its hand-over.
    void everyHandOverIsWrittenAhead()
    {
        QStringList journal;
        const auto joined = [](const QList<MailRecipient> &batch) {
            QStringList addresses;
            for (const MailRecipient &recipient : batch)
                addresses << recipient.address;
            return addresses.join(u',');
        };
        bool writable = true;
        MailSendRun::Hooks hooks;
        hooks.WriteAhead = [&](QList<AheadBatch> &batches) {
            for (AheadBatch &batch : batches) {
                journal << QStringLiteral("ahead ") + joined(batch.recipients);
                // r3 left the queue, r5 and r6 belong to another run.
                batch.recipients.removeIf([](const MailRecipient &recipient) {
                    return recipient.address == QLatin1String("r3@example.cn") || recipient.queueId >= 5;
                });
            }
            return writable;
        };
        hooks.NotDelivered = [&](const QList<MailRecipient> &batch) {
            journal << QStringLiteral("released ") + joined(batch);
            return true;
        };
        hooks.Delivered = [&](const QList<MailRecipient> &batch) {
            journal << QStringLiteral("logged ") + joined(batch);
            return true;
        };
        StepWays ways;
        ways.notesWaits = true;
        std::vector<std::unique_ptr<BatchSender>> senders;
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), QList<int>({2}), &journal, ways));
        MailSendRun::Result result = MailSendRun::Run(Recipients(6), 2, senders, hooks);
        QCOMPARE(journal, QStringList({
                              "A waits", "ahead r1@example.cn,r2@example.cn", "A takes r1@example.cn,r2@example.cn",
                              "A starts r1@example.cn,r2@example.cn", "A takes r3@example.cn,r4@example.cn",
                              "A delivers r1@example.cn,r2@example.cn", "logged r1@example.cn,r2@example.cn",
                              "A waits", "ahead r3@example.cn,r4@example.cn", "A takes r4@example.cn",
                              "A starts r4@example.cn", "A takes r5@example.cn,r6@example.cn", "A fails r4@example.cn",
                              "released r4@example.cn",
                              "A waits", "ahead r4@example.cn", "A takes r4@example.cn", "A starts r4@example.cn",
                              "A takes r5@example.cn,r6@example.cn", "A delivers r4@example.cn", "logged r4@example.cn",
                              "A waits", "ahead r5@example.cn,r6@example.cn"}));
        QVERIFY(!result.stopped);
        QCOMPARE(result.batchesDelivered, 2);

        journal.clear();
        writable = false;
        senders.clear();
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), QList<int>(), &journal, ways));
        result = MailSendRun::Run(Recipients(2), 1, senders, hooks);
        QCOMPARE(journal, QStringList({"A waits", "ahead r1@example.cn"}));
        QVERIFY(result.stopped);
        QVERIFY(!result.deliveredAny);
    }

    // One write-ahead takes the message about to go and the next ones, as many as went before it
    // and up to the limit; a refused message is written ahead again before its next attempt, an
    // unanswered one leaves the others written ahead, and those written ahead and never handed
    // over (the user cancelled) are the caller's to release.
    void writeAheadTakesTheNextMessages_data()
    {
        QTest::addColumn<int>("recipients");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<QList<int>>("unanswered");
        QTest::addColumn<int>("cancelDuring");
        QTest::addColumn<QStringList>("journal");
        QTest::addColumn<QStringList>("notHandedOver");
        QTest::newRow("seven messages, three write-aheads")
            << 7 << 4 << QList<int>() << QList<int>() << 0
            << QStringList{"ahead 1", "A starts 1", "ahead 2+3", "A starts 2", "A starts 3", "ahead 4+5+6+7",
                           "A starts 4", "A starts 5", "A starts 6", "A starts 7"}
            << QStringList();
        QTest::newRow("the limit") << 7 << 2 << QList<int>() << QList<int>() << 0
                                   << QStringList{"ahead 1", "A starts 1", "ahead 2+3", "A starts 2", "A starts 3",
                                                  "ahead 4+5", "A starts 4", "A starts 5", "ahead 6+7", "A starts 6",
                                                  "A starts 7"}
                                   << QStringList();
        QTest::newRow("one message at a time") << 3 << 1 << QList<int>() << QList<int>() << 0
                                               << QStringList{"ahead 1", "A starts 1", "ahead 2", "A starts 2",
                                                              "ahead 3", "A starts 3"}
                                               << QStringList();
        QTest::newRow("refused") << 4 << 4 << QList<int>{2} << QList<int>() << 0
                                 << QStringList{"ahead 1", "A starts 1", "ahead 2+3", "A starts 2", "released 2",
                                                "ahead 2+4", "A starts 2", "A starts 3", "A starts 4"}
                                 << QStringList();
        QTest::newRow("unanswered") << 4 << 4 << QList<int>() << QList<int>{2} << 0
                                    << QStringList{"ahead 1", "A starts 1", "ahead 2+3", "A starts 2", "unanswered 2",
                                                   "A starts 3", "ahead 4", "A starts 4"}
                                    << QStringList();
        QTest::newRow("cancelled") << 7 << 4 << QList<int>() << QList<int>() << 4
                                   << QStringList{"ahead 1", "A starts 1", "ahead 2+3", "A starts 2", "A starts 3",
                                                  "ahead 4+5+6+7", "A starts 4"}
                                   << QStringList{"5", "6", "7"};
    }
    void writeAheadTakesTheNextMessages()
    {
        QFETCH(int, recipients);
        QFETCH(int, limit);
        QFETCH(QList<int>, refused);
        QFETCH(QList<int>, unanswered);
        QFETCH(int, cancelDuring);
        QFETCH(QStringList, journal);
        QFETCH(QStringList, notHandedOver);
        // Each recipient by its number.
        const auto numbers = [](const QList<MailRecipient> &batch) {
            QStringList named;
            for (const MailRecipient &recipient : batch)
                named << QString::number(recipient.queueId);
            return named.join(u',');
        };
        QStringList seen;
        bool cancelled = false;
        MailSendRun::Hooks hooks;
        hooks.WriteAhead = [&](QList<AheadBatch> &batches) {
            QStringList group;
            for (const AheadBatch &batch : std::as_const(batches))
                group << numbers(batch.recipients);
            seen << QStringLiteral("ahead ") + group.join(u'+');
            return true;
        };
        hooks.NotDelivered = [&](const QList<MailRecipient> &batch) {
            seen << QStringLiteral("released ") + numbers(batch);
            return true;
        };
        hooks.Unanswered = [&](const QList<MailRecipient> &batch) {
            seen << QStringLiteral("unanswered ") + numbers(batch);
            return true;
        };
        hooks.Cancelled = [&cancelled] { return cancelled; };
        StepWays ways;
        ways.unanswered = unanswered;
        ways.duringFinish = [&](int attempt) { cancelled = cancelled || attempt == cancelDuring; };
        QStringList mailbox;
        std::vector<std::unique_ptr<BatchSender>> senders;
        senders.push_back(std::make_unique<StepMailbox>(QStringLiteral("A"), refused, &mailbox, ways));
        // The mailbox's journal in the run's, its hand-overs named by number.
        hooks.HandingOver = [&](const AheadBatch &batch) {
            seen << QStringLiteral("A starts ") + numbers(batch.recipients);
            return true;
        };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(recipients), 1, senders, hooks, limit);
        QCOMPARE(seen, journal);
        QStringList left;
        for (const AheadBatch &batch : result.notHandedOver)
            left << numbers(batch.recipients);
        QCOMPARE(left, notHandedOver);
        QCOMPARE(result.cancelled, cancelDuring > 0);
    }
};

QTEST_MAIN(TestMailSendRun)
#include "tst_mailsendrun.moc"
