// Before a mail run hands a message to the SMTP server, what says it may go is on the disk: the
// run's marker file and its folder synced first (once per run), and every address of the message
// in the run's log and every queue row of it marked, in the database as a power cut at that
// moment would leave it. Several messages share one sync. The syncs are seen through a SQLite
// file system that records them and the marker's own sync hook, and the database as it stood at
// the last sync is read back at each hand-over. The run's end is synced before its marker goes.
#include "email/MailSendJob.h"
#include "PowerCut.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/media-messages/DurableWriteAheadCheck.h"

#include <QDir>

namespace {

// The first column of every row of sql in the database file path.
QStringList SyncedColumn(const QString &path, const char *sql)
{
    QStringList values;
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return values;
}

// A mailbox whose server takes every message; at each hand-over it notes the addresses that a
// power cut would leave out of reach of the next send (neither logged by the running run nor,
// when queued, marked).
class DiskCheckingSender : public BatchSender
{
public:
    DiskCheckingSender(QString database, QString scratch, QStringList *unsafe)
        : database_(std::move(database)), scratch_(std::move(scratch)), unsafe_(unsafe)
    {
    }
    int Send(const QStringList &addresses, const QStringList &) override
    {
        DurableWriteAhead::Events() << QStringLiteral("send");
        const QString synced = PowerCut::SyncedState(database_, scratch_, QStringLiteral("synced.sqlite"));
        const QStringList logged = SyncedColumn(
            synced, "select a.Email from EmailSendLogAddr a join EmailSendLog l on a.邮件编号=l.ID where l.状态=3");
        const QStringList marked = SyncedColumn(synced, "select Email from EmailSendQueue where InFlight is not null");
        const QStringList queued = SyncedColumn(synced, "select Email from EmailSendQueue");
        for (const QString &address : addresses)
            if (!logged.contains(address) || (queued.contains(address) && !marked.contains(address)))
                *unsafe_ << address;
        return 0;
    }
    void AbortSend() override {}
    QString FromAddress() const override { return QStringLiteral("me@example.cn"); }
    QString LastError() const override { return QString(); }

private:
    QString database_;
    QString scratch_;
    QStringList *unsafe_;
};

} // namespace

class TestMailDurableWriteAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DurableWriteAhead::Watch(); }
    void cleanupTestCase() { DurableWriteAhead::StopWatching(); }

    void everyAddressIsOnTheDiskBeforeItGoes_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::newRow("queued addresses") << true;
        QTest::newRow("typed addresses") << false;
    }
    void everyAddressIsOnTheDiskBeforeItGoes()
    {
        QFETCH(bool, queued);
        constexpr int messages = 10;
        QTemporaryDir scratch;
        EmbeddedCommon db;
        const QString path = db.home.filePath(QStringLiteral("PELMARK.db"));
        const auto watching = SyncCountingVfs::Observer();
        PowerCut::KeepSyncedCopies(path);
        MailSendJob::Input input;
        input.composition.html = QStringLiteral("<html><body><p>新品上市</p></body></html>");
        input.composition.subject = QStringLiteral("通知");
        for (int n = 1; n <= messages; ++n) {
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
        QStringList unsafe;
        const auto senders = [&](const MailboxRow &, const MailSettingsRow &, EmailMessage *) {
            return std::unique_ptr<BatchSender>(std::make_unique<DiskCheckingSender>(path, scratch.path(), &unsafe));
        };
        DurableWriteAhead::Events().clear();

        const MailSendJob::Outcome outcome = MailSendJob(*db.common, senders).Run(input, settings, {mailbox}, {}, {});
        SyncCountingVfs::Observer() = watching;

        QVERIFY(outcome.success);
        const QStringList events = DurableWriteAhead::Events();
        QCOMPARE(events.count(QStringLiteral("send")), messages);
        QCOMPARE(unsafe, QStringList());
        // The marker file and its folder, before the first sync of the database.
        const qsizetype firstSync = events.indexOf(QStringLiteral("database"));
        QVERIFY2(events.mid(0, firstSync).count(QStringLiteral("marker")) >= 2, qPrintable(events.join(u' ')));
        // The messages share their syncs: at most one sync for every two messages.
        const qsizetype syncs = events.count(QStringLiteral("database"));
        QVERIFY2(syncs * 2 <= messages, qPrintable(events.join(u' ')));
        // The run's end is on the disk before its marker goes: a power cut after that finds it ended.
        DurableWriteAhead::VerifyEndSyncedBeforeMarkerGoes(QStringLiteral("send"));
    }
};

QTEST_MAIN(TestMailDurableWriteAhead)
#include "tst_maildurablewriteahead.moc"
