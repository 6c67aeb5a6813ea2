// Where the keyboard is once a window of the program opens or comes to the front: in the first
// box to type in, never on a tool-bar button, a tab bar or left behind in the navigation bar.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactWindows.h"
#include "contacts/LinkManForm.h"
#include "core/InputBoxes.h"
#include "core/WindowRules.h"
#include "email/EmailRecForm.h"
#include "media-messages/MmsSendForm.h"
#include "messaging/SmsSendForm.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"
#include "shell/OptionsForm.h"
#include "telephony/CallLogForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>

namespace {

// The modal windows of the table: how each opens, and the box its keyboard starts in.
enum class KeyboardModal { SmsComposer, MmsComposer, ContactEditor, Settings };

QWidget *ExpectedBox(KeyboardModal modal, QWidget *window)
{
    switch (modal) {
    case KeyboardModal::SmsComposer:
        if (auto *composer = dynamic_cast<TSMSSendForm *>(window))
            return composer->Memo1;
        break;
    case KeyboardModal::MmsComposer:
        if (auto *composer = dynamic_cast<TMMSSendForm *>(window))
            return composer->Memo1;
        break;
    case KeyboardModal::ContactEditor:
        if (auto *editor = dynamic_cast<TLinkManForm *>(window))
            return editor->FieldControl(QStringLiteral("姓名"));
        break;
    case KeyboardModal::Settings:
        if (auto *settings = dynamic_cast<TOptionsForm *>(window))
            return settings->Edit1;
        break;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(KeyboardModal)

class TestWindowKeyboard : public QObject, MainWindowFixture
{
    Q_OBJECT

    // Installed on the application while the test runs.
    WindowRules rules;

    // What has the keyboard once the events of a change have run.
    static QWidget *SettledFocus()
    {
        QTest::qWait(100);
        return QApplication::focusWidget();
    }

private slots:
    void init()
    {
        StartWithContactList({"insert into addrbook (姓名, 移动电话1, userid) values ('甲', '13911112222', 'admin')"});
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { CloseAllAndReset(); }

    void modalWindowOpensInItsFirstBox_data()
    {
        QTest::addColumn<KeyboardModal>("modal");
        QTest::addColumn<QString>("command");
        QTest::newRow("发送短信") << KeyboardModal::SmsComposer << "N31";
        QTest::newRow("发送彩信") << KeyboardModal::MmsComposer << "dxBarButton39";
        QTest::newRow("联系人 editor") << KeyboardModal::ContactEditor << "";
        QTest::newRow("系统设置") << KeyboardModal::Settings << "N35";
    }
    void modalWindowOpensInItsFirstBox()
    {
        QFETCH(KeyboardModal, modal);
        QFETCH(QString, command);
        bool seen = false;
        bool started = false;
        QString focus;
        auto watch = WhenModalShows([&](QWidget *window) {
            seen = true;
            QWidget *expected = ExpectedBox(modal, window);
            started = expected && QTest::qWaitFor([expected] { return QApplication::focusWidget() == expected; });
            focus = DescribeFocus(QApplication::focusWidget());
            window->close();
        });
        if (command.isEmpty()) {
            EditContact(form.get(), 1);
        } else {
            QAction *action = Command(qPrintable(command));
            QVERIFY(action);
            action->trigger();
        }
        QTRY_VERIFY(seen);
        QVERIFY2(started, qPrintable(focus));
    }

    // A window picked in the navigation bar comes to the front with the keyboard in it, whether it
    // was in front already or behind another.
    void navigationPickBringsTheKeyboard_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("in front already") << false;
        QTest::newRow("behind another window") << true;
    }
    void navigationPickBringsTheKeyboard()
    {
        QFETCH(bool, behind);
        QWidget *inbox = form->OpenFeatureWindow(FeatureWindow::MailInbox);
        QVERIFY(inbox);
        if (behind)
            QVERIFY(form->OpenFeatureWindow(FeatureWindow::SmsPending));
        QVERIFY(ClickNavigationEntry(QStringLiteral("邮件"), QStringLiteral("收件箱")));
        QTRY_COMPARE(Front(), inbox);
        QTRY_VERIFY2(QApplication::focusWidget() == EmailRecForm->Grid, qPrintable(DescribeFocus(QApplication::focusWidget())));
        // Ctrl+W now closes the window picked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!EmailRecForm);
    }

    // 打开客户资料 brings the contact list back from its minimised state with the keyboard in
    // its name box.
    void contactListComesBackWithTheKeyboard()
    {
        QWidget *contacts = AddrBookForm;
        QVERIFY(contacts);
        QVERIFY(form->OpenFeatureWindow(FeatureWindow::SmsPending));
        contacts->parentWidget()->close();
        QTRY_VERIFY(contacts->parentWidget()->isMinimized());
        QAction *open = Command("N46");
        QVERIFY(open);
        open->trigger();
        QTRY_COMPARE(Front(), contacts);
        QTRY_VERIFY2(QApplication::focusWidget() == AddrBookForm->Edit2, qPrintable(DescribeFocus(QApplication::focusWidget())));
    }

    // 客户资料 with the keyboard in its grid; 收信箱 opened over it and closed with Ctrl+W: the
    // list is in front again with the keyboard in its grid, and 打开客户资料 leaves it there.
    void contactListGetsBackTheGridLeft_data()
    {
        QTest::addColumn<bool>("command");
        QTest::newRow("收信箱 closed with Ctrl+W") << false;
        QTest::newRow("then 打开客户资料") << true;
    }
    void contactListGetsBackTheGridLeft()
    {
        QFETCH(bool, command);
        QWidget *contacts = AddrBookForm;
        contacts->parentWidget()->showMaximized();
        QTRY_COMPARE(Front(), contacts);
        QTableView *grid = AddrBookForm->DBGridEh1;
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // The tool bar's 收信箱 leaves the keyboard where it was as it opens the inbox.
        QWidget *inboxButton = form->ToolBar1->widgetForAction(Command("dxBarLargeButton3"));
        QVERIFY(inboxButton);
        QTest::mouseClick(inboxButton, Qt::LeftButton);
        QTRY_VERIFY(Front() && Front() != contacts);
        QTRY_VERIFY(Front()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(Front(), contacts);
        if (command) {
            QTest::qWait(100);
            Command("N46")->trigger();
        }
        QTest::qWait(200);
        QVERIFY2(QApplication::focusWidget() == grid, qPrintable(DescribeFocus(QApplication::focusWidget())));
    }

    // 通话记录 as the start window of a user with the phone right starts in its first input box
    // (a date box), not on its user drop-down, where Up and Down would change the filter.
    void callLogAsTheStartWindowStartsInItsFirstBox()
    {
        CloseAllAndReset();
        CreateData({});
        RegisterInstalledWindows();
        LogInWithTelephony(QStringLiteral("admin"));
        form->resize(1366, 738);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        QWidget *callLog = form->CreateFirstWindow(FeatureWindow::CallLog);
        QVERIFY(callLog);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_COMPARE(Front(), callLog);
        QWidget *focus = SettledFocus();
        QVERIFY2(focus && callLog->isAncestorOf(focus) && !qobject_cast<QComboBox *>(focus)
                     && focus == FirstInputBox(*callLog),
                 qPrintable(DescribeFocus(focus)));
    }
};

QTEST_MAIN(TestWindowKeyboard)
#include "tst_windowkeyboard.moc"
