// The mail composer window on the embedded database.

#include "core/MessageBoxes.h"
#include "core/NewSpeedButton.h"
#include "core/ProgressForm.h"
#include "core/ProtectedValue.h"
#include "core/RunMarker.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "core/WindowOpeners.h"
#include "email/EmailSendLogForm.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "email/EmailSendForm.h"
#include "email/HtmlDocument.h"
#include "email/KSEditX.h"
#include "AcceptMessage.h"
#include "LoopbackServer.h"
#include "NumbersWindowRecorder.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/GridExercise.h"
#include "tests/core/ModalTestHelper.h"
#include "tests/contacts/MessageBoxRecorder.h"
#include "tests/core/CloseAsAUser.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

// Drives the real composer window by its own buttons and lists. A test fills the queue or types
// addresses, clicks, and then compares what the user was told, what the loopback server received
// and what the database holds. A click on the send button returns only when the run is over, so
// recorders, modal handlers and timers have to be in place before it.
class TestEmailSendForm : public QObject
{
    Q_OBJECT

private:
    // Made anew for every test, so no rows carry over from one to the next. The forms keep a
    // reference to its common object and are locals of the tests, so they are gone before cleanup
    // drops it.
    std::unique_ptr<EmbeddedCommon> db;

    // The mail settings (one message per address when maxCount is 1) and one mailbox on the server.
    void Mailbox(const LoopbackServer &server, int maxCount = 20, int interval = 0)
    {
        // All rows belong to the user bob. Blind copies are off, so the recipients can be read
        // from an ordinary To envelope.
        db->Run(QStringLiteral("insert into EMailSet (SendMaxCount, SendInterval, BCCSend, UserId) values (?, ?, 0, 'bob')"),
                {maxCount, interval});
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, Enabled, UserId) "
                               "values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 1, 'bob')"),
                {server.port});
    }

    // Finds the progress window among the top-level widgets, since the composer opens it by itself
    // and hands out no pointer. Null while none is visible, as before the send begins.
    static TProgressForm *ShownProgress()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<TProgressForm *>(widget); progress && progress->isVisible())
                return progress;
        }
        return nullptr;
    }

    // A click as the user makes it: press and release wait in the event queue until the running
    // send lets its events through.
    static void PostClick(QWidget *button)
    {
        const QPointF centre = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(centre);
        // The event queue takes ownership of both events and deletes them. The press reports the
        // left button as held and the release reports none, which is how Qt describes a real
        // click.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier));
    }

    // Stands for recipients picked earlier. The form lists them in its grid, apart from typed
    // addresses, which go to CheckListBox1; the tests queue before they build the form, so it
    // finds the rows when it opens.
    void Queue(const QString &name, const QString &address)
    {
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values (?, ?, '甲公司', 'bob')"),
                {name, address});
    }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        // The global has to point at this test's own object before a form is built.
        Common = db->common.get();
    }
    void cleanup()
    {
        // Cleared before the object it points at is destroyed, so it never dangles.
        Common = nullptr;
        db.reset();
    }

    void recipientGrid()
    {
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        Queue(QStringLiteral("李四"), QStringLiteral("l@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        form.show();
        QCOMPARE(form.DBGridEh1->model()->columnCount(), 4);
        QCOMPARE(form.DBGridEh1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("发送"));
        QCOMPARE(form.DBGridEh1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Email"));
        // The first column shows its state as a check mark, so its display text must be an invalid
        // value and not a number such as 1.
        QCOMPARE(form.DBGridEh1->model()->data(form.DBGridEh1->model()->index(0, 0), Qt::DisplayRole), QVariant());
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共2条"));
        QCOMPARE(form.SelectedLabel->text(), QStringLiteral("2条"));
        GridExerciseOptions options;
        // Gives the exercise a way to fill the grid again from the database.
        options.reload = [&form] { form.ReloadQueue(); };
        ExerciseGrid(*form.DBGridEh1, options);
        // Whatever the exercise did to the view, a reload must bring back both rows.
        form.ReloadQueue();
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共2条"));
    }

    void typedAddressesAndCounts()
    {
        TEmailSendForm form(nullptr, *db->common);
        QStringList messages;
        MessageCollector collector(&messages);
        // The return value counts the accepted addresses only: of the two entries here one is
        // good, and the other is reported in a box and not listed.
        QCOMPARE(form.LoadAddresses(QStringLiteral("a@example.cn, 坏地址"), true, false), 1);
        QCOMPARE(messages, QStringList({QStringLiteral("坏地址\r\n无效的邮箱地址")}));
        QCOMPARE(form.CheckListBox1->count(), 1);
        QCOMPARE(form.SelectedLabel->text(), QStringLiteral("1条"));
        // Only the check mark is changed; the label has to follow by itself, without a reload.
        form.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(form.SelectedLabel->text(), QStringLiteral("0条"));
    }

    // The placeholders of a personalised mail are offered only while it is personalised.
    void personalisedSwitchesTheVariables()
    {
        TEmailSendForm form(nullptr, *db->common);
        QVERIFY(!form.InsertVariableButton->isEnabled());
        form.PersonalisedAction->setChecked(true);
        QVERIFY(form.InsertVariableButton->isEnabled());
        form.PersonalisedAction->setChecked(false);
        QVERIFY(!form.InsertVariableButton->isEnabled());
    }

    void codeViewRoundTrip()
    {
        TEmailSendForm form(nullptr, *db->common);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>你好</p>"));
        // Changing the page is what carries the text across: to page 1 the document goes as
        // source, and back on page 0 the edited source becomes the document.
        form.PageControl1->setCurrentIndex(1);
        QVERIFY(form.RichEdit1->toPlainText().contains(QStringLiteral("你好")));
        form.RichEdit1->setPlainText(QStringLiteral("<p>改过的<b>内容</b></p>"));
        form.PageControl1->setCurrentIndex(0);
        // The inner text leaves out the tags, so the bold part joins the rest without a gap.
        QCOMPARE(HtmlDocument::BodyInnerText(*form.KSEditX1->DOM()), QStringLiteral("改过的内容"));
    }

    void pendingSaveKeepsItsId()
    {
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        form.Edit1->setText(QStringLiteral("待发的"));
        form.SaveButton->click();
        const qint64 id = form.LogId;
        QVERIFY(id > 0);
        // Saving also stores the queued recipients, linked to the mail by its number.
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=") + QString::number(id)),
                 QStringList({QStringLiteral("z@example.cn")}));
        // Opened with an id, the form edits that pending mail. Its save must write over the same
        // record; a second row in the log would mean the mail had been duplicated.
        TEmailSendForm again(nullptr, *db->common, id);
        again.KSEditX1->SetDocumentHTML(QStringLiteral("<p>正文</p>"));
        again.SaveButton->click();
        QCOMPARE(again.LogId, id);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog")), QStringList({QStringLiteral("1")}));
    }

    void sendWithoutMailboxAsksForSettings()
    {
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        // No mailbox row was inserted. value(0) gives an empty string if no box came up, so the
        // comparison fails cleanly where first() would be out of range.
        QCOMPARE(messages.value(0), TEmailSendForm::NoMailboxText);
    }

    void sendsThroughALoopbackMailbox()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        // Only the mailbox is inserted here and not the general settings, so this send also runs
        // without a row in EMailSet.
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, Enabled, UserId) "
                               "values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 1, 'bob')"),
                {server.port});
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        Queue(QStringLiteral("李四"), QStringLiteral("l@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        form.Edit1->setText(QStringLiteral("<%姓名%>您好"));
        form.PersonalisedAction->setChecked(true);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        QCOMPARE(messages, QStringList({QStringLiteral("邮件发送成功")}));
        // A personalised mail differs for each reader, so two recipients mean two messages. With
        // the same two addresses an ordinary mail could go out as one.
        QCOMPARE(server.Received(), 2);
        QCOMPARE(form.StatusPanel2->text(), QStringLiteral("邮件发送成功"));
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共0条"));
        // The log has one row for the whole run and keeps the subject as typed, with its
        // placeholder not filled in.
        QCOMPARE(db->Column(QStringLiteral("select 标题 from EmailSendLog")), QStringList({QStringLiteral("<%姓名%>您好")}));
    }

    // A queued address an earlier run left on its way (the program ended before its delivery
    // was written) is named before the send, also when nothing else is listed, and not mailed.
    void addressLeftOnItsWayIsNamedAndNotMailed_data()
    {
        QTest::addColumn<bool>("othersListed");
        QTest::newRow("with another address") << true;
        QTest::newRow("alone") << false;
    }
    void addressLeftOnItsWayIsNamedAndNotMailed()
    {
        QFETCH(bool, othersListed);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        Mailbox(server);
        // The recovery has to know this kind of run before it can make sense of a mark left in the
        // queue.
        SendRecovery::Register(MailSendLogStore::RunKind());
        // Stands for the earlier run; its ID is read back because the database assigns it.
        db->Run(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (1, '上次', 'bob')"));
        const qint64 earlier = db->Column(QStringLiteral("select ID from EmailSendLog")).first().toLongLong();
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        if (othersListed)
            Queue(QStringLiteral("李四"), QStringLiteral("l@example.cn"));
        // The mark names the log table and the run's ID: for ID 1 it reads EmailSendLog:1.
        db->Run(QStringLiteral("update EmailSendQueue set InFlight=? where Email='z@example.cn'"),
                {QStringLiteral("EmailSendLog:%1").arg(earlier)});
        // The earlier run was this computer's, and it is over.
        QVERIFY(RunMarker::Set(MailSendLogStore::TableName, earlier));
        RunMarker::Release(MailSendLogStore::TableName, earlier);
        TEmailSendForm form(nullptr, *db->common);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        QStringList messages;
        MessageCollector collector(&messages);
        QString named;
        // Installed before the click, since the notice is modal and blocks it. The text is copied
        // before accept, as the dialog may not be used after it closes.
        OnModal([&named](QWidget *modal) {
            if (auto *notice = qobject_cast<SendNumbersDialog *>(modal)) {
                named = notice->NumbersText();
                notice->accept();
            }
        });
        form.Button1->click();
        QVERIFY2(named.contains(QStringLiteral("z@example.cn")), qPrintable(named));
        QCOMPARE(server.Received(), othersListed ? 1 : 0);
        if (othersListed) {
            QCOMPARE(server.Envelope(1).value(QStringLiteral("to")).toArray(), QJsonArray({QStringLiteral("l@example.cn")}));
            QCOMPARE(messages, QStringList({QStringLiteral("邮件发送成功")}));
        } else {
            // With the stranded address taken out nothing is left to mail, so the user is told
            // that the list is empty after having seen the notice.
            QCOMPARE(messages, QStringList({TEmailSendForm::EmptyListText}));
        }
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共0条"));
        // The stranded row leaves the queue as well, otherwise every later send would name it
        // again.
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue")), QStringList({QStringLiteral("0")}));
    }

    // The server takes the whole message of one address and never answers: the end box names it
    // as not confirmed, it stays in the list and out of the log, and the next send asks before
    // mailing it; the user says no.
    void unconfirmedAddressStaysListed()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        // One address a message, so the confirmed and the unconfirmed one have outcomes of their
        // own.
        Mailbox(server, 1);
        SendRecovery::Register(MailSendLogStore::RunKind());
        TEmailSendForm form(nullptr, *db->common);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        QCOMPARE(form.LoadAddresses(QStringLiteral("a@example.cn, swallow@example.cn"), true, false), 2);
        NumbersWindowRecorder windows;
        // A reference to the recorder's own list: it grows as further windows appear, and the
        // indexes below count over both sends.
        QStringList &shown = windows.shown;
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("服务器没有确认")), qPrintable(shown.first()));
        QVERIFY2(shown.first().endsWith(QStringLiteral("|swallow@example.cn")), qPrintable(shown.first()));
        // The server counts the swallowed message too, having taken all of it; only its answer is
        // missing, which is why the sender can't call it sent or failed.
        QCOMPARE(server.Received(), 2);
        QCOMPARE(form.CheckListBox1->count(), 1);
        QCOMPARE(form.CheckListBox1->item(0)->text(), QStringLiteral("swallow@example.cn"));
        // The log holds only what the server confirmed.
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr")), QStringList({QStringLiteral("a@example.cn")}));

        // Told once: the question (no notice before it, the end box told it already), then the
        // end box naming what was left out. The run ended: the question does not call it
        // interrupted.
        form.Button1->click();
        // One window from the first send and two from the second: index 1 is the question, index 2
        // the end box.
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[1].contains(QStringLiteral("服务器没有确认")), qPrintable(shown[1]));
        QVERIFY2(shown[1].contains(QStringLiteral("是否仍然发送")), qPrintable(shown[1]));
        QVERIFY2(!shown[1].contains(QStringLiteral("中断")), qPrintable(shown[1]));
        for (int n = 1; n < 3; ++n)
            QVERIFY2(shown[n].endsWith(QStringLiteral("swallow@example.cn")), qPrintable(shown[n]));
        // Still 2 after the second click: the refusal kept the address from being mailed twice.
        QCOMPARE(server.Received(), 2);
    }

    // A row a run carries (here another computer's, still going) is not the composer's to list
    // or send, nor does opening the composer or sending take it away.
    void rowsInFlightAreNotListed()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        Mailbox(server);
        SendRecovery::Register(MailSendLogStore::RunKind());
        // The run is in state 3 and, unlike the stranded one above, has no marker of this
        // computer. The composer therefore has no ground to treat it as over.
        db->Run(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (3, '另一台电脑', 'bob')"));
        const qint64 running = db->Column(QStringLiteral("select ID from EmailSendLog")).first().toLongLong();
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        Queue(QStringLiteral("李四"), QStringLiteral("l@example.cn"));
        db->Run(QStringLiteral("update EmailSendQueue set InFlight=? where Email='z@example.cn'"),
                {QStringLiteral("EmailSendLog:%1").arg(running)});
        TEmailSendForm form(nullptr, *db->common);
        // Two rows are in the queue, but the one in flight is hidden from the grid and left out of
        // the total.
        QCOMPARE(form.DBGridEh1->model()->rowCount(), 1);
        QCOMPARE(form.DBGridEh1->model()->data(form.DBGridEh1->model()->index(0, 2)).toString(), QStringLiteral("l@example.cn"));
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共1条"));
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        QCOMPARE(server.Received(), 1);
        QCOMPARE(server.Envelope(1).value(QStringLiteral("to")).toArray(), QJsonArray({QStringLiteral("l@example.cn")}));
        // The sent row is gone and the one of the other run is untouched, so that run can still
        // finish with it.
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendQueue")), QStringList({QStringLiteral("z@example.cn")}));
    }

    // The open mail log window shows what a send or a save wrote.
    void openMailLogShowsTheNewMail_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("保存为待发邮件") << false;
        QTest::newRow("发送") << true;
    }
    void openMailLogShowsTheNewMail()
    {
        QFETCH(bool, send);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        Mailbox(server);
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        TEmailSendLogForm log(nullptr, *db->common, 0);
        // State 1 is a sent mail and state 2 a pending one, so each case watches the state its
        // button writes.
        log.StateFilter = send ? QStringLiteral("[状态]=1") : QStringLiteral("[状态]=2");
        log.LoadRecords();
        QCOMPARE(log.List.rowCount(), 0);
        // The composer finds the open log window through this global and refreshes it.
        EmailSendLogForm = &log;
        TEmailSendForm form(nullptr, *db->common);
        form.Edit1->setText(QStringLiteral("通知"));
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        QStringList messages;
        MessageCollector collector(&messages);
        (send ? form.Button1 : form.SaveButton)->click();
        // The test doesn't load the records again; the new row can only come from the composer's
        // own refresh.
        QCOMPARE(log.List.rowCount(), 1);
        QCOMPARE(log.CurrentSubject(), QStringLiteral("通知"));
    }

    // 取消 clicked through the event queue while the first of three messages is on its way, or
    // while the mailbox waits its interval before the second: nothing is handed over after it.
    void cancelClickStopsBeforeTheNextMessage_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("interval");
        QTest::newRow("message on its way") << QStringList{"slow1@example.cn", "x2@example.cn", "x3@example.cn"} << 0;
        // An interval of 1 second leaves a gap after the first message in which the cancel can
        // fall.
        QTest::newRow("mailbox waiting") << QStringList{"a1@example.cn", "a2@example.cn", "a3@example.cn"} << 1;
    }
    void cancelClickStopsBeforeTheNextMessage()
    {
        QFETCH(QStringList, addresses);
        QFETCH(int, interval);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        // One address a message, so there is a second and a third message to stop.
        Mailbox(server, 1, interval);
        TEmailSendForm form(nullptr, *db->common);
        form.show();
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        form.LoadAddresses(addresses.join(u','), true, false);
        QTimer clicker;
        bool clicked = false;
        // Runs inside the send, whenever that lets events through. It waits until the server has
        // the first message and then clicks once; the flag keeps later ticks from clicking again.
        connect(&clicker, &QTimer::timeout, this, [&] {
            TProgressForm *progress = ShownProgress();
            if (!clicked && progress && server.Received() == 1) {
                clicked = true;
                PostClick(progress->SpeedButton1);
            }
        });
        // 20 milliseconds is short against the 1 second interval, so the click comes before the
        // second message is due.
        clicker.start(20);
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        // Without this check a run in which the click never happened could be misread as a failed
        // cancel.
        QVERIFY(clicked);
        QCOMPARE(server.Received(), 1);
        QCOMPARE(messages, QStringList({MailSendJob::EndedMessage}));
        // The first address had already been handed over and counts as sent; the other two stay in
        // their order, ready for another send.
        QCOMPARE(form.CheckListBox1->count(), 2);
        QCOMPARE(form.CheckListBox1->item(0)->text(), addresses[1]);
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr")), QStringList({addresses[0]}));
    }

    // A pending mail whose log fails after its first address: the next address cannot be
    // written ahead and is not handed over, the box says why, the log window shows the run, and
    // a save afterwards keeps the record of the first.
    void failedLogKeepsTheSentRecord()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        Mailbox(server, 1);
        // The id -1 asks for a new record, and the call returns the number it was given.
        const qint64 id = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("待发"), QString(), {}, {});
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.StateFilter = QStringLiteral("[状态]=1");
        log.LoadRecords();
        // The filter shows sent mails only, so the pending one is not listed yet.
        QCOMPARE(log.List.rowCount(), 0);
        EmailSendLogForm = &log;
        TEmailSendForm form(nullptr, *db->common, id);
        form.Edit1->setText(QStringLiteral("通知"));
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        form.LoadAddresses(QStringLiteral("a@example.cn,b@example.cn,c@example.cn"), true, false);
        // The first address meets an empty table and is written. From the second on the count is
        // at least 1, and the insert fails with the given text.
        db->Run(QStringLiteral("create trigger FullDisk before insert on EmailSendLogAddr "
                               "when (select count(*) from EmailSendLogAddr) >= 1 begin select raise(abort, '磁盘已满'); end"));
        QStringList messages;
        {
            MessageCollector collector(&messages);
            form.Button1->click();
        }
        // An address is logged before its mail is handed over, so a failed insert stops that mail
        // and no delivery goes unrecorded.
        QCOMPARE(server.Received(), 1);
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].startsWith(MailSendJob::LogFailedText) && messages[0].contains(QStringLiteral("磁盘已满")),
                 qPrintable(messages[0]));
        QCOMPARE(messages[1], MailSendJob::EndedMessage);
        QCOMPARE(form.CheckListBox1->count(), 2);
        QCOMPARE(form.CheckListBox1->item(0)->text(), QStringLiteral("b@example.cn"));
        QCOMPARE(log.List.rowCount(), 1);
        // The pending record has turned into the record of what was sent. The form must let go of
        // its id, or the next save would overwrite that history.
        QVERIFY(form.LogId != id);

        // The database accepts addresses again, so the save below can succeed.
        db->Run(QStringLiteral("drop trigger FullDisk"));
        log.StateFilter = QStringLiteral("[状态]=2");
        form.SaveButton->click();
        // The save made a record of its own: neither the old id nor the -1 of an unsaved mail.
        QVERIFY(form.LogId != id && form.LogId != -1);
        // Ordered by state, the sent address comes first under 1 and the two unsent ones follow
        // under 2, each address standing in one record only.
        QCOMPARE(db->Column(QStringLiteral("select 状态 || '|' || Email from EmailSendLog join EmailSendLogAddr "
                                           "on 邮件编号=EmailSendLog.ID order by 状态, Email")),
                 QStringList({QStringLiteral("1|a@example.cn"), QStringLiteral("2|b@example.cn"), QStringLiteral("2|c@example.cn")}));
        QCOMPARE(db->Column(QStringLiteral("select 状态 from EmailSendLog where ID=") + QString::number(id)),
                 QStringList({QStringLiteral("1")}));
        QCOMPARE(log.List.rowCount(), 1);
        // The log window, now filtered to pending mails, shows the record just saved and not the
        // one that was sent.
        QCOMPARE(log.List.record(0).value(QStringLiteral("ID")).toLongLong(), form.LogId);
    }

    // A server without encryption: the user is asked before the password crosses in clear, his
    // word is kept with the mailbox, and the next run does not ask again.
    void clearLoginIsAskedOnceAndKept()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        // Written out here because Mailbox() sets no account, and without one there is no login to
        // ask about.
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, SMTP_User, SMTP_Pwd, "
                               "Enabled, UserId) values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 'me', '', 1, 'bob')"),
                {server.port});
        // Each run builds a new form, so the user's word can reach the second one only through the
        // database.
        for (int run = 1; run <= 2; ++run) {
            Queue(QStringLiteral("张三"), QStringLiteral("z%1@example.cn").arg(run));
            TEmailSendForm form(nullptr, *db->common);
            form.Edit1->setText(QStringLiteral("通知"));
            form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
            QStringList messages;
            MessageCollector collector(&messages);
            form.Button1->click();
            QCOMPARE(messages.last(), QStringLiteral("邮件发送成功"));
            // The first run shows the question and the result, the second only the result.
            QCOMPARE(messages.size(), run == 1 ? 2 : 1);
            if (run == 1)
                QVERIFY(messages.first().contains(QStringLiteral("不提供加密连接")));
            QCOMPARE(server.Received(), run);
        }
        QCOMPARE(db->Column(QStringLiteral("select SMTP_PlainLogin from EMailBoxSet")), QStringList({QStringLiteral("1")}));
        // The second delivery logged in as well: skipping the question must not mean skipping the
        // login.
        QVERIFY(server.Envelope(2).value(QStringLiteral("authenticated")).toBool());
    }

    // Escape, the close box and 取消 with addresses still listed ask first, No being the default:
    // No keeps the window and its addresses, Yes closes it. An empty list closes at once.
    void closingWithAddressesLeftAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // Three ways to close times two answers give six rows; the typed and the empty list are
        // added below with one way each.
        for (const char *how : {"escape", "close box", "取消"}) {
            QTest::addRow("%s, queued, 否", how) << QString::fromUtf8(how) << "queued" << int(QMessageBox::No) << false;
            QTest::addRow("%s, queued, 是", how) << QString::fromUtf8(how) << "queued" << int(QMessageBox::Yes) << true;
        }
        QTest::addRow("typed, 否") << "close box" << "typed" << int(QMessageBox::No) << false;
        // The answer is No and the window still closes, because with an empty list nobody is
        // asked.
        QTest::addRow("empty list") << "close box" << "" << int(QMessageBox::No) << true;
    }
    void closingWithAddressesLeftAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(QString, left);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        // Queued rows have to be there before the form is built, while typed addresses can only be
        // entered afterwards.
        if (left == QLatin1String("queued"))
            Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        if (left == QLatin1String("typed"))
            QCOMPARE(form.LoadAddresses(QStringLiteral("a@example.cn"), true, false), 1);
        form.show();
        // The window must really be on screen, as the closing acts on it like a user and isVisible
        // is judged at the end.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        MessageBoxRecorder boxes;
        boxes.answer = QMessageBox::StandardButton(answer);
        CloseAsAUser(form, *form.Button2, how);
        QCOMPARE(boxes.texts, left.isEmpty() ? QStringList() : QStringList{UnsentAddressesQuestion});
        // The default can be checked only where a box came up; No is the answer that loses nothing
        // if the user just presses Enter.
        if (!left.isEmpty())
            QCOMPARE(boxes.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(form.isVisible(), !closed);
    }

    void twoWindowsOfOneUserSendTheirOwnLists_data()
    {
        QTest::addColumn<QString>("other"); // what the other window does once it is filled
        QTest::newRow("keeps its list") << QStringLiteral("keeps");
        QTest::newRow("closes") << QStringLiteral("closes");
        QTest::newRow("sends") << QStringLiteral("sends");
    }
    // Two windows of one user, each in a program of its own on one database (as on two
    // computers), both filled from the same 30 ticked contacts: whatever the other window does
    // with its list, this one mails its whole list once.
    void twoWindowsOfOneUserSendTheirOwnLists()
    {
        QFETCH(QString, other);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        Mailbox(server);
        SendRecovery::Register(MailSendLogStore::RunKind());
        QStringList addresses;
        // From 10 to 39 every number has two digits, so sorting the addresses as text keeps this
        // order and mailedSince can be compared with the list directly.
        for (int i = 10; i < 40; ++i) {
            addresses << QStringLiteral("k%1@example.cn").arg(i);
            db->Run(QStringLiteral("insert into addrbook (姓名, 电子邮件地址, 选择, UserId) values (?, ?, 1, 'bob')"),
                    {QStringLiteral("客户%1").arg(i), addresses.last()});
        }
        // Replaces the contact picker by one that answers at once, so no window waits for the
        // user.
        WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &take) {
            take(QString());
            return true;
        };
        // 加入联系人 on the tool bar.
        const auto addContacts = [](TEmailSendForm &form) {
            // The action has no member to reach it by here, so it is looked up by its label.
            for (QAction *action : form.findChildren<QAction *>())
                if (action->text() == QStringLiteral("加入联系人"))
                    action->trigger();
        };
        // Envelopes are numbered from 1, so those after the first received ones begin at received
        // + 1. With at most 20 addresses a message the 30 are spread over several, which are
        // joined and sorted. An address mailed twice appears twice and fails the comparison.
        const auto mailedSince = [&server](int received) {
            QStringList mailed;
            for (int n = received + 1; n <= server.Received(); ++n)
                for (const QJsonValue &to : server.Envelope(n).value(QStringLiteral("to")).toArray())
                    mailed << to.toString();
            mailed.sort();
            return mailed;
        };
        // A second common object with the same user stands for the other program; what the two
        // share is the database.
        TCommon secondProgram;
        secondProgram.CurrentUserId = QStringLiteral("bob");
        // Set again after the second object was made, so the global surely belongs to the first
        // program.
        Common = db->common.get();
        TEmailSendForm first(nullptr, *db->common);
        first.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        addContacts(first);
        QCOMPARE(first.TotalLabel->text(), QStringLiteral("共30条"));
        // On the heap, because one case destroys this window while the first is still in use.
        auto second = std::make_unique<TEmailSendForm>(nullptr, secondProgram);
        second->KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        addContacts(*second);
        QCOMPARE(second->TotalLabel->text(), QStringLiteral("共30条"));
        QStringList messages;
        if (other == QStringLiteral("closes")) {
            // Closed as a user does, 是 to closing with addresses listed.
            MessageBoxRecorder boxes;
            second->Button2->click();
            QCOMPARE(boxes.texts, QStringList{UnsentAddressesQuestion});
            second.reset();
        } else if (other == QStringLiteral("sends")) {
            // This collector ends with the block, before the one for the first window is made, and
            // messages is cleared, so each send is judged by its own boxes.
            MessageCollector collector(&messages);
            second->Button1->click();
            QCOMPARE(messages, QStringList{QStringLiteral("邮件发送成功")});
            QCOMPARE(mailedSince(0), addresses);
            messages.clear();
        }

        // Taken after the other window is done, so its deliveries are not credited to this one.
        const int before = server.Received();
        MessageCollector collector(&messages);
        first.Button1->click();
        QCOMPARE(messages, QStringList{QStringLiteral("邮件发送成功")});
        QCOMPARE(mailedSince(before), addresses);
        // 30 rows remain when the other window still holds its list: the first send removed only
        // its own. After closing or sending nothing is left of either.
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue")),
                 QStringList{other == QStringLiteral("keeps") ? QStringLiteral("30") : QStringLiteral("0")});
    }
};

// The windows need a QApplication, which the main function made here creates before the tests run.
QTEST_MAIN(TestEmailSendForm)
#include "tst_emailsendform.moc"
