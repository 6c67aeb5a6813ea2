// A message the SMTP server took whole but whose answer was lost (the connection cut right after
// the end of the data): the server never confirmed it, so it counts as not sent. The run does not
// send it again through another mailbox; its recipients stay in the lists, are not logged, are
// held (the next send asks first) and named, at the end and at the next log-in.
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "LoopbackServer.h"
#include "SoonGivenUpSenders.h"
#include "tests/core/EmbeddedCommon.h"

#include <QJsonArray>

namespace {

MailboxRow UnansweredMailbox(qint64 id, int port)
{
    MailboxRow row;
    row.id = id;
    row.email = QStringLiteral("box%1@example.cn").arg(id);
    row.smtpAddr = QStringLiteral("127.0.0.1");
    row.smtpPort = port;
    return row;
}

// The queue's rows as the composer lists them, in order.
QList<MailRecipient> UnansweredQueue(EmbeddedCommon &db, const QStringList &addresses)
{
    QList<MailRecipient> recipients;
    for (const QString &address : addresses) {
        db.Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId, 发送) values ('客户', ?, '公司', 'bob', 1)"),
               {address});
        recipients << MailRecipient{address, QStringLiteral("客户"), QStringLiteral("公司"),
                                    db.Column(QStringLiteral("select max(ID) from EmailSendQueue")).first().toLongLong()};
    }
    return recipients;
}

QList<MailRecipient> UnansweredTyped(const QStringList &addresses)
{
    QList<MailRecipient> recipients;
    for (const QString &address : addresses)
        recipients << MailRecipient{address, QString(), QStringLiteral("新Email地址"), 0};
    return recipients;
}

// A short notice to the recipients.
MailSendJob::Input UnansweredInput(const QList<MailRecipient> &recipients)
{
    MailSendJob::Input input;
    input.composition.html = QStringLiteral("<html><body><p>新品上市</p></body></html>");
    input.composition.subject = QStringLiteral("通知");
    input.recipients = recipients;
    return input;
}

// Every address the server got a message for, once per message, sorted.
QStringList UnansweredReceived(const LoopbackServer &server)
{
    QStringList addresses = server.ReceivedAddresses();
    addresses.sort();
    return addresses;
}

} // namespace

class TestMailUnanswered : public QObject
{
    Q_OBJECT
private slots:
    void neverSentTwice_data();
    void neverSentTwice();
    void pendingMailKeepsTheUnconfirmed();
    void silentServerLeavesTheConnection();
};

void TestMailUnanswered::neverSentTwice_data()
{
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("personalised");
    QTest::addColumn<int>("mailboxes");
    QTest::newRow("queued, personalised, two mailboxes") << true << true << 2;
    QTest::newRow("queued, one mailbox") << true << false << 1;
    QTest::newRow("typed, two mailboxes") << false << false << 2;
}

void TestMailUnanswered::neverSentTwice()
{
    QFETCH(bool, queued);
    QFETCH(bool, personalised);
    QFETCH(int, mailboxes);
    LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
    QVERIFY(server.IsRunning());
    EmbeddedCommon db;
    const QStringList addresses{QStringLiteral("r1@example.cn"), QStringLiteral("swallow2@example.cn"),
                                QStringLiteral("r3@example.cn")};
    MailSendJob::Input input = UnansweredInput(queued ? UnansweredQueue(db, addresses) : UnansweredTyped(addresses));
    input.personalised = personalised;
    QList<MailboxRow> boxes;
    for (int id = 1; id <= mailboxes; ++id)
        boxes << UnansweredMailbox(id, server.port);
    MailSettingsRow settings;
    settings.sendMaxCount = 1;
    QStringList leftTheList;
    MailSendRun::Hooks hooks;
    hooks.Delivered = [&leftTheList](const QList<MailRecipient> &batch) {
        for (const MailRecipient &recipient : batch)
            leftTheList << recipient.address;
        return true;
    };

    const MailSendJob::Outcome outcome = MailSendJob(*db.common).Run(input, settings, boxes, hooks, {});

    // Each address got the mail once; the one without an answer was not tried again.
    QStringList expected = addresses;
    expected.sort();
    QCOMPARE(UnansweredReceived(server), expected);
    QCOMPARE(outcome.unanswered, QStringList({addresses[1]}));
    QVERIFY(!outcome.success);
    QCOMPARE(outcome.status, MailSendJob::EndedText);
    QVERIFY(MailSendJob::EndMessage(outcome).contains(QStringLiteral("服务器没有确认")));
    QCOMPARE(MailSendJob::EndAddresses(outcome), QStringList({addresses[1]}));
    // Only those the server answered for left the lists and are logged as sent.
    QCOMPARE(leftTheList, QStringList({addresses[0], addresses[2]}));
    QCOMPARE(db.Column(QStringLiteral("select Email from EmailSendLogAddr order by ID")),
             QStringList({addresses[0], addresses[2]}));
    QCOMPARE(db.Column(QStringLiteral("select 状态 from EmailSendLog")), QStringList({QString::number(MailSendLogStore::Sent)}));
    // A queued one stays queued, free for a later send.
    QCOMPARE(db.Column(QStringLiteral("select Email || '|' || coalesce(InFlight, '') from EmailSendQueue")),
             queued ? QStringList({addresses[1] + u'|'}) : QStringList());
    // Held, and named at the next log-in.
    QCOMPARE(SendHolds::Among(*db.common, QStringLiteral("bob"), MailSendLogStore::TableName, addresses).All(),
             QStringList({addresses[1]}));
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().mayHaveGone, QStringList({addresses[1]}));
    QVERIFY(SendNotices::NoticeText(notices.first()).contains(QStringLiteral("服务器没有确认")));
    QVERIFY(notices.first().sent.isEmpty() && notices.first().neverWent.isEmpty());

    // The same list sent again (the user types it anew) asks before mailing that address; he
    // says no.
    MailSendJob::Input again = input;
    again.recipients = UnansweredTyped(addresses);
    QStringList asked;
    again.askSendHeld = [&asked](const QStringList &held) {
        asked = held;
        return false;
    };
    const MailSendJob::Outcome next = MailSendJob(*db.common).Run(again, settings, boxes, {}, {});
    QCOMPARE(asked, QStringList({addresses[1]}));
    QCOMPARE(next.heldLeftOut, asked);
    QCOMPARE(UnansweredReceived(server).count(addresses[1]), 1);
}

void TestMailUnanswered::pendingMailKeepsTheUnconfirmed()
{
    LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
    QVERIFY(server.IsRunning());
    EmbeddedCommon db;
    // The unanswered address and one refused by every mailbox: nothing was sent, so the pending
    // mail stays as it was, with both.
    const QStringList addresses{QStringLiteral("swallow1@example.cn"), QStringLiteral("reject2@example.cn")};
    const qint64 pendingId =
        MailSendLogStore::SavePending(*db.common, -1, QStringLiteral("通知"), QString(), {}, UnansweredTyped(addresses));
    MailSendJob::Input input = UnansweredInput(UnansweredTyped(addresses));
    input.logId = pendingId;
    MailSettingsRow settings;
    settings.sendMaxCount = 1;

    const MailSendJob::Outcome outcome =
        MailSendJob(*db.common).Run(input, settings, {UnansweredMailbox(1, server.port)}, {}, {});

    QCOMPARE(outcome.unanswered, QStringList({addresses[0]}));
    QCOMPARE(server.Received(), 1);
    QCOMPARE(outcome.pendingId, pendingId);
    QCOMPARE(db.Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1 order by Email").arg(pendingId)),
             QStringList({addresses[1], addresses[0]}));
    QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendLogAddr")), QStringList({QStringLiteral("2")}));
    QCOMPARE(db.Column(QStringLiteral("select 状态 from EmailSendLog")), QStringList({QString::number(MailSendLogStore::Pending)}));
}

void TestMailUnanswered::silentServerLeavesTheConnection()
{
    // The server keeps silent after the whole message of "hold2" (it answers a minute later).
    LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
    QVERIFY(server.IsRunning());
    EmbeddedCommon db;
    const QStringList addresses{QStringLiteral("r1@example.cn"), QStringLiteral("hold2@example.cn"),
                                QStringLiteral("r3@example.cn")};
    MailSendJob::Input input = UnansweredInput(UnansweredTyped(addresses));
    MailSettingsRow settings;
    settings.sendMaxCount = 1;

    const MailSendJob::Outcome outcome =
        MailSendJob(*db.common, SoonGivenUpSenders()).Run(input, settings, {UnansweredMailbox(1, server.port)}, {}, {});

    // The connection that owes an answer is left: the next message goes over a new one at the
    // first attempt, and nothing else failed.
    QCOMPARE(outcome.unanswered, QStringList({addresses[1]}));
    QCOMPARE(outcome.notices.size(), 1);
    QCOMPARE(server.Received(), 3);
    QCOMPARE(UnansweredReceived(server), QStringList({addresses[1], addresses[0], addresses[2]}));
    QVERIFY(server.Envelope(3).value(QStringLiteral("port")) != server.Envelope(2).value(QStringLiteral("port")));
    QCOMPARE(server.Envelope(2).value(QStringLiteral("port")), server.Envelope(1).value(QStringLiteral("port")));
}

QTEST_MAIN(TestMailUnanswered)
#include "tst_mailunanswered.moc"
