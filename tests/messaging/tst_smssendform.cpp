// The SMS composer as a window on an embedded database and a fake gateway: counters, the queue
// and typed numbers, a send from the button, and the remembered settings. With
// PELMARK_SCREENSHOT set to a file name the filled window is also saved as a picture.
#include "../core/ModalTestHelper.h"
#include "../core/ProgressCancelClick.h"
#include "FakeSmsGateway.h"
#include "ScriptedSmsSendForm.h"
#include "SmsTestDatabase.h"
#include "tests/contacts/MessageBoxRecorder.h"
#include "tests/core/CloseAsAUser.h"

#include "core/MessageBoxes.h"
#include "core/RunMarker.h"
#include "core/SendRecovery.h"
#include "core/Utils.h"
#include "messaging/AccountBalance.h"
#include "messaging/SchTimeSelectForm.h"
#include "messaging/SendLogForm.h"
#include "messaging/SmsDraftStore.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsSendForm.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsWindowSettings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <cstring>
#include <new>

namespace {

// Sees every event that reaches the composer's grid while the composer is being built, and
// checks that the controls the composer's event filter compares are unset or built by then.
class ConstructionSpy : public QObject
{
public:
    // The storage the composer is being built in.
    explicit ConstructionSpy(const void *storage) : form_(static_cast<const TSMSSendForm *>(storage)) {}
    // Counts the grid events that were really examined. The test requires it to be above zero,
    // since otherwise a filter that saw nothing would pass as a filter that found nothing wrong.
    int checked = 0;
    // Set on the first bad pointer and not reset afterwards, so one bad moment during construction
    // is still visible when the constructor has returned.
    bool garbage = false;

protected:
    // Installed on the application object, so it is called for events of objects of many kinds and
    // has to pick out the composer's grid itself. It returns false on each path: the event goes on
    // to its receiver and the construction runs as it would without the spy.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        // A failed cast gives null, which drops events for objects other than table views. The
        // parent check then drops grids that belong to some other window.
        auto *grid = qobject_cast<QTableView *>(watched);
        if (!grid || !IsInsideForm(grid))
            return false;
        // The edits that exist at this moment are collected from the window, and the two members
        // are only compared with them by address, not dereferenced. Null means not built yet and a
        // listed address means built. Any other value is leftover memory, which is what an event
        // filter reading the member too early would follow.
        const QList<QPlainTextEdit *> built = grid->window()->findChildren<QPlainTextEdit *>();
        for (QPlainTextEdit *edit : {form_->Memo1, form_->RichEdit1})
            if (edit && !built.contains(edit))
                garbage = true;
        ++checked;
        return false;
    }

private:
    // Compares addresses along the parent chain instead of asking the composer anything, because
    // the composer's constructor may still be running when this is called.
    bool IsInsideForm(QObject *object) const
    {
        // The walk starts at the object itself and ends at a null parent, so an object without a
        // parent is simply reported as outside.
        for (; object; object = object->parent())
            if (object == static_cast<const QObject *>(form_))
                return true;
        return false;
    }
    // Not owned. It is fixed before the composer exists, because the spy has to be watching before
    // the constructor starts.
    const TSMSSendForm *form_;
};

} // namespace


// Qt Test runs init() and cleanup() around each test function and around each row of a _data
// table, so a row starts with a fresh database and gateway and can't see what an earlier row sent,
// queued or logged.
class TestSmsSendForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countersFollowTheText();
    void sendsQueueAndTypedNumbers();
    void typedNumbersGoInTheirMobileForm_data();
    void typedNumbersGoInTheirMobileForm();
    void cancelStopsAModalSend_data();
    void cancelStopsAModalSend();
    void failedSendKeepsTheNumbers();
    void pushGoesOnlyToMobileClassNumbers();
    void reopenedDraftKeepsWhatIsLeft();
    void scheduledSendChecksBalanceAndTime();
    void settingsAreRemembered();
    void builtWithoutReadingUnsetControls();
    void databaseFailureIsShown_data();
    void databaseFailureIsShown();
    void noticeFailureIsShown();
    void longDraftIsSavedWhole();
    void draftColumnsTakeAnyLength_data();
    void draftColumnsTakeAnyLength();
    void balanceFailureIsTold_data();
    void balanceFailureIsTold();
    void sendFailureShowsGatewayText();
    void openSendLogIsReloaded();
    void closingWithNumbersLeftAsksFirst_data();
    void closingWithNumbersLeftAsksFirst();
    void failedGatewayStatementEndsTheSend();
    void twoWindowsOfOneUserSendTheirOwnLists_data();
    void twoWindowsOfOneUserSendTheirOwnLists();

private:
    // The caller owns the window, but the window works on db_ and gateway_ by reference. It has to
    // be gone before cleanup() drops the database, which holds as long as it stays a local of the
    // test function.
    std::unique_ptr<ScriptedSmsSendForm> OpenForm(bool withNumbers = true);
    // Held by pointer so that the database can be closed and built anew between rows.
    std::unique_ptr<SmsTestDatabase> db_;
    // The window sees this very object, so a test may set results, balance or a call hook after
    // OpenForm() and still affect the next send.
    FakeSmsGateway gateway_;
};

// Two contacts belong to bob and the third has an empty userId. The third still counts as a known
// contact: of the four numbers OpenForm() adds, three reach the queue and only 13600001111 is left
// in the typed box.
void TestSmsSendForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    // Assigning a fresh fake drops the recorded calls and scripted results, and also a duringCall
    // hook, which may hold references to locals of a test function that has already returned.
    gateway_ = FakeSmsGateway();
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,单位,移动电话1,userId) values "
                                  "('王小明','华信商贸','13911112222','bob'),('李娜','恒通物流','13822223333','bob'),"
                                  "('张伟','远大科技','13733334444','')"));
}

void TestSmsSendForm::cleanup()
{
    // Closes the database as soon as the test function ends instead of leaving it open until the
    // next init().
    db_.reset();
}

// Builds the composer with no hooks set and with its settings file in the test database's folder,
// so the remembered settings of a real installation are neither read nor changed.
std::unique_ptr<ScriptedSmsSendForm> TestSmsSendForm::OpenForm(bool withNumbers)
{
    auto form = std::make_unique<ScriptedSmsSendForm>(nullptr, db_->Common(), gateway_, TSMSSendForm::Hooks{},
                                                      db_->DataFolder() + QStringLiteral("/save.dat"));
    // Three of these numbers are in the address book and become sendqueue rows; the fourth is
    // unknown there and goes to Memo1. Tests rely on this split of 3 queued and 1 typed, for
    // instance when they count 3 rows left after a failed send.
    if (withNumbers)
        form->AddNumbersToQueue(
        ToCommaText({QStringLiteral("13911112222"), QStringLiteral("13822223333"), QStringLiteral("13733334444"),
                     QStringLiteral("13600001111")}),
        false, false);
    form->CountRecipients();
    form->show();
    return form;
}

// Checks the figures the user watches while writing: recipients, characters, segments and total
// messages, together with paging through the segments.
void TestSmsSendForm::countersFollowTheText()
{
    auto form = OpenForm();
    QCOMPARE(form->Label2->text(), QStringLiteral("共4条"));
    QCOMPARE(form->Label9->text(), QStringLiteral("4条"));
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111"));
    // Without this the typed keys would land in front of the number already in the box. Of "13a5"
    // the letter is refused while typing, so the new line reads 135.
    form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo1, QStringLiteral("\r13a5"));
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111\n135\n"));
    // Puts back one valid number in place of the unfinished 135, so the recipients are four again
    // for the totals below.
    form->Memo1->setPlainText(QStringLiteral("13600001111"));
    form->CheckBox2->setChecked(true);
    // The 71 characters are counted as 81 with CheckBox2 ticked, ten more than were typed. That is
    // over the 70 of one segment, so Label6 shows 2, and two segments to four recipients make the
    // 8 of Label10.
    form->RichEdit1->setPlainText(QString(71, QChar(0x901a)));
    QCOMPARE(form->Label5->text(), QStringLiteral("81"));
    QCOMPARE(form->Label6->text(), QStringLiteral("2"));
    QCOMPARE(form->Label10->text(), QStringLiteral("8"));
    QVERIFY(form->RichEdit2->toPlainText().startsWith(QStringLiteral("(1/2)")));
    // The preview starts at the first of two segments, so there is a next one to go to and no
    // previous one.
    QVERIFY(form->NextButton->isEnabled());
    QVERIFY(!form->PreButton->isEnabled());
    form->NextButton->click();
    QVERIFY(form->RichEdit2->toPlainText().startsWith(QStringLiteral("(2/2)")));

    // An unset variable gives an empty array, so an ordinary run skips the picture.
    if (const QByteArray file = qgetenv("PELMARK_SCREENSHOT"); !file.isEmpty()) {
        form->InsertBtn->click();
        form->CheckBox3->setChecked(true);
        form->RichEdit1->setPlainText(QStringLiteral("尊敬的客户您好，本店元旦期间全场八折，会员再享积分双倍，"
                                                     "欢迎光临选购！详情请致电客服热线。"));
        form->LogNote = QStringLiteral("普通短信");
        form->resize(780, 537);
        // Lets the event loop handle the pending resize and paint events, so that the picture
        // shows the window at its new size and with its new text.
        QTest::qWait(200);
        // save() returns false when the file can't be written or its suffix names no known picture
        // format, and the test then fails instead of silently leaving no picture.
        QVERIFY(form->grab().save(QString::fromLocal8Bit(file)));
    }
}

// The plain successful send: queued and typed numbers go out together, both end up in the log, and
// the window is emptied for the next message.
void TestSmsSendForm::sendsQueueAndTypedNumbers()
{
    auto form = OpenForm();
    form->LogNote = QStringLiteral("普通短信");
    form->RichEdit1->setPlainText(QStringLiteral("明天上午九点开会"));
    form->Button1->click();
    QCOMPARE(form->informed, QStringList{QStringLiteral("短信发送成功")});
    // A short text is one segment and four numbers fit in one batch, so a single call has to carry
    // the three queued numbers and the typed one.
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(gateway_.calls.first().numbers.size(), 4);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
    // A number without a contact is logged under the unit 新号码, here just the typed 13600001111.
    // The queued ones carry the name and unit of their contact.
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 单位='新号码'")), 1);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 姓名='王小明' and 单位='华信商贸'")), 1);
    QVERIFY(form->Memo1->toPlainText().isEmpty());
    QVERIFY(form->RichEdit1->toPlainText().isEmpty());
}

// Numbers typed (or pasted) as people write them are taken as the imports take them: the box
// shows, and the service gets, the mobile form; a number of another country is still refused.
void TestSmsSendForm::typedNumbersGoInTheirMobileForm_data()
{
    // Each row gives the text as put in the box and the numbers expected from it in national form.
    // The row with two lines checks that a number already in that form passes unchanged beside one
    // that needs converting.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent"); // empty: refused
    QTest::newRow("+86 and brackets") << "+86 (139) 1234 5678" << QStringList{QStringLiteral("13912345678")};
    QTest::newRow("0086 and dashes") << "0086-139-1234-5678" << QStringList{QStringLiteral("13912345678")};
    QTest::newRow("86, as exchanges write it") << "8613912345678" << QStringList{QStringLiteral("13912345678")};
    QTest::newRow("beside a national number") << "+8613912345678\n13600001111"
                                              << QStringList{QStringLiteral("13912345678"), QStringLiteral("13600001111")};
    QTest::newRow("another country") << "+852 9123 4567" << QStringList();
}

void TestSmsSendForm::typedNumbersGoInTheirMobileForm()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    // Opened without numbers, so whatever is counted, sent or logged below comes from the typed
    // text alone.
    auto form = OpenForm(false);
    form->RichEdit1->setPlainText(QStringLiteral("明天上午九点开会"));
    form->Memo1->setPlainText(typed);
    // Runs the box's leave handling directly, so the result doesn't depend on whether the test
    // window gets the keyboard focus.
    form->Memo1Exit();
    // A refused row ends here: the message about the invalid number is the whole expectation, and
    // nothing is sent.
    if (sent.isEmpty()) {
        QCOMPARE(form->informed, QStringList{QStringLiteral("号码列表里包含有无效的号码，请重新输入该号码")});
        return;
    }
    QCOMPARE(form->informed, QStringList());
    QCOMPARE(form->Memo1->toPlainText(), sent.join(QLatin1Char('\n')));
    QCOMPARE(form->Label9->text(), QStringLiteral("%1条").arg(sent.size()));
    // Sent straight from the box as typed, without leaving it first.
    form->Memo1->setPlainText(typed);
    // The box holds the raw text again at this point, so the send has to do the conversion itself.
    // If only leaving the box converted, the gateway would receive "+86 (139) 1234 5678".
    form->Button1->click();
    QCOMPARE(form->informed, QStringList{QStringLiteral("短信发送成功")});
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(gateway_.calls.first().numbers, sent);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 手机号码 in ('13912345678','13600001111')")), sent.size());
    QVERIFY(form->Memo1->toPlainText().isEmpty());
}

// The first call already fails, so nothing has gone out. The three queue rows and the text must
// survive for another try, and no log row may claim a send that didn't happen.
void TestSmsSendForm::failedSendKeepsTheNumbers()
{
    auto form = OpenForm();
    gateway_.results = {5};
    form->RichEdit1->setPlainText(QStringLiteral("通知"));
    form->Button1->click();
    QCOMPARE(form->informed.size(), 1);
    QVERIFY(form->informed.first().startsWith(QStringLiteral("短信发送被终止")));
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 3);
    QCOMPARE(db_->Count(QStringLiteral("smssendlog")), 0);
    QCOMPARE(form->RichEdit1->toPlainText(), QStringLiteral("通知"));
    QVERIFY(form->Button1->isEnabled());
}

void TestSmsSendForm::pushGoesOnlyToMobileClassNumbers()
{
    // 139 and 136 are put in class 1 and 138 in class 2, while 137 has no class. Of the four
    // recipients only 13911112222 and 13600001111 may therefore receive the push; a number of
    // unknown class is left out like one of another class.
    db_->Common().ExecSql(QStringLiteral("insert into NumTypeDef (号码前缀,分类编号) values ('139',1),('136',1),('138',2)"));
    auto form = OpenForm();
    form->RichEdit1->setPlainText(QStringLiteral("新品上市"));
    form->dxBarButton2->click();
    QVERIFY(form->PushMode());
    // A push without an address is refused before the gateway is called. The single call counted
    // after the second click confirms that this first click sent nothing.
    form->Edit2->clear();
    form->Button1->click();
    QCOMPARE(form->informed, QStringList{QStringLiteral("请输入要发送的WAP网址")});
    form->Edit2->setText(QStringLiteral("http://wap.example.cn"));
    form->Button1->click();
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(gateway_.calls.first().kind, QStringLiteral("push"));
    QCOMPARE(gateway_.calls.first().numbers,
             (QStringList{QStringLiteral("13911112222"), QStringLiteral("13600001111")}));
    QCOMPARE(db_->Value(QStringLiteral("select 说明 from smssendlog")).toString(), QStringLiteral("WAPPush"));
}

void TestSmsSendForm::reopenedDraftKeepsWhatIsLeft()
{
    auto form = OpenForm();
    // Ties the window to a stored pending SMS, as if it had been opened from there. The send then
    // has to update that row: the check below finds one row in smsoutbox with the new text in
    // place of 旧.
    form->DraftId = int(SmsDraftStore::Save(db_->Common(), QStringLiteral("bob"), form->ADOQuery1.ListId(), -1,
                                                 SmsDraft{QStringLiteral("旧")}, {}));
    // 80 characters need two segments. The results let the first segment through and fail the
    // second, so the send is cut short after the recipients have already received something.
    form->RichEdit1->setPlainText(QString(80, QLatin1Char('z')));
    gateway_.results = {0, 4};
    form->Button1->click();
    QVERIFY(form->informed.first().startsWith(QStringLiteral("短信发送被终止")));
    // A window opened on a pending SMS ends with Rejected after the cut-short send, so its opener
    // can tell this from a completed one.
    QCOMPARE(form->result(), int(QDialog::Rejected));
    // Everything went out with the first segment: the pending SMS keeps its text and no numbers.
    QCOMPARE(db_->Count(QStringLiteral("smsoutbox")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select 短信内容 from smsoutbox")).toString(), QString(80, QLatin1Char('z')));
    QCOMPARE(db_->Count(QStringLiteral("SmsOutboxNumbers")), 0);
}

// Covers both checks in front of a scheduled send: the balance has to cover the messages, and a
// time has to be chosen in the dialog before anything is sent.
void TestSmsSendForm::scheduledSendChecksBalanceAndTime()
{
    auto form = OpenForm();
    form->LogNote = QStringLiteral("普通短信");
    form->RichEdit1->setPlainText(QStringLiteral("周末促销"));
    // The balance checked is the one the account has now, whatever was shown.
    form->Label13->setText(QStringLiteral("10元"));
    // Less than four one-segment messages cost, while the label still claims 10元. The refusal and
    // the label's change to 0.3元 show that the balance was asked for anew.
    gateway_.balance = 0.3;
    form->BitBtn1->click();
    QCOMPARE(form->informed, QStringList{QStringLiteral("发送所需金额超出帐户余额，请先减少发送的条数再进行发送")});
    QCOMPARE(form->Label13->text(), QStringLiteral("0.3元"));
    QVERIFY(gateway_.calls.isEmpty());

    gateway_.balance = 10;
    // A day ahead keeps the chosen 08:30 in the future at whatever hour the test runs.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Has to be arranged before the click below, because that click doesn't return until the modal
    // dialog has been closed.
    OnModal([tomorrow](QWidget *dialog) {
        auto *schedule = static_cast<TSchTimeSelectForm *>(dialog);
        schedule->MonthCalendar1->setSelectedDate(tomorrow);
        // Index 30 is minute 30. The hour is not touched, so the 08 in the expected time is what
        // the dialog offers by itself. The gateway gets fourteen digits: eight for the date, then
        // 083000.
        schedule->ComboBox2->setCurrentIndex(30);
        schedule->Button1->click();
    });
    form->BitBtn1->click();
    const QString schTime = tomorrow.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("083000");
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(gateway_.calls.first().schTime, schTime);
    // The log note keeps the user's own note and adds the scheduled time in brackets, so the log
    // tells a scheduled send from an immediate one.
    QCOMPARE(db_->Value(QStringLiteral("select 说明 from smssendlog")).toString(),
             QStringLiteral("普通短信(定时短信 ") + schTime + QLatin1Char(')'));
}

void TestSmsSendForm::settingsAreRemembered()
{
    const QString file = db_->DataFolder() + QStringLiteral("/save.dat");
    {
        // The inner block destroys the window before the file is read back, so the settings are
        // those left behind by a window that is really gone.
        auto form = OpenForm();
        form->CheckBox4->setChecked(true);
        form->InsertBtn->click();
        // Has to exist before close(), which asks its question about unsent numbers and waits for
        // the answer. After the recorder's answer the window's queue rows are gone.
        MessageBoxRecorder boxes;
        form->close();
        QCOMPARE(boxes.texts, QStringList{UnsentNumbersQuestion});
        QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
    }
    const SmsWindowSettings settings = SmsWindowSettings::Read(file);
    // Two settings are changed and a third is left alone. Checking that insertDate is still false
    // catches a mix-up between the flags, which two true values alone would not show.
    QVERIFY(settings.insertTime);
    QVERIFY(settings.open);
    QVERIFY(!settings.insertDate);
}

// Built over memory that held other data, as the heap may give it.
void TestSmsSendForm::builtWithoutReadingUnsetControls()
{
    alignas(ScriptedSmsSendForm) unsigned char storage[sizeof(ScriptedSmsSendForm)];
    // The pattern makes a pointer member that was never set come out non-null. On memory that
    // happens to be zero the same early read would look like a harmless null and go unnoticed.
    std::memset(storage, 0xa5, sizeof storage);
    ConstructionSpy spy(storage);
    // The spy must be in place before the constructor runs, since the events in question are sent
    // while it is still creating controls.
    qApp->installEventFilter(&spy);
    auto *form = new (storage) ScriptedSmsSendForm(nullptr, db_->Common(), gateway_, TSMSSendForm::Hooks{},
                                                   db_->DataFolder() + QStringLiteral("/save.dat"));
    // Removed before the window is destroyed, so the events of the teardown are not examined.
    qApp->removeEventFilter(&spy);
    QVERIFY(spy.checked > 0);
    QVERIFY(!spy.garbage);
    // The window lives in a local array, so it can't be deleted. Its destructor is called by hand,
    // while the database it refers to is still open.
    form->~ScriptedSmsSendForm();
}

void TestSmsSendForm::databaseFailureIsShown_data()
{
    // The action selects the branch of the test, table and kind name the one sort of write that is
    // made to fail, and prefix is how the last message to the user has to begin.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("save as pending") << "draft" << "SmsOutboxNumbers" << "INSERT" << "保存失败，原因：";
    QTest::newRow("add to phrases") << "phrase" << "MessageLib" << "INSERT" << "保存失败，原因：";
    QTest::newRow("tick") << "tick" << "sendqueue" << "UPDATE" << "保存失败，原因：";
    QTest::newRow("clear numbers") << "clear" << "sendqueue" << "DELETE" << "删除失败，原因：";
    // Every number went (one batch): the send ran to its end, its log could not be completed.
    QTest::newRow("send log") << "send" << "SendLogNumbers" << "UPDATE" << "短信发送结束\r\n发送记录保存失败，原因：";
    // What cannot be written ahead into the log does not go out.
    QTest::newRow("send log ahead") << "send ahead" << "SendLogNumbers" << "INSERT" << "短信发送失败\r\n保存失败，原因：";
}

// The handler tells the failure at the window; the window stays open and usable.
void TestSmsSendForm::databaseFailureIsShown()
{
    QFETCH(QString, action);
    QFETCH(QString, table);
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    TCommon &common = db_->Common();
    // The phrase action needs a category to save into. The other actions don't use it.
    common.ExecSql(QStringLiteral("insert into MessageLibType (短语类别,UserId) values ('通知','bob')"));
    auto form = OpenForm();
    form->RichEdit1->setPlainText(QStringLiteral("明天上午九点开会"));
    // Only now, because filling the window writes to sendqueue itself and has to succeed first.
    MakeWritesFail(common, table, kind);
    if (action == QStringLiteral("draft")) {
        form->BitBtn2->click();
        // Nothing half-written: the pending SMS went with its numbers.
        QCOMPARE(db_->Count(QStringLiteral("smsoutbox")), 0);
    } else if (action == QStringLiteral("phrase")) {
        form->AddToPhraseCategory(db_->Value(QStringLiteral("select 编号 from MessageLibType")).toLongLong());
    } else if (action == QStringLiteral("tick")) {
        // The toggle acts on the grid's current row, so one is chosen first. The count has to stay
        // at 4 afterwards: a mark that could not be stored must not change the figures on the
        // window.
        form->DBGridEh1->setCurrentIndex(form->DBGridEh1->model()->index(0, 1));
        form->ToggleSendMark();
        QCOMPARE(form->Label9->text(), QStringLiteral("4条"));
    } else if (action == QStringLiteral("clear")) {
        form->Button6->click();
        // Clearing covers queued and typed numbers alike. When the queue can't be cleared the
        // typed number must stay too, so the user doesn't end up with half a list.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111"));
    } else if (action == QStringLiteral("send ahead")) {
        form->Button1->click();
        QVERIFY(gateway_.calls.isEmpty());
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111"));
        QVERIFY(form->Button1->isEnabled());
    } else {
        form->Button1->click();
        // The log can't show who received the message, so the text told to the user has to name
        // the numbers. One queued and one typed number are looked for.
        QVERIFY(form->informed.last().contains(QStringLiteral("13911112222")));
        QVERIFY(form->informed.last().contains(QStringLiteral("13600001111")));
        QVERIFY(form->Button1->isEnabled());
    }
    QVERIFY(!form->informed.isEmpty());
    QVERIFY2(form->informed.last().startsWith(prefix), qPrintable(form->informed.last()));
    // This is SQLite's own error text. Finding it shows that the reason reached the user and not
    // just the general sentence in front of it.
    QVERIFY(form->informed.last().contains(QStringLiteral("disk I/O error")));
    QVERIFY(form->isVisible());
    // The grid still has its four columns, so the failure did not take the list's data away from
    // the window.
    QCOMPARE(form->DBGridEh1->model()->columnCount(), 4);
}

// The notices of a send cut short cannot be read: the send's handler tells it and goes on.
void TestSmsSendForm::noticeFailureIsShown()
{
    auto form = OpenForm();
    // Lets the notices really be read from the database, which is what has to fail in this test.
    form->realNotices = true;
    form->RichEdit1->setPlainText(QStringLiteral("明天上午九点开会"));
    TCommon &common = db_->Common();
    SendRecovery::Register(SmsSendLogStore::RunKind());
    // An empty running row of a run that ended here: finished without a notice.
    common.ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                  "values ('x',?,'',1,-1,'bob')"),
                   {QDateTime::currentDateTime()});
    // The row just inserted has the highest number, and that number is needed to mark it as a run
    // and to look for it afterwards.
    const qint64 row = db_->Value(QStringLiteral("select max(编号) from smssendlog")).toLongLong();
    // Setting and releasing the marker leaves a row that no live send holds any more. The recovery
    // at the start of the next send may then finish it, and as it has no numbers it is deleted.
    QVERIFY(RunMarker::Set(SmsSendLogStore::TableName, row));
    RunMarker::Release(SmsSendLogStore::TableName, row);
    // Takes away the table the notices are read from, so that the query fails while the recovery
    // itself can still work.
    common.ExecSql(QStringLiteral("drop table SendRunNotice"));
    form->Button1->click();
    QCOMPARE(form->noticesShown, 1);
    // The leftover row is gone although the notices could not be read: the failure stops the
    // telling, not the recovery.
    QCOMPARE(db_->Count(QStringLiteral("smssendlog where 编号=%1").arg(row)), 0);
    QVERIFY(!form->informed.isEmpty());
    QVERIFY2(form->informed.first().startsWith(SmsMessage::QueryFailed), qPrintable(form->informed.first()));
    QVERIFY(form->informed.first().contains(QStringLiteral("SendRunNotice")));
    QVERIFY(form->isVisible());
    QVERIFY(form->Button1->isEnabled());
}

// Long values are put into the text, the signature and the push address, and each must come back
// unshortened. The expected values are the same strings that were typed, so a cut at any length
// shows up.
void TestSmsSendForm::longDraftIsSavedWhole()
{
    auto form = OpenForm();
    const QString content = QString(1000, QChar(0x901a));
    const QString url = QStringLiteral("http://wap.example.cn/") + QString(200, QLatin1Char('a'));
    form->RichEdit1->setPlainText(content);
    form->CheckBox5->setChecked(true);
    form->ComboBox1->setCurrentText(QString(300, QChar(0x738b)));
    // Switches to push mode, so that the address in Edit2 belongs to the pending SMS.
    form->dxBarButton2->click();
    form->Edit2->setText(url);
    form->BitBtn2->click();
    // A successful save says nothing; any message here would be a failure.
    QVERIFY(form->informed.isEmpty());
    QCOMPARE(db_->Value(QStringLiteral("select 短信内容 from smsoutbox")).toString(), content);
    QCOMPARE(db_->Value(QStringLiteral("select WAPURL from smsoutbox")).toString(), url);
    QCOMPARE(db_->Value(QStringLiteral("select 签名 from smsoutbox")).toString(), QString(300, QChar(0x738b)));
}

// The composer saves texts of any length: so must the pending SMS's columns on either backend.
void TestSmsSendForm::draftColumnsTakeAnyLength_data()
{
    // The column types are read from the table scripts, because a test on the embedded database
    // can't notice a limit that exists only in the SQL Server script.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("unbounded");
    QTest::newRow("SQL Server") << "mssql/01_tables.sql" << "nvarchar(max)";
    QTest::newRow("embedded") << "sqlite/01_tables.sql" << "NTEXT";
}

void TestSmsSendForm::draftColumnsTakeAnyLength()
{
    QFETCH(QString, script);
    QFETCH(QString, unbounded);
    QFile file(QStringLiteral(PELMARK_DB_SOURCE_DIR "/") + script);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The body is matched up to the first closing bracket at the start of a line, so the brackets
    // of a type such as nvarchar(max) don't end it early. The option lets the dot cross line ends.
    // The optional dbo. is the first capture and the column list the second.
    const QRegularExpression table(QStringLiteral("CREATE TABLE (dbo\\.)?smsoutbox \\(\\n(.*?)\\n\\)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = table.match(text);
    QVERIFY(match.hasMatch());
    for (const QString &column : {QStringLiteral("短信内容"), QStringLiteral("签名"), QStringLiteral("WAPURL")}) {
        // With the multiline option ^ matches at each line, so the name has to open a column line
        // and can't be found inside another name. The type runs to the next blank: "  签名
        // nvarchar(max) NULL" gives nvarchar(max). A missing column gives an empty capture and
        // fails the comparison.
        const QRegularExpression declaration(QStringLiteral("^  ") + column + QStringLiteral(" (\\S+)"),
                                             QRegularExpression::MultilineOption);
        QCOMPARE(declaration.match(match.captured(2)).captured(1), unbounded);
    }
}

void TestSmsSendForm::balanceFailureIsTold_data()
{
    // The same failure is reached in two ways, by the balance button and by the check in front of
    // a scheduled send, and both must tell it in the same words.
    QTest::addColumn<bool>("scheduled");
    QTest::newRow("查询余额") << false;
    QTest::newRow("定时发送") << true;
}

// With no service set up the balance query fails: its own text is told, never a balance or the
// advice to send fewer messages.
void TestSmsSendForm::balanceFailureIsTold()
{
    QFETCH(bool, scheduled);
    auto form = OpenForm();
    form->RichEdit1->setPlainText(QStringLiteral("周末促销"));
    form->Label13->setText(QStringLiteral("0元"));
    // A balance of -1 stands for a failed query, with its code kept separately. Taken as an amount
    // it would show as -1元, or make a scheduled send complain about too little money.
    gateway_.balance = -1;
    gateway_.balanceFailure = -120;
    if (scheduled)
        form->BitBtn1->click();
    else
        form->SpeedButton1->click();
    QCOMPARE(form->informed, QStringList{QStringLiteral("余额查询失败，原因：错误-120")});
    // The label keeps what it showed before, as a failed query says nothing about the balance.
    QCOMPARE(form->Label13->text(), QStringLiteral("0元"));
    QVERIFY(form->SpeedButton1->isEnabled());
    QVERIFY(gateway_.calls.isEmpty());
}

// The failure is put to the user as a question that names the batch and segment (1-1), the
// gateway's text for the code and the code itself, so the message can be matched with the
// service's error list.
void TestSmsSendForm::sendFailureShowsGatewayText()
{
    auto form = OpenForm();
    gateway_.results = {-120};
    form->RichEdit1->setPlainText(QStringLiteral("通知"));
    form->Button1->click();
    QCOMPARE(form->questions.size(), 1);
    QVERIFY(form->questions.first().startsWith(QStringLiteral("第1-1短信发送失败。原因：错误-120(-120)")));
    QCOMPARE(form->StatusText(0), QStringLiteral("短信发送失败"));
    QVERIFY(!form->informed.contains(QStringLiteral("短信发送成功")));
}

void TestSmsSendForm::openSendLogIsReloaded()
{
    TSendLogForm log(db_->Common().ListSessionFor(), db_->Common(), 0, nullptr,
                     db_->DataFolder() + QStringLiteral("/save.dat"));
    // The composer finds an open log window through this global pointer. The log is declared
    // before the composer, so it is also destroyed after it.
    SendLogForm = &log;
    QCOMPARE(log.Model()->rowCount(), 0);
    auto form = OpenForm();
    form->RichEdit1->setPlainText(QStringLiteral("明天上午九点开会"));
    form->Button1->click();
    // The test doesn't refresh the log itself, so the new row can only have appeared because the
    // send reloaded it.
    QCOMPARE(log.Model()->rowCount(), 1);
    QCOMPARE(log.CountLabel()->text(), QStringLiteral("（共1条）"));
}

// The composer runs application-modal, as its openers show it. The progress window's cancel,
// clicked while a call is in flight, stops the send before the next call: the click that the
// window system delivers during the call is read at the next progress step, and the loop tests
// the flag again after it. The end box says what really happened: a cancel during the last call
// stopped nothing.
void TestSmsSendForm::cancelStopsAModalSend_data()
{
    // posted chooses between clicking cancel directly inside the call and leaving the click in the
    // event queue. logged is the number of recipients that the one completed call reached.
    QTest::addColumn<bool>("posted");
    QTest::addColumn<int>("textChars");
    QTest::addColumn<int>("typedNumbers");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("endMessage");
    QTest::addColumn<int>("logged");
    // 150 characters make three segments. The first has reached all 4 recipients before the cancel
    // takes effect, so 4 are logged although two segments were never sent.
    QTest::newRow("click at once, three segments") << false << 150 << 1 << 1 << "短信发送被终止" << 4;
    QTest::newRow("click queued, three segments") << true << 150 << 1 << 1 << "短信发送被终止" << 4;
    // 3 queued and 247 typed numbers are 250 recipients. The first batch takes 200, and the cancel
    // keeps the other 50 from being sent.
    QTest::newRow("click queued, two batches") << true << 10 << 247 << 1 << "短信发送被终止" << 200;
    QTest::newRow("click during the last call") << false << 10 << 1 << 1 << "短信发送成功" << 4;
}

void TestSmsSendForm::cancelStopsAModalSend()
{
    QFETCH(bool, posted);
    QFETCH(int, textChars);
    QFETCH(int, typedNumbers);
    QFETCH(int, calls);
    QFETCH(QString, endMessage);
    QFETCH(int, logged);
    auto form = OpenForm();
    // Qt applies a changed modality only when a window is shown, so the already visible window is
    // hidden first and shown again.
    form->hide();
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->Memo1->setPlainText(MobileNumbers(typedNumbers, 13600001111LL).join(QLatin1Char('\n')));
    form->RichEdit1->setPlainText(QString(textChars, QChar(0x901a)));
    // The hook runs in each gateway call. Once a click has succeeded it does nothing more, and the
    // flag also proves that the cancel button was really there to be clicked.
    bool clicked = false;
    gateway_.duringCall = [&clicked, posted] {
        if (!clicked)
            clicked = posted ? PostShownProgressCancelClick() : ClickShownProgressCancel();
    };
    form->Button1->click();
    QVERIFY(clicked);
    QCOMPARE(gateway_.calls.size(), calls);
    QVERIFY2(form->informed.last().startsWith(endMessage), qPrintable(form->informed.last()));
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), logged);
    // What the end box calls unsent is in the list.
    const int left = db_->Count(QStringLiteral("sendqueue"))
                     + int(form->Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    // For the two batches this is 3 + 247 - 200 = 50, and for the other rows 3 + 1 - 4 = 0. Empty
    // parts are skipped in the split above because an empty box would otherwise count as one
    // number.
    QCOMPARE(left, 3 + typedNumbers - logged);
}

// Escape, the title bar's close box and 取消 with numbers still listed ask first, No being the
// default: No keeps the window and its numbers, Yes closes it. An empty list closes at once.
void TestSmsSendForm::closingWithNumbersLeftAsksFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withNumbers");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // Three ways of closing with three situations each. The rows with an empty list carry the
    // answer No: if the question were asked there by mistake, the window would stay open and the
    // row would fail.
    for (const char *how : {"escape", "close box", "取消"}) {
        QTest::addRow("%s, numbers left, 否", how) << QString::fromUtf8(how) << true << int(QMessageBox::No) << false;
        QTest::addRow("%s, numbers left, 是", how) << QString::fromUtf8(how) << true << int(QMessageBox::Yes) << true;
        QTest::addRow("%s, empty list", how) << QString::fromUtf8(how) << false << int(QMessageBox::No) << true;
    }
}

void TestSmsSendForm::closingWithNumbersLeftAsksFirst()
{
    QFETCH(QString, how);
    QFETCH(bool, withNumbers);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    auto form = OpenForm(withNumbers);
    // The closing imitates a user's key press or click, so the window should really be on the
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const int queued = db_->Count(QStringLiteral("sendqueue"));
    QCOMPARE(queued > 0, withNumbers);
    MessageBoxRecorder boxes;
    boxes.answer = QMessageBox::StandardButton(answer);
    CloseAsAUser(*form, *form->Button2, how);
    QCOMPARE(boxes.texts, withNumbers ? QStringList{UnsentNumbersQuestion} : QStringList());
    if (withNumbers)
        QCOMPARE(boxes.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
    QCOMPARE(form->isVisible(), !closed);
    // Answering No must leave the stored list as it was, not merely the window.
    if (!closed)
        QCOMPARE(db_->Count(QStringLiteral("sendqueue")), queued);
}

// A statement of the gateway fails during the call (its balance write, refused by the disk): the
// send ends and says why, and the window is free again: the cancel button closes it as after any
// send, instead of stopping a send that no longer runs.
void TestSmsSendForm::failedGatewayStatementEndsTheSend()
{
    auto form = OpenForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The hook's update needs an account row of the user to work on, or there would be no write
    // for the database to refuse.
    db_->Common().ExecSql(QStringLiteral("insert into account (UserId,Balance) values ('bob',100)"));
    MakeWritesFail(db_->Common(), QStringLiteral("account"), QStringLiteral("UPDATE"));
    // The failure arises inside the gateway call, in the middle of the send, and so tests that the
    // send puts the window back in order on the way out.
    gateway_.duringCall = [this] { LowerStoredBalance(db_->Common(), BalanceColumn::Service, 0.4); };
    form->RichEdit1->setPlainText(QStringLiteral("通知"));
    form->Button1->click();
    // One call and one message: the send neither tries again nor reports the same failure twice.
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(form->informed.size(), 1);
    QVERIFY2(form->informed.first().contains(QStringLiteral("disk I/O error")), qPrintable(form->informed.first()));
    QVERIFY(form->Button1->isEnabled());
    MessageBoxRecorder boxes;
    boxes.answer = QMessageBox::Yes;
    CloseAsAUser(*form, *form->Button2, QStringLiteral("取消"));
    QVERIFY(!form->isVisible());
}

void TestSmsSendForm::twoWindowsOfOneUserSendTheirOwnLists_data()
{
    QTest::addColumn<QString>("other"); // what the other window does once it is filled
    QTest::newRow("keeps its list") << QStringLiteral("keeps");
    QTest::newRow("closes") << QStringLiteral("closes");
    QTest::newRow("sends") << QStringLiteral("sends");
}

// Two windows of one user, each in a program of its own on one database (as on two computers),
// both filled from the same 450 ticked contacts: whatever the other window does with its list,
// this one sends its whole list once and names no number as gone elsewhere.
void TestSmsSendForm::twoWindowsOfOneUserSendTheirOwnLists()
{
    QFETCH(QString, other);
    const QStringList numbers = MobileNumbers(450);
    for (const QString &number : numbers)
        db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,移动电话1,userId,选择) values (?,'华信',?,'bob',1)"),
                              {QStringLiteral("客户") + number.right(3), number});
    // An object of its own for the second window, with the same user, so the two windows share
    // nothing but the database, where their lists must be kept apart.
    TCommon secondProgram;
    secondProgram.CurrentUserId = QStringLiteral("bob");
    Common = &db_->Common();
    TSMSSendForm::Hooks ticked;
    // Takes the place of the contact picker and returns at once, so the button click below needs
    // no dialog. The 450 recipients come from the rows ticked in addrbook.
    ticked.pickContacts = [] { return std::optional<QString>(QString()); };
    const QString settings = db_->DataFolder() + QStringLiteral("/save.dat");
    ScriptedSmsSendForm first(nullptr, db_->Common(), gateway_, ticked, settings);
    first.Button8Click();
    QCOMPARE(first.CountRecipients(), 450);

    // A separate gateway shows which window sent what; with a shared one, a number sent by the
    // wrong window would go unnoticed.
    FakeSmsGateway otherGateway;
    // Held by pointer so that the window can be destroyed in the middle of the test while the
    // first one lives on.
    auto second = std::make_unique<ScriptedSmsSendForm>(nullptr, secondProgram, otherGateway, ticked, settings);
    second->Button8Click();
    QCOMPARE(second->CountRecipients(), 450);
    if (other == QStringLiteral("closes")) {
        // Closed as a user does, 是 to closing with numbers listed.
        MessageBoxRecorder boxes;
        second->Button2->click();
        QCOMPARE(boxes.texts, QStringList{UnsentNumbersQuestion});
        second.reset();
    } else if (other == QStringLiteral("sends")) {
        second->RichEdit1->setPlainText(QStringLiteral("周末促销"));
        second->Button1->click();
        QCOMPARE(second->informed, QStringList{QStringLiteral("短信发送成功")});
        // Joins the numbers of the successive calls. The text is a single segment, so each number
        // may appear once, and comparing the whole list in order catches lost, doubled and foreign
        // numbers alike.
        QStringList sent;
        for (const GatewayCall &call : otherGateway.calls)
            sent << call.numbers;
        QCOMPARE(sent, numbers);
    }

    // Sent only after the other window has done its part, since that is when rows taken or deleted
    // from the wrong list would be missing here.
    first.RichEdit1->setPlainText(QStringLiteral("周末促销"));
    first.Button1->click();
    QCOMPARE(first.informed, QStringList{QStringLiteral("短信发送成功")});
    QStringList sent;
    for (const GatewayCall &call : gateway_.calls)
        sent << call.numbers;
    QCOMPARE(sent, numbers);
    // Only the other window's list, if it still stands, is left.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), other == QStringLiteral("keeps") ? 450 : 0);
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSmsSendForm)
#include "tst_smssendform.moc"
