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

    void cancelAfterTheFirstBatch()
    {
        QStringList log;
        bool cancel = false;
        MailSendRun::Hooks hooks;
        hooks.Delivered = [&cancel](const QList<MailRecipient> &) {
            cancel = true;
            return true;
        };
        hooks.Cancelled = [&cancel] { return cancel; };
        const MailSendRun::Result result = MailSendRun::Run(Recipients(45), 20, Mailboxes({true}, &log), hooks);
        QCOMPARE(log, QStringList({QStringLiteral("A:20")}));
        QVERIFY(result.cancelled);
        QCOMPARE(result.batchesDelivered, 1);
    }
};

QTEST_MAIN(TestMailSendRun)
#include "tst_mailsendrun.moc"
