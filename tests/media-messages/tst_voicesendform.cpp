// The voice composer on an embedded database with a fake gateway: the voice sources and tabs,
// the send to the gateway and its log, the timed spoken text, save-as-pending with its own copy
// of the voice, and a pending message sent again from the log.
#include "MediaTestSupport.h"

#include "media-messages/VoiceSendForm.h"
#include "media-messages/VoiceSendLogForm.h"
#include "media-messages/VoiceWindows.h"
#include "media-messages/WavFile.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// Drives the voice composer through its buttons and fields, then checks its labels, the calls
// recorded by the fake gateway and the rows in the log tables. The scripted form stands in for the
// dialogs: a test sets the answer a dialog would give, clicks, and reads the messages shown from
// informed. A new database, gateway and form are made for each test, while the folder holding the
// voice files is shared by all of them. PickVoice loads a voice by way of the library button, the
// usual first step before a send or a save.
class ScriptedVoiceSendForm : public TVoiceSendForm
{
public:
    using TVoiceSendForm::TVoiceSendForm;
    QStringList informed;
    QString typedNumbers;
    QString chosenFile;
    std::optional<ChosenVoice> picked;
    std::optional<QString> schedule;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool AskRetry(const QString &) override { return false; }
    QString AskNumbers() override { return typedNumbers; }
    QString ChooseVoiceFile() override { return chosenFile; }
    std::optional<QString> ChooseSchedule() override { return schedule; }
    std::optional<ChosenVoice> RecordVoice() override { return picked; }
    std::optional<ChosenVoice> PickLibraryVoice() override { return picked; }
};

// An 8-bit mono 11025 Hz voice of the given seconds.
QString MakeVoice(const QString &folder, const QString &name, int seconds)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Mono 8-bit sound takes one byte per sample, so a second is 11025 bytes and a 3 second
        // voice has 33075 bytes of data.
        const quint32 data = quint32(seconds) * 11025;
        file.write(WavHeaderBytes(WavFormat{}, data));
        // 0x80 is the middle of the unsigned 8-bit range, which is silence; zero bytes would be
        // the lowest level.
        file.write(QByteArray(int(data), char(0x80)));
    }
    return path;
}

// Returns the first column of the first row. Without a row the result is an invalid QVariant,
// which reads as 0 or an empty string, so a check for 0 can't tell a count of zero from a query
// that found nothing.
QVariant VoiceValue(TCommon &common, const QString &sql)
{
    QSqlQuery query = common.ExecSql(sql);
    return query.next() ? query.value(0) : QVariant();
}
} // namespace

class TestVoiceSendForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedNumbersChecked();
    void typedNumbersTakeTheirMobileForm_data();
    void typedNumbersTakeTheirMobileForm();
    void wavLength_data();
    void wavLength();
    void voiceSources();
    void spokenTextTabUnloadsTheVoice();
    void sendLibraryVoice();
    void timedSpokenText();
    void saveAsPendingCopiesTheVoice();
    void failedCopyStoresNothing();
    void pendingResentAndReplaced();
    void libraryVoiceKeepsTypedTitle();
    void postedCancelStopsBeforeTheNextCall();

private:
    void PickVoice(int seconds);

    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<FakeMediaGateway> gateway_;
    std::unique_ptr<ScriptedVoiceSendForm> form_;
    // Lives as long as the test object, so files written by one test are still there in the next.
    // Reused names are overwritten, not added to.
    QTemporaryDir files_;
};

void TestVoiceSendForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    gateway_ = std::make_unique<FakeMediaGateway>();
    // The form is handed the database session and the gateway made just above, so it is built last
    // and cleanup releases it first.
    form_ = std::make_unique<ScriptedVoiceSendForm>(nullptr, db_->Common(), *gateway_,
                                                    db_->DataFolder() + QStringLiteral("/save.dat"));
}

void TestVoiceSendForm::cleanup()
{
    form_.reset();
    gateway_.reset();
    db_.reset();
}

// Writes a silent voice and loads it as a library choice. The path is the same on every call, so a
// second pick replaces the bytes of the first; a test that needs two voices at once has to give
// one of them another name, as own.wav does.
void TestVoiceSendForm::PickVoice(int seconds)
{
    form_->picked = ChosenVoice{MakeVoice(files_.path(), QStringLiteral("tmp101.wav"), seconds), QStringLiteral("问候")};
    form_->LibraryVoiceClick();
}

// Numbers typed as people write them are listed as the check takes them: as typed when it
// does, else in their mobile form; one that still fails is named.
void TestVoiceSendForm::typedNumbersTakeTheirMobileForm_data()
{
    AddTypedNumberColumns();
    const QStringList none;
    // The country code and the spaces go, leaving the 11 digits of the mobile number.
    QTest::newRow("+86 mobile") << "+86 139 1234 5678" << QStringList{QStringLiteral("13912345678")} << none;
    QTest::newRow("brackets round the network") << "+86 (139) 1234 5678" << QStringList{QStringLiteral("13912345678")}
                                                << none;
    QTest::newRow("area code in brackets") << "(010) 8888 7777" << QStringList{QStringLiteral("01088887777")} << none;
    // Here the check takes the number as typed, so nothing is stripped, not even the dash.
    QTest::newRow("an extension keeps its dash") << "010123456789-1234"
                                                 << QStringList{QStringLiteral("010123456789-1234")} << none;
    // The number is named without its spaces but with +852 kept, and it does not reach the list.
    QTest::newRow("another country") << "+852 9123 4567" << none
                                     << QStringList{QStringLiteral("+85291234567\r\n无效的电话号码")};
}

void TestVoiceSendForm::typedNumbersTakeTheirMobileForm()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, told);
    QCOMPARE(ListedAfterTyping(*form_), listed);
    QCOMPARE(form_->informed, told);
}

void TestVoiceSendForm::typedNumbersChecked()
{
    // Three entries make one line: 12 is refused and named, and the repeated number is merged with
    // the first.
    form_->typedNumbers = QStringLiteral("01088886666,12,01088886666");
    form_->TypeNumbersClick();
    QCOMPARE(form_->informed, QStringList{QStringLiteral("12\r\n无效的电话号码")});
    QCOMPARE(form_->CheckListBox1->count(), 1);
    QCOMPARE(form_->CheckListBox1->item(0)->checkState(), Qt::Checked);
    QCOMPARE(form_->Label2->text(), QStringLiteral("共1条"));
    QCOMPARE(form_->Label9->text(), QStringLiteral("1条"));
    // The same number typed again is listed once and counted once.
    form_->typedNumbers = QStringLiteral("01088886666");
    form_->TypeNumbersClick();
    QCOMPARE(form_->CheckListBox1->count(), 1);
    QCOMPARE(form_->Label9->text(), QStringLiteral("1条"));
    form_->typedNumbers = QStringLiteral("01088886666,01088887777");
    form_->TypeNumbersClick();
    // One number was listed already and one of the two typed is new, so the count goes from 1 to
    // 2, not 3.
    QCOMPARE(form_->Label9->text(), QStringLiteral("2条"));
    // The two results differ on purpose: -1 says there was no text to read, 0 says there was text
    // but no number in it could be added.
    QCOMPARE(form_->AddNumbersToQueue(QString(), true, false), -1);
    QCOMPARE(form_->AddNumbersToQueue(QStringLiteral("12"), true, false), 0);
}

void TestVoiceSendForm::wavLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("milliseconds");
    // 22050 data bytes at 11025 bytes per second are 2000 ms.
    QTest::newRow("two seconds") << (WavHeaderBytes(WavFormat{}, 22050) + QByteArray(22050, 0)) << qint64(2000);
    // The header promises 22050 bytes but only 11025 follow. The length comes from the sound
    // really present, so the answer is 1000 ms and not 2000.
    QTest::newRow("cut short") << (WavHeaderBytes(WavFormat{}, 22050) + QByteArray(11025, 0)) << qint64(1000);
    QTest::newRow("header only") << WavHeaderBytes(WavFormat{}) << qint64(0);
    // A file that is no WAV gives -1, which keeps it apart from a valid WAV with no sound, whose
    // length is 0.
    QTest::newRow("not a wav") << QByteArray(100, 'x') << qint64(-1);
}

void TestVoiceSendForm::wavLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, milliseconds);
    QFile file(files_.filePath(QStringLiteral("length.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes must be on disk before WavDurationMs opens the file by name, or it could measure a
    // shorter one.
    file.close();
    QCOMPARE(WavDurationMs(file.fileName()), milliseconds);
}

void TestVoiceSendForm::voiceSources()
{
    QCOMPARE(form_->Label4->text(), QStringLiteral("无语音"));
    QVERIFY(!form_->PlayButton->isEnabled());
    PickVoice(3);
    QVERIFY(form_->VoiceLoaded());
    QCOMPARE(form_->Label6->text(), QStringLiteral("3秒"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("问候"));
    QVERIFY(form_->PlayButton->isEnabled());
    QVERIFY(form_->ClearButton->isEnabled());
    QVERIFY(!form_->StopButton->isEnabled());

    // A pick whose file is gone leaves no voice: the one before was unloaded first.
    form_->picked = ChosenVoice{files_.filePath(QStringLiteral("gone.wav")), QStringLiteral("x")};
    form_->LibraryVoiceClick();
    // takeLast removes the message it checks. A later takeLast therefore can't pass on an old
    // message left in the list.
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("找不到选择的语音文件"));
    QVERIFY(!form_->VoiceLoaded());
    QCOMPARE(form_->Label6->text(), QStringLiteral("0秒"));

    // 500K means 500 * 1024 = 512000 bytes, so this file is one byte over the limit.
    form_->chosenFile = MakeDocument(files_.path(), QStringLiteral("big.wav"), 512001);
    form_->FileVoiceClick();
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("选择的语音文件大小不能超过500K,请重新选择"));
    QVERIFY(!form_->VoiceLoaded());
    form_->chosenFile = MakeVoice(files_.path(), QStringLiteral("own.wav"), 2);
    form_->FileVoiceClick();
    QVERIFY(form_->VoiceLoaded());
    // A file from disk brings no title of its own, so it gets this fixed one.
    QCOMPARE(form_->Edit1->text(), QStringLiteral("语音文件"));
    form_->ClearVoice();
    QVERIFY(form_->VoiceFile().isEmpty());
    QCOMPARE(form_->Label4->text(), QStringLiteral("无语音"));
}

void TestVoiceSendForm::spokenTextTabUnloadsTheVoice()
{
    PickVoice(2);
    QCOMPARE(form_->Label8->text(), QStringLiteral("最多40个字"));
    // Switching to the spoken text drops the voice at once, and switching back further down shows
    // the voice panel again but does not bring the voice back.
    form_->TabSet1->setCurrentIndex(1);
    QCOMPARE(form_->Label8->text(), QStringLiteral("最多150个字"));
    QCOMPARE(form_->Label6->text(), QStringLiteral("0秒"));
    QVERIFY(form_->Panel7->isHidden());
    form_->TabSet1->setCurrentIndex(0);
    QVERIFY(!form_->Panel7->isHidden());
    QVERIFY(!form_->VoiceLoaded());
    form_->RichEdit1->setPlainText(QStringLiteral("你好"));
    QCOMPARE(form_->Label7->text(), QStringLiteral("2"));
}

void TestVoiceSendForm::sendLibraryVoice()
{
    form_->AddNumbersToQueue(QStringLiteral("01088886666"), true, false);
    form_->SendClick();
    // Both voice and text are missing here; only the voice is reported, and the text is asked for
    // once a voice is loaded.
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("当前无选择语音，请选择语音或自录语音再进行发送"));
    PickVoice(3);
    form_->SendClick();
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("文本内容为空，请输入文本内容"));
    form_->RichEdit1->setPlainText(QStringLiteral("请回电"));
    form_->SendClick();

    // One call after three clicks: the two refused sends never reached the gateway.
    QCOMPARE(gateway_->calls.size(), 1);
    QCOMPARE(gateway_->calls[0].kind, QStringLiteral("voice"));
    QCOMPARE(gateway_->calls[0].numbers, QStringList{QStringLiteral("01088886666")});
    QCOMPARE(gateway_->calls[0].content, QStringLiteral("请回电"));
    QCOMPARE(gateway_->calls[0].file, form_->VoiceFile());
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("语音发送成功"));
    TCommon &common = db_->Common();
    QCOMPARE(VoiceValue(common, QStringLiteral("select count(*) from VoiceSendLog where 状态=1 and 语音标题='问候'")).toInt(), 1);
    // A typed number has no contact behind it, so the log puts this fixed text in its 单位 column.
    // Saving as pending uses a different one, 新电话号码.
    QCOMPARE(VoiceValue(common, QStringLiteral("select 单位 from VoiceSendLogNumbers")).toString(), QStringLiteral("新号码"));
    // Numbers that were sent leave the list, so another click can't send to them twice.
    QCOMPARE(form_->CheckListBox1->count(), 0);
    // The voice stays for the next message, the title and text go.
    QVERIFY(form_->Edit1->text().isEmpty());
    QVERIFY(form_->PlayButton->isEnabled());
    QCOMPARE(form_->Label6->text(), QStringLiteral("3秒"));
}

void TestVoiceSendForm::timedSpokenText()
{
    form_->AddNumbersToQueue(QStringLiteral("01088886666"), true, false);
    form_->TabSet1->setCurrentIndex(1);
    // One character over the limit. The time is already set, so only the text can be the reason
    // for the refusal.
    form_->RichEdit1->setPlainText(QString(151, QChar(0x4E2D)));
    form_->schedule = QStringLiteral("20261217093000");
    form_->TimedSendClick();
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("文本内容不能超过150个字 (发送文本语音)"));
    form_->RichEdit1->setPlainText(QString(150, QChar(0x4E2D)));
    form_->TimedSendClick();
    // The count of 1 covers both clicks: the refused one made no call, and the accepted one
    // carried the chosen time unchanged.
    QCOMPARE(gateway_->calls.size(), 1);
    QCOMPARE(gateway_->calls[0].schedule, QStringLiteral("20261217093000"));
    QVERIFY(gateway_->calls[0].file.isEmpty());
}

void TestVoiceSendForm::saveAsPendingCopiesTheVoice()
{
    // Saving is refused only with numbers, voice and text all empty; a pending message may be
    // incomplete, unlike one being sent.
    form_->SaveAsPending();
    QCOMPARE(form_->informed.takeLast(), QStringLiteral("号码列表、语音和文本内容都为空，无法保存"));
    PickVoice(1);
    form_->AddNumbersToQueue(QStringLiteral("01088886666"), true, false);
    form_->RichEdit1->setPlainText(QStringLiteral("明天见"));
    form_->SaveAsPending();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    TCommon &common = db_->Common();
    const QString stored = VoiceValue(common, QStringLiteral("select 语音文件 from VoiceSendLog where 状态=2")).toString();
    QCOMPARE(QFileInfo(stored).absolutePath(), QDir(db_->DataFolder()).filePath(QStringLiteral("VoiceAwait")));
    QVERIFY(QFileInfo(stored).fileName().startsWith(QStringLiteral("Wav")));
    QVERIFY(stored.endsWith(QStringLiteral(".wav")));
    QVERIFY(QFileInfo::exists(stored));
    // The source must survive, because the voice is copied and not moved. The log row points at
    // the copy, so overwriting tmp101.wav with a later pick leaves the pending message alone.
    QVERIFY(QFileInfo::exists(form_->VoiceFile()));
    QCOMPARE(VoiceValue(common, QStringLiteral("select 单位 from VoiceSendLogNumbers")).toString(),
             QStringLiteral("新电话号码"));
}

void TestVoiceSendForm::failedCopyStoresNothing()
{
    // A plain file where the folder should be: no copy can be made there.
    QFile blocker(QDir(db_->DataFolder()).filePath(QStringLiteral("VoiceAwait")));
    // Opening for writing is enough to create the empty file, and its name then blocks the folder.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PickVoice(1);
    form_->AddNumbersToQueue(QStringLiteral("01088886666"), true, false);
    form_->SaveAsPending();
    QCOMPARE(form_->informed, QStringList{QStringLiteral("语音文件保存失败")});
    // Rejected is also the result of a dialog that was never finished, so this shows that the
    // failed save did not accept the form.
    QCOMPARE(form_->result(), int(QDialog::Rejected));
    // No row may be left behind, since it would name a voice file that does not exist. The number
    // stays listed so that the user can try again.
    QCOMPARE(VoiceValue(db_->Common(), QStringLiteral("select count(*) from VoiceSendLog")).toInt(), 0);
    QCOMPARE(form_->CheckListBox1->count(), 1);
}

void TestVoiceSendForm::pendingResentAndReplaced()
{
    PickVoice(2);
    form_->AddNumbersToQueue(QStringLiteral("01088886666"), true, false);
    form_->RichEdit1->setPlainText(QStringLiteral("明天见"));
    form_->SaveAsPending();
    TCommon &common = db_->Common();
    const qint64 pendingId = VoiceValue(common, QStringLiteral("select ID from VoiceSendLog where 状态=2")).toLongLong();
    // No filter on the state is needed, as the new database holds just this one message.
    const QString stored = VoiceValue(common, QStringLiteral("select 语音文件 from VoiceSendLog")).toString();

    ScriptedVoiceSendForm again(nullptr, common, *gateway_, db_->DataFolder() + QStringLiteral("/save.dat"));
    // The numbers come as one comma-separated text. There are two although the saved message had
    // one, so the counts below prove that the list is filled from this setup and not from the
    // database.
    PrepareVoiceResend(again, {QStringLiteral("01088886666,01077775555"), QStringLiteral("问候"),
                               QStringLiteral("明天见"), stored, pendingId});
    QCOMPARE(again.Label9->text(), QStringLiteral("2条"));
    QCOMPARE(again.Label6->text(), QStringLiteral("2秒"));
    again.SendClick();
    QCOMPARE(gateway_->calls.size(), 1);
    // The stored copy itself goes to the gateway; the resend makes no second copy.
    QCOMPARE(gateway_->calls[0].file, stored);
    QCOMPARE(again.result(), int(QDialog::Accepted));
    // The sent message replaces the pending one: its row and its numbers go, and one row with
    // state 1 takes their place. Left behind, the pending row could be sent a second time.
    QCOMPARE(VoiceValue(common, QStringLiteral("select count(*) from VoiceSendLog where 状态=2")).toInt(), 0);
    QCOMPARE(VoiceValue(common, QStringLiteral("select count(*) from VoiceSendLogNumbers where ID=%1").arg(pendingId)).toInt(),
             0);
    QCOMPARE(VoiceValue(common, QStringLiteral("select count(*) from VoiceSendLog where 状态=1")).toInt(), 1);
}

// The library's title names a chosen voice only while the user has typed none.
void TestVoiceSendForm::libraryVoiceKeepsTypedTitle()
{
    PickVoice(2);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("问候"));
    form_->Edit1->clear();
    // Key clicks count as the user's own edit. QLineEdit emits textEdited for them but not for
    // setText or clear, so setting the text from code would not stand for a typed title.
    QTest::keyClicks(form_->Edit1, QStringLiteral("Meeting"));
    PickVoice(3);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("Meeting"));
    QVERIFY(form_->VoiceLoaded());
    // A title the program gave is replaced as before.
    form_->chosenFile = MakeVoice(files_.path(), QStringLiteral("own.wav"), 1);
    form_->FileVoiceClick();
    // A file from disk overwrites even the typed Meeting. The title then counts as given by the
    // program, which is why the library pick after it may replace it again.
    QCOMPARE(form_->Edit1->text(), QStringLiteral("语音文件"));
    PickVoice(2);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("问候"));
}

// 取消 clicked while the first of two batches is in flight comes through the event queue, as a
// real click does while the call blocks the main thread: no call starts after it.
void TestVoiceSendForm::postedCancelStopsBeforeTheNextCall()
{
    // Qt ignores a change of modality while a window is visible, so it has to be set before show.
    form_->setWindowModality(Qt::ApplicationModal);
    form_->show();
    form_->AddNumbersToQueue(MobileNumbers(150).join(QLatin1Char(',')), false, false);
    PickVoice(2);
    form_->RichEdit1->setPlainText(QStringLiteral("请回电"));
    QCOMPARE(SendWithCancelPostedInFirstCall(*gateway_, [this] { form_->SendClick(); }), 1);
    QCOMPARE(gateway_->calls.size(), 1);
    // The user is told two things in one message: that sending stopped, and that numbers are left.
    QCOMPARE(form_->informed.last(), VoiceMessage::Stopped + VoiceMessage::LeftNumbers);
    // The first batch took 100 of the 150 numbers and was sent, so exactly the 50 unsent ones stay
    // listed for another try.
    QCOMPARE(form_->CheckListBox1->count(), 50);
}

QTEST_MAIN(TestVoiceSendForm)
#include "tst_voicesendform.moc"
