// The MMS log writes and the send run on an embedded database with a fake gateway: frames in
// their order with checked copies, all-or-nothing writes, the title cut to the column, a failed
// new MMS, and a pending MMS sent again.
#include "MediaTestSupport.h"

#include "core/DataFolder.h"
#include "media-messages/MmsSendRun.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The frames differ on purpose: the first has a picture, a text and a time of 3, the second just a
// text. The second shows what is stored for an empty file and an empty time.
QList<MmsFrame> TwoFrames(const QString &picture)
{
    return {MmsFrame{picture, QStringLiteral("第一帧"), QString(), QStringLiteral("3")},
            MmsFrame{QString(), QStringLiteral("第二帧"), QString(), QString()}};
}

// A folder that does not exist gives an empty list too, so a check for no entries holds whether
// the store was never made or was emptied again.
QStringList MmsStoreEntries()
{
    return QDir(DataFolder::FilePath(QStringLiteral("mms"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// The last field is the ID of the recipient's sendqueue row; 0 stands for a number typed by hand,
// which has no row to delete after sending. Recipients read from the queue carry their real ID
// instead.
QList<MediaRecipient> TypedRecipients(const QStringList &numbers)
{
    QList<MediaRecipient> recipients;
    for (const QString &number : numbers)
        recipients << MediaRecipient{number, QString(), QStringLiteral("新号码"), 0};
    return recipients;
}

} // namespace

class TestMmsSendStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void pendingKeepsFramesInOrderWithCopies();
    void pendingRewrittenFromItsOwnCopies();
    void failedCopyWritesNothing();
    void failedStatementLeavesNoCopies();
    void failedNewMmsWritesNothing();
    void pendingResendBecomesSent();
    void refusedPendingResendStaysPending();
    void pendingSplitIsWrittenWhole();
    void titleCutBeforeTheFirstBatch();
    void acceptedBatchLeavesTheQueue_data();
    void acceptedBatchLeavesTheQueue();

private:
    MmsSendOutcome Send(const MmsSendJob &job);

    std::unique_ptr<SmsTestDatabase> db_;
    FakeMediaGateway gateway_;
    QTemporaryDir files_;
    QString picture_;
    // Answers to the retry question, taken from the front, one for each refusal. Once the list is
    // empty the answer is no, so a test that sets none has a user who stops at the first refusal.
    QList<bool> retryAnswers_;
};

void TestMmsSendStore::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    gateway_ = FakeMediaGateway();
    retryAnswers_.clear();
    // Written anew for each test because pendingRewrittenFromItsOwnCopies deletes it, while files_
    // lives as long as the test object. The size of 900 is what the copies are later measured
    // against.
    picture_ = MakeDocument(files_.path(), QStringLiteral("照片.jpg"), 900);
}

MmsSendOutcome TestMmsSendStore::Send(const MmsSendJob &job)
{
    MediaSendLoop::Host host;
    host.askRetry = [this](const QString &) { return retryAnswers_.isEmpty() ? false : retryAnswers_.takeFirst(); };
    bool aborted = false;
    MmsSendRun run(gateway_, db_->Common(), QStringLiteral("bob"), host, aborted);
    // The time is fixed so that the stored send time can be compared exactly.
    return run.Run(job, db_->DataFolder() + QStringLiteral("/smil"), QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
}

void TestMmsSendStore::pendingKeepsFramesInOrderWithCopies()
{
    MmsSendStore store(db_->Common(), QStringLiteral("bob"));
    // An id of -1 asks for a new MMS; the id returned names both the log row and the folder of its
    // copies.
    const qint64 id = store.WritePending(-1, QStringLiteral("新品"), TwoFrames(picture_),
                                         TypedRecipients({QStringLiteral("13900000001")}));
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=0 and 帧数=2 and 发送时间 is null")), 1);
    QSqlQuery frames = db_->Common().ExecSql(
        QStringLiteral("select FrameNo,ImgFile,[Text],IntTime from MMSSendLogContents where ID=? order by FrameNo"), {id});
    QVERIFY(frames.next());
    const QString copy = frames.value(1).toString();
    // A copy is named after its frame and keeps the extension of its source, so 照片.jpg in frame 1
    // becomes img-1.jpg. The row points to the copy and not to the user's file.
    QCOMPARE(copy, MmsStoreFolder(int(id)) + QStringLiteral("/img-1.jpg"));
    QCOMPARE(QFileInfo(copy).size(), 900);
    QCOMPARE(frames.value(2).toString(), QStringLiteral("第一帧"));
    QCOMPARE(frames.value(3).toInt(), 3);
    QVERIFY(frames.next());
    QCOMPARE(frames.value(0).toInt(), 2);
    QCOMPARE(frames.value(1).toString(), QString());
    // The second frame was given no time and is stored with 5; the 3 of the first frame was kept.
    QCOMPARE(frames.value(3).toInt(), 5);
    // A pending MMS stores an empty unit for a typed number, although the recipient carries 新号码. A
    // run that sends writes that unit out, as pendingResendBecomesSent checks.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where 电话号码='13900000001' and 单位=''")), 1);
    // Exactly one entry, named by the id: no working folder is left beside it.
    QCOMPARE(MmsStoreEntries(), QStringList{QString::number(id)});
}

void TestMmsSendStore::pendingRewrittenFromItsOwnCopies()
{
    qint64 id = 0;
    {
        MmsSendStore store(db_->Common(), QStringLiteral("bob"));
        // A pending MMS may be saved without recipients; the rewrite below adds the first one.
        id = store.WritePending(-1, QStringLiteral("新品"), TwoFrames(picture_), {});
    }
    // Loaded back, the frames point at the copies; the user's file is gone meanwhile.
    QFile::remove(picture_);
    const QString copy = MmsStoreFolder(int(id)) + QStringLiteral("/img-1.jpg");
    // The picture moves from frame 1 to frame 2, so its source lies in the very folder being
    // rewritten. The old copy has to be read before it is cleared away, since the user's file no
    // longer exists and nothing else holds the picture.
    QList<MmsFrame> frames{MmsFrame{}, MmsFrame{copy, QString(), QString(), QStringLiteral("4")}};
    MmsSendStore store(db_->Common(), QStringLiteral("bob"));
    // Given an existing id, WritePending rewrites that MMS and returns the same id. Frames and
    // numbers are replaced and not added to, so the counts below are 2 and 1.
    QCOMPARE(store.WritePending(id, QStringLiteral("改过"), frames, TypedRecipients({QStringLiteral("13900000002")})), id);
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select ImgFile from MMSSendLogContents where FrameNo=2")).toString(),
             MmsStoreFolder(int(id)) + QStringLiteral("/img-2.jpg"));
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 2);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), 1);
    QCOMPARE(QFileInfo(MmsStoreFolder(int(id)) + QStringLiteral("/img-2.jpg")).size(), 900);
    // The name of the old frame 1 is gone: the folder holds what the new frames use and keeps no
    // leftovers.
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(MmsStoreEntries(), QStringList{QString::number(id)});
}

void TestMmsSendStore::failedCopyWritesNothing()
{
    MmsSendStore store(db_->Common(), QStringLiteral("bob"));
    QList<MmsFrame> frames = TwoFrames(picture_);
    // Frame 1 still has a good picture, so the empty store at the end also covers a copy made
    // before frame 2 failed.
    frames[1].soundFile = files_.filePath(QStringLiteral("没有.wav"));
    // Caught by hand because the text is checked too: it has to name the file that could not be
    // copied.
    try {
        store.WritePending(-1, QStringLiteral("新品"), frames, TypedRecipients({QStringLiteral("13900000001")}));
        QFAIL("a missing frame file was saved");
    } catch (const SqlError &error) {
        QVERIFY2(error.Text().contains(QStringLiteral("没有.wav")), qPrintable(error.Text()));
    }
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 0);
    QCOMPARE(MmsStoreEntries(), QStringList());
}

void TestMmsSendStore::failedStatementLeavesNoCopies()
{
    // Here the files can be copied and a statement fails instead. Rows and files must both be
    // undone, though a database rollback by itself does not touch the files.
    MakeWritesFail(db_->Common(), QStringLiteral("MMSSendLogNumbers"));
    MmsSendStore store(db_->Common(), QStringLiteral("bob"));
    QVERIFY_THROWS_EXCEPTION(SqlError, store.WritePending(-1, QStringLiteral("新品"), TwoFrames(picture_),
                                                          TypedRecipients({QStringLiteral("13900000001")})));
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 0);
    QCOMPARE(MmsStoreEntries(), QStringList());
}

void TestMmsSendStore::failedNewMmsWritesNothing()
{
    // A result other than 0 is a refusal. Three numbers fit in one batch and no retry answer is
    // set, so the run ends after a single call.
    gateway_.results = {17};
    MmsSendJob job{-1, QStringLiteral("新品"), TwoFrames(picture_), TypedRecipients(MobileNumbers(3))};
    const MmsSendOutcome outcome = Send(job);
    QVERIFY(!outcome.sentAnything);
    QVERIFY(outcome.aborted);
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), 0);
    QCOMPARE(MmsStoreEntries(), QStringList());
}

void TestMmsSendStore::pendingResendBecomesSent()
{
    qint64 id = 0;
    {
        MmsSendStore store(db_->Common(), QStringLiteral("bob"));
        id = store.WritePending(-1, QStringLiteral("新品"), TwoFrames(picture_), TypedRecipients(MobileNumbers(2)));
    }
    db_->QueueNumbers(MobileNumbers(120, 13800000000LL));
    // The 120 queued numbers come first and the 30 typed ones after them, 150 in all. With 100 to
    // a batch that makes one batch of 100 and one of 50 that mixes both kinds.
    QList<MediaRecipient> recipients;
    QSqlQuery queue = db_->Common().ExecSql(QStringLiteral("select ID,手机号码 from sendqueue order by ID"));
    while (queue.next())
        recipients << MediaRecipient{queue.value(1).toString(), QString(), QString(), queue.value(0).toLongLong()};
    recipients << TypedRecipients(MobileNumbers(30));
    // The second batch is refused once and sent again.
    gateway_.results = {0, 8, 0};
    // A single yes, used up by the refusal of the second batch. The calls are therefore 100
    // accepted, 50 refused and the same 50 accepted, three in all.
    retryAnswers_ = {true};
    const MmsSendOutcome outcome = Send(MmsSendJob{id, QStringLiteral("新品"), TwoFrames(picture_), recipients});
    QVERIFY(outcome.sentAnything);
    QVERIFY(outcome.failureSeen);
    QVERIFY2(!outcome.aborted, qPrintable(outcome.logError + outcome.writeAheadError + outcome.queueError));
    QCOMPARE(outcome.logId, id);
    QCOMPARE(gateway_.calls.size(), 3);
    QCOMPARE(gateway_.calls.at(0).numbers.size(), 100);
    // The first call opens the block; the repeated second batch still has to be marked as
    // belonging to it.
    QVERIFY(!gateway_.calls.at(0).sameBlock);
    QCOMPARE(gateway_.calls.at(2).numbers.size(), 50);
    QVERIFY(gateway_.calls.at(2).sameBlock);
    QCOMPARE(gateway_.mmsFrameCounts.first(), 2);
    QVERIFY(gateway_.calls.at(0).file.endsWith(QStringLiteral("smil.dat")));
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select State from mmssendlog")).toInt(), MmsLogState::Sent);
    QCOMPARE(db_->Value(QStringLiteral("select 发送时间 from mmssendlog")).toDateTime(),
             QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    // The numbers sent replace the pending ones.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), 150);
    // Only the 30 typed recipients carry this unit; the 120 from the queue were passed with an
    // empty one.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where 单位='新号码' and 姓名=''")), 30);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
    // Still the two frames of the pending MMS: sending it takes over its contents and does not add
    // a second set.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 2);
}

// A pending MMS becomes the run's row before its first call; when that call is refused and the
// user stops, it is a pending MMS again with all its numbers, and no other row is left.
void TestMmsSendStore::refusedPendingResendStaysPending()
{
    const QList<MediaRecipient> recipients = TypedRecipients(MobileNumbers(150));
    qint64 id = 0;
    {
        MmsSendStore store(db_->Common(), QStringLiteral("bob"));
        id = store.WritePending(-1, QStringLiteral("新品"), TwoFrames(picture_), recipients);
    }
    // Result 8 is the one that pendingResendBecomesSent retries with success; with no answer set
    // here, the user stops instead.
    gateway_.results = {8};
    const MmsSendOutcome outcome = Send(MmsSendJob{id, QStringLiteral("新品"), TwoFrames(picture_), recipients});
    QVERIFY(outcome.aborted);
    // Neither id is left to report: no row was sent, and the MMS of the rest is gone again. The
    // 150 numbers exceed a batch of 100, so the 50 that were split off must be back under the old
    // id, as the counts below show.
    QCOMPARE(outcome.logId, -1);
    QCOMPARE(outcome.restPendingId, -1);
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=0 and 发送时间 is null and ID=%1").arg(id)), 1);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where ID=%1").arg(id)), 150);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents where ID=%1").arg(id)), 2);
    QCOMPARE(MmsStoreEntries(), QStringList{QString::number(id)});
}

// A pending MMS sent again to more than one batch is split before the first call: the run's row
// and a pending MMS of the rest. The disk fills after the rest's rows (the run's row cannot be
// written, nor anything deleted): the pending MMS stands as it was, alone, and nothing is sent.
void TestMmsSendStore::pendingSplitIsWrittenWhole()
{
    const QList<MediaRecipient> recipients = TypedRecipients(MobileNumbers(150));
    qint64 id = 0;
    {
        MmsSendStore store(db_->Common(), QStringLiteral("bob"));
        id = store.WritePending(-1, QStringLiteral("新品"), TwoFrames(picture_), recipients);
    }
    // The failing UPDATE stops the change of the pending MMS into the run's row. The failing
    // DELETE rules out tidying up by deleting the rest's rows, so what was already written has to
    // be rolled back.
    MakeWritesFail(db_->Common(), QStringLiteral("mmssendlog"), QStringLiteral("UPDATE"));
    MakeWritesFail(db_->Common(), QStringLiteral("mmssendlog"), QStringLiteral("DELETE"));
    const MmsSendOutcome outcome = Send(MmsSendJob{id, QStringLiteral("新品"), TwoFrames(picture_), recipients});
    QVERIFY(!outcome.sentAnything);
    QVERIFY2(outcome.writeAheadError.contains(QStringLiteral("disk I/O error")), qPrintable(outcome.writeAheadError));
    QCOMPARE(gateway_.calls.size(), 0);
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=0 and ID=%1").arg(id)), 1);
    // If the 50 numbers of the rest had stayed, there would be 200 here and 4 frames below.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), 150);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 2);
    QCOMPARE(MmsStoreEntries(), QStringList{QString::number(id)});
}

void TestMmsSendStore::titleCutBeforeTheFirstBatch()
{
    // Sixty characters, ten more than are kept. Each is a single UTF-16 unit, so left(50) cuts
    // between whole characters.
    const QString title = QString(60, QChar(0x5F69));
    const MmsSendOutcome outcome =
        Send(MmsSendJob{-1, title, TwoFrames(picture_), TypedRecipients({QStringLiteral("13900000001")})});
    QVERIFY(outcome.logError.isEmpty());
    // The gateway and the log have to hold the same shortened title; cutting it just for the
    // database would let the two differ.
    QCOMPARE(gateway_.mmsTitles, QStringList{title.left(50)});
    QCOMPARE(db_->Value(QStringLiteral("select 标题 from mmssendlog")).toString(), title.left(50));
}

// A statement of the run fails on a full disk (a trigger stands for it). The numbers of a batch
// that cannot be written down before its call do not go out; an accepted batch whose queue rows
// cannot be deleted stands in the log all the same, and the run stops.
void TestMmsSendStore::acceptedBatchLeavesTheQueue_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("queued");
    // The numbers have to be in the log before the call, so a failed insert means no call, nothing
    // logged and all 120 queue rows left.
    QTest::newRow("numbers not written ahead") << "before insert on MMSSendLogNumbers" << 0 << 0 << 120;
    // The first batch of 100 goes out and is logged. Deleting its queue rows fails, so all 120 are
    // still there, and the run must not go on to the remaining 21.
    QTest::newRow("queue rows not deleted") << "before delete on sendqueue" << 1 << 100 << 120;
}

void TestMmsSendStore::acceptedBatchLeavesTheQueue()
{
    QFETCH(QString, trigger);
    QFETCH(int, calls);
    QFETCH(int, logged);
    QFETCH(int, queued);
    db_->QueueNumbers(MobileNumbers(120, 13800000000LL));
    // The data row supplies the middle of the trigger, its event and its table; raise(abort) makes
    // that statement fail with the text looked for in the notice.
    db_->Common().ExecSql(QStringLiteral("create trigger disk_full %1 begin select raise(abort, 'disk I/O error'); end")
                              .arg(trigger));
    // The typed number comes first, so the first batch of 100 is this one and 99 from the queue;
    // 21 of the 121 recipients are left for a second batch.
    QList<MediaRecipient> recipients = TypedRecipients({QStringLiteral("13900000001")});
    QSqlQuery queue = db_->Common().ExecSql(QStringLiteral("select ID,手机号码,姓名,单位 from sendqueue order by ID"));
    while (queue.next())
        recipients << MediaRecipient{queue.value(1).toString(), queue.value(2).toString(), queue.value(3).toString(),
                                     queue.value(0).toLongLong()};
    QStringList typedSent;
    // The run is built here and not through Send because the host needs typedNumberSent, which
    // Send does not set.
    MediaSendLoop::Host host;
    host.typedNumberSent = [&typedSent](const QString &number) { typedSent << number; };
    bool aborted = false;
    MmsSendRun run(gateway_, db_->Common(), QStringLiteral("bob"), host, aborted);
    const MmsSendOutcome outcome = run.Run(MmsSendJob{-1, QStringLiteral("新品"), TwoFrames(picture_), recipients},
                                           db_->DataFolder() + QStringLiteral("/smil"));
    QCOMPARE(gateway_.calls.size(), calls);
    QVERIFY(outcome.aborted);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), queued);
    const QString told = RunNoticeText(outcome);
    QVERIFY2(told.contains(QStringLiteral("disk I/O error")), qPrintable(told));
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), logged);
    if (logged == 0) {
        QCOMPARE(typedSent, QStringList());
        QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
        QVERIFY(told.startsWith(WriteAheadFailedText));
    } else {
        // The typed number is reported as sent although the run then stops, because its batch was
        // accepted before the delete failed.
        QCOMPARE(typedSent, QStringList{QStringLiteral("13900000001")});
        QVERIFY(outcome.logId != -1);
        // Ended as a killed run: its row stands running until recovery.
        QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=3")), 1);
        QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 2);
        QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where 单位='新号码' and 姓名=''")), 1);
        QVERIFY(told.startsWith(QueueNotEmptiedText));
    }

    // The disk has room again. Before the next send, recovery takes the queue rows still marked
    // out unsent and names them; the send over what the queue holds sends none of what went.
    db_->Common().ExecSql(QStringLiteral("drop trigger disk_full"));
    RegisterMediaSendKinds();
    SendRecovery::RecoverEndedRuns(db_->Common(), QStringLiteral("bob"));
    // The first 100 recipients are the typed number and 99 queue rows, so the notice names the
    // typed one too. Where no call was made there is nothing to report.
    QCOMPARE(TakeNoticedNumbers(db_->Common(), QStringLiteral("bob")),
             logged == 0 ? QStringList() : RecipientNumbers(recipients.mid(0, 100)));
    // Recovery closes the row that stood at State=3: it now counts as State=1. In the other case
    // no row was left to close.
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=1")), logged == 0 ? 0 : 1);
    QList<MediaRecipient> queued2;
    QSqlQuery rest = db_->Common().ExecSql(QStringLiteral("select ID,手机号码 from sendqueue order by ID"));
    while (rest.next())
        queued2 << MediaRecipient{rest.value(1).toString(), QString(), QString(), rest.value(0).toLongLong()};
    // A new gateway starts with an empty list of calls, so the numbers gathered below belong to
    // the second run alone.
    gateway_ = FakeMediaGateway();
    const MmsSendOutcome next = Send(MmsSendJob{-1, QStringLiteral("新品"), TwoFrames(picture_), queued2});
    QStringList sentAgain;
    for (const MediaGatewayCall &call : gateway_.calls)
        sentAgain << call.numbers;
    // Without a first call, all 120 queue rows go out now, and mid(1) skips the typed number,
    // which was never in the queue. After an accepted batch mid(100) leaves the 21 that did not
    // go, so nobody gets the MMS twice.
    QCOMPARE(sentAgain, RecipientNumbers(recipients.mid(logged == 0 ? 1 : 100)));
    QCOMPARE(next.vanished, QStringList());
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
}

QTEST_MAIN(TestMmsSendStore)
#include "tst_mmssendstore.moc"
