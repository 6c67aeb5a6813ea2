// The front MDI window and the keyboard after a dialog, under a real X server and window
// manager: there the main window loses the activation to each dialog and gets it back from the
// window manager, which an offscreen run never shows. Run by tests/run-under-window-manager.sh;
// skipped on any other platform.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"
#include "WorkRecordsFileRun.h"

#include "contacts/AddrBookForm.h"
#include "core/MessageBoxes.h"
#include "messaging/SmsSendForm.h"
#include "records/KnowLedgeFrm.h"
#include "records/OrderFrm.h"
#include "records/RecordEditorDialog.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QToolBar>

namespace {

QString DescribeRect(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Acts once on the first modal window of the given class to be active, polling until one is.
template <class Window>
[[nodiscard]] std::unique_ptr<QTimer> WhenModalOfShows(std::function<void(Window *)> action)
{
    auto poll = std::make_unique<QTimer>();
    QTimer *timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto *modal = dynamic_cast<Window *>(QApplication::activeModalWidget());
        if (modal && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            action(modal);
        }
    });
    timer->start(10);
    return poll;
}

} // namespace

class TestWindowManagerFocus : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (tests/run-under-window-manager.sh)");
    }

    void init()
    {
        StartWithContactList({"insert into addrbook (姓名, 分组编号, userid) values ('甲', 3, 'admin')",
                              "insert into KnowLedge (ID, Question, GroupId, UserId) values ('k1', '甲', 1, 'admin')"});
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { CloseAllAndReset(); }

    // The contact picker of the SMS composer's 加入联系人 lies inside the screen's available
    // area with its frame once the window manager framed it, and what is typed lands in its name box.
    void contactPickerFitsTheScreenAndTakesTyping()
    {
        // As the program shows its main window (whose rules place the picker and start its keyboard).
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        QRect area;
        QRect framed;
        bool fits = false;
        bool typed = false;
        QString focus;
        std::unique_ptr<QTimer> pickerWatch;
        auto composerWatch = WhenModalOfShows<TSMSSendForm>([&](TSMSSendForm *composer) {
            pickerWatch = WhenModalOfShows<TAddrBookForm>([&](TAddrBookForm *picker) {
                area = picker->screen()->availableGeometry();
                // The frame is known once the window manager framed the window; it may move it after.
                QTest::qWaitFor([picker] { return picker->frameGeometry() != picker->geometry(); });
                fits = QTest::qWaitFor([picker, &area] { return area.contains(picker->frameGeometry()); });
                framed = picker->frameGeometry();
                typed = QTest::qWaitFor([picker] { return QApplication::focusWidget() == picker->Edit2; });
                if (typed) {
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("jia"));
                    typed = picker->Edit2->text() == QLatin1String("jia");
                }
                focus = DescribeFocus(QApplication::focusWidget());
                picker->close();
            });
            composer->Button8->click();
            composer->close();
        });
        auto *send = form->findChild<QAction *>(QStringLiteral("N31"));
        QVERIFY(send);
        send->trigger();
        QVERIFY(pickerWatch);
        QVERIFY2(fits, qPrintable(DescribeRect(framed) + QStringLiteral(" outside ") + DescribeRect(area)));
        QVERIFY2(typed, qPrintable(focus));
    }

    // 导出记录 and 导入记录 of 工作管理, opened over 客户资料: after the file dialog and the boxes
    // of the run, 工作管理 is in front with the keyboard in the grid the user clicked.
    void workRecordsKeepTheFrontAndTheKeyboard_data() { AddWorkRecordsFileRows(); }
    void workRecordsKeepTheFrontAndTheKeyboard()
    {
        QFETCH(bool, import);
        QFETCH(bool, maximized);
        QFETCH(bool, chosen);
        QTableView *grid = ClickAWorkRecord(*form, maximized);
        QVERIFY(grid);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QVERIFY(RunWorkRecordsFileCommand(import, chosen));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        const auto front = [this] {
            const QMdiSubWindow *window = form->MdiArea->activeSubWindow();
            return window ? window->widget() : nullptr;
        };
        QTRY_COMPARE(front(), KnowLedgeFrm.data());
        QTRY_VERIFY2(QApplication::focusWidget() == grid, qPrintable(DescribeFocus(QApplication::focusWidget())));
    }

    // A message box over an MDI window hands the keyboard back to the box that had it.
    void messageBoxGivesTheKeyboardBack()
    {
        QLineEdit *name = AddrBookForm->Edit2;
        QVERIFY(name);
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        auto answer = WhenModalShows([](QWidget *modal) { modal->close(); });
        ShowMessage(AddrBookForm, QStringLiteral("请先勾选要删除的记录"));
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QTRY_VERIFY2(QApplication::focusWidget() == name, qPrintable(DescribeFocus(QApplication::focusWidget())));
    }

    // 选择客户 of an order opened while 客户资料 is minimised: the picker closes on Escape, and the
    // list behind stays minimised, 订单管理 in front.
    void contactPickerClosesOnEscapeOverAMinimisedList()
    {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        auto *list = qobject_cast<QMdiSubWindow *>(AddrBookForm->parentWidget());
        list->showMaximized();
        list->close();
        QTRY_VERIFY(list->isMinimized());
        auto *orders = dynamic_cast<TOrderFrm *>(form->OpenFeatureWindow(FeatureWindow::Orders));
        QVERIFY(orders);
        QTRY_COMPARE(Front(), orders);
        bool pickerShown = false;
        bool pickerClosed = false;
        bool listStayed = false;
        QString focus;
        std::unique_ptr<QTimer> pickerWatch;
        auto editorWatch = WhenModalOfShows<TRecordEditorDialog>([&](TRecordEditorDialog *editor) {
            pickerWatch = WhenModalOfShows<TAddrBookForm>([&](TAddrBookForm *picker) {
                pickerShown = true;
                QTest::qWait(300);
                listStayed = list->isMinimized() && Front() == orders;
                focus = DescribeFocus(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : picker, Qt::Key_Escape);
                pickerClosed = QTest::qWaitFor([picker] { return !picker->isVisible(); }, 1000);
                if (!pickerClosed)
                    picker->close();
            });
            editor->PickCustomerButton->click();
            editor->Button2Click();
        });
        orders->Button1Click();
        QVERIFY(pickerShown);
        QVERIFY(listStayed);
        QVERIFY2(pickerClosed, qPrintable(focus));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(200);
        QVERIFY(list->isMinimized());
        QCOMPARE(Front(), orders);
    }

    // 客户资料, minimised, brought back by the tool bar's 客户资料 while a maximised window is in
    // front: it fills the work area, maximised, with no window behind showing around it.
    void contactListComesBackFillingTheArea()
    {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        auto *list = qobject_cast<QMdiSubWindow *>(AddrBookForm->parentWidget());
        list->close();
        QTRY_VERIFY(list->isMinimized());
        QVERIFY(form->OpenFeatureWindow(FeatureWindow::Orders));
        QTRY_VERIFY(form->MdiArea->activeSubWindow()->isMaximized());
        Command("N46")->trigger();
        QTRY_COMPARE(form->MdiArea->activeSubWindow(), list);
        QTest::qWait(200);
        QVERIFY(list->isMaximized());
        QCOMPARE(list->geometry(), form->MdiArea->viewport()->rect());
    }
};

QTEST_MAIN(TestWindowManagerFocus)
#include "tst_windowmanagerfocus.moc"
