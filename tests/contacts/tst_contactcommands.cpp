// The contact list's commands and the windows it lends to others: adding a contact, sending an
// SMS to the ticked contacts, the picker behind the composer's "加入联系人", the editor behind
// TCommon::ShowContact, the list's row after the detail panel stored attachments, and database
// errors in the handlers shown at the window while the program carries on.

#include "ContactListFixture.h"
#include "ContactWindowTesting.h"
#include "MessageBoxRecorder.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactDetailPanel.h"
#include "contacts/ContactWindows.h"
#include "contacts/GroupTree.h"
#include "contacts/LinkManForm.h"
#include "core/RecipientListQuery.h"
#include "core/WindowOpeners.h"
#include "core/RunMarker.h"
#include "core/SendRecovery.h"
#include "core/SendRun.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsSendForm.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

// Presses the contact list's buttons in code against a fixture database, then compares the stored
// rows with what the windows show. A modal window is answered by a callback given to WhenModal
// before the call that opens it, since that call returns only once the window has closed. Ticks
// travel between list, picker and composer in the 选择 column of addrbook, so the checks look there
// as well as at the windows. The composer's factory is shared by the whole process and is emptied
// after each test. Message boxes go to a recorder; taking its texts empties it, so each check sees
// just what came since the last one.
int IdOf(ContactListFixture &fixture, const QString &name)
{
    return fixture.Scalar(QStringLiteral("select 编号 from addrbook where 姓名='%1'").arg(name)).toInt();
}

// Gives three contacts different numbers, so that a queue row can be traced to its contact by
// number alone. Call it before the list is loaded, because it changes just the database and not
// rows already read.
void GiveMobiles(ContactListFixture &fixture)
{
    fixture.Run("update addrbook set 移动电话1='13900000001' where 姓名='张三'");
    fixture.Run("update addrbook set 移动电话1='13900000002' where 姓名='李四'");
    fixture.Run("update addrbook set 移动电话1='13900000003' where 姓名='王五'");
}

// Flips the mark, so a second call for the same name takes the tick off again. A failed QVERIFY
// leaves this helper but not the test that called it, which runs on with the failure recorded.
void Tick(TAddrBookForm &form, const char *name)
{
    const int row = RowOf(form, QString::fromUtf8(name));
    QVERIFY(row >= 0);
    QVERIFY(form.State().ToggleSelection(row));
}

// The editor that the code under test opens: a text typed, then "确定(&O)".
void ConfirmEditorWith(const QString &column, const QString &text)
{
    // Column and text are captured by value because the callback runs after this function has
    // returned, when the code under test opens its editor.
    WhenModal<TLinkManForm>([column, text](TLinkManForm *editor) {
        // Works for columns edited in a QLineEdit; for another kind of control the cast gives
        // null.
        qobject_cast<QLineEdit *>(editor->FieldControl(column))->setText(text);
        editor->Button1Click();
    });
}

// The composer's queue with the opener's result recorded.
class FakeSmsWindow : public SmsSendWindow
{
public:
    // Keeps a reference to the test's counter, since the opener makes a new window each time and
    // the count has to outlast them.
    explicit FakeSmsWindow(int &shown) : shown_(shown) {}
    RecipientListQuery &QueueQuery() override { return queue_; }
    bool ShowModal() override
    {
        // Counts the showing and returns at once, without an event loop, so the click that opened
        // the composer comes straight back to the test.
        ++shown_;
        return true;
    }
    void Prepare(const SmsSendSetup &) override {}

private:
    int &shown_;
    RecipientListQuery queue_{RecipientQueueKind::Sms};
};

// Lets a composer be built where nothing is to be sent: calls with a numeric result answer -1 and
// the error text is empty.
class NoGateway : public SmsGateway
{
public:
    int SendSmsBatch(QStringList &, const QString &, quint32 &, const QString &, bool) override { return -1; }
    int SendPushBatch(QStringList &, const QString &, const QString &, const QString &, quint32 &, bool) override
    {
        return -1;
    }
    int SendVendorSms(QStringList &, const QString &, const QString &) override { return -1; }
    QString ErrorText(int) override { return {}; }
    double RefreshBalance(const QString &, const QString &) override { return -1; }
    double MessagePrice(const QString &) override { return -1; }
    int BalanceFailureCode() override { return -1; }
};

// Collects the composer's notices instead of passing them to the base class, so a test can check
// that there were none.
class QuietSmsSendForm : public TSMSSendForm
{
public:
    using TSMSSendForm::TSMSSendForm;
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
};

// Contacts with mobiles, the right to send SMS, and a composer that counts its showings.
void SendToFakeComposer(ContactListFixture &fixture, int &shown)
{
    GiveMobiles(fixture);
    fixture.Common().CanSms = true;
    // The factory holds the counter by reference, so it may be called only while the calling
    // test's counter lives; cleanup() drops it afterwards.
    WindowOpeners::Factories().SmsSend = [&shown] { return std::make_unique<FakeSmsWindow>(shown); };
}

// Accepts the three forms an error text may take: the query prefix with a line break, the same
// with a blank, and the save prefix. A bare driver message without one of them fails.
bool StartsWithAPrefix(const QString &text)
{
    return text.startsWith(QStringLiteral("查询失败\r\n原因：")) || text.startsWith(QStringLiteral("查询失败 原因："))
        || text.startsWith(QStringLiteral("保存失败，原因："));
}

} // namespace

// The list window linked to the group tree, as the main window hosts them.
struct LinkedList
{
    LinkedList()
    {
        tree.Load();
        LinkGroupTree(tree, form);
    }
    // Declared before the form, so it is built first and destroyed last, and the linked form does
    // not outlive its tree.
    TContactGroupTree tree;
    TAddrBookForm form;
};

// Each test builds a fixture of its own, so no contact, tick or queue row passes from one to the
// next.
class TestContactCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void addContactPutsItInTheGroupAndShowsIt();
    void sendSmsTakesTheTickedContacts();
    void ticksOfAKilledSendAreCountedAndSendAgain();
    void composerTakesTheTickedContactsFromThePicker();
    void cancelledPickerClearsTheSharedMarks();
    void currentContactPickerTakesTheHighlightedRow();
    void showContactOpensTheEditor();
    void storedAttachmentsReachTheListRow();
    void databaseErrorsAreShownAndTheListGoesOn();
};

void TestContactCommands::cleanup()
{
    // Runs after each test, failed ones included. A factory left here would still refer to the
    // local counter of a test that has ended.
    WindowOpeners::Factories() = WindowFactories();
}

void TestContactCommands::addContactPutsItInTheGroupAndShowsIt()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    LinkedList list;
    TAddrBookForm &form = list.form;
    // Group 11 starts with three contacts, and the new one has to land in the group that is
    // selected when the button is pressed.
    QVERIFY(list.tree.SelectGroup(11));
    QCOMPARE(form.ADOQuery1->RecordCount(), 3);
    QCOMPARE(form.Button1->text(), QStringLiteral("增加联系人(&A)"));

    ConfirmEditorWith(QStringLiteral("姓名"), QStringLiteral("新客户"));
    form.Button1Click();
    // The owner stored is bob, although the fixture starts with the administrator logged in.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='新客户' and 分组编号=11 and UserId='bob' and 选择=0")), 1);
    QCOMPARE(form.ADOQuery1->RecordCount(), 4);
    QCOMPARE(form.Label2->text(), QStringLiteral("4条"));
    QCOMPARE(form.ADOQuery1->Value(form.ADOQuery1->CurrentRow(), QStringLiteral("姓名")).toString(),
             QStringLiteral("新客户"));
    // The query's current row and the grid's highlight are kept separately, so both must stand on
    // the new contact.
    QCOMPARE(form.DBGridEh1->currentIndex().row(), form.ADOQuery1->CurrentRow());
    QVERIFY(boxes.texts.isEmpty());
}

void TestContactCommands::sendSmsTakesTheTickedContacts()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    int shown = 0;
    SendToFakeComposer(fixture, shown);
    TAddrBookForm form;
    QVERIFY(!form.Button5->isVisible() || form.Button5->text() == QStringLiteral("发送短信"));
    // This form is not shown, so the test loads the contacts itself; tests that show the list wait
    // for its query to open instead.
    form.LoadContacts();

    // Without a tick the command asks for one and returns before a composer is made, so the
    // counter stays at 0.
    form.Button5Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("请先勾选要发送的联系人")});
    QCOMPARE(shown, 0);

    Tick(form, "张三");
    Tick(form, "李四");
    form.Button5Click();
    QCOMPARE(shown, 1);
    QCOMPARE(form.PickerFilter(), form.BuildContactFilter());
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from sendqueue where userid='admin' and 手机号码 in "
                                           "('13900000001','13900000002')"))
                 .toInt(),
             2);
    // Together with the check before it, this proves that the queue holds the two ticked numbers
    // and nothing else; a row for 王五 would make it 3.
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from sendqueue")).toInt(), 2);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 2); // the marks stay
    QVERIFY(boxes.texts.isEmpty());
}

// A program killed while it sent to ticked contacts never ran the exit that clears the user's
// ticks, and its run left its log row running and its queue rows marked. The next program, logged in, opens the list as
// the main window does: the ticks it shows are counted, a tick taken off and put back counts
// again, and 发送短信 takes them.
void TestContactCommands::ticksOfAKilledSendAreCountedAndSendAgain()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    int shown = 0;
    SendToFakeComposer(fixture, shown);
    fixture.LogIn(QStringLiteral("bob"));
    // Makes the SMS log's kind of run known to recovery. The last check, which finds InFlight
    // empty again, rests on the killed run being cleared up.
    SendRecovery::Register(SmsSendLogStore::RunKind());
    {
        // The inner block is the first program: its window goes at the closing brace, while its
        // ticks, log row and queue rows stay in the database.
        LinkedList killed;
        killed.form.show();
        QTRY_VERIFY(killed.form.ADOQuery1->IsOpen());
        Tick(killed.form, "张三");
        Tick(killed.form, "李四");
        killed.form.Button5Click();
        QCOMPARE(shown, 1);
        // The run's records up to its first call: its running log row, and the queue rows it
        // carries written ahead. Then the program died, its run with it.
        SmsSendLogStore store(fixture.Common(), QStringLiteral("bob"));
        SendRun run(fixture.Common(), {QStringLiteral("bob"), SmsSendLogStore::TableName, {}, {}, {}});
        run.Begin([&] { return store.InsertRunningRow(QStringLiteral("明天开会"), QString(), 1, QDateTime::currentDateTime()); });
        QList<SmsRecipient> recipients;
        // Column 0 is the queue row's ID and column 1 its number; each recipient carries that ID
        // so its own queue row can be marked.
        QSqlQuery queued = fixture.Common().ExecSql(QStringLiteral("select ID,手机号码 from sendqueue order by ID"));
        while (queued.next())
            recipients << SmsRecipient{queued.value(1).toString(), QString(), QString(), queued.value(0).toLongLong()};
        // Ends the select before the write-ahead below changes the database.
        queued.finish();
        SendRun::Ahead ahead(run);
        QCOMPARE(store.WriteAheadRows(run.RunId(), recipients, -1).going.size(), 2);
        // Committed, because the next program has to find the marks in the database as a killed
        // one leaves them.
        ahead.Commit();
        // Killed: the run ends without a word.
        RunMarker::Release(SmsSendLogStore::TableName, run.RunId());
    }
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 2);

    fixture.LogIn(QStringLiteral("bob"));
    LinkedList list;
    TAddrBookForm &form = list.form;
    form.show();
    QTRY_VERIFY(form.ADOQuery1->IsOpen());
    // The label counts the stored ticks, 2 at the start, and then follows each toggle: 1 after 张三
    // is taken off, 2 after it is put back.
    QCOMPARE(form.Label5->text(), QStringLiteral("2"));
    Tick(form, "张三");
    QCOMPARE(form.Label5->text(), QStringLiteral("1"));
    Tick(form, "张三");
    QCOMPARE(form.Label5->text(), QStringLiteral("2"));

    form.Button5Click();
    QCOMPARE(boxes.Take(), QStringList());
    QCOMPARE(shown, 2);
    // Asks for free rows: one still carrying the killed run's InFlight mark would not be counted,
    // and the result would fall below 2.
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from sendqueue where userid='bob' and InFlight is null "
                                           "and 手机号码 in ('13900000001','13900000002')"))
                 .toInt(),
             2);
}

void TestContactCommands::composerTakesTheTickedContactsFromThePicker()
{
    ContactListFixture fixture;
    GiveMobiles(fixture);
    RegisterContactWindows();
    TAddrBookForm shared;
    shared.LoadContacts();
    // A tick made earlier in the shared list. It must not reach the composer, which is to get just
    // what is ticked in the picker.
    Tick(shared, "王五");
    NoGateway gateway;
    // The composer's save file lies in the fixture's own folder, so a run leaves the user's
    // settings alone.
    QuietSmsSendForm composer(nullptr, fixture.Common(), gateway, TSMSSendForm::Hooks{},
                              fixture.Home() + QStringLiteral("/save.dat"));
    composer.show();

    // Tells a picker that was confirmed from one that did not open at all.
    bool pickerSeen = false;
    WhenModal<TAddrBookForm>([&pickerSeen](TAddrBookForm *picker) {
        QVERIFY(picker->PickerMode());
        pickerSeen = true;
        Tick(*picker, "张三");
        Tick(*picker, "李四");
        picker->Button9Click();
    });
    composer.Button8Click();
    QVERIFY(pickerSeen);
    QVERIFY(composer.informed.isEmpty());
    // Two and not three: the earlier tick of 王五 was not taken.
    QCOMPARE(composer.ADOQuery1.RecordCount(), 2);
    QCOMPARE(composer.Label2->text(), QStringLiteral("共2条"));
    // The shared list's view has no marks left and was read again.
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 0);
    // Marks live in three places, the database, the form's selection state and the rows already
    // read; this check and its neighbours cover each of them.
    QCOMPARE(shared.State().SelectedCount(), 0);
    QCOMPARE(shared.ADOQuery1->Value(RowOf(shared, QStringLiteral("王五")), QStringLiteral("选择")).toInt(), 0);
}

void TestContactCommands::cancelledPickerClearsTheSharedMarks()
{
    ContactListFixture fixture;
    TAddrBookForm shared;
    shared.LoadContacts();
    WhenModal<TAddrBookForm>([](TAddrBookForm *picker) {
        Tick(*picker, "张三");
        // Closing the window without Button9Click is the cancel: the picker reports false and the
        // callback is not called, yet its tick must be gone from the table.
        picker->close();
    });
    bool taken = false;
    QVERIFY(!PickContacts(nullptr, [&taken](const QString &) { taken = true; }));
    QVERIFY(!taken);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 0);
}

// The one-contact picker takes the row the user stands on, whatever is ticked.
void TestContactCommands::currentContactPickerTakesTheHighlightedRow()
{
    ContactListFixture fixture;
    TAddrBookForm shared;
    shared.LoadContacts();
    WhenModal<TAddrBookForm>([](TAddrBookForm *picker) {
        Tick(*picker, "张三");
        // Ticks one contact and stands on another, so the result shows which of the two the picker
        // goes by.
        picker->DBGridEh1->setCurrentIndex(picker->ADOQuery1->index(RowOf(*picker, QStringLiteral("李四")), 1));
        picker->Button9Click();
    });
    // Starts at -1, which is no contact's number, so a callback that did not run shows up in the
    // comparison.
    qint64 taken = -1;
    QVERIFY(PickCurrentContact(nullptr, [&taken](qint64 contactId) { taken = contactId; }));
    QCOMPARE(taken, qint64(IdOf(fixture, QStringLiteral("李四"))));
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 0);
}

void TestContactCommands::showContactOpensTheEditor()
{
    ContactListFixture fixture;
    RegisterContactWindows();
    TAddrBookForm shared;
    shared.LoadContacts();
    const int row = RowOf(shared, QStringLiteral("张三"));
    QCOMPARE(shared.ADOQuery1->Value(row, QStringLiteral("单位")).toString(), QString());

    ConfirmEditorWith(QStringLiteral("单位"), QStringLiteral("远大科技"));
    // The result tells how the editor ended: 1 after a save, 2 after it was rejected, -1 when no
    // contact has that number.
    QCOMPARE(fixture.Common().ShowContact(IdOf(fixture, QStringLiteral("张三"))), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三' and 单位='远大科技'")), 1);
    QCOMPARE(shared.ADOQuery1->Value(row, QStringLiteral("单位")).toString(), QStringLiteral("远大科技"));

    WhenModal<TLinkManForm>([](TLinkManForm *editor) { editor->reject(); });
    QCOMPARE(fixture.Common().ShowContact(IdOf(fixture, QStringLiteral("李四"))), 2);
    // No callback is registered here, because an unknown contact must be reported without opening
    // an editor.
    QCOMPARE(fixture.Common().ShowContact(99999), -1);
}

void TestContactCommands::storedAttachmentsReachTheListRow()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    form.LoadContacts();
    auto *panel = form.Panel4->findChild<TContactDetailPanel *>();
    QVERIFY(panel);
    const int first = RowOf(form, QStringLiteral("张三"));
    const int other = RowOf(form, QStringLiteral("李四"));
    // The attachments page is chosen before the row, so the panel is already on it when the
    // contact arrives.
    panel->Page1()->setCurrentIndex(int(HistoryTab::Attachments));
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(first, 1));
    QCOMPARE(panel->Contact()->id, IdOf(fixture, QStringLiteral("张三")));

    // The panel stores a first file for the contact.
    HistoryContact contact = *panel->Contact();
    contact.attachments = QStringLiteral("/tmp/甲.txt");
    panel->SetContact(contact);
    panel->SaveAttachments();
    // The row is read from the list without a reload, so the panel itself must have passed the
    // stored value on.
    QCOMPARE(form.ADOQuery1->Value(first, QStringLiteral("附件")).toString(), QStringLiteral("/tmp/甲.txt"));

    // Away and back: the panel gets the stored list, so a second file keeps the first.
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(other, 1));
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(first, 1));
    QCOMPARE(panel->Contact()->attachments, QStringLiteral("/tmp/甲.txt"));
}

void TestContactCommands::databaseErrorsAreShownAndTheListGoesOn()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    LinkedList list;
    TAddrBookForm &form = list.form;
    TContactGroupTree &tree = list.tree;
    QVERIFY(tree.SelectGroup(1));
    const int row = RowOf(form, QStringLiteral("张三"));
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(row, 1));
    // One tick is needed for the send handler below: without it the command would ask for a tick,
    // a text with none of the error prefixes.
    Tick(form, "李四");
    QVERIFY(boxes.Take().isEmpty());

    int shown = 0;
    WindowOpeners::Factories().SmsSend = [&shown] { return std::make_unique<FakeSmsWindow>(shown); };
    // Cuts the connection while the list still shows its rows. The handlers then run one after
    // another on this same window, so each also shows that it survived the failure before it.
    fixture.Common().Database().close();
    const QList<std::pair<const char *, std::function<void()>>> handlers = {
        {"tick", [&] { form.ToggleSelection(); }},
        {"inline edit",
         [&] {
             form.ADOQuery1->setData(form.ADOQuery1->index(row, form.ADOQuery1->FieldIndex(QStringLiteral("单位"))),
                                     QStringLiteral("某公司"));
         }},
        {"send", [&] { form.Button5Click(); }},
        {"edit", [&] { emit form.DBGridEh1->doubleClicked(form.ADOQuery1->index(row, 1)); }},
        {"select all", [&] { form.N11Click(); }},
        {"add", [&] { form.Button1Click(); }},
        {"search", [&] { form.Button3Click(); }},
        {"sort", [&] { form.DBGridEh1TitleClick(form.ADOQuery1->FieldIndex(QStringLiteral("姓名"))); }},
        {"quick query", [&] { form.NewSpeedButton8Click(); }},
        {"refresh", [&] { form.Button6Click(); }},
        {"group click", [&] { QVERIFY(tree.SelectGroup(11)); }},
    };
    for (const auto &[name, handler] : handlers) {
        handler();
        // Taken after each handler, so a text is charged to the handler that caused it. Inside the
        // loop this name hides the composer counter.
        const QStringList shown = boxes.Take();
        QVERIFY2(!shown.isEmpty(), name);
        for (const QString &text : shown)
            QVERIFY2(StartsWithAPrefix(text), qPrintable(QString::fromUtf8(name) + QStringLiteral(": ") + text));
    }

    // The connection back, the list works again.
    QVERIFY(fixture.Common().Database().open());
    form.Button6Click();
    // Three contacts, those of group 11: the last handler's choice of group held although its
    // query failed, and the refresh now reads that group.
    QCOMPARE(form.ADOQuery1->RecordCount(), 3);
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(shown, 0);
}

QTEST_MAIN(TestContactCommands)
#include "tst_contactcommands.moc"
