// The windows built into the program as the main window offers them: the contact list first
// with the group tree in the navigation bar, the SMS commands in their menu for the rights of
// the user, and each feature window opened once however often its command runs.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "contacts/GroupTree.h"
#include "core/SearchForm.h"
#include "messaging/PendingSms.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

namespace {

QStringList VisibleCaptions(const QList<QAction *> &actions)
{
    QStringList captions;
    for (const QAction *action : actions) {
        if (action->isVisible())
            captions << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return captions;
}

QMenu *MenuOf(QMainWindow &window, const QString &caption)
{
    for (QAction *action : window.menuBar()->actions()) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

} // namespace

class TestInstalledWindows : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        CreateData({"insert into userInfo (UserId, Password, smsP, faxP, phoneP) values ('amy', '', 0, 0, 0)",
                    "insert into addrbook (姓名, userid) values ('甲', 'admin')"});
        FeatureWindows::Clear();
        RegisterInstalledWindows();
    }
    void cleanup() { Reset(); }

    void contactListIsTheFirstWindowWithItsGroupTree()
    {
        LogIn(QStringLiteral("admin"), false);
        QWidget *first = form->CreateFirstWindow(FeatureWindow::ContactList);
        QVERIFY(first);
        QCOMPARE(first, static_cast<QWidget *>(AddrBookForm));
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        QCOMPARE(form->MdiArea->subWindowList(), QList<QMdiSubWindow *>{sub});

        TContactGroupTree *tree = HostContactGroupTree(*form, *AddrBookForm);
        QVERIFY(form->dxNavBar1->HasGroup(QStringLiteral("客户资料")));
        QCOMPARE(tree->parentWidget()->parentWidget()->parentWidget(), form->dxNavBar1->findChild<QWidget *>());
        QVERIFY(PendingSms::AddContactGroup());
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("客户资料"));

        // Closing the list only minimises it: it lives for the whole run.
        sub->close();
        QVERIFY(AddrBookForm);
        QCOMPARE(form->OpenFeatureWindow(FeatureWindow::ContactList), first);
        QCOMPARE(form->dxNavBar1->ActiveGroup(), QStringLiteral("客户资料"));
        QCOMPARE(form->SelectedContactGroupId, tree->SelectedContactGroupId == -1 ? 0 : tree->SelectedContactGroupId);
    }

    void contactSearchRunsInTheChosenGroup()
    {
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
        OnModal([&offered](QWidget *modal) {
            auto *search = qobject_cast<TSearchForm *>(modal);
            QVERIFY(search);
            offered = search->HasGroupPicker();
            search->dxLookupTreeView1Change(10);
            search->BB_QueryClick();
        });
        AddrBookForm->Button3Click();
        QVERIFY(offered);
        QCOMPARE(tree->SelectedContactGroupId, 10);
        const QAbstractItemModel *contacts = AddrBookForm->DBGridEh1->model();
        int nameColumn = -1;
        for (int column = 0; column < contacts->columnCount(); ++column) {
            if (contacts->headerData(column, Qt::Horizontal).toString() == QStringLiteral("姓名"))
                nameColumn = column;
        }
        QVERIFY(nameColumn >= 0);
        QStringList names;
        for (int row = 0; row < contacts->rowCount(); ++row)
            names << contacts->index(row, nameColumn).data().toString();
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

        const QStringList sms{"短语库(&M)",   "—", "收信箱(&E)", "待发送短信(&A)", "已发送短信(&L)", "状态报告查询",
                              "—",            "发送短信(&S)", "接收短信(&R)", "发送个性化短信"};
        QTest::newRow("administrator")
            << "admin" << QStringList{"设置(&O)", "客户资料(&T)", "短信管理(&S)", "网络传真(&F)", "软件管理(&M)", "数据管理(&D)", "帮助(&H)"}
            << sms << QStringList{"客户资料", "收信箱", "发送短信"} << QStringList{"客户资料", "短信管理", "网络传真"};
        QTest::newRow("user without rights")
            << "amy" << QStringList{"设置(&O)", "客户资料(&T)", "软件管理(&M)", "数据管理(&D)", "帮助(&H)"} << sms
            << QStringList{"客户资料"} << QStringList{"客户资料"};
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

        QCOMPARE(VisibleCaptions(form->menuBar()->actions()), menuBar);
        QCOMPARE(VisibleCaptions(MenuOf(*form, "短信管理(&S)")->actions()), smsMenu);
        QCOMPARE(VisibleCaptions(form->ToolBar1->actions()), toolBar);
        QStringList groups;
        for (const QString &group : NavigationBar::GroupOrder) {
            if (form->dxNavBar1->HasGroup(group))
                groups << group;
        }
        QCOMPARE(groups, navigationGroups);
        QCOMPARE(VisibleCaptions(MenuOf(*form, "帮助(&H)")->actions()).first(), QStringLiteral("查看软件通知(&N)"));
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
        QCOMPARE(form->dxNavBar1->SelectedEntry(), entry);
        form->OpenFeatureWindow(FeatureWindow::ContactList);
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);

        QCOMPARE(form->OpenFeatureWindow(window), opened);
        QCOMPARE(form->MdiArea->subWindowList().size(), 2);
        QCOMPARE(form->MdiArea->activeSubWindow()->widget(), opened);
    }
};

QTEST_MAIN(TestInstalledWindows)
#include "tst_installedwindows.moc"
