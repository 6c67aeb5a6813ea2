// The MMS composer on an embedded database with a fake gateway: frames and preview, the size
// label, the typed numbers, chunked contact look-ups, the send checks, pending MMS sent again
// and saved, and the hooks to the MMS logs.
#include "MediaTestSupport.h"
#include "tests/contacts/MessageBoxRecorder.h"
#include "tests/core/ProgressCancelClick.h"

#include "core/DataFolder.h"
#include "core/MessageBoxes.h"
#include "core/WindowRules.h"
#include "messaging/SmsQueueFill.h"
#include "tests/core/GridExercise.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>

// Runs the composer against a fake gateway whose results a slot sets and whose calls it reads, so
// failures, partial sends and cancels can be repeated at will. ScriptedMmsSendForm takes picture,
// sound and frameText as dialog answers and collects the messages told in informed. Content comes
// from the Insert clicks or LoadLogged(), numbers from Memo1, AddNumbers() or LoadPending().
// SendMessages() then runs the checks, the log writes and the gateway calls, and the slots compare
// widgets, calls and tables.
class TestMmsSendForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newWindow();
    void framesAndPlayTimes();
    void previewFollowsTheFrame();
    void sizeLabel();
    void soundLimit_data();
    void soundLimit();
    void sendChecks_data();
    void sendChecks();
    void noTickedRecipient();
    void typedNumbersChecked();
    void typedNumbersGoInTheirMobileForm_data();
    void typedNumbersGoInTheirMobileForm();
    void lookupsInChunksOfAThousand();
    void sharedNumberGivesOneRow();
    void gridSurvivesAUser();
    void pendingResendSentCloses();
    void partialResendKeepsTheRestPending();
    void saveAsPendingWithNothing();
    void logHookAndReload();
    void failedLogIsToldAndLeavesNothing();
    void logFailedAfterTheCallIsNoSuccess();
    void restKeptAfterFramesMoved();
    void cancelStopsAModalSend();
    void postedCancelStopsBeforeTheNextCall();
    void closingFromTheNumberBox_data();
    void closingFromTheNumberBox();

private:
    void AddContact(const QString &name, const QString &mobile1, const QString &mobile2);
    // A pending MMS of typed numbers loaded into the composer, as the pending window does it.
    qint64 LoadPending(int recipients, int frames = 1);

    // The form is declared after the database and the gateway it was given, so it would also be
    // destroyed before them without cleanup().
    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<FakeMediaGateway> gateway_;
    std::unique_ptr<ScriptedMmsSendForm> form_;
    // Not renewed between slots, unlike the members above: the pictures and sounds made here stay
    // until the test object goes.
    QTemporaryDir files_;
};

void TestMmsSendForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    gateway_ = std::make_unique<FakeMediaGateway>();
    form_ = std::make_unique<ScriptedMmsSendForm>(nullptr, db_->Common(), *gateway_,
                                                  db_->DataFolder() + QStringLiteral("/save.dat"));
}

void TestMmsSendForm::cleanup()
{
    // The form goes first because it was built on the other two.
    form_.reset();
    gateway_.reset();
    db_.reset();
    // The hooks are reached without a form and outlive it. A lambda left in them by
    // logHookAndReload() would refer to locals of a slot that has ended.
    TMMSSendForm::ReloadLogWindows() = nullptr;
    MmsWindowHooks::PickFromLog() = nullptr;
}

// The contact belongs to bob, and either mobile number may be empty, so a slot can choose the
// column in which a number is found.
void TestMmsSendForm::AddContact(const QString &name, const QString &mobile1, const QString &mobile2)
{
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,移动电话1,移动电话2,userId) values (?,?,?,?,?)"),
                          {name, QStringLiteral("华信"), mobile1, mobile2, QStringLiteral("bob")});
}

// Leaves the composer holding a pending MMS and returns its ID. There are frameCount - 1 text
// frames and then the one with the picture, so a count of 2 gives 文字1 followed by the picture. 150
// recipients make two gateway calls.
qint64 TestMmsSendForm::LoadPending(int recipients, int frameCount)
{
    // The picture is in the last frame; earlier frames hold text only.
    const QString picture = MakeDocument(files_.path(), QStringLiteral("p.jpg"), 700);
    QList<MmsFrame> frames;
    for (int i = 1; i < frameCount; ++i)
        frames << MmsFrame{QString(), QStringLiteral("文字%1").arg(i), QString(), QString()};
    frames << MmsFrame{picture, QStringLiteral("您好"), QString(), QStringLiteral("4")};
    QList<MediaRecipient> typed;
    for (const QString &number : MobileNumbers(recipients))
        typed << MediaRecipient{number, QString(), QString(), 0};
    MmsSendStore store(db_->Common(), QStringLiteral("bob"));
    // -1 goes in because there is no earlier row to reuse; the ID of the new row comes back.
    const qint64 id = store.WritePending(-1, QStringLiteral("新品"), frames, typed);
    form_->AddNumbersToQueue(MobileNumbers(recipients).join(QLatin1Char(',')), false, false);
    // As the pending window loads it: the frames name the logged copies.
    MmsLoggedContent logged{QStringLiteral("新品"), {}};
    // The columns are picked in the order of the MmsFrame fields: picture, text, sound, seconds.
    // FrameNo restores the order of the frames.
    QSqlQuery rows = db_->Common().ExecSql(
        QStringLiteral("select ImgFile,[Text],AuxFile,IntTime from MMSSendLogContents where ID=? order by FrameNo"), {id});
    while (rows.next())
        logged.frames << MmsFrame{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                                  rows.value(3).toString()};
    form_->LoadLogged(logged);
    form_->SetPendingId(int(id));
    return id;
}

void TestMmsSendForm::newWindow()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("彩信发送"));
    QCOMPARE(form_->ComboBox1->count(), 1);
    QCOMPARE(form_->ComboBox1->currentText(), QStringLiteral("第1帧"));
    QCOMPARE(form_->Label15->text(), QStringLiteral("共1帧"));
    QCOMPARE(form_->Edit2->text(), QStringLiteral("5"));
    // A window without content shows the unit too; with content the label is the bare number, as
    // sizeLabel() checks.
    QCOMPARE(form_->Label6->text(), QStringLiteral("0K"));
    QVERIFY(form_->Edit1->text().isEmpty());
    QCOMPARE(form_->Label2->text(), QStringLiteral("共0条"));
    QCOMPARE(form_->Button1->text(), QStringLiteral("立即发送(&S)"));
}

void TestMmsSendForm::framesAndPlayTimes()
{
    form_->show();
    form_->InsertFrameClick();
    form_->InsertFrameClick();
    QCOMPARE(form_->Label15->text(), QStringLiteral("共3帧"));
    // The last inserted frame is current, so one step back from index 2 gives 1.
    form_->PreviousFrameClick();
    QCOMPARE(form_->ComboBox1->currentIndex(), 1);
    // The box holds the default 5, and the digits typed next would join it.
    form_->Edit2->clear();
    // The letter is dropped as it is typed, which leaves 12.
    QTest::keyClicks(form_->Edit2, QStringLiteral("1a2"));
    QCOMPARE(form_->Edit2->text(), QStringLiteral("12"));
    form_->PreviousFrameClick();
    // The 12 stays with the second frame: the first still shows its 5, and coming back brings the
    // 12 again.
    QCOMPARE(form_->Edit2->text(), QStringLiteral("5"));
    form_->NextFrameClick();
    QCOMPARE(form_->Edit2->text(), QStringLiteral("12"));
    QCOMPARE(form_->Frames().frames().at(1).seconds, QStringLiteral("12"));
    // Deleting the second of three: the former third takes its place.
    form_->NextFrameClick();
    form_->frameText = QStringLiteral("第三");
    form_->InsertTextClick();
    form_->PreviousFrameClick();
    form_->DeleteFrameClick();
    QCOMPARE(form_->ComboBox1->count(), 2);
    QCOMPARE(form_->ComboBox1->itemText(1), QStringLiteral("第2帧"));
    QCOMPARE(form_->ComboBox1->currentIndex(), 1);
    QCOMPARE(form_->RichEdit2->toPlainText(), QStringLiteral("第三"));
    QCOMPARE(form_->Label15->text(), QStringLiteral("共2帧"));
    // Two frames are left, so eight inserts reach the ten allowed. The one after them brings the
    // message and adds nothing.
    for (int i = 0; i < 8; ++i)
        form_->InsertFrameClick();
    form_->InsertFrameClick();
    QCOMPARE(form_->informed, QStringList{QStringLiteral("每条彩信不能超过10帧")});
    QCOMPARE(form_->ComboBox1->count(), 10);
}

void TestMmsSendForm::previewFollowsTheFrame()
{
    // isVisible() is false for widgets of a window that isn't shown, so the preview can't be
    // checked without this.
    form_->show();
    form_->picture = MakeMmsPicture(files_.path(), QStringLiteral("图.jpg"));
    form_->InsertPictureClick();
    QVERIFY(form_->Image2->isVisible());
    QVERIFY(!form_->RichEdit2->isVisible());
    QCOMPARE(form_->Frames().frames().at(0).pictureFile, form_->picture);
    form_->InsertFrameClick();
    form_->frameText = QStringLiteral("只有文字");
    form_->InsertTextClick();
    QVERIFY(!form_->Image2->isVisible());
    QVERIFY(form_->RichEdit2->isVisible());
    // A file that is no picture is refused and the frame stays as it was.
    form_->picture = MakeDocument(files_.path(), QStringLiteral("坏.jpg"), 10);
    form_->InsertPictureClick();
    QVERIFY(form_->Frames().frames().at(1).pictureFile.isEmpty());
    QCOMPARE(form_->informed.size(), 1);
    // A frame with a sound plays it; one without stops the player.
    form_->sound = MakeDocument(files_.path(), QStringLiteral("铃.wav"), 100);
    form_->InsertSoundClick();
    // Drops what the insert itself has noted, so the list below holds just what moving between the
    // frames does.
    form_->played.clear();
    form_->PreviousFrameClick();
    // The empty name is the stop: the first frame has a picture but no sound.
    QCOMPARE(form_->played, QStringList{QString()});
    form_->NextFrameClick();
    QCOMPARE(form_->played.last(), form_->sound);
}

void TestMmsSendForm::sizeLabel()
{
    form_->frameText = QStringLiteral("abc");
    form_->InsertTextClick();
    // Three bytes already round up to 1.
    QCOMPARE(form_->Label6->text(), QStringLiteral("1"));
    const QString picture = MakeDocument(files_.path(), QStringLiteral("k.jpg"), 1024);
    form_->LoadLogged({QStringLiteral("t"), {MmsFrame{picture, QStringLiteral("a"), QString(), QString()}}});
    // 1024 bytes of picture and one of text are 1025, which rounds up to 2. Without the text
    // exactly 1024 remain and the label drops to 1.
    QCOMPARE(form_->Label6->text(), QStringLiteral("2"));
    form_->ClearTextClick();
    QCOMPARE(form_->Label6->text(), QStringLiteral("1"));
}

// The limit itself is allowed: 30 × 1024 = 30720 bytes pass, one byte more does not.
void TestMmsSendForm::soundLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("30720 bytes") << qint64(30720) << true;
    QTest::newRow("30721 bytes") << qint64(30721) << false;
}

void TestMmsSendForm::soundLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    form_->sound = MakeDocument(files_.path(), QStringLiteral("s%1.wav").arg(size), size);
    form_->InsertSoundClick();
    // A refused sound leaves the frame without a file and gives a message; an accepted one is
    // stored silently.
    QCOMPARE(form_->Frames().frames().at(0).soundFile.isEmpty(), !accepted);
    QCOMPARE(form_->informed.isEmpty(), accepted);
    if (!accepted)
        QCOMPARE(form_->informed.first(), QStringLiteral("选择的语音文件大小不能超过30K,请重新选择"));
}

// A refused row breaks a single rule and meets the others, so its message can come from that check
// alone. The size limit is inclusive: 50 × 1024 = 51200 still goes out.
void TestMmsSendForm::sendChecks_data()
{
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("content");
    QTest::addColumn<QString>("message"); // empty: sent
    QTest::newRow("no recipient") << false << "t" << qint64(10) << "发送列表为空，无法发送";
    QTest::newRow("no title") << true << "" << qint64(10) << "请输入彩信标题";
    QTest::newRow("no content") << true << "t" << qint64(0) << "彩信内容为空，无法发送";
    QTest::newRow("51201 bytes") << true << "t" << qint64(51201) << "彩信大小不能超过50K，请删除部分内容";
    QTest::newRow("51200 bytes") << true << "t" << qint64(51200) << "";
}

void TestMmsSendForm::sendChecks()
{
    QFETCH(bool, number);
    QFETCH(QString, title);
    QFETCH(qint64, content);
    QFETCH(QString, message);
    if (number)
        form_->Memo1->setPlainText(QStringLiteral("13900000001"));
    form_->Edit1->setText(title);
    // The frame holds one file and no text, so the file's bytes are the whole size. For 0 nothing
    // is loaded and the new window's empty frame stays.
    if (content > 0)
        form_->LoadLogged({title, {MmsFrame{MakeDocument(files_.path(), QStringLiteral("c.jpg"), content), QString(),
                                            QString(), QString()}}});
    form_->SendMessages();
    if (message.isEmpty()) {
        QCOMPARE(form_->informed, QStringList{QStringLiteral("彩信发送成功")});
        QCOMPARE(gateway_->calls.size(), 1);
        QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=1")), 1);
        QVERIFY(form_->Memo1->toPlainText().isEmpty());
    } else {
        QCOMPARE(form_->informed, QStringList{message});
        QVERIFY(gateway_->calls.isEmpty());
        // The checks come before the first log write, so a refused send leaves no row.
        QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
    }
}

void TestMmsSendForm::noTickedRecipient()
{
    db_->QueueNumbers({QStringLiteral("13900000001")}, QStringLiteral("bob"), form_->ADOQuery1.ListId());
    // The list has a row, but with its tick taken away. That is a different case from an empty
    // list and has a message of its own.
    db_->Common().ExecSql(QStringLiteral("update sendqueue set 发送=0"));
    // The rows were written past the form, so the query has to be opened again to see them.
    form_->ADOQuery1.Open();
    form_->Edit1->setText(QStringLiteral("t"));
    form_->LoadLogged({QStringLiteral("t"), {MmsFrame{QString(), QStringLiteral("x"), QString(), QString()}}});
    form_->SendMessages();
    QCOMPARE(form_->informed, QStringList{QStringLiteral("发送列表为空。请先添加要发送的手机号码，再进行发送")});
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
}

void TestMmsSendForm::typedNumbersChecked()
{
    form_->show();
    form_->Memo1->setFocus();
    QTest::keyClicks(form_->Memo1, QStringLiteral("139x00000001"));
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("13900000001"));
    // Set as a whole and not typed, so the key filter doesn't touch it. The third line has too
    // many digits for a mobile number.
    form_->Memo1->setPlainText(QStringLiteral("13900000001\n\n13900000000001\n"));
    QVERIFY(!form_->CheckTypedNumbers());
    QCOMPARE(form_->informed, QStringList{QStringLiteral("号码列表里包含有无效的号码，请重新输入该号码")});
    // The bad number is left selected, so the user can type over it at once.
    QCOMPARE(form_->Memo1->textCursor().selectedText(), QStringLiteral("13900000000001"));
    // One bad number refuses the whole box: the valid first line isn't counted either.
    QCOMPARE(form_->Label2->text(), QStringLiteral("共0条"));
    form_->Memo1->setPlainText(QStringLiteral("13900000001\n\n13900000002"));
    QVERIFY(form_->CheckTypedNumbers());
    // A successful check also rewrites the box without blank lines and brings both counts up to
    // date.
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("13900000001\n13900000002"));
    QCOMPARE(form_->Label2->text(), QStringLiteral("共2条"));
    QCOMPARE(form_->Label9->text(), QStringLiteral("2条"));
}

// Numbers typed (or pasted) as people write them: the box shows, and the service gets, the mobile
// form, whether or not the box was left before the send; another country's number is refused.
void TestMmsSendForm::typedNumbersGoInTheirMobileForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent"); // empty: refused
    QTest::newRow("+86 and brackets") << "+86 (139) 0000 0001" << QStringList{QStringLiteral("13900000001")};
    QTest::newRow("0086 and dashes, two lines") << "0086-139-0000-0001\n13900000002"
                                                << QStringList{QStringLiteral("13900000001"), QStringLiteral("13900000002")};
    QTest::newRow("86, as exchanges write it") << "8613900000001" << QStringList{QStringLiteral("13900000001")};
    QTest::newRow("another country") << "+852 9123 4567" << QStringList();
}

void TestMmsSendForm::typedNumbersGoInTheirMobileForm()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    form_->Memo1->setPlainText(typed);
    // An empty expected list marks a row that must be refused, so it gives the expected answer as
    // well.
    QCOMPARE(form_->CheckTypedNumbers(), !sent.isEmpty());
    if (sent.isEmpty()) {
        QCOMPARE(form_->informed, QStringList{QStringLiteral("号码列表里包含有无效的号码，请重新输入该号码")});
        return;
    }
    QCOMPARE(form_->Memo1->toPlainText(), sent.join(QLatin1Char('\n')));
    QCOMPARE(form_->Label2->text(), QStringLiteral("共%1条").arg(sent.size()));
    // Puts back the text as it was typed, since the check above rewrote it. The send now has to
    // find the mobile form by itself.
    form_->Memo1->setPlainText(typed);
    const QString picture = MakeDocument(files_.path(), QStringLiteral("f.jpg"), 300);
    form_->LoadLogged({QStringLiteral("t"), {MmsFrame{picture, QString(), QString(), QString()}}});
    form_->SendMessages();
    QCOMPARE(form_->informed, QStringList{QStringLiteral("彩信发送成功")});
    QCOMPARE(gateway_->calls.size(), 1);
    QCOMPARE(gateway_->calls.first().numbers, sent);
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
}

void TestMmsSendForm::lookupsInChunksOfAThousand()
{
    // One contact has its number in the first mobile column, the other in the second, so a look-up
    // has to cover both to find two.
    AddContact(QStringLiteral("甲"), QStringLiteral("13900004499"), QString());
    AddContact(QStringLiteral("乙"), QString(), QStringLiteral("13900000000"));
    SmsQueueFiller filler(db_->Common(), {QStringLiteral("bob"), false, 7},
                          QueueNumberSource::Mobile(), SmsQueueFiller::BoundLookupBatch);
    bool queueOpen = false;
    const SmsQueueFiller::Result result =
        filler.Add(MobileNumbers(4500).join(QLatin1Char(',')), false, queueOpen, SmsQueueFiller::Host());
    // 4500 numbers at 1000 a look-up make four full chunks and one of 500.
    QCOMPARE(result.lookups, 5);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 2);
    // The composer's own fill takes the same chunks.
    db_->Common().ExecSql(QStringLiteral("delete from sendqueue"));
    // The return counts all numbers, known or not. The 2 with a contact become ticked rows in the
    // queue, the other 4498 go to the number box, and the label adds the two up.
    QCOMPARE(form_->AddNumbers(MobileNumbers(4500).join(QLatin1Char(',')), false, false), 4500);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where 发送=1")), 2);
    QCOMPARE(form_->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 4498);
    QCOMPARE(form_->Label2->text(), QStringLiteral("共4500条"));
}

void TestMmsSendForm::sharedNumberGivesOneRow()
{
    AddContact(QStringLiteral("甲"), QString(), QStringLiteral("13900000001"));
    AddContact(QStringLiteral("乙"), QStringLiteral("13900000001"), QString());
    // The number is given twice and found in two contacts, but it is one phone: without merging,
    // its owner would get the MMS more than once.
    QCOMPARE(form_->AddNumbers(QStringLiteral("13900000001,13900000001"), true, false), 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select 单位 from sendqueue")).toString(), QStringLiteral("华信"));
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    // No numbers at all give -1, not a count of 0.
    QCOMPARE(form_->AddNumbers(QString(), false, false), -1);
}

void TestMmsSendForm::gridSurvivesAUser()
{
    // The rows carry the list ID of this form's query, which is how Open() finds them.
    db_->QueueNumbers(MobileNumbers(6), QStringLiteral("bob"), form_->ADOQuery1.ListId());
    form_->ADOQuery1.Open();
    form_->show();
    // The last argument reopens the query, so the grid is also tried with its rows read anew.
    ExerciseGrid(*form_->DBGridEh1, {5, true, [this] { form_->ADOQuery1.Open(); }});
    QHeaderView *header = form_->DBGridEh1->horizontalHeader();
    QStringList captions;
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns are skipped. The loop goes by the model's columns, so a header section
        // moved by the exercise would not change this order.
        if (!header->isSectionHidden(column))
            captions << form_->DBGridEh1->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("发送"), QStringLiteral("手机号码"), QStringLiteral("姓名"),
                                    QStringLiteral("单位")}));
    QVERIFY(form_->informed.isEmpty());
}

void TestMmsSendForm::pendingResendSentCloses()
{
    const qint64 id = LoadPending(3);
    form_->show();
    form_->SendMessages();
    // Nothing is left to send, so the composer closes by itself.
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    // The pending row itself becomes the sent one; a second row would list the MMS twice.
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select State from mmssendlog where ID=%1").arg(id)).toInt(), 1);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), 3);
}

void TestMmsSendForm::partialResendKeepsTheRestPending()
{
    const qint64 id = LoadPending(150);
    // One result for each call: the first 100 numbers are accepted with 0, the other 50 fail with
    // 9.
    gateway_->results = {0, 9};
    form_->SendMessages();
    QCOMPARE(form_->questions.size(), 1);
    QVERIFY(form_->informed.last().startsWith(QStringLiteral("彩信发送被终止\r\n")));
    // The old ID counts as sent although 50 numbers failed, because its log now covers just the
    // 100 that went out.
    QCOMPARE(db_->Value(QStringLiteral("select State from mmssendlog where ID=%1").arg(id)).toInt(), 1);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where ID=%1").arg(id)), 100);
    // The 50 not sent are a pending MMS of their own, which the composer now edits.
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=0")), 1);
    const qint64 rest = db_->Value(QStringLiteral("select ID from mmssendlog where State=0")).toLongLong();
    QCOMPARE(form_->PendingId, rest);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where ID=%1").arg(rest)), 50);
    // The rest has a frame row of its own, so it can be sent later without the log it was split
    // from.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents where ID=%1 and FrameNo=1").arg(rest)), 1);
    QCOMPARE(form_->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 50);
    QVERIFY(form_->result() != int(QDialog::Accepted));
}

void TestMmsSendForm::saveAsPendingWithNothing()
{
    form_->show();
    // Saving skips the send checks: there is no title, number or content here. The empty first
    // frame still counts, hence the frame count of 1.
    form_->Button3->click();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=0 and 帧数=1")), 1);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers")), 0);
    QCOMPARE(form_->informed, QStringList());
}

void TestMmsSendForm::logHookAndReload()
{
    form_->Button5->click();
    // With no hook set, the button tells so and does nothing else.
    QCOMPARE(form_->informed, QStringList{QStringLiteral("该功能尚未安装")});
    MmsComposer *served = nullptr;
    MmsWindowHooks::PickFromLog() = [&served](MmsComposer &composer, QWidget *) { served = &composer; };
    form_->Button5->click();
    // QCOMPARE needs both sides to have the same type, and the hook was handed the MmsComposer
    // base.
    QCOMPARE(served, static_cast<MmsComposer *>(form_.get()));

    int reloads = 0;
    TMMSSendForm::ReloadLogWindows() = [&reloads] { ++reloads; };
    form_->Memo1->setPlainText(QStringLiteral("13900000001\n13900000002"));
    form_->Edit1->setText(QStringLiteral("t"));
    form_->LoadLogged({QStringLiteral("t"), {MmsFrame{QString(), QStringLiteral("x"), QString(), QString()}}});
    // One failure is set, and the first send uses it up. Nothing went out, so the log windows are
    // not reloaded; the second send goes through with the same numbers and reloads them once.
    gateway_->results = {5};
    form_->SendMessages();
    QCOMPARE(reloads, 0);
    form_->SendMessages();
    QCOMPARE(reloads, 1);
}

void TestMmsSendForm::failedLogIsToldAndLeavesNothing()
{
    // The other log tables still take writes, so the zero counts below show that no part of a log
    // that can't be finished is kept.
    MakeWritesFail(db_->Common(), QStringLiteral("MMSSendLogNumbers"));
    form_->Memo1->setPlainText(QStringLiteral("13900000001"));
    const QString picture = MakeDocument(files_.path(), QStringLiteral("f.jpg"), 300);
    form_->LoadLogged({QStringLiteral("t"), {MmsFrame{picture, QString(), QString(), QString()}}});
    form_->SendMessages();
    // The number cannot be written down before the call: it does not go out.
    QCOMPARE(gateway_->calls.size(), 0);
    QVERIFY2(form_->informed.first().startsWith(WriteAheadFailedText), qPrintable(form_->informed.first()));
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 0);
    // The copy of the picture lies outside the database, where undoing the rows would not remove
    // it, so the folder is checked as well.
    QVERIFY(QDir(DataFolder::FilePath(QStringLiteral("mms")))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .isEmpty());
    // The number did not go out: it stays in the box.
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("13900000001"));
    // A failed save keeps the window open with its contents.
    MakeWritesFail(db_->Common(), QStringLiteral("MMSSendLogContents"));
    form_->SaveAsPending();
    QVERIFY(form_->informed.last().startsWith(QStringLiteral("保存失败，原因：")));
    QVERIFY(form_->result() != int(QDialog::Accepted));
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog")), 0);
}

// The MMS went, then its log could not be completed: the end tells that, never "sent".
void TestMmsSendForm::logFailedAfterTheCallIsNoSuccess()
{
    form_->Memo1->setPlainText(QStringLiteral("13900000001"));
    const QString picture = MakeDocument(files_.path(), QStringLiteral("f.jpg"), 300);
    form_->LoadLogged({QStringLiteral("t"), {MmsFrame{picture, QString(), QString(), QString()}}});
    // Inserts still work, so the row can be written before the call. The failure strikes when the
    // log is completed afterwards.
    MakeWritesFail(db_->Common(), QStringLiteral("mmssendlog"), QStringLiteral("UPDATE"));
    form_->SendMessages();
    QCOMPARE(gateway_->calls.size(), 1);
    const QString told = form_->informed.join(QLatin1Char('\n'));
    QVERIFY2(told.contains(MmsMessage::LogFailed), qPrintable(told));
    // This looks for Sent as a whole message in the list, while the check above looks for
    // LogFailed as a part of the joined text.
    QVERIFY2(!form_->informed.contains(MmsMessage::Sent), qPrintable(told));
}

void TestMmsSendForm::restKeptAfterFramesMoved()
{
    // The picture's frame moves from second to first: the resend files it anew under the id.
    const qint64 id = LoadPending(150, 2);
    // The text frame in front is the current one. Its delete moves the picture to index 0, but the
    // file keeps the name of its old place, img-2.jpg.
    form_->DeleteFrameClick();
    QVERIFY(form_->Frames().frames().at(0).pictureFile.endsWith(QStringLiteral("/img-2.jpg")));
    gateway_->results = {0, 9};
    form_->SendMessages();
    // The resend stores the picture by its new place and drops the old name. The old file is also
    // the source, so its bytes must be taken before it goes; the 700 bytes below show that they
    // were.
    QVERIFY(!QFileInfo::exists(MmsStoreFolder(int(id)) + QStringLiteral("/img-2.jpg")));
    const qint64 rest = db_->Value(QStringLiteral("select ID from mmssendlog where State=0")).toLongLong();
    QVERIFY(rest > id);
    const QString copy =
        db_->Value(QStringLiteral("select ImgFile from MMSSendLogContents where ID=%1").arg(rest)).toString();
    // The rest has a copy in its own store folder. If it shared the file, deleting the sent MMS
    // with its folder would take the picture away from the pending one.
    QCOMPARE(copy, MmsStoreFolder(int(rest)) + QStringLiteral("/img-1.jpg"));
    QCOMPARE(QFileInfo(copy).size(), 700);
    // The composer's frame follows the renamed file; with the old path the next send would find no
    // picture.
    QCOMPARE(form_->Frames().frames().at(0).pictureFile, MmsStoreFolder(int(id)) + QStringLiteral("/img-1.jpg"));
}

// The composer runs application-modal: the progress window's cancel, clicked while the first of
// two batches goes out, stops the run before the second.
void TestMmsSendForm::cancelStopsAModalSend()
{
    LoadPending(150);
    // Application modality blocks input to windows outside the form's own family, so the progress
    // window has to be one that still takes the click.
    form_->setWindowModality(Qt::ApplicationModal);
    form_->show();
    bool clicked = false;
    // Runs inside a gateway call. The flag stays false until a progress window was found and
    // clicked, and then prevents a second click.
    gateway_->duringCall = [&clicked] {
        if (!clicked)
            clicked = ClickShownProgressCancel();
    };
    form_->SendMessages();
    QVERIFY(clicked);
    // 150 numbers would need two calls, so a single one shows that the cancel took effect.
    QCOMPARE(gateway_->calls.size(), 1);
    QVERIFY2(form_->informed.last().startsWith(QStringLiteral("彩信发送被终止\r\n")), qPrintable(form_->informed.last()));
}

// 取消 clicked while the first of two batches is in flight comes through the event queue, as a
// real click does while the call blocks the main thread: no call starts after it.
void TestMmsSendForm::postedCancelStopsBeforeTheNextCall()
{
    LoadPending(150);
    form_->setWindowModality(Qt::ApplicationModal);
    form_->show();
    // A posted click does nothing until events are processed. The composer has to do that after
    // the first call and look at the cancel again before the next batch, or a second call would be
    // recorded.
    QCOMPARE(SendWithCancelPostedInFirstCall(*gateway_, [this] { form_->SendMessages(); }), 1);
    QCOMPARE(gateway_->calls.size(), 1);
    QVERIFY2(form_->informed.last().startsWith(MmsMessage::Stopped + MmsMessage::LeftNumbers),
             qPrintable(form_->informed.last()));
}

// Escape and Ctrl+W with the keyboard in the number box, where it starts: the composer closes as
// from anywhere else. Blank lines are no numbers to ask about; a typed number is.
void TestMmsSendForm::closingFromTheNumberBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("escape"); // else Ctrl+W
    QTest::addColumn<bool>("asks");
    QTest::newRow("Escape, nothing typed") << QString() << true << false;
    QTest::newRow("Escape, blank lines") << QStringLiteral("\n\n\n") << true << false;
    QTest::newRow("Ctrl+W, blank lines") << QStringLiteral("\n\n") << false << false;
    QTest::newRow("Escape, a number and blank lines") << QStringLiteral("13900000001\n\n") << true << true;
}

void TestMmsSendForm::closingFromTheNumberBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, escape);
    QFETCH(bool, asks);
    const WindowRules rules;
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->Memo1->setPlainText(typed);
    form_->Memo1->setFocus();
    // Focus arrives through the event loop, so the check is repeated until it holds; the key would
    // otherwise test nothing about the number box.
    QTRY_COMPARE(QApplication::focusWidget(), form_->Memo1);
    // In place before the key press, because a box that nobody answers would hold up the slot.
    MessageBoxRecorder boxes;
    // No keeps the composer open. So the window is still visible in the row that asks and closed
    // in the rows that don't.
    boxes.answer = QMessageBox::No;
    if (escape)
        QTest::keyClick(form_->Memo1, Qt::Key_Escape);
    else
        QTest::keyClick(form_->Memo1, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(boxes.texts, asks ? QStringList{UnsentNumbersQuestion} : QStringList());
    QCOMPARE(form_->isVisible(), asks);
}

QTEST_MAIN(TestMmsSendForm)
#include "tst_mmssendform.moc"
