// The main window on an embedded database with Sandrel registered: the feature-window
// convention, the rights applied to what the window offers, the status bar, the telephone
// server link, the closing.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"

#include "core/FeatureWindowRoles.h"
#include "core/Gbk.h"
#include "core/WindowOpeners.h"
#include "shell/ImportTemplate.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>

namespace {

// An empty window is enough here: opening, activating and closing need nothing but a QWidget.
class TCallLogFrm : public QWidget
{
public:
    using QWidget::QWidget;
};
class TTodayCalendarForm : public QWidget
{
public:
    using QWidget::QWidget;
};

class StubInboxForm : public QWidget
{
public:
    using QWidget::QWidget;
};

// A log window that records what its opener asks of it.
class TFaxSendLogForm : public QWidget, public ModeLogWindow
{
public:
    using QWidget::QWidget;
    // Any mode other than Sent is noted as pending. The calls share one list, so the tests can
    // check their order as well as their number.
    void ApplyLogMode(LogMode mode) override { calls << (mode == LogMode::Sent ? "sent" : "pending"); }
    void ClearSearchCondition() override { calls << "clear"; }
    void LoadRecords() override { calls << "load"; }
    // Kept apart from LoadRecords, since the choice between the two is what the log test looks at.
    void RefreshRecords() override { calls << "refresh"; }
    QStringList calls;
};
class TOrderFrm : public QWidget, public PeriodListWindow
{
public:
    using QWidget::QWidget;
    void ShowPeriod(ListPeriod period) override { periods << period; }
    QList<ListPeriod> periods;
};

// The globals that FeatureWindows::Register ties to a feature. Opening the feature fills its
// pointer, and QPointer turns null by itself when the window is deleted, which tells the next
// opening to create a new one.
QPointer<TCallLogFrm> CallLogFrm;
QPointer<TFaxSendLogForm> FaxSendLogForm;
// Same class as the fax log but its own pointer, so the two logs are separate windows with
// separate call lists.
QPointer<TFaxSendLogForm> EmailSendLogForm;
QPointer<TOrderFrm> OrderFrm;
QPointer<TTodayCalendarForm> TodayCalendarForm;
QPointer<StubInboxForm> StubInbox;

// Hidden menus are left out, so the result shows what the rights leave to the user, in menu bar
// order.
QStringList MenuCaptions(QMainWindow &window)
{
    QStringList captions;
    for (QAction *action : window.menuBar()->actions()) {
        if (action->isVisible())
            captions << action->text();
    }
    return captions;
}

// Gives null for an unknown name. Most callers use the result at once, so a renamed action ends
// the test program rather than failing a check.
QAction *FindAction(QMainWindow &window, const QString &objectName)
{
    return window.findChild<QAction *>(objectName);
}

QStringList ObjectNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions) {
        if (action->isVisible() && !action->isSeparator())
            names << action->objectName();
    }
    return names;
}

// The text of the box the next modal loop shows (a message box or the program's own), which
// it then closes.
void CatchNextBox(QString *text)
{
    // The text is written later, inside the modal loop, so the string must outlive the call that
    // opens the box. A box that is neither a QMessageBox nor holds a QPlainTextEdit leaves it
    // unchanged.
    OnModal([text](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box))
            *text = message->text();
        else if (auto *memo = box->findChild<QPlainTextEdit *>())
            *text = memo->toPlainText();
        box->close();
    });
}

// Receives the pages the desktop is asked to open.
class PageHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, "Open", so it has to remain a slot of a Q_OBJECT
    // class.
    void Open(const QUrl &url) { opened << url; }
};

// The caption shown for a navigation group and for its entry of the object name.
QStringList NavigationCaptions(NavigationBar &bar, const QString &group, const QString &objectName)
{
    auto *box = bar.findChild<QToolBox *>();
    auto *entries = bar.findChild<QListWidget *>(group);
    // An empty list means that the group is missing; a group without the entry still gives its own
    // caption.
    if (!box || !entries)
        return {};
    QStringList captions{box->itemText(box->indexOf(entries))};
    for (int row = 0; row < entries->count(); ++row) {
        // Entries are matched by the object name kept in Qt::UserRole, because the visible text
        // changes with the number of messages.
        if (entries->item(row)->data(Qt::UserRole).toString() == objectName)
            captions << entries->item(row)->text();
    }
    return captions;
}

} // namespace

// The fixture supplies the data folder, the modules and the form. A test first adds the rows or
// windows it needs, then LogIn builds the main window for one user, and after that actions are
// triggered by object name. Commands that open a box block until it is closed, so its handler is
// always set beforehand.
class TestMainWindow : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // The admin and amy each own one marked contact, 甲 and 乙. Amy has the SMS right but not
        // the telephone right, the contrast that the rights, telephone and quick-dial tests build
        // on.
        CreateData({LocalLineRow,
                    "update userInfo set LineId = 7 where UserId = 'admin'",
                    "insert into userInfo (UserId, Password, smsP, phoneP, LineId) values ('amy', '', 1, 0, 7)",
                    "insert into addrbook (姓名, userid, 选择) values ('甲', 'admin', 1)",
                    "insert into addrbook (姓名, userid, 选择) values ('乙', 'amy', 1)"});
        // The registry outlives a single test. Without clearing it, a window registered by an
        // earlier test would still open, and the checks for windows that are not installed would
        // fail.
        FeatureWindows::Clear();
        FeatureWindows::Register(FeatureWindow::CallLog, CallLogFrm);
        FeatureWindows::Register(FeatureWindow::TodayMemos, TodayCalendarForm);
    }
    void cleanup()
    {
        Reset();
        // The quick-dial factory captures a local list of its test by reference, so it must not
        // remain set once that test has returned.
        WindowOpeners::Factories().QuickDial = nullptr;
    }

    void featureWindowConvention()
    {
        LogIn(QStringLiteral("admin"));
        QWidget *first = form->OpenFeatureWindow(FeatureWindow::CallLog);
        QVERIFY(first);
        // Opening hands back the same window that the registered global now points to.
        QCOMPARE(first, CallLogFrm.data());
        // The navigation bar follows the opened window, even when the command did not come from
        // the bar.
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("电话管理"));
        QCOMPARE(form->dxNavBar1->SelectedEntry(), QStringLiteral("通话记录"));

        form->OpenFeatureWindow(FeatureWindow::TodayMemos);
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("今日备忘"));
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);

        // The MDI area wraps the window in a QMdiSubWindow, its parent. Minimizing and closing
        // have to go through that wrapper.
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        sub->showMinimized();
        // A second command for an open window creates nothing: it restores the minimized one,
        // activates it and leaves the count at 2.
        QCOMPARE(form->OpenFeatureWindow(FeatureWindow::CallLog), first);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(form->MdiArea->activeSubWindow(), sub);
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);
        QCOMPARE(form->dxNavBar1->SelectedEntry(), QStringLiteral("通话记录"));

        // Closing frees the window and empties its global; the next command creates it anew.
        sub->close();
        // The deletion happens later in the event loop, hence the wait.
        QTRY_VERIFY(CallLogFrm.isNull());
        QWidget *second = form->OpenFeatureWindow(FeatureWindow::CallLog);
        QVERIFY(second);
        QCOMPARE(second, CallLogFrm.data());
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);
        // No window is registered for this feature, so the result is null.
        QVERIFY(!form->OpenFeatureWindow(FeatureWindow::SmsInbox));
    }

    void theWholeCommandSurface()
    {
        // The id is typed in capitals, and the rights must still be those of the stored admin.
        LogIn(QStringLiteral("ADMIN"));
        QVERIFY(modules.common->IsAdmin);
        QCOMPARE(MenuCaptions(*form),
                 QStringList({"设置(&O)", "电话管理(&P)", "邮件(&E)", "备忘录(&Y)", "客户资料(&T)", "短信管理(&S)",
                              "彩信管理(&C)", "网络传真(&F)", "语音广播(&V)", "软件管理(&M)", "数据管理(&D)",
                              "帮助(&H)"}));
        QMenu *phone = FindAction(*form, "dxBarSubItem3")->menu();
        // Visible actions in the order shown, without separators. A command that is moved, hidden
        // or renamed fails here.
        QCOMPARE(ObjectNames(phone->actions()), (QStringList{"dxBarButton19", "dxBarButton22", "CallLogItem",
                                                             "dxBarButton21", "dxBarButton23", "dxBarButton32"}));
        QCOMPARE(ObjectNames(form->ToolBar1->actions()),
                 (QStringList{"dxBarLargeButton12", "dxBarLargeButton11", "TodayMemosButton", "ContactListButton",
                              "dxBarLargeButton3", "dxBarLargeButton16", "SettingsButton", "dxBarLargeButton7",
                              "dxBarLargeButton9", "dxBarLargeButton8", "dxBarLargeButton10", "dxBarLargeButton13",
                              "dxBarLargeButton14"}));
        for (const char *group : {"电话管理", "今日备忘", "短信管理", "网络传真", "邮件", "工单管理", "订单管理"})
            QVERIFY2(form->dxNavBar1->HasGroup(QString::fromUtf8(group)), group);
        // Voice broadcast has a menu but no group in the navigation bar.
        QVERIFY(!form->dxNavBar1->HasGroup("语音广播"));
        QCOMPARE(form->RechargeCardPage, QStringLiteral("https://www.corvane.example/recharge.html"));
    }

    // A window a later subsystem adds: its command is there before it, and says so.
    void commandsOfWindowsNotInstalledSaySo_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::newRow("menu: a feature window") << "N50";
        QTest::newRow("menu: a log window") << "N52";
        QTest::newRow("menu: a dialog by name") << "dxBarButton18";
        QTest::newRow("tool bar") << "dxBarLargeButton16";
    }
    // The four rows take different routes to a window: feature, log, dialog by name and tool bar.
    // All must end in the same message.
    void commandsOfWindowsNotInstalledSaySo()
    {
        QFETCH(QString, objectName);
        LogIn(QStringLiteral("admin"));
        QString text;
        CatchNextBox(&text);
        FindAction(*form, objectName)->trigger();
        QCOMPARE(text, WindowOpeners::NotInstalledText());
        // The failed command may not leave an empty subwindow behind.
        QVERIFY(form->MdiArea->subWindowList().isEmpty());
    }

    void aDialogRegisteredByNameOpensFromItsCommand()
    {
        QStringList opened;
        // The opener receives its arguments as a named map. It notes caption and kind, so the two
        // commands that share this dialog can be told apart: 1 for OutLook1, 2 for CVS1.
        WindowOpeners::Register(WindowOpeners::Names::ContactImport,
                                [&opened](QWidget *, const QVariantMap &arguments) {
                                    opened << arguments.value("Caption").toString() + QLatin1Char('/') +
                                                  arguments.value("ImportKind").toString();
                                    return true;
                                });
        LogIn(QStringLiteral("admin"));
        FindAction(*form, "OutLook1")->trigger();
        FindAction(*form, "CVS1")->trigger();
        // The opener holds a reference to the local list, so it is taken out before the function
        // ends.
        WindowOpeners::Unregister(WindowOpeners::Names::ContactImport);
        QCOMPARE(opened, (QStringList{"地址簿导入:导入&OutLook联/1", "地址簿导入:从&CSV文件/2"}));
    }

    void rightsOfAnOrdinaryUser()
    {
        LogIn(QStringLiteral("amy"));
        QVERIFY(!modules.common->IsAdmin);
        QVERIFY(modules.common->CanSms);
        QVERIFY(!modules.common->CanPhone);
        // One missing right has to act in three places: the menu, the tool bar button and the
        // navigation group.
        QVERIFY(!MenuCaptions(*form).contains("电话管理(&P)"));
        QVERIFY(!FindAction(*form, "dxBarLargeButton12")->isVisible());
        QVERIFY(!form->dxNavBar1->HasGroup("电话管理"));
        QVERIFY(form->dxNavBar1->HasGroup("今日备忘"));
        // The window's creation needs the account table, as the last test shows; here it must find
        // or make exactly one row for the user.
        QCOMPARE(data->Value("select count(*) from account where UserId='amy'").toInt(), 1);
    }

    void statusBar()
    {
        LogIn(QStringLiteral("admin"));
        // Two different panes are set before either is read, so a text that lands in the wrong
        // pane or overwrites the other is noticed.
        form->SetStatusText(QStringLiteral("正在载入数据，请稍等..."), 0);
        form->SetStatusText(QStringLiteral("电话服务连接失败"), 3);
        QCOMPARE(form->StatusText(0), QStringLiteral("正在载入数据，请稍等..."));
        QCOMPARE(form->StatusText(3), QStringLiteral("电话服务连接失败"));
        QCOMPARE(form->ProgressBar1->maximum(), 100);
    }

    void hooksReachTheStatusBarAndTheCaptions()
    {
        FeatureWindows::Register(FeatureWindow::SmsInbox, StubInbox);
        // Only state 1 is counted: two rows with 1 and one with 2 give 短信(2) for the group and
        // 收信箱[2] for the entry.
        data->CreateDatabase({"insert into smsreceive (手机号码, 状态, UserId) values ('13800000001', 1, 'admin')",
                              "insert into smsreceive (手机号码, 状态, UserId) values ('13800000002', 1, 'admin')",
                              "insert into smsreceive (手机号码, 状态, UserId) values ('13800000003', 2, 'admin')"});
        LogIn(QStringLiteral("admin"));
        QCOMPARE(NavigationCaptions(*form->dxNavBar1, "短信管理", "dxNavBar1Item3"), QStringList({"短信(2)", "收信箱[2]"}));
        // The entry keeps its name for the openers.
        form->OpenFeatureWindow(FeatureWindow::SmsInbox);
        QCOMPARE(form->dxNavBar1->SelectedEntry(), QStringLiteral("收信箱"));

        // With every row in state 2 the count is 0, and both captions lose their suffix instead of
        // showing a zero.
        modules.common->ExecSql(QStringLiteral("update smsreceive set 状态 = 2"));
        modules.common->UpdateSmsInboxCaption();
        QCOMPARE(NavigationCaptions(*form->dxNavBar1, "短信管理", "dxNavBar1Item3"), QStringList({"短信", "收信箱"}));
        modules.common->SetStatusText(QStringLiteral("正在接收短信"), 1);
        QCOMPARE(form->StatusText(1), QStringLiteral("正在接收短信"));

        // Once the window is gone the texts go nowhere.
        form.reset();
        // The common module outlives the window and still has its hooks. These calls must do
        // nothing rather than reach a freed window; the test passes if they return.
        modules.common->SetStatusText(QStringLiteral("x"), 1);
        modules.common->UpdateSmsInboxCaption();
    }

    void phoneRightLogsInAndOutOfTheTelephoneServer()
    {
        LogIn(QStringLiteral("admin"));
        // The connection is made asynchronously, so the status text is awaited.
        QTRY_COMPARE(form->StatusText(3), QStringLiteral("电话服务连接成功"));
        QVERIFY(form->Timer1->isActive());
        // In milliseconds: three minutes between two keep-alive logins.
        QCOMPARE(form->Timer1->interval(), 180000);
        // Exactly one message, so the login is not sent twice at the start.
        QCOMPARE(modules.server->Received.size(), 1);
        QCOMPARE(modules.server->Received.first().Type, qint8(ctiLogin));

        // The keep-alive logs in again.
        form->Timer1Timer();
        // The slot is called directly to spare the three minutes; a second message must arrive.
        QTRY_COMPARE(modules.server->Received.size(), 2);

        form->close();
        QTRY_VERIFY(modules.server->HasReceived(ctiLogout));
        // The logout carries the user id and must be the last message. The timer is stopped too,
        // or a later tick could log in again after it.
        QCOMPARE(modules.server->Received.last().Text, QByteArray("admin"));
        QVERIFY(!form->Timer1->isActive());
    }

    void noPhoneRightNoTelephoneServer()
    {
        LogIn(QStringLiteral("amy"));
        QVERIFY(!form->Timer1->isActive());
        // An absence cannot be awaited, so the test leaves some time in which an unwanted login
        // would arrive.
        QTest::qWait(300);
        QVERIFY(modules.server->Received.isEmpty());
        QVERIFY(form->StatusText(3).isEmpty());
    }

    void noServerMarkedAsksForItInTheSettings()
    {
        // Must be written before LogIn, since the missing server is reported while the window is
        // being opened.
        TIniFileRM(data->Path(QStringLiteral("save.dat"))).WriteInteger("Server", "ServerDefault", -1);
        // Both modals are expected in this order: first the message, then the settings dialog to
        // which it leads.
        QCOMPARE(ModalsDuring([this] { LogIn(QStringLiteral("admin")); }),
                 (QStringList{"请先设置服务器地址", "系统设置"}));
    }

    void noticeAddressNotSetOpensTheSettings()
    {
        LogIn(QStringLiteral("admin"));
        // The same pair as for a missing telephone server, but raised by a command after the
        // login.
        QCOMPARE(ModalsDuring([this] { FindAction(*form, "dxBarButton15")->trigger(); }),
                 (QStringList{"在线通知的URL地址还未设置,请先设置", "系统设置"}));
    }

    // Each log window remembers its own mode: the same mode again refreshes, another mode or a
    // new window reloads.
    void logWindowsReloadOrRefresh()
    {
        FeatureWindows::Register(FeatureWindow::FaxLog, FaxSendLogForm);
        FeatureWindows::Register(FeatureWindow::MailLog, EmailSendLogForm);
        LogIn(QStringLiteral("admin"));
        const auto run = [this](const char *objectName) {
            FindAction(*form, objectName)->trigger();
        };
        run("N52");
        // The order matters: the mode and the emptied search condition must be in place before the
        // rows are read, or the list would show the old selection.
        QCOMPARE(FaxSendLogForm->calls, (QStringList{"sent", "clear", "load"}));
        QCOMPARE(form->dxNavBar1->SelectedEntry(), QStringLiteral("已发送传真"));
        // Emptied before each command, so the next comparison sees only what that command asked
        // for.
        FaxSendLogForm->calls.clear();
        run("N52");
        // The same command on the same open window: the rows are only refreshed.
        QCOMPARE(FaxSendLogForm->calls, (QStringList{"sent", "clear", "refresh"}));
        FaxSendLogForm->calls.clear();
        run("N57");
        // The window is still the same, but the mode went from sent to pending, so its rows are
        // loaded anew.
        QCOMPARE(FaxSendLogForm->calls, (QStringList{"pending", "clear", "load"}));
        QCOMPARE(form->FaxLogMode, 0);
        // The mail log keeps its own mode.
        run("MailSentItem");
        // The first opening of the mail log loads, although the fax log has just been used:
        // neither the window nor the mode is shared.
        QCOMPARE(EmailSendLogForm->calls, (QStringList{"sent", "clear", "load"}));
        QCOMPARE(form->MailLogMode, 2);
        QCOMPARE(form->dxNavBar1->SelectedEntry(), QStringLiteral("已发邮件"));
        // A window closed and opened again in the same mode is new: reloaded.
        FaxSendLogForm->parentWidget()->close();
        QTRY_VERIFY(FaxSendLogForm.isNull());
        run("N57");
        // The remembered mode is still pending, yet the window was created again and has no rows.
        // Being new outweighs the equal mode.
        QCOMPARE(FaxSendLogForm->calls, (QStringList{"pending", "clear", "load"}));
    }

    void orderEntriesShowTheirPeriod()
    {
        FeatureWindows::Register(FeatureWindow::Orders, OrderFrm);
        LogIn(QStringLiteral("admin"));
        auto *entries = form->dxNavBar1->findChild<QListWidget *>(QStringLiteral("订单管理"));
        QVERIFY(entries);
        // Emitting itemClicked stands for the user's click on each entry, from top to bottom.
        for (int row = 0; row < entries->count(); ++row)
            emit entries->itemClicked(entries->item(row));
        QVERIFY(OrderFrm);
        // All four periods arrive in one window, so the later clicks reuse it and only pass on
        // their period.
        QCOMPARE(OrderFrm->periods,
                 (QList<ListPeriod>{ListPeriod::All, ListPeriod::Today, ListPeriod::Week, ListPeriod::Month}));
    }

    void simulatedCallWritesNoCallRow()
    {
        // An existing row with a note of its own, which the simulated call must not overwrite.
        data->CreateDatabase({"insert into CallLog (ID, NT, Name) values ('3423423', '原记录', '甲')"});
        LogIn(QStringLiteral("admin"));
        // Fills in the number dialog that the command opens. accept is invoked by name because the
        // handler receives only a QWidget pointer.
        OnModal([](QWidget *input) {
            input->findChild<QLineEdit *>()->setText(QStringLiteral("13800000001"));
            QMetaObject::invokeMethod(input, "accept");
        });
        FindAction(*form, "dxBarButton32")->trigger();
        QWidget *call = nullptr;
        // The call window is a top-level window and not an MDI child, so it is searched for by
        // class name among the application's windows.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("TCallInInfoFrm") && widget->isVisible())
                call = widget;
        }
        QVERIFY(call);
        for (QPlainTextEdit *note : call->findChildren<QPlainTextEdit *>())
            note->setPlainText(QStringLiteral("模拟备注"));
        // Closing with a note typed in is the moment at which a real call could store it; the old
        // note has to survive.
        call->close();
        QCOMPARE(data->Value("select NT from CallLog where ID='3423423'").toString(), QStringLiteral("原记录"));
        delete call;
    }

    void importTemplateFromTheSchema()
    {
        // A column unknown to the program, so the template can have it only by reading the table
        // itself. Its name holds a comma, which puts the quoting in the CSV line to the test.
        data->CreateDatabase({"alter table addrbook add column [客户, 等级] varchar(20)"});
        LogIn(QStringLiteral("admin"));
        const QStringList columns = ImportTemplate::TemplateColumns(ImportTemplate::ContactColumns(*modules.common));
        QVERIFY(columns.contains(QStringLiteral("姓名")));
        // The group name is placed after all columns of the table, so the added column comes just
        // before it.
        QCOMPARE(columns.last(), QStringLiteral("分组名称"));
        QCOMPARE(columns.at(columns.size() - 2), QStringLiteral("客户, 等级"));
        // Columns that are not meant to be filled in by hand must be absent, whatever the case of
        // their names.
        for (const char *left : {"选择", "编号", "分组编号", "ID", "附件", "号码类型编号"})
            QVERIFY2(!columns.contains(QString::fromUtf8(left), Qt::CaseInsensitive), left);
        const QString path = data->Path(QStringLiteral("模板.csv"));
        // An empty string means success; otherwise it would hold the error.
        QCOMPARE(ImportTemplate::Write(path, columns), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file is the header line alone, without a line break at its end.
        QVERIFY(!bytes.endsWith('\n'));
        // Compared as GBK bytes. The name with the comma stands in quotes, or it would be read
        // back as two columns.
        QVERIFY(bytes.endsWith(Gbk::Encode(QStringLiteral(",\"客户, 等级\",分组名称"))));
    }

    void missingHelpSaysWhere()
    {
        LogIn(QStringLiteral("admin"));
        // The data folder's copy wins over the shipped one: a folder of that name is no file.
        QVERIFY(QDir().mkpath(data->Path(QStringLiteral("help/index.html"))));
        QString text;
        CatchNextBox(&text);
        FindAction(*form, "N17")->trigger();
        QVERIFY2(text.startsWith(QStringLiteral("找不到帮助文件:")), qPrintable(text));
        // The message names the path where the help was expected, so the user can see which folder
        // is meant.
        QVERIFY(text.endsWith(QStringLiteral("help/index.html")));
    }

    void rechargeCardPageOpensOrSaysWhyNot()
    {
        LogIn(QStringLiteral("admin"));
        QVERIFY(FindAction(*form, "N62")->isVisible());
        PageHandler browser;
        // Hands https pages to the test's own object, so no real browser starts and the address
        // can be compared.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
        form->N62Click();
        // Otherwise the handler would also take the next click, and the failure message would not
        // appear. It also must not refer to the object after the function ends.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(form->RechargeCardPage)});

        // No browser on this machine.
        QString text;
        CatchNextBox(&text);
        form->N62Click();
        QVERIFY2(text.startsWith(QStringLiteral("无法启动浏览器打开充值卡购买页面")), qPrintable(text));
        // The address is part of the message, so the user can open the page by hand.
        QVERIFY(text.contains(form->RechargeCardPage));

        // Without an address there is nothing to open, and the message names that reason instead
        // of blaming the browser.
        form->RechargeCardPage.clear();
        CatchNextBox(&text);
        form->N62Click();
        QVERIFY2(text.startsWith(QStringLiteral("充值卡购买页面的地址未设置")), qPrintable(text));
    }

    void quickDialForThePhoneRight()
    {
        QStringList dialled;
        // Notes the number and whether dialling starts at once. An entry " shown" therefore means
        // an empty number and a dialler that only opens.
        WindowOpeners::Factories().QuickDial = [&dialled](const QString &number, bool dialNow) {
            dialled << number + (dialNow ? QStringLiteral(" now") : QStringLiteral(" shown"));
        };
        LogIn(QStringLiteral("admin"));
        // The menu and the tool bar command must behave alike, which gives two equal entries
        // below.
        FindAction(*form, "dxBarButton23")->trigger();
        FindAction(*form, "dxBarLargeButton11")->trigger();
        QCOMPARE(NavigationCaptions(*form->dxNavBar1, "电话管理", "dxNavBar1Item16"),
                 (QStringList{"电话管理", "快速拨号"}));
        QCOMPARE(dialled, (QStringList{" shown", " shown"}));

        // The window is released before the modules it works with. The second login then uses the
        // same database with the other user's rights.
        form.reset();
        modules.Reset();
        LogIn(QStringLiteral("amy"));
        QVERIFY(!FindAction(*form, "dxBarButton23")->isVisible());
        QVERIFY(!FindAction(*form, "dxBarLargeButton11")->isVisible());
    }

    void closingWritesOnlyTheMarkedRows()
    {
        // Amy now has one marked contact from init and this unmarked one. The trigger is created
        // after the inserts and notes each row whose mark is updated, even if the value stays the
        // same.
        data->CreateDatabase({"insert into addrbook (姓名, userid, 选择) values ('丙', 'amy', 0)",
                              "create table written (id int)",
                              "create trigger count_writes after update of 选择 on addrbook "
                              "begin insert into written values (new.编号); end"});
        LogIn(QStringLiteral("amy"));
        form->close();
        // An update of all her rows would count 2; the expected 1 shows that only the marked row
        // was written.
        QCOMPARE(data->Value("select count(*) from written").toInt(), 1);
        QCOMPARE(data->Value("select count(*) from addrbook where userid='amy' and 选择<>0").toInt(), 0);
    }

    void closingClearsTheUsersMarks()
    {
        LogIn(QStringLiteral("amy"));
        QFile recording(data->Path(QStringLiteral("tmp000.wav")));
        QVERIFY(recording.open(QIODevice::WriteOnly));
        // Closed before the form, because an open file cannot be deleted on every platform.
        recording.close();
        form->close();
        QCOMPARE(data->Value("select 选择 from addrbook where userid='amy'").toInt(), 0);
        // The marks of other users are left alone: the admin's contact stays marked.
        QCOMPARE(data->Value("select 选择 from addrbook where userid='admin'").toInt(), 1);
        form.reset();
        // Checked only after the form is destroyed, by which time the temporary recording must be
        // gone.
        QVERIFY(!QFile::exists(data->Path(QStringLiteral("tmp000.wav"))));
        QVERIFY(!MainForm);
    }

    void databaseErrorInTheCreationEndsIt()
    {
        // Makes the modules first, so that the table can be dropped before the window's
        // constructor needs it.
        modules.Create(QStringLiteral("admin"), false);
        modules.common->ExecSql(QStringLiteral("drop table account"));
        QVERIFY_THROWS_EXCEPTION(SqlError, TMainForm());
        // A destructor does not run for an object whose constructor threw, so the global must not
        // be left pointing at the unfinished window.
        QVERIFY(!MainForm);
    }

private:
    // The modules as the start-up makes them, then the main window, shown.
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
