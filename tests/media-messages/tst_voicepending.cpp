// A voice message saved as pending: its own voice copy, its row and numbers, the copy it
// replaces, and nothing stored when the copy or the row fails.
#include "MediaTestSupport.h"

#include "media-messages/VoiceComposition.h"
#include "media-messages/VoicePendingStore.h"

#include <QDir>
#include <QTemporaryDir>

class TestVoicePending : public QObject
{
    Q_OBJECT
private slots:
    void savedWithItsOwnCopy();
    void failedCopyStoresNothing();
    void failedRowLeavesNoCopy();

private:
    // QDir lists nothing for a folder that does not exist, so a size of 0 holds whether the folder
    // was never made or is empty.
    QStringList AwaitFiles(const QString &folder) { return QDir(folder).entryList(QDir::Files); }
};

void TestVoicePending::savedWithItsOwnCopy()
{
    SmsTestDatabase db;
    QTemporaryDir files;
    const QString voice = MakeDocument(files.path(), QStringLiteral("tmp101.wav"), 64);
    const QString await = files.filePath(QStringLiteral("VoiceAwait"));
    // A pendingId of -1 marks a message not saved before, so the save inserts a new row and
    // returns its id.
    PendingVoiceMessage message{-1, QStringLiteral("通知"), QStringLiteral("请回电"), voice,
                                {{QStringLiteral("13911112222"), QString(), VoiceMessage::TypedUnitPending, 0}}};
    const PendingVoiceResult first = SavePendingVoice(db.Common(), QStringLiteral("bob"), await, message);
    QVERIFY(!first.copyFailed);
    const QString stored = db.Value(QStringLiteral("select 语音文件 from VoiceSendLog where ID=") + QString::number(first.id))
                               .toString();
    // The row must point to the copy in the await folder and not to tmp101.wav, the file the
    // message was given.
    QVERIFY(stored.startsWith(await + QStringLiteral("/Wav")));
    QCOMPARE(db.Count(QStringLiteral("VoiceSendLog where 状态=2 and 语音标题='通知' and 文本内容='请回电'")), 1);
    QCOMPARE(db.Count(QStringLiteral("VoiceSendLogNumbers where 单位='新电话号码' and ClientSeq is null")), 1);

    // Saved again from its own copy: a new copy, the old one gone, still one row.
    message.pendingId = first.id;
    // The source is now the very copy that the save replaces. It has to be copied before it is
    // removed, or the message would lose its voice.
    message.voiceFile = stored;
    const PendingVoiceResult second = SavePendingVoice(db.Common(), QStringLiteral("bob"), await, message);
    QCOMPARE(second.id, first.id);
    QVERIFY(!QFileInfo::exists(stored));
    // One file in the folder, with the old path gone, means that the new copy has a different name
    // and nothing is left over.
    QCOMPARE(AwaitFiles(await).size(), 1);
    QCOMPARE(db.Count(QStringLiteral("VoiceSendLog")), 1);
}

void TestVoicePending::failedCopyStoresNothing()
{
    SmsTestDatabase db;
    QTemporaryDir files;
    // gone.wav is never created, so the copy has no source and fails.
    const PendingVoiceMessage message{-1, QStringLiteral("通知"), QString(), files.filePath(QStringLiteral("gone.wav")), {}};
    const PendingVoiceResult result =
        SavePendingVoice(db.Common(), QStringLiteral("bob"), files.filePath(QStringLiteral("VoiceAwait")), message);
    // A failed copy is reported through the result, without an exception, and no row is written
    // for it. A failed row, in contrast, throws SqlError.
    QVERIFY(result.copyFailed);
    QCOMPARE(db.Count(QStringLiteral("VoiceSendLog")), 0);
}

void TestVoicePending::failedRowLeavesNoCopy()
{
    SmsTestDatabase db;
    QTemporaryDir files;
    const QString voice = MakeDocument(files.path(), QStringLiteral("tmp000.wav"), 64);
    const QString await = files.filePath(QStringLiteral("VoiceAwait"));
    // Writes to VoiceSendLog are made to fail while the voice file itself exists, so the row is
    // what stops the save and not the copy.
    MakeWritesFail(db.Common(), QStringLiteral("VoiceSendLog"));
    const PendingVoiceMessage message{-1, QStringLiteral("通知"), QString(), voice, {}};
    QVERIFY_THROWS_EXCEPTION(SqlError, SavePendingVoice(db.Common(), QStringLiteral("bob"), await, message));
    // The exception must not leave a file behind: without a row pointing to it, no later save
    // could replace it.
    QCOMPARE(AwaitFiles(await).size(), 0);
}

QTEST_MAIN(TestVoicePending)
#include "tst_voicepending.moc"
