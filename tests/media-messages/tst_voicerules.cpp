// The voice composer's rules without the window: the send checks in their order and limits,
// the timed send, and the pending message's own voice file.
#include "media-messages/VoiceComposition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Calls the rule functions directly with plain values. Two data tables feed sendRefusal and
// timedSendRefusal: a row gives the message text expected back, and an empty string means the send
// may go ahead. The last two tests work on real files in a temporary folder and judge
// StorePendingVoice by the path it returns, which is empty when no copy was made.
class TestVoiceRules : public QObject
{
    Q_OBJECT
private slots:
    void sendRefusal_data();
    void sendRefusal();
    void timedSendRefusal_data();
    void timedSendRefusal();
    void pendingVoiceCopies();
    void pendingVoiceCopyFails();
};

void TestVoiceRules::sendRefusal_data()
{
    QTest::addColumn<int>("recipients");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("voice");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    // The limits count characters, not bytes: 40 of these take 120 bytes in UTF-8 and must still
    // pass.
    const QString chinese40(40, QChar(0x4e2d));
    const QString chinese150(150, QChar(0x4e2d));
    // This row breaks three rules at once, so the answer shows which is checked first: recipients
    // before voice, and in the next row voice before text.
    QTest::newRow("no recipient first") << 0 << 0 << false << "" << VoiceMessage::EmptyList;
    QTest::newRow("no voice before the text") << 1 << 0 << false << "" << VoiceMessage::NoVoice;
    QTest::newRow("empty text") << 1 << 0 << true << "" << VoiceMessage::EmptyText;
    QTest::newRow("40 characters") << 1 << 0 << true << chinese40 << QString();
    QTest::newRow("41 characters") << 1 << 0 << true << chinese40 + "x" << VoiceMessage::VoiceTextTooLong;
    // Tab 1 speaks the text itself, so the missing voice is no obstacle and the limit rises from
    // 40 to 150.
    QTest::newRow("spoken 150") << 1 << 1 << false << chinese150 << QString();
    QTest::newRow("spoken 151") << 1 << 1 << false << chinese150 + "x" << VoiceMessage::SpokenTextTooLong;
}

void TestVoiceRules::sendRefusal()
{
    QFETCH(int, recipients);
    QFETCH(int, tab);
    QFETCH(bool, voice);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QCOMPARE(VoiceSendRefusal(recipients, VoiceTab(tab), voice, text), refusal);
}

void TestVoiceRules::timedSendRefusal_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("voice");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    // With a voice loaded, a timed send accepts the empty text that an immediate send refuses.
    QTest::newRow("voice with an empty text") << 0 << true << "" << QString();
    QTest::newRow("no voice") << 0 << false << "您好" << VoiceMessage::NoVoiceToSchedule;
    // A spoken text needs no voice, at a chosen time as now.
    QTest::newRow("spoken text") << 1 << false << "您好" << QString();
    QTest::newRow("empty spoken text") << 1 << false << "" << VoiceMessage::EmptyText;
}

void TestVoiceRules::timedSendRefusal()
{
    QFETCH(int, tab);
    QFETCH(bool, voice);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QCOMPARE(VoiceTimedSendRefusal(3, VoiceTab(tab), voice, text), refusal);
    // The same row with no recipients must give EmptyList whatever else it breaks, so that check
    // comes first here too.
    QCOMPARE(VoiceTimedSendRefusal(0, VoiceTab(tab), voice, text), VoiceMessage::EmptyList);
}

void TestVoiceRules::pendingVoiceCopies()
{
    QTemporaryDir folder;
    const QString voice = folder.filePath(QStringLiteral("tmp101.wav"));
    QFile file(voice);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RIFF....WAVE");
    file.close();
    const QString await = folder.filePath(QStringLiteral("VoiceAwait"));
    const QString first = StorePendingVoice(voice, await);
    const QString second = StorePendingVoice(voice, await);
    QVERIFY(first.startsWith(await + QStringLiteral("/Wav")));
    QVERIFY(first.endsWith(QStringLiteral(".wav")));
    // Two copies of one source need different names, or two pending messages would share one file
    // and deleting either would take the other's voice.
    QVERIFY(first != second);
    QFile copy(first);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("RIFF....WAVE"));
}

void TestVoiceRules::pendingVoiceCopyFails()
{
    QTemporaryDir folder;
    QCOMPARE(StorePendingVoice(folder.filePath(QStringLiteral("gone.wav")), folder.filePath(QStringLiteral("a"))),
             QString());
    // A missing folder also lists no files, so this holds whether or not the folder was created
    // before the copy failed.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("a"))).entryList(QDir::Files).size(), 0);
}

QTEST_MAIN(TestVoiceRules)
#include "tst_voicerules.moc"
