// The navigation bar: groups in the bar's fixed order whatever the order they fill in, removal
// by the rights, hidden entries, selection and the header action.

#include "shell/NavigationBar.h"

#include <QListWidget>
#include <QToolBox>
#include <QtTest>

// Fills real NavigationBar objects through AddEntry, then reads the QToolBox and QListWidget
// inside them, so the checks cover what the user would see. Each test builds its own bar and
// shares no state with the others. The group name given to AddEntry is the key for the later calls
// and, as the lookup by object name shows, also the name of that group's list.
class TestNavigationBar : public QObject
{
    Q_OBJECT

private slots:
    void groupsStandInTheBarsOrder()
    {
        NavigationBar bar;
        bar.AddEntry("邮件", "收件箱", "dxNavBar1Item17", {});
        bar.AddEntry("电话管理", "通话记录", "dxNavBar1Item14", {});
        bar.AddEntry("短信管理", "收信箱", "dxNavBar1Item3", {});
        bar.AddEntry("今日备忘", "今日备忘", "dxNavBar1Item1", {});
        auto *box = bar.findChild<QToolBox *>();
        QStringList captions;
        for (int i = 0; i < box->count(); ++i)
            captions << box->itemText(i);
        QCOMPARE(captions, QStringList({"电话管理", "今日备忘", "短信管理", "邮件"}));

        bar.RemoveGroup("短信管理");
        QVERIFY(!bar.HasGroup("短信管理"));
        QCOMPARE(bar.GroupCount(), 3);
    }

    void selectionAndHiddenEntries()
    {
        NavigationBar bar;
        int opened = 0;
        bar.AddEntry("电话管理", "通话记录", "dxNavBar1Item14", [&opened] { ++opened; });
        bar.AddEntry("电话管理", "通话监听", "dxNavBar1Item15", {});
        bar.AddEntry("邮件", "收件箱", "dxNavBar1Item17", {});
        bar.SelectEntry("邮件", "收件箱");
        QCOMPARE(bar.ActiveGroup(), QStringLiteral("邮件"));
        QCOMPARE(bar.SelectedEntry(), QStringLiteral("收件箱"));

        // Hiding row 0 makes SelectFirst pass over it and land on the second entry of the same
        // group.
        bar.HideEntries({"dxNavBar1Item14"});
        bar.SelectFirst();
        QCOMPARE(bar.ActiveGroup(), QStringLiteral("电话管理"));
        QCOMPARE(bar.SelectedEntry(), QStringLiteral("通话监听"));

        // The hidden entry keeps its row, so item(0) is still the one whose action counts;
        // selecting entries has not run that action before.
        auto *entries = bar.findChild<QListWidget *>("电话管理");
        emit entries->itemClicked(entries->item(0));
        QCOMPARE(opened, 1);
    }

    void headerClickRunsTheGroupAction()
    {
        NavigationBar bar;
        int clicked = 0;
        bar.AddEntry("电话管理", "通话记录", "dxNavBar1Item14", {});
        bar.AddEntry("今日备忘", "今日备忘", "dxNavBar1Item1", {});
        bar.SetGroupAction("今日备忘", [&clicked] { ++clicked; });
        bar.SetActiveGroup("今日备忘");
        QCOMPARE(clicked, 0);
        // QToolBox reports a change only when the index differs, so the test leaves page 1 for
        // page 0 and comes back. SetActiveGroup above opened the same page without running the
        // action.
        bar.findChild<QToolBox *>()->setCurrentIndex(0);
        bar.findChild<QToolBox *>()->setCurrentIndex(1);
        QCOMPARE(clicked, 1);
    }

    void captionOfAGroup()
    {
        NavigationBar bar;
        bar.AddEntry("短信管理", "收信箱", "dxNavBar1Item3", {});
        bar.SetGroupCaption("短信管理", "短信(3)");
        QCOMPARE(bar.findChild<QToolBox *>()->itemText(0), QStringLiteral("短信(3)"));
        // A new caption changes only the displayed text; the group is still found under its
        // original key.
        QVERIFY(bar.HasGroup("短信管理"));
    }
};

QTEST_MAIN(TestNavigationBar)
#include "tst_navigationbar.moc"
