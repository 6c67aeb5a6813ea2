// A run cut short by the version before this one left its marker directly in the data folder's
// running/ folder (running/<log table>-<id>), with its log row running, its numbers written ahead
// and its queue rows in flight. The program after the update connects and logs in: the run is
// finished like any other (notice, log row completed, numbers held, queue rows out) and its old
// marker is read once.
#include "MediaTestSupport.h"

#include "core/DataFolder.h"
#include "core/RunMarker.h"
#include "core/SendRun.h"
#include "messaging/SmsSendLogStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

const QList<MmsFrame> UpdateTestFrame{MmsFrame{QString(), QStringLiteral("您好"), QString(), QString()}};

// The run of the kind written ahead with the user's whole queue, then cut short; its log row.
qint64 WriteAheadQueue(TCommon &common, const QString &kind)
{
    const QString user = QStringLiteral("bob");
    SendRun run(common, {user, kind, {}, {}, {}});
    if (kind == MmsLogTable) {
        MmsSendStore store(common, user);
        store.StageFrames(UpdateTestFrame);
        QList<MediaRecipient> going;
        qint64 restId = -1;
        SendRun::Ahead ahead(run);
        store.WriteRunningRows(ahead, -1, QStringLiteral("新品"), UpdateTestFrame, QDateTime::currentDateTime(),
                               QueueRecipients(common), going, {}, restId);
        ahead.Commit();
        store.Committed();
    } else if (kind == SmsSendLogStore::TableName) {
        SmsSendLogStore log(common, user);
        run.Begin([&] { return log.InsertRunningRow(QStringLiteral("您好"), QString(), 1, QDateTime::currentDateTime()); });
        SendRun::Ahead ahead(run);
        log.WriteAheadRows(run.RunId(), QueuedRecipients(common), -1);
        ahead.Commit();
    } else {
        MediaSendLog log(common, MediaKind::Fax, user);
        run.Begin([&] {
            return log.InsertRunningRow({{QStringLiteral("标题"), QStringLiteral("报价")}}, QDateTime::currentDateTime());
        });
        SendRun::Ahead ahead(run);
        log.WriteAheadRows(run.RunId(), QueueRecipients(common), -1);
        ahead.Commit();
    }
    // Killed: the run ends without a word.
    return run.RunId();
}

// Whether the log row of the kind is still running.
bool RunRowStillRunning(SmsTestDatabase &db, const QString &kind, qint64 id)
{
    if (kind == SmsSendLogStore::TableName)
        return db.Count(QStringLiteral("smssendlog where 接收号码个数=-1 and 编号=%1").arg(id)) > 0;
    const QString state = kind == MmsLogTable ? QStringLiteral("State") : QStringLiteral("状态");
    return db.Count(QStringLiteral("%1 where %2=3 and ID=%3").arg(kind, state).arg(id)) > 0;
}

} // namespace

class TestRunsBeforeUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SendRecovery::Register(SmsSendLogStore::RunKind());
        RegisterMediaSendKinds();
    }

    void finishedAfterUpdate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sms") << SmsSendLogStore::TableName;
        QTest::newRow("fax") << LogTablesOf(MediaKind::Fax).log;
        QTest::newRow("mms") << MmsLogTable;
    }
    void finishedAfterUpdate()
    {
        QFETCH(QString, kind);
        const QStringList numbers = MobileNumbers(5);
        qint64 id = 0;
        auto db = std::make_unique<SmsTestDatabase>();
        const QString folder = db->DataFolder();
        db->QueueNumbers(numbers);
        // The old version's state: the same rows, its marker flat in running/.
        id = WriteAheadQueue(db->Common(), kind);
        const QString name = kind + QLatin1Char('-') + QString::number(id);
        const QString running = folder + QStringLiteral("/running/");
        QVERIFY(QFile::rename(running + RunMarker::Database() + QLatin1Char('/') + name, running + name));
        RunMarker::Release(kind, id);
        QCOMPARE(db->Count(QStringLiteral("sendqueue where InFlight is not null")), 5);

        // The updated program starts on the same data folder and logs in.
        auto updated = std::make_unique<TCommon>();
        updated->CurrentUserId = QStringLiteral("bob");
        QCOMPARE(SendRecovery::RecoverEndedRuns(*updated, QStringLiteral("bob")), 1);

        const QList<SendNotice> notices = SendRecovery::UnseenNotices(*updated, QStringLiteral("bob"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().logTable, kind);
        QCOMPARE(notices.first().mayHaveGone, numbers);
        QVERIFY(!RunRowStillRunning(*db, kind, id));
        QCOMPARE(db->Count(QStringLiteral("sendqueue")), 0);
        QCOMPARE(SendHolds::Among(*updated, QStringLiteral("bob"), kind, numbers).unknown, numbers);
        // Read once: neither the old marker nor one of this version stays.
        QVERIFY(!QFileInfo::exists(running + name));
        QVERIFY(!QFileInfo::exists(running + RunMarker::Database() + QLatin1Char('/') + name));
        QCOMPARE(SendRecovery::RecoverEndedRuns(*updated, QStringLiteral("bob")), 0);
        updated.reset();
        db.reset();
    }

    // A flat file that is not a marker of a run stays where it is.
    void otherFilesStay()
    {
        SmsTestDatabase db;
        const QString stray = db.DataFolder() + QStringLiteral("/running/notes.txt");
        QDir().mkpath(db.DataFolder() + QStringLiteral("/running"));
        QFile file(stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TCommon updated;
        QVERIFY(QFileInfo::exists(stray));
    }
};

QTEST_MAIN(TestRunsBeforeUpdate)
#include "tst_runsbeforeupdate.moc"
