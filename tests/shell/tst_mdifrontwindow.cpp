// What a user sees of the MDI windows at 1366x768: the window in front stays in front after a
// file dialog of it closes, and a list window opens wide enough for its columns.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "messaging/StatusReportWindow.h"
#include "records/KnowLedgeFrm.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolBox>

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

    // 导出记录 and 导入记录 of 工作管理: the dialog is cancelled, 工作管理 stays in front.
    void workRecordsStayInFrontAfterAFileDialog_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("导出记录") << false << false;
        QTest::newRow("导入记录") << true << false;
        QTest::newRow("导出记录, maximized") << false << true;
        QTest::newRow("导入记录, maximized") << true << true;
    }
    void workRecordsStayInFrontAfterAFileDialog()
    {
        QFETCH(bool, import);
        QFETCH(bool, maximized);
        if (maximized)
            AddrBookForm->parentWidget()->showMaximized();
        Common->ExecSql(QStringLiteral("insert into KnowLedge (ID, Question, GroupId, UserId) values ('k1', '甲', 1, 'admin')"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The user works in 客户资料, then opens 工作管理 from its group's header.
        AddrBookForm->DBGridEh1->setFocus();
        QCoreApplication::processEvents();
        HostWorkRecordGroupTree(*form);
        auto *box = form->dxNavBar1->findChild<QToolBox *>();
        QVERIFY(box);
        for (int index = 0; index < box->count(); ++index) {
            if (box->itemText(index) == QStringLiteral("工作管理"))
                box->setCurrentIndex(index);
        }
        QTest::qWait(50);
        QWidget *records = KnowLedgeFrm.data();
        QVERIFY(records);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), records);
        bool dialogShown = false;
        OnModal([&dialogShown](QWidget *modal) {
            dialogShown = qobject_cast<QFileDialog *>(modal) != nullptr;
            modal->close();
        });
        if (import)
            KnowLedgeFrm->ImportClick();
        else
            KnowLedgeFrm->ExportClick();
        QVERIFY(dialogShown);
        QTest::qWait(50);
        QVERIFY(form->MdiArea->activeSubWindow());
        QCOMPARE(form->MdiArea->activeSubWindow()->widget()->windowTitle(), QStringLiteral("工作管理"));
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
};

QTEST_MAIN(TestMdiFrontWindow)
#include "tst_mdifrontwindow.moc"
