// What a user sees of the MDI windows at 1366x768: the window in front stays in front after a
// file dialog of it closes, and a list window opens wide enough for its columns.

#include "MainWindowFixture.h"
#include "WorkRecordsFileRun.h"

#include "contacts/AddrBookForm.h"
#include "messaging/StatusReportWindow.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

class TestMdiFrontWindow : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        CreateData({"insert into addrbook (姓名, userid) values ('甲', 'admin')"});
        FeatureWindows::Clear();
        RegisterInstalledWindows();
        LogIn(QStringLiteral("admin"), false);
        form->resize(1366, 738);
        form->CreateFirstWindow(FeatureWindow::ContactList);
    }
    void cleanup() { Reset(); }

    // 导出记录 and 导入记录 of 工作管理: after the file dialog, 工作管理 stays in front.
    void workRecordsStayInFrontAfterAFileDialog_data() { AddWorkRecordsFileRows(); }
    void workRecordsStayInFrontAfterAFileDialog()
    {
        QFETCH(bool, import);
        QFETCH(bool, maximized);
        QFETCH(bool, chosen);
        Common->ExecSql(QStringLiteral("insert into KnowLedge (ID, Question, GroupId, UserId) values ('k1', '甲', 1, 'admin')"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(ClickAWorkRecord(*form, maximized));
        QVERIFY(RunWorkRecordsFileCommand(import, chosen));
        QTRY_VERIFY(form->MdiArea->activeSubWindow());
        QCOMPARE(form->MdiArea->activeSubWindow()->widget()->windowTitle(), QStringLiteral("工作管理"));
    }

    // A window closed with Ctrl+W hands the front back to the one in front before it.
    void closingGivesTheFrontBack()
    {
        QWidget *records = form->OpenFeatureWindow(FeatureWindow::WorkRecords);
        QVERIFY(records);
        QWidget *pending = form->OpenFeatureWindow(FeatureWindow::MailInbox);
        QVERIFY(pending);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), pending);
        form->MdiArea->activeSubWindow()->close();
        QTRY_VERIFY(form->MdiArea->activeSubWindow() && form->MdiArea->activeSubWindow()->widget() == records);
    }

    // 短信管理's 收信箱 and 邮件's 收件箱 open wide enough for their columns beside their message panels.
    void inboxesShowEveryColumn_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("columns");
        QTest::newRow("收信箱") << int(FeatureWindow::SmsInbox) << 6;
        QTest::newRow("收件箱") << int(FeatureWindow::MailInbox) << 8;
    }
    void inboxesShowEveryColumn()
    {
        QFETCH(int, window);
        QFETCH(int, columns);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget *opened = form->OpenFeatureWindow(FeatureWindow(window));
        QVERIFY(opened);
        auto *grid = opened->findChild<QTableView *>();
        QVERIFY(grid);
        const QHeaderView &header = *grid->horizontalHeader();
        QVERIFY(header.count() - header.hiddenSectionCount() >= columns);
        QTRY_VERIFY2(header.length() <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(header.length()).arg(grid->viewport()->width())));
        const auto *sub = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(sub);
        QVERIFY(form->MdiArea->viewport()->rect().contains(sub->geometry()));
    }

    // 状态报告查询 shows every column whole, 错误描述 (the fourth) included.
    void statusReportsShowEveryColumn()
    {
        QWidget *window = form->OpenFeatureWindow(FeatureWindow::SmsStatusReports);
        QVERIFY(window && StatusReport);
        QCoreApplication::processEvents();
        const QTableView &grid = *StatusReport->DBGridEh1;
        const QHeaderView &header = *grid.horizontalHeader();
        QCOMPARE(grid.model()->headerData(header.logicalIndex(3), Qt::Horizontal).toString(), QStringLiteral("错误描述"));
        QVERIFY(header.sectionSize(header.logicalIndex(3)) >= 200);
        for (int visual = 0; visual < header.count(); ++visual) {
            const int logical = header.logicalIndex(visual);
            QVERIFY2(header.sectionViewportPosition(logical) + header.sectionSize(logical) <= grid.viewport()->width(),
                     qPrintable(grid.model()->headerData(logical, Qt::Horizontal).toString()));
        }
        const auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(sub);
        QVERIFY(form->MdiArea->viewport()->rect().contains(sub->geometry()));
    }

    // The list windows that need the width open maximised in the work area, from the main
    // window's commands and as the start window.
    void listWindowsOpenMaximised_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("first");
        QTest::newRow("工作管理") << int(FeatureWindow::WorkRecords) << false;
        QTest::newRow("订单管理") << int(FeatureWindow::Orders) << false;
        QTest::newRow("工单管理") << int(FeatureWindow::WorkOrders) << false;
        QTest::newRow("商品管理") << int(FeatureWindow::Products) << false;
        QTest::newRow("今日备忘") << int(FeatureWindow::TodayMemos) << false;
        QTest::newRow("今日备忘 as the start window") << int(FeatureWindow::TodayMemos) << true;
    }
    void listWindowsOpenMaximised()
    {
        QFETCH(int, window);
        QFETCH(bool, first);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget *opened = first ? form->CreateFirstWindow(FeatureWindow(window))
                                : form->OpenFeatureWindow(FeatureWindow(window));
        QVERIFY(opened);
        const auto *sub = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isMaximized());
        QTRY_COMPARE(sub->geometry(), form->MdiArea->viewport()->rect());
    }

    // 通话记录 opens maximised too, from its command and as the start window of a user with the
    // phone right.
    void callLogOpensMaximised_data()
    {
        QTest::addColumn<bool>("first");
        QTest::newRow("通话记录") << false;
        QTest::newRow("as the start window") << true;
    }
    void callLogOpensMaximised()
    {
        QFETCH(bool, first);
        Reset();
        FeatureWindows::Clear();
        CreateData({});
        RegisterInstalledWindows();
        LogInWithTelephony(QStringLiteral("admin"));
        form->resize(1366, 738);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget *opened = first ? form->CreateFirstWindow(FeatureWindow::CallLog)
                                : form->OpenFeatureWindow(FeatureWindow::CallLog);
        QVERIFY(opened);
        const auto *sub = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isMaximized());
        QTRY_COMPARE(sub->geometry(), form->MdiArea->viewport()->rect());
    }

    // 客户资料, closed (its close box; Ctrl+W closes the same way), only minimises: the front and
    // the keyboard go to the window used before it, and a window that closes later hands the
    // front to the one used before it, not to the minimised list.
    void minimisedContactListHandsTheFrontOn()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QWidget *pending = form->OpenFeatureWindow(FeatureWindow::SmsPending);
        QVERIFY(pending);
        QWidget *contacts = form->OpenFeatureWindow(FeatureWindow::ContactList);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), contacts);
        contacts->parentWidget()->close();
        QTRY_VERIFY(contacts->parentWidget()->isMinimized());
        QTRY_COMPARE(form->MdiArea->activeSubWindow()->widget(), pending);
        QTRY_VERIFY(pending->isAncestorOf(QApplication::focusWidget()));

        QWidget *inbox = form->OpenFeatureWindow(FeatureWindow::MailInbox);
        QVERIFY(inbox);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), inbox);
        inbox->parentWidget()->close();
        QTRY_VERIFY(form->MdiArea->activeSubWindow());
        QTRY_COMPARE(form->MdiArea->activeSubWindow()->widget(), pending);
        QVERIFY(contacts->parentWidget()->isMinimized());
    }

    // A window maximised behind a maximised one in front comes back maximised, filling the work
    // area, when the one in front goes: closed with Ctrl+W (客户资料 only minimises then), or
    // minimised; also when the window used before that is minimised.
    void maximisedWindowComesBackMaximised_data()
    {
        QTest::addColumn<bool>("contactsBetween");
        QTest::addColumn<int>("front");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("订单管理 closes") << false << int(FeatureWindow::Orders) << false;
        QTest::newRow("订单管理 closes, 客户资料 minimised between") << true << int(FeatureWindow::Orders) << false;
        QTest::newRow("订单管理 is minimised") << false << int(FeatureWindow::Orders) << true;
        QTest::newRow("客户资料 closes") << false << int(FeatureWindow::ContactList) << false;
    }
    void maximisedWindowComesBackMaximised()
    {
        QFETCH(bool, contactsBetween);
        QFETCH(int, front);
        QFETCH(bool, minimise);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget *records = form->OpenFeatureWindow(FeatureWindow::WorkRecords);
        QVERIFY(records);
        auto *behind = qobject_cast<QMdiSubWindow *>(records->parentWidget());
        QTRY_VERIFY(behind->isMaximized());
        if (contactsBetween) {
            QWidget *contacts = form->OpenFeatureWindow(FeatureWindow::ContactList);
            contacts->parentWidget()->close();
            QTRY_VERIFY(contacts->parentWidget()->isMinimized());
        }
        QWidget *opened = form->OpenFeatureWindow(FeatureWindow(front));
        QVERIFY(opened);
        auto *inFront = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QTRY_VERIFY(inFront->isMaximized());
        if (minimise)
            inFront->showMinimized();
        else
            inFront->close();
        QTRY_COMPARE(form->MdiArea->activeSubWindow(), behind);
        QTest::qWait(50);
        QVERIFY(behind->isMaximized());
        QCOMPARE(behind->geometry(), form->MdiArea->viewport()->rect());
    }
};

QTEST_MAIN(TestMdiFrontWindow)
#include "tst_mdifrontwindow.moc"
