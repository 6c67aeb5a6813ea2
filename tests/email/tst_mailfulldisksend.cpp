// A mail run whose data folder fills up under it, on a small file system of its own (skipped where
// it cannot be mounted): the disk fills right after the server answered the final dot of message
// k. The run ends by itself. Space freed, the program starts again and its user logs in: every
// address the server answered is told as sent (not as of unknown result, nor as never sent), and
// the next send to the same contacts asks about each of them; told no, it mails only the others,
// none of them twice.

#include "core/SendRecovery.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "tests/core/FullFolder.h"
#include "tests/core/LoggedInProgram.h"

#include <QtTest>

#include <memory>

namespace {

constexpr int Queued = 8;

QString Address(int n)
{
    return QStringLiteral("r%1@example.cn").arg(n);
}

// A mailbox whose server answers every message; after the answer to message fillAfter the disk
// is full. The addresses of each answered message, in order.
class FillingMailbox : public BatchSender
{
public:
    FillingMailbox(QStringList &delivered, const std::function<void()> &fill, int fillAfter)
        : delivered_(delivered), fill_(fill), fillAfter_(fillAfter)
    {
    }
    int Send(const QStringList &addresses, const QStringList &) override
    {
        delivered_ << addresses;
        if (++messages_ == fillAfter_)
            fill_();
        return 0;
    }
    void AbortSend() override {}
    QString FromAddress() const override { return QStringLiteral("me@example.cn"); }
    QString LastError() const override { return QString(); }

private:
    QStringList &delivered_;
    std::function<void()> fill_;
    int fillAfter_;
    int messages_ = 0;
};

// The send list filled from the same contacts, as the composer's opener does: what stands in it
// unmarked goes first.
void FillList(TCommon &common)
{
    common.ExecSql(QStringLiteral("delete from EmailSendQueue where UserId='bob' and InFlight is null"));
    for (int n = 1; n <= Queued; ++n)
        common.ExecSql(QStringLiteral("insert into EmailSendQueue (姓名,Email,单位,UserId) values (?,?,'','bob')"),
                       {QStringLiteral("客户%1").arg(n), Address(n)});
}

MailSendJob::Input QueuedMail(TCommon &common)
{
    MailSendJob::Input input;
    input.composition.html = QStringLiteral("<html><body><p>您好</p></body></html>");
    input.composition.subject = QStringLiteral("报价");
    QSqlQuery rows = common.ExecSql(QStringLiteral("select ID,Email,姓名,单位 from EmailSendQueue where UserId='bob' order by ID"));
    while (rows.next())
        input.recipients << MailRecipient{rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                                          rows.value(0).toLongLong()};
    return input;
}

MailSendJob::Outcome SendQueuedMail(TCommon &common, MailSendJob::Input input, const MailSendJob::SenderFactory &factory)
{
    MailboxRow mailbox;
    mailbox.id = 1;
    mailbox.email = QStringLiteral("me@example.cn");
    MailSettingsRow settings;
    settings.sendMaxCount = 1;
    return MailSendJob(common, factory).Run(input, settings, {mailbox}, {}, {});
}

} // namespace

class TestMailFullDiskSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SendRecovery::Register(MailSendLogStore::RunKind()); }

    void answeredAddressesAreNeverMailedAgainUnasked_data()
    {
        QTest::addColumn<int>("fillAfter");
        for (int message : {1, 2, 3, 5})
            QTest::addRow("full after message %d", message) << message;
    }
    void answeredAddressesAreNeverMailedAgainUnasked()
    {
        QFETCH(int, fillAfter);
        FullFolder disk("16m");
        if (!disk.Mounted())
            QSKIP("a small file system cannot be mounted here");
        const QString folder = disk.FilePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        auto common = LogInOnDataFolder(folder);
        FillList(*common);

        QStringList delivered;
        const auto filling = [&](const MailboxRow &, const MailSettingsRow &, EmailMessage *) {
            return std::make_unique<FillingMailbox>(delivered, [&disk] { disk.Fill(); }, fillAfter);
        };
        const MailSendJob::Outcome full = SendQueuedMail(*common, QueuedMail(*common), filling);
        QVERIFY2(!full.success, qPrintable(full.message));
        QVERIFY(delivered.size() >= fillAfter);

        // Space again; the program starts again and its user logs in.
        disk.Free();
        common.reset();
        common = LogInOnDataFolder(folder);
        SendRecovery::RecoverEndedRuns(*common, QStringLiteral("bob"));
        for (const SendNotice &notice : SendRecovery::UnseenNotices(*common, QStringLiteral("bob"))) {
            for (const QString &address : delivered)
                QVERIFY2(!notice.neverWent.contains(address) && !notice.mayHaveGone.contains(address),
                         qPrintable(address + QStringLiteral(" not told as sent")));
        }

        // The next send to the same contacts asks about every address that went; told no, it
        // mails only the others.
        FillList(*common);
        MailSendJob::Input again = QueuedMail(*common);
        QStringList asked;
        again.askSendHeld = [&asked](const HeldNumbers &held) {
            asked << held.All();
            return false;
        };
        QStringList mailedAgain;
        const auto later = [&](const MailboxRow &, const MailSettingsRow &, EmailMessage *) {
            return std::make_unique<FillingMailbox>(mailedAgain, [] {}, 0);
        };
        SendQueuedMail(*common, again, later);
        for (const QString &address : delivered) {
            QVERIFY2(asked.contains(address), qPrintable(address + QStringLiteral(" not asked about")));
            QVERIFY2(!mailedAgain.contains(address), qPrintable(address + QStringLiteral(" mailed twice")));
        }
        // What never went is mailed now, or was named when asked.
        for (int n = 1; n <= Queued; ++n)
            QVERIFY2(delivered.contains(Address(n)) || mailedAgain.contains(Address(n)) || asked.contains(Address(n)),
                     qPrintable(Address(n) + QStringLiteral(" left out without a word")));
        common.reset();
    }
};

QTEST_MAIN(TestMailFullDiskSend)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_mailfulldisksend.moc"
