// The incoming-call and dial windows against a database of the test's own and a CTI server of
// the test's own on loopback: who is found for a number, what their history pages list, what
// closing and hanging up write into the call row, the dial states and the dial prefix rules,
// failures shown at the window, and the program brought up by a call.

#include "CallTestData.h"
#include "CallWindowsOnScreen.h"
#include "FakeCtiServer.h"

#include "contacts/ContactDetailPanel.h"
#include "core/CommonCtiReplies.h"
#include "core/NewSpeedButton.h"
#include "core/NoticeForm.h"
#include "core/NumberCheck.h"
#include "core/SqlDialect.h"
#include "core/WindowOpeners.h"
#include "telephony/CallInInfoForm.h"
#include "telephony/CallNote.h"
#include "telephony/CallWindows.h"
#include "telephony/CallerLookup.h"
#include "telephony/CtiClient.h"
#include "telephony/DialForm.h"
#include "telephony/DialState.h"
#include "core/ListQuery.h"
#include "core/MainWindowRef.h"
#include "core/PathList.h"
#include "tests/contacts/HistoryRows.h"
#include "tests/contacts/LinkManTestDatabase.h"
#include "tests/core/NoticeTestHelper.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTableView>
#include <QtTest>

namespace {

// The members are built in the order they are declared, and each takes a reference to one before
// it: the client to the replies, the handler to the client, the server to the handler. Moving one
// up would hand out a reference to something not yet built.
struct CallFixture
{
    LinkManTestDatabase db;
    CtiReplyList replies;
    // The client is told its user by this callback, which answers bob whoever a test logs in to
    // the database. A test that calls LogIn("admin") changes the database's user and not this one.
    CtiClient client{replies, [] { return QStringLiteral("bob"); }};
    CtiNotificationHandler handler{client};
    FakeCtiServer server{handler};

    // The body runs when all members exist, so the server already has the port that the client is
    // pointed at. The names are easily confused: the column CallId holds the phone number, while
    // the constant CallId is the ID of the row. That one row has empty texts, ShowRec 0 and no
    // StartTime.
    CallFixture()
    {
        client.CtiHost = QStringLiteral("127.0.0.1");
        client.CtiPort = server.Port();
        db.Run(QStringLiteral("insert into CallLog (ID, CallId, NT, Name, CorpName, ShowRec) "
                              "values ('%1', '%2', '', '', '', 0)")
                   .arg(CallId, Number));
    }
    // The windows use the database: they go first.
    ~CallFixture() { CloseCallWindows(); }

    // The number goes into 固定电话2, one of the four columns the look-up searches. The owner is bound
    // as a QVariant so that a null userId and an empty one stay two different cases.
    void AddContact(const QString &name, const QVariant &owner)
    {
        db.Common().ExecSql(QStringLiteral("insert into addrbook (姓名, 单位, 固定电话2, userId, 分组编号) "
                                           "values (?, '西湖贸易', ?, ?, 1)"),
                            {name, Number, owner});
    }

    // A column name cannot be bound as a value, so it is put into the text of the statement; pass
    // only literal names of CallLog columns here.
    QVariant CallColumn(const QString &column)
    {
        return db.Scalar(QStringLiteral("select %1 from CallLog where ID='%2'").arg(column, CallId));
    }

    // A caller must not expect the effect on return. The tests wait for it with a QTRY macro,
    // which keeps the event loop running until the window or its state has changed.
    void Notify(TCtiMessageType type, const QString &text) { server.Notify(type, text); }
};

// A call window whose messages are kept instead of shown.
template <typename Window>
class Recording : public Window
{
public:
    using Window::Window;
    // In the order they were given, so a test can compare the texts as well as their number.
    QStringList messages;

protected:
    // The base Inform is not called, so the text goes into the list and nowhere else. Windows
    // opened through RegisterCallWindows are plain ones and do not record.
    void Inform(const QString &text) override { messages << text; }
};
using RecordingDialFrm = Recording<TDialFrm>;
using RecordingCallInFrm = Recording<TCallInInfoFrm>;

// A dial window, logged in, that has dialled the number; the server replies with the code.
struct DialFixture : CallFixture
{
    // A member of the derived struct, so it is destroyed before the base's database and client,
    // which it refers to.
    RecordingDialFrm window{db.Common(), client};

    // The order matters: without CtiConnected the click would be refused with a message and send
    // nothing, and the reply code has to be in place before the server is asked. When the
    // constructor returns, the reply may still be on its way.
    explicit DialFixture(const QByteArray &replyCode)
    {
        client.CtiConnected = true;
        server.ReplyCode = replyCode;
        window.Edit1()->setText(Number);
        window.DialOutBtnClick();
    }
};

// A call window with its history in sight: the incoming-call window of the call, or the dial
// window with the number typed key by key and 相关记录 pressed. Freed by CloseCallWindows.
struct OpenedCallWindow
{
    QWidget *window = nullptr;
    TContactDetailPanel *history = nullptr;
    // Points into the window itself, as does the history panel; neither may be used once the
    // window is gone.
    QStringList *messages = nullptr;

    // Both kinds end in the same three pointers, so one test body can run against either window.
    // The window is shown last, when its number is already in.
    OpenedCallWindow(CallFixture &f, bool incoming, const QString &number)
    {
        if (incoming) {
            auto *callIn = new RecordingCallInFrm(f.db.Common(), &f.client);
            callIn->ShowCaller(number, CallId);
            window = callIn;
            history = callIn->Page1();
            messages = &callIn->messages;
        } else {
            auto *dial = new RecordingDialFrm(f.db.Common(), f.client);
            // Every key changes the text and so starts a look-up of its own. With "057" there are
            // three, which lookupFailuresAreShown counts as three messages; setText would give
            // one.
            QTest::keyClicks(dial->Edit1(), number);
            if (dial->NewSpeedButton17()->isEnabled())
                dial->NewSpeedButton17()->click();
            window = dial;
            history = dial->Page1();
            messages = &dial->messages;
        }
        window->show();
    }

    // Two different things are called Page1: the call window's is the history panel, and the
    // panel's own is the tab widget that holds the pages. Tests switch to a page with this before
    // they read what it lists.
    void ShowPage(HistoryTab tab) { history->Page1()->setCurrentWidget(history->Page(tab)); }
};

// Answers every file dialog with the file while it lives, and counts them.
class FileDialogAnswer
{
public:
    // A modal dialog holds up the code that opened it but runs an event loop of its own, in which
    // this timer still fires. So the object has to exist before the click that may open the
    // dialog.
    explicit FileDialogAnswer(const QString &file)
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this, file] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                // Counted once for each tick that finds the dialog open, so the figure to rely on
                // is zero: no dialog was seen.
                ++Shown;
                dialog->setDirectory(QFileInfo(file).path());
                dialog->selectFile(file);
                // QFileDialog's accept is protected; calling it by name through the meta-object
                // reaches the slot from outside the class.
                QMetaObject::invokeMethod(dialog, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The dialog still reading its folder may not know the file yet: try again.
                box->accept();
            }
        });
        // Every 20 ms. A test that expects no dialog has to wait for several ticks before it reads
        // Shown; noContactNoAttachments waits 100 ms.
        poll_.start(20);
    }
    int Shown = 0;

private:
    // Also the context object of the connection, so the lambda, which holds this, cannot be called
    // after the timer is destroyed.
    QTimer poll_;
};

} // namespace

// Each test function builds its own fixture and database. What can outlast a test is what the
// program keeps globally, the open call windows and the quick dial factory, and cleanup puts those
// back.
class TestCallWindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, also when a check has failed and the test function
    // has returned early. Without it a leftover window would be counted by the next test's
    // OpenWindows.
    void cleanup()
    {
        CloseCallWindows();
        WindowOpeners::Factories().QuickDial = nullptr;
    }

    // An empty and a null owner both mean a shared contact, since the look-up compares
    // coalesce(userId,'') with ''. The same contact of amy's is hidden from bob but found for
    // admin, whose incoming-call look-up has no condition on the owner.
    void incomingCallShowsContact_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("owner");
        QTest::addColumn<bool>("found");
        QTest::newRow("shared, empty owner, user") << "bob" << QVariant(QString()) << true;
        QTest::newRow("shared, null owner, user") << "bob" << QVariant() << true;
        QTest::newRow("own contact") << "bob" << QVariant(QStringLiteral("bob")) << true;
        QTest::newRow("visible user's contact") << "bob" << QVariant(QStringLiteral("amy")) << false;
        QTest::newRow("other user's contact, admin") << "admin" << QVariant(QStringLiteral("amy")) << true;
        QTest::newRow("shared, admin") << "admin" << QVariant(QString()) << true;
    }

    // Runs the whole road from notification to window. The login comes before the call, because
    // the user decides which contacts the look-up may find.
    void incomingCallShowsContact()
    {
        QFETCH(QString, user);
        QFETCH(QVariant, owner);
        QFETCH(bool, found);
        CallFixture f;
        f.db.LogIn(user);
        f.AddContact(QStringLiteral("王小明"), owner);
        RegisterCallWindows(f.db.Common(), f.client, f.handler);

        // An incoming call is reported as number|ID and an outgoing one as ID|number. Swapping the
        // two would put the ID into the number box.
        f.Notify(ctiCallIn, Number + QLatin1Char('|') + CallId);
        QTRY_COMPARE(OpenWindows<TCallInInfoFrm>().size(), 1);
        TCallInInfoFrm *window = OpenWindows<TCallInInfoFrm>().first();
        QCOMPARE(window->CallLogId, CallId);
        QCOMPARE(window->Edit1()->text(), Number);
        QCOMPARE(window->DBEdit1()->text(), found ? QStringLiteral("王小明") : QString());
        QCOMPARE(window->DBEdit3()->text(), found ? QStringLiteral("西湖贸易") : QString());
        // The button is enabled only when a contact was found, so it tells a failed look-up apart
        // from a contact with blank fields.
        QCOMPARE(window->NewSpeedButton4()->isEnabled(), found);
    }

    // A caller whose number comes with China's country prefix, or without the one the contact's
    // number was stored with, is still the contact: on the incoming-call road from the CTI server,
    // and in the look-up every call window uses.
    void callerMatchedWhateverItsCountryPrefix_data()
    {
        // The contact is stored with one spelling and the call comes with another. In the last two
        // rows the numbers must stay apart.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("found");
        QTest::newRow("86 before a mobile") << "移动电话1" << "13800138002" << "8613800138002" << true;
        QTest::newRow("+86 before a mobile") << "移动电话2" << "13800138002" << "+8613800138002" << true;
        QTest::newRow("0086 before a mobile") << "移动电话1" << "13800138002" << "008613800138002" << true;
        QTest::newRow("mobile stored with +86") << "移动电话1" << "+8613800138002" << "13800138002" << true;
        // A fixed line loses the 0 of its area code behind the prefix: 057188886666 becomes +86
        // 57188886666. Taking off the prefix is therefore not enough; the 0 has to come back for
        // the two spellings to meet.
        QTest::newRow("+86 before a fixed line") << "固定电话1" << "057188886666" << "+8657188886666" << true;
        QTest::newRow("fixed line stored with 0086") << "固定电话2" << "008657188886666" << "057188886666" << true;
        QTest::newRow("0086 before a fixed line") << "固定电话2" << "057188886666" << "008657188886666" << true;
        QTest::newRow("86 before a fixed line") << "固定电话2" << "057188886666" << "8657188886666" << true;
        QTest::newRow("another mobile") << "移动电话1" << "13800138002" << "8613800138003" << false;
        // Without its first two digits the stored 8610086 would read 10086, the caller's number.
        // It must not match: a number this short is not taken as one with a country prefix.
        QTest::newRow("a short number is no local one") << "固定电话1" << "8610086" << "10086" << false;
    }

    // The contact belongs to bob, who is logged in, so both scopes must give the same answer, and
    // the loop at the end asks LookupCaller for each. The window goes on showing the number just
    // as it came, prefix included.
    void callerMatchedWhateverItsCountryPrefix()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, caller);
        QFETCH(bool, found);
        CallFixture f;
        f.db.LogIn(QStringLiteral("bob"));
        f.db.Common().ExecSql(QStringLiteral("insert into addrbook (姓名, 单位, %1, userId, 分组编号) "
                                             "values ('王小明', '西湖贸易', ?, 'bob', 1)")
                                  .arg(column),
                              {stored});
        RegisterCallWindows(f.db.Common(), f.client, f.handler);

        f.Notify(ctiCallIn, caller + QLatin1Char('|') + CallId);
        QTRY_COMPARE(OpenWindows<TCallInInfoFrm>().size(), 1);
        TCallInInfoFrm *window = OpenWindows<TCallInInfoFrm>().first();
        QCOMPARE(window->Edit1()->text(), caller);
        QCOMPARE(window->DBEdit1()->text(), found ? QStringLiteral("王小明") : QString());
        QCOMPARE(window->NewSpeedButton4()->isEnabled(), found);
        for (const CallerScope scope : {CallerScope::AdminSeesAll, CallerScope::OwnOnly})
            QCOMPARE(LookupCaller(f.db.Common(), caller, scope).has_value(), found);
    }

    // Two spaces count as no number at all: the box shows a text in place of the number, and no
    // contact is offered.
    void blankNumberShowsCardOnly()
    {
        CallFixture f;
        RecordingCallInFrm window(f.db.Common(), &f.client);
        window.ShowCaller(QStringLiteral("  "), CallId);
        QCOMPARE(window.Edit1()->text(), QStringLiteral("(无来电号码)"));
        QCOMPARE(window.width(), 428);
        QVERIFY(!window.NewSpeedButton4()->isEnabled());
    }

    // ShowRec can only be raised by closing. With the toggle down it becomes 1; with the toggle up
    // the stored value stays, so a 1 from an earlier release is still 1 afterwards.
    void closeWritesTheWindow_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<int>("storedShowRec");
        QTest::addColumn<QString>("expectedNote");
        QTest::addColumn<int>("expectedShowRec");
        QTest::newRow("note, recording released") << "客户要报价" << true << 0 << "客户要报价" << 1;
        QTest::newRow("note, toggle up") << "客户要报价" << false << 0 << "客户要报价" << 0;
        QTest::newRow("toggle up keeps earlier release") << "回电" << false << 1 << "回电" << 1;
        // The memo is left untouched here, and the stored 'dial note' is still replaced by the
        // empty text: closing writes what the window shows and does not keep an older note.
        QTest::newRow("empty note stored as shown") << "" << false << 0 << "" << 0;
    }

    // The row starts with the note 'dial note', a value no case expects, so a close that wrote
    // nothing would fail on the note in every case.
    void closeWritesTheWindow()
    {
        QFETCH(QString, note);
        QFETCH(bool, recording);
        QFETCH(int, storedShowRec);
        QFETCH(QString, expectedNote);
        QFETCH(int, expectedShowRec);
        CallFixture f;
        f.AddContact(QStringLiteral("王小明"), QString());
        f.db.Run(QStringLiteral("update CallLog set NT='dial note', ShowRec=%1").arg(storedShowRec));

        auto *window = new RecordingCallInFrm(f.db.Common(), &f.client);
        window->ShowCaller(Number, CallId);
        window->show();
        if (!note.isEmpty())
            window->Memo1()->setPlainText(note);
        window->NewSpeedButton1()->SetDown(recording);
        // The row is read straight after this with no waiting, so the write has to be finished
        // when close returns.
        QVERIFY(window->close());

        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), expectedNote);
        QCOMPARE(f.CallColumn(QStringLiteral("ShowRec")).toInt(), expectedShowRec);
        QCOMPARE(f.CallColumn(QStringLiteral("Name")).toString(), QStringLiteral("王小明"));
        QCOMPARE(f.CallColumn(QStringLiteral("CorpName")).toString(), QStringLiteral("西湖贸易"));
    }

    // No contact is added, so the look-up finds nobody. The note must still be written, while the
    // names already in the row stay and are not overwritten with blanks.
    void closeWithoutContactKeepsNames()
    {
        CallFixture f;
        f.db.Run(QStringLiteral("update CallLog set Name='李四', CorpName='东方公司'"));
        auto *window = new RecordingCallInFrm(f.db.Common(), &f.client);
        window->ShowCaller(Number, CallId);
        window->show();
        window->Memo1()->setPlainText(QStringLiteral("没有找到联系人"));
        QVERIFY(window->close());
        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), QStringLiteral("没有找到联系人"));
        QCOMPARE(f.CallColumn(QStringLiteral("Name")).toString(), QStringLiteral("李四"));
        QCOMPARE(f.CallColumn(QStringLiteral("CorpName")).toString(), QStringLiteral("东方公司"));
    }

    // The call log's "模拟通话" on a stored call writes the window into that call as a real call
    // does; only the main window's simulated call, which names no call, writes nothing.
    void simulatedCallStoresIntoItsCall()
    {
        CallFixture f;
        f.AddContact(QStringLiteral("王小明"), QString());
        f.db.Run(QStringLiteral("update CallLog set NT='原备注', Name='', CorpName=''"));
        // The stored note is passed in and appears in the memo. That matters because closing
        // writes the memo back: a window opened with an empty memo would wipe the note of the
        // call.
        TCallInInfoFrm *window = ShowSimulatedCall(f.db.Common(), f.client, Number, CallId, QStringLiteral("原备注"));
        QCOMPARE(window->Memo1()->toPlainText(), QStringLiteral("原备注"));
        window->Memo1()->setPlainText(QStringLiteral("回访后再联系"));
        window->NewSpeedButton1()->SetDown(true);
        QVERIFY(window->close());
        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), QStringLiteral("回访后再联系"));
        QCOMPARE(f.CallColumn(QStringLiteral("ShowRec")).toInt(), 1);
        QCOMPARE(f.CallColumn(QStringLiteral("Name")).toString(), QStringLiteral("王小明"));
        QCOMPARE(f.CallColumn(QStringLiteral("CorpName")).toString(), QStringLiteral("西湖贸易"));

        // Emptied, the note is stored empty.
        window = ShowSimulatedCall(f.db.Common(), f.client, Number, CallId, QStringLiteral("回访后再联系"));
        // Clearing replaces a note that is really there, so an empty text has to count as a value
        // to store and not as nothing to do.
        window->Memo1()->clear();
        QVERIFY(window->close());
        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), QString());

        // The main window's simulated call has an id that names no call.
        f.db.Run(QStringLiteral("update CallLog set NT='原备注'"));
        auto *main = new RecordingCallInFrm(f.db.Common(), &f.client);
        main->ShowCaller(Number, SimulatedCallLogId);
        main->show();
        main->Memo1()->setPlainText(QStringLiteral("试试"));
        QVERIFY(main->close());
        // The update for this ID finds no row, and that is not treated as a failure: the user gets
        // no message. The check after it shows that the one stored call was not touched instead.
        QVERIFY(main->messages.isEmpty());
        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), QStringLiteral("原备注"));
    }

    void rejectSendsRequest()
    {
        CallFixture f;
        RecordingCallInFrm window(f.db.Common(), &f.client);
        window.ShowCaller(Number, CallId);
        window.NewSpeedButton19Click();
        QTRY_COMPARE(f.server.Received.size(), 1);
        QCOMPARE(f.server.Received.first().Type, ctiReject);
    }

    // Tests the state object alone, with neither window nor server. The codes and ids are read in
    // step by index, so both lists of a row need the same length.
    void dialStates_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("dialEnabled");
        QTest::addColumn<bool>("noteEnabled");
        QTest::addColumn<QString>("callId");
        QTest::addColumn<QString>("failure");
        QTest::newRow("accepted") << QList<int>{1} << QStringList{""} << "正在呼出.." << false << false << "" << "";
        // Code 1 comes twice. The first, without an ID, only says that the request was accepted
        // and leaves 正在呼出..; the second brings the ID, turns the label to 呼出成功 and opens the note.
        QTest::newRow("reported") << QList<int>{1, 1} << QStringList{"", "ID7"} << "呼出成功" << false << true
                                  << "ID7" << "";
        QTest::newRow("line busy") << QList<int>{1002} << QStringList{""} << "" << true << false << ""
                                   << "电话正在使用无法拨号";
        QTest::newRow("no reply") << QList<int>{-1} << QStringList{""} << "" << true << false << ""
                                  << "服务器连接失败";
        // A call is already being followed when the next result fails. The user may dial again,
        // but the ID and the note stay, so what is written still belongs to ID7.
        QTest::newRow("failure keeps followed call")
            << QList<int>{1, -1} << QStringList{"ID7", ""} << "" << true << true << "ID7" << "服务器连接失败";
    }

    // StartDial comes first, as in the window. The loop overwrites the notice each time, so only
    // that of the last result is compared; a result without one compares equal to the empty text.
    void dialStates()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, ids);
        QFETCH(QString, label);
        QFETCH(bool, dialEnabled);
        QFETCH(bool, noteEnabled);
        QFETCH(QString, callId);
        QFETCH(QString, failure);
        DialState state;
        state.StartDial();
        std::optional<QString> notice;
        for (int i = 0; i < codes.size(); ++i)
            notice = state.Result(codes[i], ids[i]);
        QCOMPARE(state.Label, label);
        QCOMPARE(state.DialEnabled, dialEnabled);
        QCOMPARE(state.NoteEnabled, noteEnabled);
        QCOMPARE(state.CurrentCallId, callId);
        QCOMPARE(notice.value_or(QString()), failure);
    }

    // The server's reply of 1 and the report of the call are two separate steps, and only the
    // second may change the label.
    void dialThroughServer()
    {
        DialFixture f(QByteArray("1"));
        RecordingDialFrm &window = f.window;
        QCOMPARE(window.Label1()->text(), QStringLiteral("正在呼出.."));
        QTRY_COMPARE(f.server.Received.size(), 1);
        QCOMPARE(f.server.Received.first().Type, ctiDial);
        // Gives the reply time to arrive. Compared at once, the label would pass even if the reply
        // wrongly turned it to 呼出成功.
        QTest::qWait(300);
        QCOMPARE(window.Label1()->text(), QStringLiteral("正在呼出.."));

        f.Notify(ctiCallOut, CallId + QLatin1Char('|') + Number);
        QTRY_COMPARE(window.Label1()->text(), QStringLiteral("呼出成功"));
        QVERIFY(window.Memo1()->isEnabled());
        QVERIFY(!window.DialOutBtn()->isEnabled());
        QCOMPARE(window.State().CurrentCallId, CallId);
    }

    // The failure arrives after the click has returned, so it is waited for. It appears as a
    // notice and not through Inform, and the window is ready to dial again with its label cleared.
    void dialFailureShowsNotice()
    {
        DialFixture f(QByteArray("1002"));
        RecordingDialFrm &window = f.window;
        QTRY_COMPARE(OpenNotices().size(), 1);
        QCOMPARE(OpenNotices().first()->Label2->text(), QStringLiteral("电话正在使用无法拨号"));
        QVERIFY(window.DialOutBtn()->isEnabled());
        QCOMPARE(window.Label1()->text(), QString());
    }

    // The first row is connected and the second has a number, so each refusal has just one cause.
    void dialRefusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "" << true << "请先输入号码";
        QTest::newRow("not logged in") << Number << false << "电话服务未连接,无法拨号";
    }

    void dialRefusals()
    {
        QFETCH(QString, number);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        CallFixture f;
        f.client.CtiConnected = connected;
        RecordingDialFrm window(f.db.Common(), f.client);
        window.Edit1()->setText(number);
        window.DialOutBtnClick();
        QCOMPARE(window.messages, QStringList{message});
        // There is no event to wait for when nothing should be sent. The pause gives a wrongly
        // sent request time to reach the server before the list is checked.
        QTest::qWait(100);
        QVERIFY(f.server.Received.isEmpty());
    }

    // The prefix travels apart from the number, joined by a bar: "9,," gives 9,,| and then the
    // number, pauses included. Without a prefix there is no bar either.
    void dialPrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("sent");
        QTest::newRow("no prefix") << "" << Number;
        QTest::newRow("prefix with pauses") << "9,," << "9,,|" + Number;
    }

    void dialPrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, sent);
        CallFixture f;
        f.client.CtiConnected = true;
        f.client.CallOutPreNum = prefix;
        RegisterCallWindows(f.db.Common(), f.client, f.handler);
        f.db.Common().QuickDial(Number, true);
        // The global pointer is how the test gets at the window that QuickDial opened; it is
        // checked here because the lines below use it without asking.
        QVERIFY(DialFrm);
        QTRY_COMPARE(f.server.Received.size(), 1);
        QCOMPARE(f.server.Received.first().TextString(), sent);
        // The server reports the call with the prefix; the window shows the number without it.
        f.client.CallResultHook = nullptr;
        // The commas are pauses and not digits, so the reported number begins with 9 alone when
        // the prefix is "9,,". The window has to drop the commas too before it can take the prefix
        // off.
        f.Notify(ctiCallOut, CallId + QLatin1Char('|') + QString(prefix).remove(QLatin1Char(',')) + Number);
        QTRY_COMPARE(DialFrm->State().CurrentCallId, CallId);
        QCOMPARE(DialFrm->Edit1()->text(), Number);
    }

    void hangUpStoresNote_data()
    {
        QTest::addColumn<bool>("entered");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("expectedNote");
        QTest::addColumn<int>("expectedShowRec");
        QTest::newRow("note entered") << true << false << "约好周五见面" << 0;
        QTest::newRow("recording released") << true << true << "约好周五见面" << 1;
        // The stored 'earlier' becomes empty: hanging up without ever entering the note does not
        // keep the old one, while the recording is released all the same.
        QTest::newRow("note never entered: stored empty") << false << true << "" << 1;
    }

    void hangUpStoresNote()
    {
        QFETCH(bool, entered);
        QFETCH(bool, recording);
        QFETCH(QString, expectedNote);
        QFETCH(int, expectedShowRec);
        CallFixture f;
        f.db.Run(QStringLiteral("update CallLog set NT='earlier'"));
        RecordingDialFrm window(f.db.Common(), f.client);
        window.FollowCall(CallId);
        if (entered) {
            // The window is never shown, so it cannot get the focus in the usual way; the event is
            // sent to the memo directly. Entering the memo clears the prompt, which the next check
            // confirms, and marks the note as entered.
            QFocusEvent focusIn(QEvent::FocusIn);
            QApplication::sendEvent(window.Memo1(), &focusIn);
            QVERIFY(window.Memo1()->toPlainText().isEmpty());
            window.Memo1()->setPlainText(QStringLiteral("约好周五见面"));
        }
        window.NewSpeedButton13()->SetDown(recording);
        // The note is in the row when the click returns, while the request to the server is waited
        // for. After it the window follows no call, so a later hang-up has no row to write to.
        window.NewSpeedButton19Click();
        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), expectedNote);
        QCOMPARE(f.CallColumn(QStringLiteral("ShowRec")).toInt(), expectedShowRec);
        QTRY_COMPARE(f.server.Received.size(), 1);
        QCOMPARE(f.server.Received.first().Type, ctiHangUp);
        QVERIFY(window.State().CurrentCallId.isEmpty());
        QVERIFY(window.DialOutBtn()->isEnabled());

        // A second hang-up without a call sends again and writes nothing.
        f.db.Run(QStringLiteral("update CallLog set NT='later'"));
        window.NewSpeedButton19Click();
        QTRY_COMPARE(f.server.Received.size(), 2);
        QCOMPARE(f.CallColumn(QStringLiteral("NT")).toString(), QStringLiteral("later"));
    }

    // With the table gone the note cannot be stored, yet the call must still be ended: the request
    // is sent in spite of the error. The user gets one message, and the window keeps the call's ID
    // instead of letting the call go.
    void hangUpSentWhenNoteFails()
    {
        CallFixture f;
        RecordingDialFrm window(f.db.Common(), f.client);
        window.FollowCall(CallId);
        window.NewSpeedButton13()->SetDown(true);
        f.db.Run(QStringLiteral("drop table CallLog"));
        window.NewSpeedButton19Click();
        QTRY_COMPARE(f.server.Received.size(), 1);
        QCOMPARE(f.server.Received.first().Type, ctiHangUp);
        QCOMPARE(window.messages.size(), 1);
        QCOMPARE(window.State().CurrentCallId, CallId);
    }

    // The dial window looks up by the narrower scope even for admin: amy's contact is not found
    // here, though the incoming-call window finds it for the same user. Shared contacts, with a
    // null or an empty owner, are found by both.
    void dialLookupOwnContactsOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("owner");
        QTest::addColumn<bool>("found");
        QTest::newRow("other user's, admin") << "admin" << QVariant(QStringLiteral("amy")) << false;
        QTest::newRow("null owner, admin") << "admin" << QVariant() << true;
        QTest::newRow("empty owner, user") << "bob" << QVariant(QString()) << true;
    }

    void dialLookupOwnContactsOnly()
    {
        QFETCH(QString, user);
        QFETCH(QVariant, owner);
        QFETCH(bool, found);
        CallFixture f;
        f.db.LogIn(user);
        f.AddContact(QStringLiteral("王小明"), owner);
        RecordingDialFrm window(f.db.Common(), f.client);
        // Setting the text is enough to start the look-up, and its result is there at once, so
        // nothing is waited for.
        window.Edit1()->setText(Number);
        QCOMPARE(window.Contact().has_value(), found);
        QCOMPARE(window.DBEdit1()->text(), found ? QStringLiteral("王小明") : QString());
    }

    // The keypad, typing into the box and typing at the window all end in the same text. Letters
    // are dropped on the way: "5a*" adds 5*, and "7x" sent to the window adds only 7.
    void keypadAndTyping()
    {
        CallFixture f;
        RecordingDialFrm window(f.db.Common(), f.client);
        window.KeypadButton(QLatin1Char('0'))->click();
        window.KeypadButton(QLatin1Char('#'))->click();
        QTest::keyClicks(window.Edit1(), QStringLiteral("5a*"));
        QCOMPARE(window.Edit1()->text(), QStringLiteral("0#5*"));
        // Keys that reach the window itself.
        QTest::keyClicks(&window, QStringLiteral("7x"));
        QCOMPARE(window.Edit1()->text(), QStringLiteral("0#5*7"));
    }

    // Decides which column a new contact's number is filled into. Numbers that begin with a star
    // or a hash count as fixed lines, and an empty number gives no column name at all, which a
    // caller has to allow for.
    void newContactNumberColumn_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("column");
        QTest::newRow("mobile") << "13800138000" << "移动电话1";
        QTest::newRow("fixed") << "057188886666" << "固定电话1";
        QTest::newRow("star") << "*12" << "固定电话1";
        QTest::newRow("hash") << "#1" << "固定电话1";
        QTest::newRow("empty") << "" << "";
    }

    void newContactNumberColumn()
    {
        QFETCH(QString, number);
        QFETCH(QString, column);
        QCOMPARE(NewContactNumberColumn(number), column);
    }

    void everyPageLoadsWhatItShows_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::newRow("incoming-call window") << true;
        QTest::newRow("dial window") << false;
    }

    // The same checks run on both windows, as both show the same panel. The rows are added before
    // the window opens, because the look-up runs while it is being set up.
    void everyPageLoadsWhatItShows()
    {
        QFETCH(bool, incoming);
        CallFixture f;
        QTemporaryDir folder;
        const QString attachment = HistoryRows::AttachedFile(folder.path());
        HistoryRows::Add(f.db, Number, attachment);
        OpenedCallWindow opened(f, incoming, Number);
        HistoryRows::CheckEveryPage(opened.history->Page1());

        // Storing the attachment page's list (as adding or removing a file does) keeps what the
        // contact has attached.
        opened.ShowPage(HistoryTab::Attachments);
        opened.history->SaveAttachments();
        QCOMPARE(f.db.Scalar(QStringLiteral("select 附件 from addrbook where 编号=5")).toString(), attachment);
        QVERIFY(opened.messages->isEmpty());
    }

    void noContactNoAttachments()
    {
        CallFixture f;
        // A contact with the number 0 exists on purpose. If having no contact were handled as the
        // id 0, an attachment added here would end up in this row, and the last check would see
        // it.
        f.db.Run(QStringLiteral("insert into addrbook (编号, 姓名, 附件) values (0, '零号', '')"));
        QTemporaryDir folder;
        const QString file = HistoryRows::AttachedFile(folder.path());
        OpenedCallWindow opened(f, true, Number);
        opened.ShowPage(HistoryTab::Attachments);
        TContactDetailPanel *history = opened.history;
        // Opening the menu is what sets its actions, so this is called before looking whether the
        // add action is enabled.
        history->PopupMenu1Popup();
        QCOMPARE(history->PopupMenu1()->actions().first()->text(), QStringLiteral("增加(&A)"));
        QVERIFY(!history->PopupMenu1()->actions().first()->isEnabled());
        FileDialogAnswer answer(file);
        // Calls the handler directly, past the disabled menu action: it has to refuse by itself.
        // Should a dialog open after all, the answer object accepts it, so the test fails at the
        // count and does not hang.
        history->A2Click();
        QTest::qWait(100);
        QCOMPARE(answer.Shown, 0);
        QCOMPARE(f.db.Scalar(QStringLiteral("select 附件 from addrbook where 编号=0")).toString(), QString());
    }

    void pagesTakeTheNumber_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::newRow("incoming-call window") << true;
        QTest::newRow("dial window") << false;
    }

    // The number is the contact's fixed line; the SMS and faxes sent to it are listed all the
    // same, and the calls newest first.
    void pagesTakeTheNumber()
    {
        QFETCH(bool, incoming);
        CallFixture f;
        // The contact also has a mobile number, to which nothing was sent. A page that searched by
        // that one alone would list no SMS.
        f.db.Common().ExecSql(QStringLiteral("insert into addrbook (编号, 姓名, 固定电话1, 移动电话1, userId, 分组编号) "
                                             "values (5, '王小明', ?, '13900139000', '', 1)"),
                              {Number});
        // The newer call has the lower ID, so a list sorted by ID downwards would show the older
        // one first.
        f.db.Common().ExecSql(QStringLiteral("insert into CallLog (ID, CallId, StartTime, NT) values "
                                             "('A1', ?, '2026-01-03 09:00:00', '新的'), ('Z9', ?, '2026-01-01 09:00:00', '旧的')"),
                              {Number, Number});
        f.db.Run("insert into smssendlog (编号, 短信内容) values (1, '发到座机')");
        f.db.Common().ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号, 手机号码) values (1, ?)"), {Number});
        f.db.Run("insert into FaxSendLog (ID, 标题) values (1, '传真')");
        f.db.Common().ExecSql(QStringLiteral("insert into FaxSendLogNumbers (ID, 传真号码) values (1, ?)"), {Number});
        OpenedCallWindow opened(f, incoming, Number);

        opened.ShowPage(HistoryTab::Calls);
        QTableView *calls = opened.history->Grid(HistoryTab::Calls);
        // Two calls from above and the fixture's own row, which has the same number. That one has
        // no start time and sorts behind the two, so rows 0 and 1 are those checked here.
        QCOMPARE(calls->model()->rowCount(), 3);
        QCOMPARE(calls->model()->index(0, 3).data().toString(), QStringLiteral("新的"));
        QCOMPARE(calls->model()->index(1, 3).data().toString(), QStringLiteral("旧的"));
        for (HistoryTab tab : {HistoryTab::Sms, HistoryTab::Fax}) {
            opened.ShowPage(tab);
            QCOMPARE(opened.history->CountLabel(tab)->text(), QStringLiteral("(共1条)"));
        }
    }

    void lookupFailuresAreShown_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<int>("messages");
        QTest::newRow("incoming-call window") << true << 1;
        QTest::newRow("dial window, a look-up per key") << false << 3;
    }

    void lookupFailuresAreShown()
    {
        QFETCH(bool, incoming);
        QFETCH(int, messages);
        CallFixture f;
        f.db.Run(QStringLiteral("drop table addrbook"));
        OpenedCallWindow opened(f, incoming, QStringLiteral("057"));
        QCOMPARE(opened.messages->size(), messages);
        // The text must be longer than the fixed opening, so that the message also carries the
        // reason and not just the fact that loading failed.
        for (const QString &message : *opened.messages)
            QVERIFY2(message.startsWith(ListMessage::LoadFailed) && message.size() > ListMessage::LoadFailed.size(),
                     qPrintable(message));
        QVERIFY(opened.window->isVisible());
    }

    void callBringsTheProgramUp_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inTray");
        const QString in = Number + QLatin1Char('|') + CallId;
        const QString out = CallId + QLatin1Char('|') + Number;
        QTest::newRow("incoming call, minimised") << int(ctiCallIn) << in << false;
        QTest::newRow("incoming call, in the tray") << int(ctiCallIn) << in << true;
        QTest::newRow("outgoing call, minimised") << int(ctiCallOut) << out << false;
        QTest::newRow("outgoing call, in the tray") << int(ctiCallOut) << out << true;
    }

    void callBringsTheProgramUp()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, inTray);
        CallFixture f;
        QMainWindow main;
        // Maximised before it is minimised, so that the test can tell a window brought back as it
        // was from one that merely came back at its normal size.
        main.showMaximized();
        MainWindowRef::Set(&main);
        // The main window lives on this function's stack, and a failing check returns early. The
        // guard is declared after it and so runs before it is destroyed, leaving no dangling
        // pointer behind in either case.
        const auto forget = qScopeGuard([] { MainWindowRef::Set(nullptr); });
        if (inTray)
            main.hide();
        else
            main.showMinimized();
        RegisterCallWindows(f.db.Common(), f.client, f.handler);

        f.Notify(TCtiMessageType(type), text);
        QWidget *window = nullptr;
        // Assigns inside the check, so each retry looks again; value(0) gives null while no window
        // is open. The cast gives both branches of the choice the common type QWidget pointer.
        QTRY_VERIFY((window = type == ctiCallIn ? static_cast<QWidget *>(OpenWindows<TCallInInfoFrm>().value(0))
                                                : OpenWindows<TDialFrm>().value(0)));
        QTRY_VERIFY(window->isActiveWindow());
        QVERIFY(!window->isMinimized());
        if (inTray) {
            // In the tray the main window stays hidden: only the call window comes up.
            QVERIFY(main.isHidden());
        } else {
            QVERIFY(main.isVisible());
            QVERIFY(!main.isMinimized());
            QVERIFY(main.isMaximized());
        }
    }

    void lookupUsesTheNumberIndexes_data()
    {
        QTest::addColumn<bool>("isAdmin");
        QTest::newRow("administrator") << true;
        QTest::newRow("user") << false;
    }

    // A query plan is prepared with the real values and the real statement, so the test notices
    // when a change to the look-up makes SQLite read the whole contact table for every call.
    void lookupUsesTheNumberIndexes()
    {
        QFETCH(bool, isAdmin);
        LinkManTestDatabase db;
        QVariantList values = CallerLookupNumbers(QStringLiteral("+8613800138002"));
        // Appended last because the owner's placeholder stands at the end of the statement, after
        // the four groups for the numbers. An administrator's statement has no such placeholder.
        if (!isAdmin)
            values << QStringLiteral("bob");
        QSqlQuery plan = db.Common().ExecSql(
            QStringLiteral("explain query plan ") + CallerLookupSql(!isAdmin, db.Common().Dialect()), values);
        QStringList steps;
        while (plan.next())
            steps << plan.value(QStringLiteral("detail")).toString();
        const QString described = steps.join(QLatin1Char('\n'));
        // SQLite versions word this step differently, with or without TABLE, and the pattern takes
        // both. The columns are joined by "or", so one without an index would be enough to force a
        // full scan; hence the check of all four below.
        QVERIFY2(!described.contains(QRegularExpression(QStringLiteral("SCAN (TABLE )?addrbook"))), qPrintable(described));
        for (const char *column : {"移动电话1", "移动电话2", "固定电话1", "固定电话2"})
            QVERIFY2(described.contains(QStringLiteral("ix_addrbook_") + QString::fromUtf8(column)), qPrintable(described));
    }

    void lookupSql()
    {
        // The dialect decides how the single row is asked for; here it is "top 1" at the front of
        // the statement. No database is needed, as only the text is compared.
        const SqlServerDialect dialect;
        // Only the columns the windows use: the card and the numbers the history pages search by.
        const QString columns = QStringLiteral("编号, 姓名, 性别, 单位, 移动电话1, 移动电话2, 固定电话1, 固定电话2, 传真, "
                                               "电子邮件地址, 附件");
        const QString numbers = QStringLiteral("(移动电话1 in (?,?,?,?,?) or 移动电话2 in (?,?,?,?,?) or 固定电话1 in (?,?,?,?,?) "
                                               "or 固定电话2 in (?,?,?,?,?))");
        QCOMPARE(CallerLookupSql(true, dialect),
                 QStringLiteral("select top 1 ") + columns + QStringLiteral(" from addrbook where ") + numbers
                     + QStringLiteral(" and (coalesce(userId,'')='' or userId=?)"));
        QCOMPARE(CallerLookupSql(false, dialect),
                 QStringLiteral("select top 1 ") + columns + QStringLiteral(" from addrbook where ") + numbers);
        // One value for each placeholder: the four columns take the same spellings in turn, so
        // with the five shown above there are 4 * 5 = 20.
        QCOMPARE(CallerLookupNumbers(Number).size(), 4 * NumberSpellingCount);
    }

    // Each column the look-up reads lands in its own member: the stored row read back by name.
    void lookupReadsEachColumnUsed()
    {
        LinkManTestDatabase db;
        db.Common().ExecSql(QStringLiteral("insert into addrbook (姓名, 性别, 单位, 移动电话1, 移动电话2, 固定电话1, 固定电话2, "
                                           "传真, 电子邮件地址, 附件, 备注, userId, 分组编号) values "
                                           "('王五', '男', '西湖贸易', '13900000001', '13900000002', '057100000003', ?, "
                                           "'057100000004', 'w@x.cn', '|/tmp/a b.doc|', '不读', '', 1)"),
                            {Number});
        const std::optional<CallerContact> found = LookupCaller(db.Common(), Number, CallerScope::AdminSeesAll);
        QVERIFY(found);
        QSqlQuery stored = db.Common().ExecSql(QStringLiteral("select * from addrbook where 固定电话2=?"), {Number});
        QVERIFY(stored.next());
        // Reads from the row the query stands on, so it may be used only after next() has
        // succeeded and while the query is still there.
        const auto column = [&stored](const char *name) { return stored.value(QString::fromUtf8(name)).toString(); };
        QCOMPARE(found->id, stored.value(QStringLiteral("编号")).toInt());
        QCOMPARE(found->name, column("姓名"));
        QCOMPARE(found->sex, column("性别"));
        QCOMPARE(found->company, column("单位"));
        const HistoryContact &history = found->history;
        QCOMPARE(history.id, found->id);
        QCOMPARE(history.mobile1, column("移动电话1"));
        QCOMPARE(history.mobile2, column("移动电话2"));
        QCOMPARE(history.phone1, column("固定电话1"));
        QCOMPARE(history.phone2, column("固定电话2"));
        QCOMPARE(history.fax, column("传真"));
        QCOMPARE(history.email, column("电子邮件地址"));
        QCOMPARE(history.attachments, column("附件"));
        QVERIFY(!LookupCaller(db.Common(), QStringLiteral("13911112222"), CallerScope::AdminSeesAll));
    }

    // The values stand in the order of the placeholders, the note first and the ID last. Without a
    // call ID there is no statement at all, and without a released recording ShowRec is left out,
    // so a stored 1 is not set back.
    void noteStatement()
    {
        const std::optional<CallNoteUpdate> update = DialNoteUpdate(CallId, true, QStringLiteral("a"), true);
        QVERIFY(update);
        QCOMPARE(update->sql, QStringLiteral("update calllog set nt=?,ShowRec=1 where [id]=?"));
        QCOMPARE(update->values, (QVariantList{QStringLiteral("a"), CallId}));
        QVERIFY(!DialNoteUpdate(QString(), true, QStringLiteral("a"), true));
        // The prompt of a note never entered is no note.
        const std::optional<CallNoteUpdate> untouched = DialNoteUpdate(CallId, false, QStringLiteral("a"), false);
        QVERIFY(untouched);
        QCOMPARE(untouched->sql, QStringLiteral("update calllog set nt=? where [id]=?"));
        QCOMPARE(untouched->values, (QVariantList{QString(), CallId}));
    }

    // The number holds characters with a meaning in an address: a bare # would start the fragment
    // and cut off the rest, and "&q=" would add a second q. Decoding must give the whole text
    // back, in exactly one q.
    void searchAddressEncodesNumber()
    {
        const QUrl url(NumberSearchUrl(QStringLiteral("0571 8888#6&q=x")));
        QCOMPARE(url.path(), QStringLiteral("/search"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("hl")), QStringLiteral("zh-CN"));
        QCOMPARE(query.queryItemValue(QStringLiteral("btnI")), QStringLiteral("q"));
        QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("0571 8888#6&q=x"));
        QCOMPARE(query.allQueryItemValues(QStringLiteral("q")).size(), 1);
    }
};

// Makes a QApplication, which the windows need. The class is declared in a .cpp file, so the moc
// output has to be included below it.
QTEST_MAIN(TestCallWindows)
#include "tst_callwindows.moc"
