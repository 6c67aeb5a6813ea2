// The registered messaging windows: TCommon's SMS opener, the pending box's reopen, the
// received-SMS box's reply and the status-report window's resend run the real composer.

#include "tests/core/CloseAsAUser.h"
#include "../core/GridExercise.h"
#include "GridCaptions.h"
#include "QuietReceptionWindows.h"
#include "SmsTestDatabase.h"

#include "messaging/MessagingWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

namespace {

// Acts on the composer once it runs modally; progress windows shown before it are passed over.
void OnComposer(std::function<void(TSMSSendForm *)> action)
{
    // The timer must be started before the call that opens the composer: that call blocks in a
    // modal loop, and the ticks delivered inside that loop are what reach the window. Parenting it
    // to qApp lets it outlive this function.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast gives null while no modal window, or one of another class, is active, and the
        // timer then simply tries again 10 ms later.
        if (auto *form = qobject_cast<TSMSSendForm *>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, since the action can spin the event loop itself, as
            // CheckQueueGrid does while waiting for activation; a further tick there would start
            // the action a second time. deleteLater keeps the timer alive until its own signal has
            // returned.
            timer->stop();
            timer->deleteLater();
            action(form);
        }
    });
    timer->start();
}

// The composer's queue grid as the user meets it: the captions, ticks, and every way of using it.
void CheckQueueGrid(TCommon &common, TSMSSendForm &form)
{
    const QStringList captions{QStringLiteral("发送"), QStringLiteral("手机号码"), QStringLiteral("姓名"),
                               QStringLiteral("单位")};
    QCOMPARE(VisibleCaptions(*form.DBGridEh1), captions);
    // An opening that leaves the queue empty gets two numbers here, so that the row lookups, the
    // click and the grid exercise below have something to work on.
    if (form.ADOQuery1.RecordCount() == 0)
        form.AddNumbersToQueue(QStringLiteral("13911112222,13822223333"), false, false);
    QVERIFY(form.ADOQuery1.RecordCount() > 0);
    const QModelIndex mark = form.DBGridEh1->model()->index(0, 0);
    // The mark column must be drawn as a tick: it carries a check state, and its stored value must
    // not also appear as text beside it.
    QVERIFY(form.DBGridEh1->model()->data(mark, Qt::DisplayRole).toString().isEmpty());
    QVERIFY(form.DBGridEh1->model()->data(mark, Qt::CheckStateRole).isValid());
    // Focus takes effect in an active window, so activation is awaited before the grid is given
    // the focus.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.DBGridEh1->setFocus();
    // A click on a recipient flips his tick, in the grid and in the count.
    const int selected = form.Label9->text().remove(QStringLiteral("条")).toInt();
    // The state and the count are read before the click, as both are needed to work out what the
    // click should leave behind.
    const bool wasTicked = mark.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The click lands on the number in column 1, not on the tick in column 0, which shows that a
    // click elsewhere in the row flips the mark too.
    QTest::mouseClick(form.DBGridEh1->viewport(), Qt::LeftButton, {}, GridCellRect(*form.DBGridEh1, 0, 1).center());
    // The index is fetched again because one held across a change of the model may no longer be
    // valid.
    const QModelIndex clicked = form.DBGridEh1->model()->index(0, 0);
    QCOMPARE(clicked.data(Qt::CheckStateRole).toInt() == Qt::Checked, !wasTicked);
    // With three recipients selected and the first one ticked, the click must leave 2条; had he
    // been unticked, 4条.
    QCOMPARE(form.Label9->text(), QStringLiteral("%1条").arg(selected + (wasTicked ? -1 : 1)));
    // The callback reopens the queue's query, so the exercise can put the grid through a reload of
    // its data. The captions are compared again afterwards, as a reload could bring back the raw
    // columns.
    ExerciseGrid(*form.DBGridEh1, {5, true, [&] { common.ReopenDataSet(form.ADOQuery1); }});
    QCOMPARE(VisibleCaptions(*form.DBGridEh1), captions);
    // The ticks shown are the marks stored.
    for (int row = 0; row < form.DBGridEh1->model()->rowCount(); ++row) {
        const QModelIndex index = form.DBGridEh1->model()->index(row, 1);
        const QString number = index.data().toString();
        const bool ticked = form.DBGridEh1->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The row is looked up by number alone and the first match is read, so the check relies on
        // a number standing once in sendqueue.
        QSqlQuery stored = common.ExecSql(QStringLiteral("select 发送 from sendqueue where 手机号码=?"), {number});
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toBool(), ticked);
    }
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each case
// starts from its own database. The cases register an action with OnComposer, open the composer
// through one of the program's entry points, and then check that the action ran.
class TestMessagingWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void smsOpenerShowsTheComposer_data();
    void smsOpenerShowsTheComposer();
    void draftReopensInTheComposer();
    void pickersAreRegistered();
    void replyTakesNumbersAsTheComposerDoes();
    void resentWapPushKeepsItsAddress();
    void queueGridInEveryOpening_data();
    void queueGridInEveryOpening();

private:
    std::unique_ptr<SmsTestDatabase> db_;
};

void TestMessagingWindows::init()
{
    // The registration follows for every case in the same process, so RegisterMessagingWindows has
    // to bear being called repeatedly.
    db_ = std::make_unique<SmsTestDatabase>();
    RegisterMessagingWindows();
}

void TestMessagingWindows::cleanup()
{
    // Released here rather than by the next assignment in init, which would construct the new
    // database while the old one still existed.
    db_.reset();
}

void TestMessagingWindows::smsOpenerShowsTheComposer_data()
{
    // The columns pair what is handed to OpenSmsSendForm with what the composer must then hold:
    // mode and givenNote go in, logNote, push and greeting are expected.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("givenNote");
    QTest::addColumn<QString>("logNote");
    QTest::addColumn<bool>("push");
    QTest::addColumn<bool>("greeting");
    QTest::newRow("ordinary") << 0 << "普通短信" << "普通短信" << false << false;
    QTest::newRow("greeting") << 1 << "生日祝福" << "生日祝福" << false << true;
    // Mode 2 replaces the caller's note: 普通短信 goes in and WAPPUSH is what the composer keeps for
    // the log. The other two modes keep the note as given.
    QTest::newRow("wap push") << 2 << "普通短信" << "WAPPUSH" << true << false;
}

void TestMessagingWindows::smsOpenerShowsTheComposer()
{
    QFETCH(int, mode);
    QFETCH(QString, givenNote);
    QFETCH(QString, logNote);
    QFETCH(bool, push);
    QFETCH(bool, greeting);
    // Two contacts, of whom one is marked, tell the two ways of choosing apart: a greeting must
    // queue 2, an ordinary or push message 1.
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,选择,userId) values "
                                         "('王小明','13911112222',1,'bob'),('李娜','13822223333',0,'bob')"));
    bool seen = false;
    // Capturing locals by reference works because the opening call below returns after the
    // composer has closed, while they are still in scope.
    OnComposer([&](TSMSSendForm *form) {
        seen = true;
        QCOMPARE(form->RichEdit1->toPlainText(), QStringLiteral("节日快乐"));
        QCOMPARE(form->LogNote, logNote);
        QCOMPARE(form->PushMode(), push);
        QCOMPARE(form->CloseWhenSent, greeting);
        // isHidden tells whether the button itself was hidden; isVisible would also depend on its
        // parent windows being shown.
        QCOMPARE(form->BitBtn2->isHidden(), greeting);
        QCOMPARE(form->Button6->isEnabled(), !greeting);
        // A greeting goes to every contact of the condition, the others to the marked ones.
        QCOMPARE(form->ADOQuery1.RecordCount(), greeting ? 2 : 1);
        CloseAnsweringYes(*form);
    });
    QVERIFY(!db_->Common().OpenSmsSendForm(mode, 1, QString(), QStringLiteral("节日快乐"), givenNote));
    // The checks live inside the action, so without this one a composer that did not open would
    // let the test pass.
    QVERIFY(seen);
}

void TestMessagingWindows::draftReopensInTheComposer()
{
    TCommon &common = db_->Common();
    // Being in the address book is what separates the two numbers of the draft: this one can be
    // queued with a name, 13600001111 is unknown and has to stay a typed number.
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,userId) values ('王小明','13911112222','bob')"));
    PendingSms::SavedSms saved;
    saved.id = 7;
    saved.content = QStringLiteral("会议改到周五");
    saved.insertDate = true;
    saved.signature = QStringLiteral("老王");
    saved.wapPush = true;
    saved.wapUrl = QStringLiteral("http://wap.example");
    bool seen = false;
    OnComposer([&](TSMSSendForm *form) {
        seen = true;
        QCOMPARE(form->DraftId, 7);
        QCOMPARE(form->RichEdit1->toPlainText(), saved.content);
        // insertDate alone was set on the draft, so its box must be ticked and the neighbouring
        // one left clear; a mix-up of the two would show here.
        QVERIFY(form->CheckBox3->isChecked() && !form->CheckBox2->isChecked());
        QVERIFY(form->CheckBox5->isChecked());
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("老王"));
        QCOMPARE(form->Edit2->text(), saved.wapUrl);
        QVERIFY(form->PushMode());
        // The known contact's number enters the queue, the other one the typed list.
        QCOMPARE(form->ADOQuery1.RecordCount(), 1);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111"));
        // The count covers both places: one queued contact and one typed number make 2条.
        QCOMPARE(form->Label9->text(), QStringLiteral("2条"));
        CloseAnsweringYes(*form);
    });
    // ReopenInComposer() yields the registered handler, which is then called with the draft and
    // its numbers. It answers false, as the composer is closed without sending.
    QVERIFY(!PendingSms::ReopenInComposer()(saved, {QStringLiteral("13911112222"), QStringLiteral("13600001111")}));
    QVERIFY(seen);
}

void TestMessagingWindows::pickersAreRegistered()
{
    const WindowFactories &windows = WindowOpeners::Factories();
    QVERIFY(windows.SmsSend && windows.PickPhrase && windows.PickFromSendLog && windows.ChoosePhoneField);
    QVERIFY(WindowOpeners::IsRegistered(WindowOpeners::Names::SendSms));
    bool seen = false;
    OnComposer([&](TSMSSendForm *form) {
        seen = true;
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111"));
        CloseAnsweringYes(*form);
    });
    // The number travels by argument name; as no contact has it, it is expected among the typed
    // numbers in Memo1.
    const QVariantMap arguments{{QStringLiteral("Numbers"), QStringLiteral("13600001111")}};
    QVERIFY(!WindowOpeners::Open(nullptr, WindowOpeners::Names::SendSms, arguments));
    QVERIFY(seen);
}

void TestMessagingWindows::replyTakesNumbersAsTheComposerDoes()
{
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,userId) values ('王小明','13911112222','bob')"));
    common.ExecSql(QStringLiteral("insert into smsreceive (姓名, 手机号码, 短信内容, 选择, UserId) values "
                                  "('王小明', '13911112222', '在吗', 1, 'bob'), ('', '13600001111', '你好', 1, 'bob')"));
    // Another window of the user lists a number of its own.
    common.ExecSql(QStringLiteral("insert into sendqueue (手机号码,userid,ListId) values ('13700000000','bob',42)"));
    QuietInbox inbox;
    // Reply works from the ticked messages, so both received rows are ticked first.
    inbox.MassTick(SmsInbox::TickChange::All);
    bool seen = false;
    OnComposer([&](TSMSSendForm *form) {
        seen = true;
        // A failed QCOMPARE returns from the lambda at once. The guard closes the composer on that
        // path too, otherwise its modal loop would keep ReplyClick from returning.
        const auto close = qScopeGuard([form] { CloseAnsweringYes(*form); });
        QCOMPARE(form->LogNote, QStringLiteral("回复短信"));
        // The contact's number enters the queue, the other one the typed numbers.
        QCOMPARE(form->ADOQuery1.RecordCount(), 1);
        // The single row must be the contact's. The row stored under ListId 42 belongs to the same
        // user and would make the count 2 if the queue were not kept apart by list.
        QCOMPARE(form->ADOQuery1.record(0).value(QStringLiteral("姓名")).toString(), QStringLiteral("王小明"));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("13600001111"));
        QCOMPARE(form->Label9->text(), QStringLiteral("2条"));
    });
    inbox.ReplyClick();
    QVERIFY(seen);
}

void TestMessagingWindows::resentWapPushKeepsItsAddress()
{
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("insert into smssendlog (编号, 短信内容, 说明, UserId) values "
                                  "(5, '看新品(WAP网址:http://w.example/a)', 'WapPush', 'bob')"));
    // Entry 5, the number and sequence 77 are what tie this row to the log entry above and to the
    // status report below; changing one of them means changing its counterparts.
    common.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号, 手机号码, ClientSeq, UserId) values "
                                  "(5, '13800000001', '|77|', 'bob')"));
    common.ExecSql(QStringLiteral("insert into StatusReport (BSType, Sender, ClientSeq, OpId, UserId) values "
                                  "(2, '13800000001', 77, 5, 'bob')"));
    QuietStatusReport window;
    window.FilterByBusiness(1);
    bool seen = false;
    OnComposer([&](TSMSSendForm *form) {
        seen = true;
        const auto close = qScopeGuard([form] { CloseAnsweringYes(*form); });
        QVERIFY(form->PushMode());
        QCOMPARE(form->Edit2->text(), QStringLiteral("http://w.example/a"));
        QCOMPARE(form->RichEdit1->toPlainText(), QStringLiteral("看新品"));
        QCOMPARE(form->ADOQuery1.RecordCount(), 1);
    });
    window.ResendReport();
    QVERIFY(seen);
}

void TestMessagingWindows::queueGridInEveryOpening_data()
{
    QTest::addColumn<QString>("opening");
    // The test picks its branch from these names, partly by prefix and suffix, so renaming a row
    // can send it down another path.
    for (const char *opening : {"plain", "from contacts", "greeting", "wap push", "editor with one number",
                                "editor with a new number", "draft", "draft of new numbers"})
        QTest::newRow(opening) << QString::fromUtf8(opening);
}

void TestMessagingWindows::queueGridInEveryOpening()
{
    QFETCH(QString, opening);
    TCommon &common = db_->Common();
    // Three marked contacts with units fill the name and unit columns, and include the numbers
    // CheckQueueGrid adds to an empty queue.
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,单位,移动电话1,选择,userId) values "
                                  "('王小明','华信商贸','13911112222',1,'bob'),('李娜','恒通物流','13822223333',1,'bob'),"
                                  "('张伟','远大科技','13733334444',1,'bob')"));
    bool seen = false;
    OnComposer([&](TSMSSendForm *form) {
        seen = true;
        // A failed check inside the helper returns from the helper alone, so the close that
        // follows still runs and the modal call can end.
        CheckQueueGrid(common, *form);
        CloseAnsweringYes(*form);
    });
    if (opening == QStringLiteral("plain")) {
        common.OpenSmsSendForm(0, 0, QString(), QString(), QStringLiteral("普通短信"));
    } else if (opening == QStringLiteral("from contacts")) {
        common.OpenSmsSendForm(0, 1, QString(), QString(), QStringLiteral("普通短信"));
    } else if (opening == QStringLiteral("greeting")) {
        common.OpenSmsSendForm(1, 1, QString(), QStringLiteral("生日快乐"), QStringLiteral("生日祝福"));
    } else if (opening == QStringLiteral("wap push")) {
        common.OpenSmsSendForm(2, 1, QString(), QString(), QStringLiteral("普通短信"));
    } else if (opening.startsWith(QStringLiteral("editor"))) {
        // "editor with a new number" ends in "new number" and gets the unknown 13600001111;
        // "editor with one number" does not and gets a contact's number.
        const QString number = opening.endsWith(QStringLiteral("new number")) ? QStringLiteral("13600001111")
                                                                               : QStringLiteral("13911112222");
        WindowOpeners::Open(nullptr, WindowOpeners::Names::SendSms, {{QStringLiteral("Numbers"), number}});
    } else {
        PendingSms::SavedSms saved;
        saved.id = 3;
        saved.content = QStringLiteral("会议改到周五");
        // The name is compared whole here, so "draft of new numbers" takes the second list, whose
        // number is in no contact.
        const QStringList numbers = opening == QStringLiteral("draft")
                                        ? QStringList{QStringLiteral("13911112222"), QStringLiteral("13733334444")}
                                        : QStringList{QStringLiteral("13600001111")};
        PendingSms::ReopenInComposer()(saved, numbers);
    }
    QVERIFY(seen);
}

// The moc include after this line is required because the class with Q_OBJECT is defined in a
// source file, not in a header.
QTEST_MAIN(TestMessagingWindows)
#include "tst_messagingwindows.moc"
