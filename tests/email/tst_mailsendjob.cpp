// A whole send run on the embedded database: fake mailboxes, then two loopback SMTP servers.

#include "core/RunMarker.h"
#include "core/SendHolds.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "LoopbackServer.h"
#include "MimeReadBack.h"
#include "tests/core/EmbeddedCommon.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

namespace {

// A mailbox that delivers or refuses, and notes the subject of every message it is given. The
// user's cancel during a send aborts it.
class SubjectRecorder : public BatchSender
{
public:
    SubjectRecorder(QString address, bool delivers, EmailMessage *message, QStringList *log,
                    std::function<bool()> cancelledNow)
        : address_(std::move(address)), delivers_(delivers), message_(message), log_(log), cancelledNow_(std::move(cancelledNow))
    {
    }
    int Send(const QStringList &addresses, const QStringList &) override
    {
        *log_ << address_ + u':' + QString::number(addresses.size()) + u':' + message_->Subject;
        if (cancelledNow_())
            return -3;
        return delivers_ ? 0 : (++failures_ > 3 ? -10 : -3);
    }
    void AbortSend() override {}
    QString FromAddress() const override { return address_; }
    QString LastError() const override { return QStringLiteral("服务器连接失败。\r\n原因:refused"); }

private:
    QString address_;
    bool delivers_;
    EmailMessage *message_;
    QStringList *log_;
    std::function<bool()> cancelledNow_;
    int failures_ = 0;
};

// A mailbox that delivers, and notes at each message which of the watched addresses are held.
class HoldWatcher : public BatchSender
{
public:
    HoldWatcher(TCommon &common, QStringList watched, QStringList *log)
        : common_(common), watched_(std::move(watched)), log_(log)
    {
    }
    int Send(const QStringList &addresses, const QStringList &) override
    {
        QStringList held;
        for (const QString &address : std::as_const(watched_)) {
            QSqlQuery query = common_.ExecSql(QStringLiteral("select count(*) from SendHeldNumbers where Number=?"), {address});
            if (query.next() && query.value(0).toInt() > 0)
                held << address;
        }
        *log_ << addresses.join(u',') + u':' + held.join(u',');
        return 0;
    }
    void AbortSend() override {}
    QString FromAddress() const override { return QStringLiteral("me@example.cn"); }
    QString LastError() const override { return {}; }

private:
    TCommon &common_;
    QStringList watched_;
    QStringList *log_;
};

} // namespace

class TestMailSendJob : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;
    QStringList attempts;
    // The attempt (from 1) during which the user cancels; 0: he does not.
    int cancelDuring = 0;
    bool cancelled = false;

    MailSendRun::Hooks CancelHooks()
    {
        MailSendRun::Hooks hooks;
        hooks.Cancelled = [this] { return cancelled; };
        return hooks;
    }

    QList<MailRecipient> QueueRecipients(int count)
    {
        QList<MailRecipient> recipients;
        for (int i = 1; i <= count; ++i) {
            db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values (?, ?, ?, 'bob')"),
                    {QStringLiteral("客户%1").arg(i), QStringLiteral("r%1@example.cn").arg(i), QStringLiteral("公司%1").arg(i)});
            const qint64 id = db->Column(QStringLiteral("select max(ID) from EmailSendQueue")).first().toLongLong();
            recipients << MailRecipient{QStringLiteral("r%1@example.cn").arg(i), QStringLiteral("客户%1").arg(i),
                                        QStringLiteral("公司%1").arg(i), id};
        }
        return recipients;
    }

    MailSendJob::SenderFactory Fakes(QList<bool> delivers)
    {
        return [this, delivers](const MailboxRow &mailbox, const MailSettingsRow &, EmailMessage *message) {
            const bool ok = delivers[int(mailbox.id) - 1];
            return std::make_unique<SubjectRecorder>(mailbox.email, ok, message, &attempts, [this] {
                cancelled = cancelled || int(attempts.size()) == cancelDuring;
                return cancelled;
            });
        };
    }

    static QList<MailboxRow> Mailboxes(int count)
    {
        QList<MailboxRow> rows;
        for (int i = 1; i <= count; ++i) {
            MailboxRow row;
            row.id = i;
            row.email = QString(QChar(u'A' + i - 1));
            rows << row;
        }
        return rows;
    }

    static MailboxRow LoopbackMailbox(const LoopbackServer &server)
    {
        MailboxRow row = Mailboxes(1).first();
        row.email = QStringLiteral("me@example.cn");
        row.smtpAddr = QStringLiteral("127.0.0.1");
        row.smtpPort = server.port;
        return row;
    }

    static MailSendJob::Input Input(const QList<MailRecipient> &recipients)
    {
        MailSendJob::Input input;
        input.composition.html = QStringLiteral("<html><body><p>&lt;%姓名%&gt;您好</p></body></html>");
        input.composition.subject = QStringLiteral("报价 <%姓名%>");
        input.recipients = recipients;
        return input;
    }

    MailSendJob::Input PersonalisedInput()
    {
        MailSendJob::Input input = Input(QueueRecipients(6));
        input.personalised = true;
        return input;
    }

    // The server got exactly these recipients' messages, in this order, each with his own
    // subject, and the log holds them.
    void CheckDelivered(const LoopbackServer &server, const QList<MailRecipient> &delivered)
    {
        QCOMPARE(server.Received(), int(delivered.size()));
        QStringList addresses;
        for (int n = 1; n <= delivered.size(); ++n) {
            const MailRecipient &recipient = delivered[n - 1];
            QCOMPARE(MimeReadBack(server.Message(n)).Subject(), QStringLiteral("报价 ") + recipient.name);
            QCOMPARE(server.Envelope(n).value(QStringLiteral("to")).toArray(), QJsonArray({recipient.address}));
            addresses << recipient.address;
        }
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr order by ID")), addresses);
    }

    // A pending mail as the log window keeps it, without recipients; its ID.
    qint64 SavedPendingMail()
    {
        db->Run(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (2, '待发', 'bob')"));
        return db->Column(QStringLiteral("select max(ID) from EmailSendLog")).first().toLongLong();
    }

    // A run of the mail logId (-1: a new one) to count queued recipients, a message each, which
    // the user cancels while the message of attempt cancelAt is on its way.
    MailSendJob::Outcome CancelledRun(int count, qint64 logId, int cancelAt)
    {
        MailSendJob::Input input = Input(QueueRecipients(count));
        input.logId = logId;
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        cancelDuring = cancelAt;
        return MailSendJob(*db->common, Fakes({true})).Run(input, settings, Mailboxes(1), CancelHooks(), {});
    }

    int Count(const QString &table) { return db->Column(QStringLiteral("select count(*) from ") + table).first().toInt(); }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        attempts.clear();
        cancelDuring = 0;
        cancelled = false;
    }
    void cleanup() { db.reset(); }

    // Held addresses the user said yes for leave their holds as their message is handed over,
    // each no earlier: one written ahead with an earlier message stays held until its own goes,
    // and a write-ahead that failed leaves every hold.
    void heldAddressSaidYesLeavesItsHoldAsItGoes_data()
    {
        QTest::addColumn<bool>("writeAheadFails");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("sent") << false
                              << QStringList({QStringLiteral("r1@example.cn:r2@example.cn,r3@example.cn"),
                                              QStringLiteral("r2@example.cn:r3@example.cn"), QStringLiteral("r3@example.cn:")});
        QTest::newRow("write-ahead failed") << true << QStringList();
    }
    void heldAddressSaidYesLeavesItsHoldAsItGoes()
    {
        QFETCH(bool, writeAheadFails);
        QFETCH(QStringList, seen);
        const QList<MailRecipient> queued = QueueRecipients(3);
        QStringList addresses;
        for (const MailRecipient &recipient : queued)
            addresses << recipient.address;
        SendHolds::Hold(*db->common, QStringLiteral("bob"), MailSendLogStore::TableName, 7, addresses,
                        EarlierSend{QStringLiteral("报价"), QDateTime::currentDateTime()}, HeldState::Unconfirmed);
        if (writeAheadFails)
            db->Run(QStringLiteral("create trigger FullDisk before insert on EmailSendLogAddr begin select raise(abort, '磁盘已满'); end"));
        MailSendJob::Input input = Input(queued);
        QStringList asked;
        input.askSendHeld = [&asked](const QStringList &held) {
            asked << held;
            return true;
        };
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        const MailSendJob::SenderFactory watcher = [&](const MailboxRow &, const MailSettingsRow &, EmailMessage *) {
            return std::make_unique<HoldWatcher>(*db->common, addresses, &attempts);
        };
        MailSendJob(*db->common, watcher).Run(input, settings, Mailboxes(1), {}, {});
        QCOMPARE(asked, addresses);
        QCOMPARE(attempts, seen);
        QCOMPARE(Count(QStringLiteral("SendHeldNumbers")), writeAheadFails ? 3 : 0);
    }

    void batchesOverTwoMailboxesAreLogged()
    {
        MailSettingsRow settings;
        settings.sendMaxCount = 20;
        const MailSendJob::Outcome outcome = MailSendJob(*db->common, Fakes({true, true}))
                                                 .Run(Input(QueueRecipients(45)), settings, Mailboxes(2), {}, {});
        QCOMPARE(attempts, QStringList({"A:20:报价 <%姓名%>", "B:20:报价 <%姓名%>", "A:5:报价 <%姓名%>"}));
        QVERIFY(outcome.success);
        QCOMPARE(outcome.status, QStringLiteral("邮件发送成功"));
        QCOMPARE(Count(QStringLiteral("EmailSendLogAddr")), 45);
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 0);
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")),
                 QStringList({QStringLiteral("报价 <%姓名%>|1")}));
    }

    void personalisedMailPerRecipient()
    {
        MailSendJob::Input input = Input(QueueRecipients(2));
        input.personalised = true;
        MailSettingsRow settings;
        MailSendJob(*db->common, Fakes({true})).Run(input, settings, Mailboxes(1), {}, {});
        QCOMPARE(attempts, QStringList({"A:1:报价 客户1", "A:1:报价 客户2"}));
        EmailMessage message;
        MailSendJob::BuildMessage(input.composition, &input.recipients[1], message);
        const auto html = std::find_if(message.Parts.cbegin(), message.Parts.cend(),
                                       [](const MailPart &part) { return part.contentType == QLatin1String("text/html"); });
        QVERIFY(html != message.Parts.cend());
        // The placeholders are replaced in the subject only; the body goes out as typed.
        QCOMPARE(message.Subject, QStringLiteral("报价 客户2"));
        QVERIFY(html->text.contains(QStringLiteral("&lt;%姓名%&gt;您好")));
        QVERIFY(!html->text.contains(QStringLiteral("客户2")));
    }

    // A pending mail that goes out in part: the sent record keeps what went out, and a new
    // pending mail holds exactly the recipients not delivered.
    void partlySentPendingMailKeepsTheRestPending()
    {
        const qint64 id = SavedPendingMail();
        // The user cancels while the third batch is on its way.
        const MailSendJob::Outcome outcome = CancelledRun(3, id, 3);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.status, QStringLiteral("邮件发送结束"));
        QVERIFY(outcome.pendingId != id && outcome.pendingId != -1);
        QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 标题 || '|' || 状态 from EmailSendLog order by ID")),
                 QStringList({QStringLiteral("%1|报价 <%姓名%>|1").arg(id),
                              QStringLiteral("%1|报价 <%姓名%>|2").arg(outcome.pendingId)}));
        QCOMPARE(db->Column(QStringLiteral("select 邮件编号 || '|' || Email from EmailSendLogAddr order by 邮件编号, Email")),
                 QStringList({QStringLiteral("%1|r1@example.cn").arg(id), QStringLiteral("%1|r2@example.cn").arg(id),
                              QStringLiteral("%1|r3@example.cn").arg(outcome.pendingId)}));
    }

    // The user cancels while the fourth message is on its way (it does not go), with the three
    // after it written ahead together with it: those never handed over go back to the lists as
    // the fourth does, unmarked and not logged, and the run names none of them.
    void writtenAheadButNotSentGoesBack_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("new mail") << false;
        QTest::newRow("pending mail") << true;
    }
    void writtenAheadButNotSentGoesBack()
    {
        QFETCH(bool, pending);
        const qint64 id = pending ? SavedPendingMail() : -1;
        const MailSendJob::Outcome outcome = CancelledRun(7, id, 4);
        QCOMPARE(attempts.size(), 4);
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.status, MailSendJob::EndedText);
        QCOMPARE(outcome.message, MailSendJob::EndedMessage);
        QVERIFY(outcome.unanswered.isEmpty());
        const qint64 sent = pending ? id : outcome.logId;
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1 order by Email").arg(sent)),
                 QStringList({"r1@example.cn", "r2@example.cn", "r3@example.cn"}));
        QCOMPARE(db->Column(QStringLiteral("select Email || '|' || coalesce(InFlight, '') from EmailSendQueue order by ID")),
                 QStringList({"r4@example.cn|", "r5@example.cn|", "r6@example.cn|", "r7@example.cn|"}));
        if (pending) {
            QVERIFY(outcome.pendingId != id && outcome.pendingId != -1);
            QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1 order by Email")
                                    .arg(outcome.pendingId)),
                     QStringList({"r4@example.cn", "r5@example.cn", "r6@example.cn", "r7@example.cn"}));
        }
        QCOMPARE(db->Column(QStringLiteral("select 状态 from EmailSendLog where ID=%1").arg(sent)), QStringList({"1"}));
        QCOMPARE(Count(QStringLiteral("SendRunNotice")), 0);
        QCOMPARE(Count(QStringLiteral("SendRunNumbers")), 0);
    }

    // A new mail that goes out in part stays a new mail in the composer.
    void partlySentNewMailHoldsNoPendingRow()
    {
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        cancelDuring = 2;
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common, Fakes({true})).Run(Input(QueueRecipients(2)), settings, Mailboxes(1), CancelHooks(), {});
        QCOMPARE(outcome.pendingId, -1);
        QCOMPARE(db->Column(QStringLiteral("select 状态 from EmailSendLog")), QStringList({QStringLiteral("1")}));
    }

    void oneFailingMailboxGivesOneNotice()
    {
        MailSettingsRow settings;
        settings.sendMaxCount = 20;
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common, Fakes({false, true})).Run(Input(QueueRecipients(45)), settings, Mailboxes(2), {},
                                                               [this] { return Count(QStringLiteral("EmailSendQueue")) == 0; });
        QCOMPARE(outcome.notices, QStringList({QStringLiteral("邮箱[A]\r\n服务器连接失败。\r\n原因:refused")}));
        QVERIFY(outcome.success);
        QCOMPARE(Count(QStringLiteral("EmailSendLogAddr")), 45);
    }

    // Nothing delivered: a pending mail stays pending with its recipients.
    void everyMailboxFailingKeepsThePendingMail()
    {
        db->Run(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (2, '待发', 'bob')"));
        const qint64 id = db->Column(QStringLiteral("select ID from EmailSendLog")).first().toLongLong();
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, Email, UserId) values (?, 'r1@example.cn', 'bob')"), {id});
        MailSendJob::Input input = Input(QueueRecipients(1));
        input.logId = id;
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common, Fakes({false, false})).Run(input, MailSettingsRow{}, Mailboxes(2), {}, {});
        QVERIFY(outcome.allGivenUp);
        QCOMPARE(outcome.status, QStringLiteral("邮件发送失败"));
        QCOMPARE(outcome.notices.size(), 2);
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")), QStringList({QStringLiteral("待发|2")}));
        QCOMPARE(Count(QStringLiteral("EmailSendLogAddr")), 1);
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 1);
    }

    // A personalised run while each next message is written ahead: every message carries its own
    // recipient's subject, in the list's order, also when the mailbox whose turn it was fails (a
    // server that cannot be reached) and the message goes out by the other one.
    void personalisedRunToALoopbackServer()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        const MailSendJob::Input input = PersonalisedInput();
        MailboxRow unreachable = LoopbackMailbox(server);
        unreachable.id = 2;
        unreachable.email = QStringLiteral("down@example.cn");
        unreachable.smtpPort = LoopbackServer::ClosedPort();
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common).Run(input, MailSettingsRow(), {LoopbackMailbox(server), unreachable}, {}, {});
        QCOMPARE(outcome.status, QStringLiteral("邮件发送结束"));
        QCOMPARE(outcome.notices.size(), 1);
        QVERIFY2(outcome.notices.first().startsWith(QStringLiteral("邮箱[down@example.cn]\r\n服务器连接失败。")),
                 qPrintable(outcome.notices.first()));
        CheckDelivered(server, input.recipients);
        for (int n = 2; n <= 6; ++n)
            QCOMPARE(server.Envelope(n).value(QStringLiteral("port")), server.Envelope(1).value(QStringLiteral("port")));
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 0);
    }

    // The next message of the mailbox goes right after the one on its way only when that one was
    // delivered: after a refused recipient nothing overtakes him, the mailbox tries him again and
    // gives up, and he and the ones after him stay queued.
    void refusedRecipientIsNotOvertaken()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        MailSendJob::Input input = PersonalisedInput();
        input.recipients[3].address = QStringLiteral("reject4@example.cn");
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common).Run(input, MailSettingsRow(), {LoopbackMailbox(server)}, {}, {});
        QVERIFY(outcome.allGivenUp);
        QCOMPARE(outcome.notices.size(), 1);
        QVERIFY2(outcome.notices.first().contains(QStringLiteral("550")), qPrintable(outcome.notices.first()));
        CheckDelivered(server, input.recipients.mid(0, 3));
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 3);
    }

    // The user cancels as the second message is logged: nothing after it goes out, and the rest
    // stay queued.
    void cancelledLoopbackRunLogsWhatWentOut()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        const MailSendJob::Input input = PersonalisedInput();
        MailSendRun::Hooks hooks = CancelHooks();
        BatchSender *onItsWay = nullptr;
        hooks.SenderStarted = [&onItsWay](BatchSender *sender) { onItsWay = sender; };
        int logged = 0;
        hooks.Delivered = [&](const QList<MailRecipient> &) {
            if (++logged == 2) {
                cancelled = true;
                onItsWay->AbortSend();
            }
            return true;
        };
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common).Run(input, MailSettingsRow(), {LoopbackMailbox(server)}, hooks, {});
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.status, QStringLiteral("邮件发送结束"));
        QCOMPARE(logged, 2);
        CheckDelivered(server, input.recipients.mid(0, logged));
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 6 - logged);
    }

    // The log fails after its first address (SendMaxCount 1, a full disk as a trigger): the
    // second address cannot be written ahead and is not handed over, the run stops and tells
    // why, what the server accepted left the queue, and the composer is never left holding the
    // sent record: a pending mail's rest is a new pending mail.
    void failedLogWriteStopsTheRun_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("new mail") << false;
        QTest::newRow("pending mail") << true;
    }
    void failedLogWriteStopsTheRun()
    {
        QFETCH(bool, pending);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        MailSendJob::Input input = Input(QueueRecipients(3));
        if (pending) {
            input.logId = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("待发"), input.composition.html,
                                                        {}, input.recipients);
        }
        db->Run(QStringLiteral("create trigger FullDisk before insert on EmailSendLogAddr "
                               "when new.Email <> 'r1@example.cn' begin select raise(abort, '磁盘已满'); end"));
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        const MailSendJob::Outcome outcome = MailSendJob(*db->common).Run(input, settings, {LoopbackMailbox(server)}, {}, [this] {
            return Count(QStringLiteral("EmailSendQueue")) == 0;
        });
        QCOMPARE(server.Received(), 1);
        QCOMPARE(db->Column(QStringLiteral("select Email || '|' || coalesce(InFlight, '') from EmailSendQueue order by ID")),
                 QStringList({QStringLiteral("r2@example.cn|"), QStringLiteral("r3@example.cn|")}));
        QVERIFY2(outcome.logError.contains(QStringLiteral("磁盘已满")), qPrintable(outcome.logError));
        QVERIFY(outcome.stuckAddresses.isEmpty());
        QVERIFY(MailSendJob::LogFailureMessage(outcome).startsWith(MailSendJob::LogFailedText));
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.status, QStringLiteral("邮件发送结束"));
        // The record of r1 stands as sent, and the composer does not hold it.
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1").arg(outcome.logId)),
                 QStringList({QStringLiteral("r1@example.cn")}));
        QStringList rows{QStringLiteral("%1|1").arg(outcome.logId)};
        if (pending) {
            QCOMPARE(outcome.logId, input.logId);
            QVERIFY(outcome.pendingId != input.logId && outcome.pendingId != -1);
            rows << QStringLiteral("%1|2").arg(outcome.pendingId);
            // The rest moved with the pending mail before the first hand-over.
            QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1 order by Email")
                                    .arg(outcome.pendingId)),
                     QStringList({QStringLiteral("r2@example.cn"), QStringLiteral("r3@example.cn")}));
        } else {
            QCOMPARE(outcome.pendingId, -1);
            QCOMPARE(Count(QStringLiteral("EmailSendLogAddr")), 1);
        }
        QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 状态 from EmailSendLog order by ID")), rows);
    }

    // A full disk once the first address was handed over: its queue delete fails, and the log
    // would not take the next address either. The run stops and names the address that stays in
    // the list as delivered; the recovery takes it out without a word (it was told, its record
    // stands as sent, not interrupted) and holds it as sent: a next send that includes it asks
    // first (told no, it mails only the others).
    void fullDiskNeverMailsAnAddressTwice()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        const QList<MailRecipient> queued = QueueRecipients(3);
        db->Run(QStringLiteral("create trigger FullDiskLog before insert on EmailSendLogAddr "
                               "when (select count(*) from EmailSendLogAddr) >= 1 begin select raise(abort, '磁盘已满'); end"));
        db->Run(QStringLiteral("create trigger FullDiskQueue before delete on EmailSendQueue "
                               "begin select raise(abort, '磁盘已满'); end"));
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        const MailSendJob::Outcome full =
            MailSendJob(*db->common).Run(Input(queued), settings, {LoopbackMailbox(server)}, {}, {});
        QCOMPARE(server.Received(), 1);
        QVERIFY2(full.logError.contains(QStringLiteral("磁盘已满")), qPrintable(full.logError));
        QCOMPARE(full.stuckAddresses, QStringList({QStringLiteral("r1@example.cn")}));
        QVERIFY(MailSendJob::LogFailureMessage(full).contains(QStringLiteral("r1@example.cn")));
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 3);

        // Space again; the recovery before the next send takes r1 out of the list, unsaid.
        db->Run(QStringLiteral("drop trigger FullDiskLog"));
        db->Run(QStringLiteral("drop trigger FullDiskQueue"));
        SendRecovery::Register(MailSendLogStore::RunKind());
        QCOMPARE(SendRecovery::RecoverEndedRuns(*db->common, QStringLiteral("bob")), 1);
        QVERIFY(SendRecovery::UnseenNotices(*db->common, QStringLiteral("bob")).isEmpty());
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog where ID=%1").arg(full.logId)),
                 QStringList({QStringLiteral("报价 <%姓名%>|1")}));
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 2);
        MailSendJob::Input again = Input(queued);
        QStringList asked;
        again.askSendHeld = [&asked](const QStringList &held) {
            asked << held;
            return false;
        };
        const MailSendJob::Outcome next = MailSendJob(*db->common).Run(again, settings, {LoopbackMailbox(server)}, {}, {});
        QCOMPARE(asked, QStringList({QStringLiteral("r1@example.cn")}));
        QCOMPARE(next.heldLeftOut.answered, QStringList({QStringLiteral("r1@example.cn")}));
        QCOMPARE(server.Received(), 3);
        QCOMPARE(server.Envelope(2).value(QStringLiteral("to")).toArray(), QJsonArray({QStringLiteral("r2@example.cn")}));
        QCOMPARE(server.Envelope(3).value(QStringLiteral("to")).toArray(), QJsonArray({QStringLiteral("r3@example.cn")}));
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 0);
        QCOMPARE(db->Column(QStringLiteral("select 邮件编号 || '|' || Email from EmailSendLogAddr order by ID")),
                 QStringList({QStringLiteral("%1|r1@example.cn").arg(full.logId), QStringLiteral("%1|r2@example.cn").arg(next.logId),
                              QStringLiteral("%1|r3@example.cn").arg(next.logId)}));
    }

    // Every queued address was left on its way by a run that ended: the recovery names them, the
    // next send of the same list mails none, logs nothing anew, and says it ended, not that it
    // failed.
    void onlyAddressesLeftOnTheirWayEndTheRun()
    {
        const QList<MailRecipient> queued = QueueRecipients(2);
        db->Run(QStringLiteral("update EmailSendQueue set InFlight='EmailSendLog:77'"));
        QVERIFY(RunMarker::Set(MailSendLogStore::TableName, 77));
        RunMarker::Release(MailSendLogStore::TableName, 77);
        SendRecovery::Register(MailSendLogStore::RunKind());
        SendRecovery::RecoverEndedRuns(*db->common, QStringLiteral("bob"));
        const QList<SendNotice> notices = SendRecovery::UnseenNotices(*db->common, QStringLiteral("bob"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().mayHaveGone, QStringList({QStringLiteral("r1@example.cn"), QStringLiteral("r2@example.cn")}));
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common, Fakes({true})).Run(Input(queued), MailSettingsRow(), Mailboxes(1), {}, {});
        QVERIFY(attempts.isEmpty());
        QCOMPARE(outcome.heldLeftOut.All(), QStringList({QStringLiteral("r1@example.cn"), QStringLiteral("r2@example.cn")}));
        QCOMPARE(MailSendJob::EndMessage(outcome), QStringLiteral("2个可能已经发出的地址按您的选择没有发送（不是发送失败）。"));
        QCOMPARE(outcome.status, MailSendJob::EndedText);
        QCOMPARE(Count(QStringLiteral("EmailSendQueue")), 0);
        QCOMPARE(Count(QStringLiteral("EmailSendLog")), 0);
        QVERIFY(!RunMarker::LeftBehind(MailSendLogStore::TableName, 77));
    }

    // A pending mail whose first write ahead fails stays pending, and the composer keeps it:
    // nothing was handed over, and it holds no record of a delivery that a save could rewrite.
    void pendingMailWhoseLogNeverWorkedStaysPending()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        MailSendJob::Input input = Input(QueueRecipients(3));
        input.logId = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("待发"), input.composition.html, {},
                                                    input.recipients);
        db->Run(QStringLiteral("create trigger FullDisk before update on EmailSendLog begin select raise(abort, '磁盘已满'); end"));
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common).Run(input, settings, {LoopbackMailbox(server)}, {}, {});
        QCOMPARE(server.Received(), 0);
        QVERIFY2(outcome.logError.contains(QStringLiteral("磁盘已满")), qPrintable(outcome.logError));
        QCOMPARE(outcome.pendingId, input.logId);
        QCOMPARE(db->Column(QStringLiteral("select 状态 from EmailSendLog")), QStringList({QStringLiteral("2")}));
        QCOMPARE(Count(QStringLiteral("EmailSendLogAddr")), 3);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue where InFlight is null")),
                 QStringList({QStringLiteral("3")}));
    }

    // A run whose marker cannot be written (a file where its folder goes) hands nothing over:
    // killed, it could not be told from a run still going on.
    void unwritableRunMarkerMakesNoCall()
    {
        const QList<MailRecipient> queued = QueueRecipients(2);
        const QString blocker = db->home.filePath(QStringLiteral("running"));
        QDir(blocker).removeRecursively();
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        bool thrown = false;
        try {
            MailSendJob(*db->common, Fakes({true})).Run(Input(queued), MailSettingsRow(), Mailboxes(1), {}, {});
        } catch (const SqlError &error) {
            thrown = true;
            QCOMPARE(error.Text(), RunMarker::FailureText());
        }
        QVERIFY(thrown);
        QVERIFY(attempts.isEmpty());
        QCOMPARE(Count(QStringLiteral("EmailSendLog")), 0);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue where InFlight is null")),
                 QStringList({QStringLiteral("2")}));
    }

    // A pending mail whose first batch went out but whose queue rows cannot leave (a full disk):
    // its sent record keeps the time it was sent.
    void sentRecordKeepsItsTimeWhenItsWritesFail()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        MailSendJob::Input input = Input(QueueRecipients(2));
        input.logId = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("待发"), input.composition.html, {},
                                                    input.recipients);
        db->Run(QStringLiteral("create trigger FullDiskQueue before delete on EmailSendQueue "
                               "begin select raise(abort, '磁盘已满'); end"));
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        const MailSendJob::Outcome outcome = MailSendJob(*db->common).Run(input, settings, {LoopbackMailbox(server)}, {}, {});
        QCOMPARE(server.Received(), 1);
        QVERIFY2(outcome.logError.contains(QStringLiteral("磁盘已满")), qPrintable(outcome.logError));
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog where ID=%1 and 发送时间 is not null").arg(input.logId)),
                 QStringList({QStringLiteral("1")}));
        // The recovery completes it with the address that went, and its time stays.
        db->Run(QStringLiteral("drop trigger FullDiskQueue"));
        SendRecovery::Register(MailSendLogStore::RunKind());
        QCOMPARE(SendRecovery::RecoverEndedRuns(*db->common, QStringLiteral("bob")), 1);
        QCOMPARE(db->Column(QStringLiteral("select 状态 from EmailSendLog where ID=%1 and 发送时间 is not null").arg(input.logId)),
                 QStringList({QStringLiteral("1")}));
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1").arg(input.logId)),
                 QStringList({QStringLiteral("r1@example.cn")}));
    }

    void twoLoopbackServersShareTheRun()
    {
        LoopbackServer first(PELMARK_TEST_SMTP_SERVER);
        LoopbackServer second(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(first.IsRunning() && second.IsRunning());
        QList<MailboxRow> mailboxes = Mailboxes(2);
        mailboxes[0].smtpAddr = mailboxes[1].smtpAddr = QStringLiteral("127.0.0.1");
        mailboxes[0].smtpPort = first.port;
        mailboxes[1].smtpPort = second.port;
        mailboxes[0].email = QStringLiteral("a@example.cn");
        mailboxes[1].email = QStringLiteral("b@example.cn");
        MailSettingsRow settings;
        settings.sendMaxCount = 20;
        const MailSendJob::Outcome outcome =
            MailSendJob(*db->common).Run(Input(QueueRecipients(45)), settings, mailboxes, {}, {});
        QVERIFY(outcome.success);
        QCOMPARE(first.Received(), 2);
        QCOMPARE(second.Received(), 1);
        QCOMPARE(Count(QStringLiteral("EmailSendLogAddr")), 45);
    }
};

QTEST_MAIN(TestMailSendJob)
#include "tst_mailsendjob.moc"
