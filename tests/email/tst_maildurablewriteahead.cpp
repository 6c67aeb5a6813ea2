// Before a mail run hands a batch to the SMTP server, what says it may go is on the disk: the
// run's marker file and its folder synced first (once per run), then the write-ahead's commit
// synced, once per batch. Otherwise a power cut takes the run back and the next send mails the
// same addresses again, untold. The syncs are seen through a SQLite file system that records
// them and the marker's own sync hook, in order with the hand-overs.
#include "email/MailSendJob.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/media-messages/DurableWriteAheadCheck.h"

namespace {

// A mailbox whose server takes every message.
class DiskNotingSender : public BatchSender
{
public:
    int Send(const QStringList &, const QStringList &) override
    {
        DurableWriteAhead::Events() << QStringLiteral("send");
        return 0;
    }
    void AbortSend() override {}
    QString FromAddress() const override { return QStringLiteral("me@example.cn"); }
    QString LastError() const override { return QString(); }
};

} // namespace

class TestMailDurableWriteAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DurableWriteAhead::Watch(); }
    void cleanupTestCase() { DurableWriteAhead::StopWatching(); }

    void syncedBeforeEveryBatch_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::newRow("queued addresses") << true;
        QTest::newRow("typed addresses") << false;
    }
    void syncedBeforeEveryBatch()
    {
        QFETCH(bool, queued);
        EmbeddedCommon db;
        MailSendJob::Input input;
        input.composition.html = QStringLiteral("<html><body><p>新品上市</p></body></html>");
        input.composition.subject = QStringLiteral("通知");
        for (int n = 1; n <= 3; ++n) {
            const QString address = QStringLiteral("r%1@example.cn").arg(n);
            qint64 queueId = 0;
            if (queued) {
                db.Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values ('客户', ?, '公司', 'bob')"),
                       {address});
                queueId = db.Column(QStringLiteral("select max(ID) from EmailSendQueue")).first().toLongLong();
            }
            input.recipients << MailRecipient{address, QString(), QString(), queueId};
        }
        MailboxRow mailbox;
        mailbox.id = 1;
        mailbox.email = QStringLiteral("me@example.cn");
        MailSettingsRow settings;
        settings.sendMaxCount = 1;
        const auto senders = [](const MailboxRow &, const MailSettingsRow &, EmailMessage *) {
            return std::unique_ptr<BatchSender>(std::make_unique<DiskNotingSender>());
        };
        DurableWriteAhead::Events().clear();

        const MailSendJob::Outcome outcome = MailSendJob(*db.common, senders).Run(input, settings, {mailbox}, {}, {});

        QVERIFY(outcome.success);
        DurableWriteAhead::VerifySyncedBeforeEach(QStringLiteral("send"), 3);
    }
};

QTEST_MAIN(TestMailDurableWriteAhead)
#include "tst_maildurablewriteahead.moc"
