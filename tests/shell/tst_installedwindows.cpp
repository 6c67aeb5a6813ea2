// The windows built into the program as the main window offers them: the contact list first
// with the group tree in the navigation bar, the SMS commands in their menu for the rights of
// the user, and each feature window opened once however often its command runs.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "contacts/GroupTree.h"
#include "core/SearchForm.h"
#include "media-messages/MmsComposer.h"
#include "media-messages/MmsSendLogForm.h"
#include "messaging/PendingSms.h"
#include "shell/InstalledWindows.h"
#include "records/ProduceFrm.h"
#include "records/ProductGroupTree.h"
#include "records/KnowLedgeFrm.h"
#include "records/WorkRecordGroupTree.h"
#include "records/CorpWebTree.h"
#include "records/browser/CorpSiteForm.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolBox>

namespace {

// Logs a user in on a fresh database, opens windows through the main form's own calls, menu
// commands or navigation bar, and then checks which window is in front, how many there are and
// what they show. The windows come from a global registry that init fills anew, and tests reach
// them through global pointers such as AddrBookForm and ProduceFrm. The navigation trees are
// hosted separately by the Host functions, and a window opened afterwards takes its group from its
// tree. Modal dialogs block their caller, so their handlers are installed before the call that
// opens them.
QStringList VisibleCaptions(const QList<QAction *> &actions)
{
    QStringList captions;
    for (const QAction *action : actions) {
        // Hidden actions are left out and separators become a dash, so one list comparison covers
        // rights, order and grouping.
        if (action->isVisible())
            captions << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return captions;
}

// The caption has to match exactly, with its "&" mark, as in "短信管理(&S)". The result is null if no
// menu has it, and the callers use it unchecked.
QMenu *MenuOf(QMainWindow &window, const QString &caption)
{
    for (QAction *action : window.menuBar()->actions()) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

// A composer that only keeps what the send log's picker hands it.
class PickingMmsComposer : public MmsComposer
{
public:
    // Holds plain numbers as they came, or a logged MMS as title and frame count, such as
    // "周末促销/1".
    QStringList received;
    void SetPendingId(int) override {}
    void AddNumbersToQueue(const QString &numbers, bool, bool) override { received << numbers; }
    void LoadLogged(const MmsLoggedContent &content) override
    {
        received << content.title + QStringLiteral("/%1").arg(content.frames.size());
    }
    bool ShowModal() override { return false; }
};

} // namespace

// QObject has to stay the first base class, because moc requires it.
class TestInstalledWindows : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // Amy has the three rights columns set to 0, which makes her the user without rights in
        // the menu test.
        CreateData({"insert into userInfo (UserId, Password, smsP, faxP, phoneP) values ('amy', '', 0, 0, 0)",
                    "insert into addrbook (姓名, userid) values ('甲', 'admin')"});
        // The registry outlives a single test, so it is emptied before the windows are registered
        // again.
        FeatureWindows::Clear();
        RegisterInstalledWindows();
    }
    void cleanup() { Reset(); }

    void contactListIsTheFirstWindowWithItsGroupTree()
    {
        LogIn(QStringLiteral("admin"), false);
        QWidget *first = form->CreateFirstWindow(FeatureWindow::ContactList);
        QVERIFY(first);
        // The window the main form returns and the global pointer must be the same object, as the
        // later calls use either.
        QCOMPARE(first, static_cast<QWidget *>(AddrBookForm));
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        QCOMPARE(form->MdiArea->subWindowList(), QList<QMdiSubWindow *>{sub});

        TContactGroupTree *tree = HostContactGroupTree(*form, *AddrBookForm);
        QVERIFY(form->dxNavBar1->HasGroup(QStringLiteral("客户资料")));
        // The tree sits three parent levels below the bar's first child widget, so this breaks if
        // a wrapper is added or removed around it.
        QCOMPARE(tree->parentWidget()->parentWidget()->parentWidget(), form->dxNavBar1->findChild<QWidget *>());
        // Hosting the tree also installs the hook through which the SMS side adds a contact group.
        QVERIFY(PendingSms::AddContactGroup());
        // The first group of the bar is active again, as the window's creation left it.
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("电话管理"));

        // Closing the list only minimises it: it lives for the whole run.
        sub->close();
        QVERIFY(AddrBookForm);
        // The same pointer comes back, so reopening restored the minimised window and made no
        // second one.
        QCOMPARE(form->OpenFeatureWindow(FeatureWindow::ContactList), first);
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("客户资料"));
        // The tree uses -1 where the main window keeps 0, so the two are compared after mapping -1
        // to 0.
        QCOMPARE(form->SelectedContactGroupId, tree->SelectedContactGroupId == -1 ? 0 : tree->SelectedContactGroupId);
    }

    // On a first start nothing is saved: the windows opened at start-up lie inside the work area.
    void firstWindowsLieInsideTheWorkArea_data()
    {
        QTest::addColumn<QSize>("mainSize");
        QTest::addColumn<QSize>("settledSize"); // the main window's size once its start-up events ran
        // In the first three rows both sizes are equal, so the second resize changes nothing and
        // only the placing at that size is tested.
        QTest::newRow("1366x768") << QSize(1366, 738) << QSize(1366, 738);
        QTest::newRow("1024x768") << QSize(1024, 738) << QSize(1024, 738);
        QTest::newRow("800x600") << QSize(800, 570) << QSize(800, 570);
        // The windows are created at 1366x738 and the main window then shrinks to 1340x700, so a
        // place worked out once from the first size could reach beyond the area.
        QTest::newRow("area shrinks while settling") << QSize(1366, 738) << QSize(1340, 700);
    }
    void firstWindowsLieInsideTheWorkArea()
    {
        QFETCH(QSize, mainSize);
        QFETCH(QSize, settledSize);
        LogIn(QStringLiteral("admin"), false);
        form->resize(mainSize);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        QVERIFY(form->CreateFirstWindow(FeatureWindow::TodayMemos));
        // The resize comes after the windows are created but before their pending events run, as
        // happens while a real start-up settles.
        form->resize(settledSize);
        QCoreApplication::processEvents();
        // Sub-windows are children of the viewport, so their geometry and this rectangle share the
        // same origin.
        const QRect area = form->MdiArea->viewport()->rect();
        const QList<QMdiSubWindow *> windows = form->MdiArea->subWindowList();
        QCOMPARE(windows.size(), 2);
        for (const QMdiSubWindow *window : windows)
            QVERIFY2(area.contains(window->geometry()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 beyond %6x%7")
                                    .arg(window->windowTitle())
                                    .arg(window->x())
                                    .arg(window->y())
                                    .arg(window->width())
                                    .arg(window->height())
                                    .arg(area.width())
                                    .arg(area.height())));
    }

    void contactSearchRunsInTheChosenGroup()
    {
        // Group 11 lies under group 10, and 丁 is in group 3. A search in group 10 must therefore
        // find 乙 and 丙 but not 丁.
        data->CreateDatabase(
            {"insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (10, '客户', 1, 'admin', '')",
             "insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (11, '老客户', 10, 'admin', '')",
             "insert into addrbook (姓名, userid, 分组编号) values ('乙', 'admin', 10)",
             "insert into addrbook (姓名, userid, 分组编号) values ('丙', 'admin', 11)",
             "insert into addrbook (姓名, userid, 分组编号) values ('丁', 'admin', 3)"});
        LogIn(QStringLiteral("admin"), false);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        TContactGroupTree *tree = HostContactGroupTree(*form, *AddrBookForm);
        AddrBookForm->LoadContacts();
        bool offered = false;
        // The handler is set before Button3Click, which does not return until the search dialog
        // has closed.
        OnModal([&offered](QWidget *modal) {
            auto *search = qobject_cast<TSearchForm *>(modal);
            QVERIFY(search);
            offered = search->HasGroupPicker();
            // Picks group 10 as the user would in the dialog's tree and then runs the query, which
            // also closes the dialog.
            search->dxLookupTreeView1Change(10);
            search->BB_QueryClick();
        });
        AddrBookForm->Button3Click();
        QVERIFY(offered);
        // The chosen group travels back from the dialog to the navigation tree.
        QCOMPARE(tree->SelectedContactGroupId, 10);
        const QAbstractItemModel *contacts = AddrBookForm->DBGridEh1->model();
        // The column is found by its caption, so the test does not depend on the column order; -1
        // means that it is missing.
        int nameColumn = -1;
        for (int column = 0; column < contacts->columnCount(); ++column) {
            if (contacts->headerData(column, Qt::Horizontal).toString() == QStringLiteral("姓名"))
                nameColumn = column;
        }
        QVERIFY(nameColumn >= 0);
        QStringList names;
        for (int row = 0; row < contacts->rowCount(); ++row)
            names << contacts->index(row, nameColumn).data().toString();
        // Sorting makes the check independent of the query's row order. It goes by character code,
        // which puts 丙 (4E19) before 乙 (4E59).
        names.sort();
        QCOMPARE(names, (QStringList{"丙", "乙"}));
    }

    void menusOfTheRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("menuBar");
        QTest::addColumn<QStringList>("smsMenu");
        QTest::addColumn<QStringList>("toolBar");
        QTest::addColumn<QStringList>("navigationGroups");

        // Both rows use this list: the SMS menu keeps its entries for amy although the menu itself
        // is hidden from her menu bar.
        const QStringList sms{"短语库(&M)",   "—", "收信箱(&E)", "待发送短信(&A)", "已发送短信(&L)", "状态报告查询",
                              "—",            "发送短信(&S)", "接收短信(&R)", "发送个性化短信"};
        // The administrator sees the full set: 12 menus, 13 tool bar buttons and 11 navigation
        // groups.
        QTest::newRow("administrator")
            << "admin"
            << QStringList{"设置(&O)",     "电话管理(&P)", "邮件(&E)",     "备忘录(&Y)",   "客户资料(&T)", "短信管理(&S)",
                           "彩信管理(&C)", "网络传真(&F)", "语音广播(&V)", "软件管理(&M)", "数据管理(&D)", "帮助(&H)"}
            << sms
            << QStringList{"通话记录", "快速拨号", "今日备忘", "客户资料", "收信箱",   "商品管理", "系统设置",
                           "发送传真", "发送语音", "发送短信", "发送PUSH", "接收邮件", "发送邮件"}
            << QStringList{"电话管理", "今日备忘", "客户资料", "短信管理", "网络传真", "邮件", "商品管理", "工作管理", "工单管理", "订单管理",
                           "企业频道"};
        // Without the rights, 5 of the 12 menus go, leaving 7. The tool bar shrinks from 13
        // buttons to 4 and the navigation groups from 11 to 7.
        QTest::newRow("user without rights")
            << "amy"
            << QStringList{"设置(&O)",     "备忘录(&Y)",   "客户资料(&T)", "彩信管理(&C)",
                           "软件管理(&M)", "数据管理(&D)", "帮助(&H)"}
            << sms << QStringList{"今日备忘", "客户资料", "商品管理", "系统设置"}
            << QStringList{"今日备忘", "客户资料", "商品管理", "工作管理", "工单管理", "订单管理", "企业频道"};
    }
    void menusOfTheRights()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, menuBar);
        QFETCH(QStringList, smsMenu);
        QFETCH(QStringList, toolBar);
        QFETCH(QStringList, navigationGroups);
        LogIn(user, false);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        HostContactGroupTree(*form, *AddrBookForm);
        TProductGroupTree *products = HostProductGroupTree(*form);
        TWorkRecordGroupTree *records = HostWorkRecordGroupTree(*form);
        // Every user keeps channels.
        QVERIFY(!HostChannelTree(*form)->ToolBar4->isHidden());
        // Only the administrator changes product and work-record groups.
        QCOMPARE(products->ToolBar3->isVisibleTo(products), user == QLatin1String("admin"));
        // isVisibleTo asks whether the bar would show if its tree did, so the check also holds
        // while another navigation group is open.
        QCOMPARE(records->ToolBar2->isVisibleTo(records), user == QLatin1String("admin"));

        QCOMPARE(VisibleCaptions(form->menuBar()->actions()), menuBar);
        QCOMPARE(VisibleCaptions(MenuOf(*form, "短信管理(&S)")->actions()), smsMenu);
        QCOMPARE(VisibleCaptions(form->ToolBar1->actions()), toolBar);
        QStringList groups;
        // Walks the fixed order and keeps the groups the bar has, so the list tells which groups
        // exist, not how the bar arranges them.
        for (const QString &group : NavigationBar::GroupOrder) {
            if (form->dxNavBar1->HasGroup(group))
                groups << group;
        }
        QCOMPARE(groups, navigationGroups);
        QCOMPARE(VisibleCaptions(MenuOf(*form, "帮助(&H)")->actions()),
                 (QStringList{"帮助(&H)", "—", "软件在线升级(&O)", "查看软件通知(&N)", "—", "怎样购买充值卡(&C)", "—",
                              "关于(&A)"}));
        // The first action of this menu is itself a submenu, and the account commands are inside
        // it.
        const QStringList account = VisibleCaptions(MenuOf(*form, "软件管理(&M)")->actions().first()->menu()->actions());
        QCOMPARE(account, QStringList({"服务号查询", "帐户充值(&C)", "余额查询(&B)"}));
    }

    void featureWindowOpensOnce_data()
    {
        QTest::addColumn<FeatureWindow>("window");
        QTest::addColumn<QString>("entry");
        QTest::newRow("received SMS") << FeatureWindow::SmsInbox << "收信箱";
        QTest::newRow("pending SMS") << FeatureWindow::SmsPending << "待发送短信";
        QTest::newRow("sent SMS") << FeatureWindow::SmsSentLog << "已发送短信";
        QTest::newRow("SMS reports") << FeatureWindow::SmsStatusReports << "状态报告查询";
    }
    void featureWindowOpensOnce()
    {
        QFETCH(FeatureWindow, window);
        QFETCH(QString, entry);
        LogIn(QStringLiteral("admin"), false);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        QWidget *opened = form->OpenFeatureWindow(window);
        QVERIFY(opened);
        // Opening a window by code also marks its entry in the navigation bar, so the bar and the
        // work area agree.
        QCOMPARE(form->dxNavBar1->SelectedEntry(), entry);
        // Brings the contact list to the front, so that the second opening below has to fetch the
        // existing window back. The count stays at 2: the list and the window under test.
        form->OpenFeatureWindow(FeatureWindow::ContactList);
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);

        QCOMPARE(form->OpenFeatureWindow(window), opened);
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), opened);
    }

    // Every command of an installed window opens it, offscreen, without a box.
    void installedCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("contact list, menu") << "N46" << "TAddrBookForm";
        QTest::newRow("contact list, tool bar") << "ContactListButton" << "TAddrBookForm";
        QTest::newRow("received SMS, menu") << "N50" << "TSmsRecBoxForm";
        QTest::newRow("received SMS, tool bar") << "dxBarLargeButton3" << "TSmsRecBoxForm";
        QTest::newRow("pending SMS") << "N56" << "TSmsAwaitForm";
        QTest::newRow("sent SMS") << "N37" << "TSendLogForm";
        // The SMS, fax and voice report commands share one window class, so these rows prove that
        // a report window opens, not which kind it shows.
        QTest::newRow("SMS reports") << "SmsReportsItem" << "TStatusReport";
        QTest::newRow("fax reports") << "FaxReportsItem" << "TStatusReport";
        QTest::newRow("voice reports") << "dxBarButton10" << "TStatusReport";
        // Pending and sent faxes also share a class and differ only in the command.
        QTest::newRow("pending faxes") << "N57" << "TFaxSendLogForm";
        QTest::newRow("sent faxes") << "N52" << "TFaxSendLogForm";
        QTest::newRow("pending voices") << "VoicePendingItem" << "TVoiceSendLogForm";
        QTest::newRow("pending MMS") << "dxBarButton44" << "TMMSOutBoxForm";
        QTest::newRow("sent MMS") << "dxBarButton43" << "TMMSSendLogForm";
    }
    void installedCommandsOpenTheirWindows()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, windowClass);
        LogIn(QStringLiteral("admin"), false);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        HostContactGroupTree(*form, *AddrBookForm);
        QAction *command = form->findChild<QAction *>(objectName);
        QVERIFY(command);
        // An empty list means that no box appeared. The wait inside lets work that the command
        // left to the event loop finish, so a late box is caught too.
        QCOMPARE(ModalsDuring([command] {
                     command->trigger();
                     QTest::qWait(100);
                 }),
                 QStringList());
        QVERIFY(form->MdiArea->activeSubWindow());
        // The class is compared by name through the meta-object, which lets the table hold plain
        // text and spares a header for each window.
        QVERIFY(form->MdiArea->activeSubWindow()->widget()->inherits(qPrintable(windowClass)));
    }

    // The composer's "发送记录" opens the send log as a modal picker that hands over the chosen
    // MMS and closes; the main window's send log is not touched.
    void composerPicksFromTheSendLog()
    {
        LogIn(QStringLiteral("admin"), false);
        // The log row announces one frame and the next statement adds that frame under the same ID
        // 5, so the composer should receive a title with one frame.
        Common->ExecSql(QStringLiteral("insert into mmssendlog (ID,标题,发送时间,帧数,UserId,State) values "
                                       "(5,'周末促销','2026-12-01 10:00:00',1,'admin',1)"));
        Common->ExecSql(QStringLiteral("insert into MMSSendLogContents (ID,[Text],IntTime,userId,FrameNo) values "
                                       "(5,'全场八折',5,'admin',1)"));
        // The hook is empty unless registration installed it, and calling an empty function would
        // throw.
        QVERIFY(MmsWindowHooks::PickFromLog());
        PickingMmsComposer composer;
        // Set up before the call below, which blocks while the picker is open. A dialog without
        // the send log inside is closed, so the test fails at the comparison instead of hanging.
        const auto picker = WhenModalShows([](QWidget *modal) {
            if (auto *log = modal->findChild<TMMSSendLogForm *>())
                log->SendAction->trigger();
            else
                modal->close();
        });
        MmsWindowHooks::PickFromLog()(composer, form.get());
        QCOMPARE(composer.received, QStringList{QStringLiteral("周末促销/1")});
        // The picker is an instance of its own: the global pointer of the main window's send log
        // must stay null.
        QVERIFY(!MMSSendLogForm);
    }

    // The product window opens once, on the tree's chosen group, and follows the tree.
    void productWindowFollowsItsGroupTree()
    {
        LogIn(QStringLiteral("admin"), false);
        // 果汁 (6) is a child of 饮料 (5) and has no name for its first custom field, while 文具 (7)
        // stands apart.
        Common->ExecSql(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title, Cust1Name) values "
                                       "(5, 0, '饮料', '产地'), (6, 5, '果汁', ''), (7, 0, '文具', '')"));
        Common->ExecSql(QStringLiteral("insert into Produce (PdName, GroupId, UserId) values "
                                       "('可乐', 5, 'admin'), ('橙汁', 6, 'admin'), ('铅笔', 7, 'admin')"));
        form->CreateFirstWindow(FeatureWindow::ContactList);
        TProductGroupTree *tree = HostProductGroupTree(*form);
        // The group is chosen before the window exists, so this tests that a new window reads the
        // tree's current choice.
        QVERIFY(tree->SelectGroup(6));
        QWidget *opened = form->OpenFeatureWindow(FeatureWindow::Products);
        QVERIFY(opened);
        QCOMPARE(opened, static_cast<QWidget *>(ProduceFrm.data()));
        QCOMPARE(ProduceFrm->Label3->text(), QStringLiteral("分组:果汁"));
        // Group 6 leaves the caption empty, so the label shows 产地 from its parent, group 5.
        QCOMPARE(ProduceFrm->CustomLabels.value(QStringLiteral("Cust1"))->text(), QStringLiteral("产地："));
        QCOMPARE(ProduceFrm->Model()->rowCount(), 1);
        QVERIFY(tree->SelectGroup(5));
        // Group 5 counts its own 可乐 and the 橙汁 of its child, which makes 2; 铅笔 in group 7 stays
        // out.
        QCOMPARE(ProduceFrm->Model()->rowCount(), 2);
        QCOMPARE(ProduceFrm->CurrentGroupId, 5);
        QCOMPARE(form->OpenFeatureWindow(FeatureWindow::Products), opened);
    }

    // The work-record window opens once, from its group's header, on the tree's chosen group,
    // and follows the tree.
    void workRecordWindowFollowsItsGroupTree()
    {
        LogIn(QStringLiteral("admin"), false);
        // The groups form a chain, 1 above 5 above 6, with one record in each. Selecting 6, 5 and
        // 1 must therefore show 1, 2 and 3 records.
        Common->ExecSql(QStringLiteral("insert into knowledgegroup (ID, ParentId, Title) values (5, 1, '客户'), (6, 5, '回访')"));
        Common->ExecSql(QStringLiteral("insert into KnowLedge (ID, Question, GroupId, UserId) values "
                                       "('k1', '甲', 5, 'admin'), ('k2', '乙', 6, 'admin'), ('k3', '丙', 1, 'admin')"));
        form->CreateFirstWindow(FeatureWindow::ContactList);
        TWorkRecordGroupTree *tree = HostWorkRecordGroupTree(*form);
        QVERIFY(tree->SelectGroup(6));
        // A click on the group's header.
        auto *box = form->dxNavBar1->findChild<QToolBox *>();
        QVERIFY(box);
        QCOMPARE(ModalsDuring([box] {
                     // The header's place depends on which groups the bar holds, so it is looked
                     // up by caption. Changing the box's current page has the effect of a click on
                     // the header.
                     for (int index = 0; index < box->count(); ++index) {
                         if (box->itemText(index) == QStringLiteral("工作管理"))
                             box->setCurrentIndex(index);
                     }
                     QTest::qWait(50);
                 }),
                 QStringList());
        QVERIFY(KnowLedgeFrm);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), static_cast<QWidget *>(KnowLedgeFrm.data()));
        QCOMPARE(KnowLedgeFrm->Label3->text(), QStringLiteral("分组:回访"));
        QCOMPARE(KnowLedgeFrm->Model()->rowCount(), 1);
        QVERIFY(tree->SelectGroup(5));
        QCOMPARE(KnowLedgeFrm->Model()->rowCount(), 2);
        QCOMPARE(KnowLedgeFrm->CurrentGroupId, 5);
        QVERIFY(tree->SelectGroup(1));
        QCOMPARE(KnowLedgeFrm->Model()->rowCount(), 3);
        // After three changes of group the opening still returns the same window, and the work
        // area holds only it and the contact list.
        QCOMPARE(form->OpenFeatureWindow(FeatureWindow::WorkRecords), static_cast<QWidget *>(KnowLedgeFrm.data()));
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);
    }

    // A channel of the tree or a link opens the one browser window on its address.
    void channelsOpenTheBrowserOnce()
    {
        LogIn(QStringLiteral("admin"), false);
        // Channel 1 has no owner and is still offered to the administrator; channel 2 is the
        // administrator's own and has an empty address.
        Common->ExecSql(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, 频道网址, UserId) values "
                                       "(1, 0, '公司', 'http://127.0.0.1:9/', null), (2, 0, '无址', '', 'admin')"));
        form->CreateFirstWindow(FeatureWindow::ContactList);
        TCorpWebTree *channels = HostChannelTree(*form);
        QVERIFY(channels->SelectChannel(1));
        // The click handler reads the tree's current channel, so the selection has to come first.
        channels->dxDBTreeView4Click();
        QVERIFY(CorpSiteForm);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), static_cast<QWidget *>(CorpSiteForm.data()));
        QVERIFY(form->MdiArea->activeSubWindow()->isMaximized());
        QCOMPARE(CorpSiteForm->HomeAddress, QStringLiteral("http://127.0.0.1:9/"));
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("企业频道"));
        // Without an address the window only comes forward.
        form->OpenFeatureWindow(FeatureWindow::ContactList);
        QVERIFY(channels->SelectChannel(2));
        channels->dxDBTreeView4Click();
        // The empty address of channel 2 must not replace the page already open; only the window's
        // place in front changes.
        QCOMPARE(CorpSiteForm->HomeAddress, QStringLiteral("http://127.0.0.1:9/"));
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), static_cast<QWidget *>(CorpSiteForm.data()));
        // A link goes through a handler of its own but must end in the same browser window, which
        // the count of 2 below confirms.
        channels->ChannelLinkClick(channels->ChannelLinks->item(0));
        QCOMPARE(CorpSiteForm->HomeAddress, QStringLiteral("about:blank"));
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);
        form->MdiArea->activeSubWindow()->close();
        // The window is deleted through the event loop after close(), so the global pointer is
        // waited for and not read at once.
        QTRY_VERIFY(!CorpSiteForm);
    }
};

QTEST_MAIN(TestInstalledWindows)
#include "tst_installedwindows.moc"
