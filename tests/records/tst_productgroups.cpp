/*
 * Checks the product groups at three levels: the list read from the database, the store that
 * deletes subtrees, and the tree and dialogs through which a user works. The test data has the
 * top-level groups 1, 10 and 20, with 11 below 10 and 12 below 11. ScriptedGroupTree runs a test's
 * fill function in place of showing the dialog, so a command goes its full way from click to
 * stored row. Several tests change the database behind a loaded tree, because ProductGroupList and
 * the tree hold a copy that can be out of date.
 */
#include "ProductTestDatabase.h"

#include "records/ProductGroupDialogs.h"
#include "records/ProductGroupTree.h"
#include "records/ProductGroups.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The tree with its boxes recorded and its dialog filled in by the test.
class ScriptedGroupTree : public TProductGroupTree
{
public:
    using TProductGroupTree::TProductGroupTree;
    QStringList informed;
    bool answer = true;
    // Plays the user in the group dialog: it fills in the fields and returns true for OK. It may
    // also change the database, as if another user did so while the dialog was open.
    std::function<bool(TPdGroupEdit &)> fill;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return answer; }
    // Without a fill function the dialog counts as cancelled.
    bool RunDialog(TPdGroupEdit &dialog) override { return fill && fill(dialog); }
};

// A group dialog whose messages are recorded.
template <class Dialog>
class Recording : public Dialog
{
public:
    using Dialog::Dialog;
    QStringList informed;

protected:
    // Compiles only for dialogs that have a virtual Inform with this signature, which is what ties
    // the template to the group dialogs.
    void Inform(const QString &text) override { informed << text; }
};

} // namespace

// Each test builds its own database and reads the groups from it, so deletions in one test do not
// reach another.
class TestProductGroups : public QObject
{
    Q_OBJECT

private slots:
    void captionsComeFromTopLevelAncestor_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("cust1");
        QTest::addColumn<QString>("cust2");
        QTest::addColumn<QString>("date1");
        // Group 10 names its first text and first date field. Its second field has no name, so the
        // caption falls back to the field name Cust2.
        QTest::newRow("top level") << 10 << "产地" << "Cust2" << "保质期";
        QTest::newRow("child ignores its own names") << 11 << "产地" << "Cust2" << "保质期";
        QTest::newRow("grandchild") << 12 << "产地" << "Cust2" << "保质期";
        QTest::newRow("group without names") << 20 << "Cust1" << "Cust2" << "DateCust1";
        QTest::newRow("unknown group") << 99 << "Cust1" << "Cust2" << "DateCust1";
    }
    void captionsComeFromTopLevelAncestor()
    {
        QFETCH(int, group);
        ProductTestDatabase db;
        ProductGroupList groups;
        groups.Read(*db.common);
        const QStringList captions = groups.CustomCaptions(group);
        QCOMPARE(captions.size(), ProductCustomCount);
        QTEST(captions.at(0), "cust1");
        QTEST(captions.at(1), "cust2");
        // The list holds the text captions first and the date captions after them, so
        // ProductCustomTextCount is the index of the first date.
        QTEST(captions.at(ProductCustomTextCount), "date1");
    }

    void subtreeAndTopLevel()
    {
        ProductTestDatabase db;
        ProductGroupList groups;
        groups.Read(*db.common);
        QCOMPARE(groups.SubtreeIds(10), QStringLiteral("10,11,12"));
        QCOMPARE(groups.SubtreeIds(11), QStringLiteral("11,12"));
        // An unknown group has no subtree, not even itself, and gives an empty string.
        QCOMPARE(groups.SubtreeIds(99), QString());
        QCOMPARE(groups.TopLevelOf(12), 10);
        // Groups 1 and 20 are top-level too. SetRows below replaces the rows without touching the
        // database and leaves 10 alone at the top.
        QVERIFY(!groups.IsOnlyTopLevel(10));
        groups.SetRows({{10, 0, QStringLiteral("饮料"), {}}, {11, 10, QStringLiteral("果汁"), {}}});
        QVERIFY(groups.IsOnlyTopLevel(10));
        // False although 11 is the only group of its kind: a group with a parent does not count as
        // top-level.
        QVERIFY(!groups.IsOnlyTopLevel(11));
    }

    // Deleting a group takes its subtree's products and their files along, all or nothing.
    void deleteSubtreeTakesProductsAndFiles()
    {
        ProductTestDatabase db;
        // The caller passes the whole subtree as a comma-separated list, in the form SubtreeIds
        // returns.
        ProductGroupStore::DeleteSubtree(*db.common, QStringLiteral("11,12"));
        QCOMPARE(db.Column(QStringLiteral("select ID from ProduceGroup order by ID")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("20")}));
        QCOMPARE(db.Column(QStringLiteral("select ID from Produce order by ID")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
        // Product 3, in group 12, owned two of the three files. The 3 left here is a file's ID.
        QCOMPARE(db.Column(QStringLiteral("select ID from ProduceFile")), QStringList{QStringLiteral("3")});
    }

    // The database comes with one product group, marked as the installed one: the group of
    // products stored without one. Once the user has deleted it, the first top-level group.
    void installedGroupIsTheMarkedOne()
    {
        ProductTestDatabase db;
        QCOMPARE(db.Column(QStringLiteral("select Title || '/' || ParentId from ProduceGroup where IsRoot=1")),
                 QStringList{QStringLiteral("全部商品/0")});
        ProductGroupList groups;
        groups.Read(*db.common);
        QCOMPARE(QString::number(groups.RootId()), db.Column(QStringLiteral("select ID from ProduceGroup where IsRoot=1")).value(0));
        db.InstallRootAt(30);
        // The list is a copy, so it has to be read again after each change before RootId can see
        // it.
        groups.Read(*db.common);
        QCOMPARE(groups.RootId(), 30);
        db.Run(QStringLiteral("delete from ProduceGroup where ID=30"));
        groups.Read(*db.common);
        // No marked group is left, so the first top-level group, 1, takes its place; with no
        // groups at all the answer is 0.
        QCOMPARE(groups.RootId(), 1);
        groups.SetRows({});
        QCOMPARE(groups.RootId(), 0);
    }

    void failedDeleteLeavesEverything()
    {
        ProductTestDatabase db;
        // The last statement fails: the files and products deleted before it come back.
        db.Run(QStringLiteral("create trigger keep_groups before delete on ProduceGroup "
                              "begin select raise(abort, 'locked'); end"));
        // Group 12 holds product 3 with two files. Without the rollback, three products and one
        // file would remain instead of four and three.
        QVERIFY_THROWS_EXCEPTION(SqlError, ProductGroupStore::DeleteSubtree(*db.common, QStringLiteral("12")));
        QCOMPARE(db.Count(QStringLiteral("Produce")), 4);
        QCOMPARE(db.Count(QStringLiteral("ProduceFile")), 3);
    }

    void treeRefusesToDeleteTheOnlyTopLevelGroup()
    {
        ProductTestDatabase db;
        // Leaves 10, 11 and 12, so that 10 is the only top-level group.
        db.Run(QStringLiteral("delete from ProduceGroup where ID in (1, 20)"));
        ScriptedGroupTree tree(*db.common);
        tree.Load(10);
        tree.ToolButton8Click();
        // answer is true, so the refusal comes from the tree's own rule and not from a declined
        // question.
        QCOMPARE(tree.informed, QStringList{QStringLiteral("不能删除组，必需至少保留一个组")});
        QCOMPARE(db.Count(QStringLiteral("ProduceGroup")), 3);
        // A sub-group of it may go.
        QVERIFY(tree.SelectGroup(11));
        // Group 11 takes 12 along, and with it product 3, while group 10 and its products stay.
        tree.ToolButton8Click();
        QCOMPARE(db.Column(QStringLiteral("select ID from ProduceGroup")), QStringList{QStringLiteral("10")});
        QCOMPARE(db.Column(QStringLiteral("select ID from Produce order by ID")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
    }

    void treeAddsTopLevelAndSubGroups()
    {
        ProductTestDatabase db;
        ScriptedGroupTree tree(*db.common);
        tree.Load(20);
        QList<ProductGroupChoice> chosen;
        // Records the choices the tree announces; the last one shows which captions the product
        // window would get.
        connect(&tree, &TProductGroupTree::GroupChosen, this, [&chosen](const ProductGroupChoice &c) { chosen << c; });
        tree.fill = [](TPdGroupEdit &dialog) {
            dialog.Edit1->setText(QStringLiteral("零食"));
            dialog.CustomEdits.at(0)->setText(QStringLiteral("口味"));
            // The page decides the kind of group: 0 makes a top-level group, 1 a sub-group below
            // the choice in the parent tree.
            dialog.PageControl1->setCurrentIndex(0);
            return true;
        };
        tree.ToolButton7Click();
        const QString top = db.Column(QStringLiteral("select ID from ProduceGroup where Title='零食' and ParentId=0")).value(0);
        QVERIFY(!top.isEmpty());
        QCOMPARE(chosen.last().customCaptions.value(0), QStringLiteral("口味"));
        // Only the first name was typed. The others keep the names preset in the dialog, so this
        // is 自定义2 and not the fallback Cust2.
        QCOMPARE(chosen.last().customCaptions.value(1), QStringLiteral("自定义2"));

        tree.fill = [](TPdGroupEdit &dialog) {
            dialog.Edit1->setText(QStringLiteral("薯片"));
            dialog.PageControl1->setCurrentIndex(1);
            // Group 12 lies two levels below 10, so the new group is a deeper descendant whose
            // captions still come from 10.
            ChooseProductGroup(*dialog.dxDBLookupTreeView1, 12);
            return true;
        };
        tree.ToolButton7Click();
        QCOMPARE(db.Column(QStringLiteral("select ParentId from ProduceGroup where Title='薯片'")),
                 QStringList{QStringLiteral("12")});
        // The new sub-group takes the captions of its top-level group.
        QCOMPARE(chosen.last().customCaptions.value(0), QStringLiteral("产地"));
    }

    void editOffersNoParentFromOwnSubtree()
    {
        ProductTestDatabase db;
        ScriptedGroupTree tree(*db.common);
        tree.Load(11);
        QStringList offered;
        tree.fill = [&offered](TPdGroupEdit &dialog) {
            // Walks all items of the parent tree, sub-groups included, so a forbidden parent would
            // be noticed at any depth.
            for (QTreeWidgetItemIterator it(dialog.dxDBLookupTreeView1); *it; ++it)
                offered << (*it)->text(0);
            dialog.Edit1->setText(QStringLiteral("果汁饮料"));
            ChooseProductGroup(*dialog.dxDBLookupTreeView1, 20);
            return true;
        };
        tree.ToolButton9Click();
        // Group 11 and its child 12 are absent: choosing either as the parent would close a loop
        // and cut the subtree off from the top.
        QCOMPARE(offered, (QStringList{QStringLiteral("全部商品"), QStringLiteral("饮料"), QStringLiteral("文具")}));
        QCOMPARE(db.Column(QStringLiteral("select Title || '/' || ParentId from ProduceGroup where ID=11")),
                 QStringList{QStringLiteral("果汁饮料/20")});
    }

    // The dialog offers as parents the groups added since the tree loaded (by another user of the
    // shared database or another window), for a new group and for a changed one.
    void dialogOffersGroupsAddedSinceTheTreeLoaded_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }
    void dialogOffersGroupsAddedSinceTheTreeLoaded()
    {
        QFETCH(bool, edit);
        ProductTestDatabase db;
        ScriptedGroupTree tree(*db.common);
        tree.Load(20);
        // Added straight to the database after Load, so the tree's own copy does not know group
        // 40.
        db.Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title) values (40, 10, '后来的')"));
        QStringList offered;
        tree.fill = [&offered](TPdGroupEdit &dialog) {
            for (QTreeWidgetItemIterator it(dialog.dxDBLookupTreeView1); *it; ++it)
                offered << (*it)->text(0);
            dialog.Edit1->setText(QStringLiteral("改名"));
            dialog.PageControl1->setCurrentIndex(1);
            // If group 40 is not on offer, the choice fails and the dialog counts as cancelled, so
            // nothing is stored.
            return ChooseProductGroup(*dialog.dxDBLookupTreeView1, 40);
        };
        if (edit) {
            // Group 12 can move below 40, as 40 hangs under 10 and not under 12 itself.
            QVERIFY(tree.SelectGroup(12));
            tree.ToolButton9Click();
        } else {
            tree.ToolButton7Click();
        }
        QVERIFY2(offered.contains(QStringLiteral("后来的")), qPrintable(offered.join(u',')));
        QCOMPARE(db.Column(QStringLiteral("select ParentId from ProduceGroup where Title='改名'")), QStringList{QStringLiteral("40")});
        QCOMPARE(tree.informed, QStringList());
    }

    // A group removed since the tree loaded is neither edited nor deleted, and the user is told;
    // one deleted takes along the sub-groups added since.
    void commandsActOnTheGroupsAsTheyAreNow()
    {
        ProductTestDatabase db;
        ScriptedGroupTree tree(*db.common);
        tree.Load(12);
        // The tree still shows and selects group 12, so the command meets a group that exists only
        // in its copy.
        db.Run(QStringLiteral("delete from ProduceGroup where ID=12"));
        tree.fill = [](TPdGroupEdit &dialog) {
            dialog.Edit1->setText(QStringLiteral("改名"));
            return true;
        };
        tree.ToolButton9Click();
        QCOMPARE(db.Column(QStringLiteral("select count(*) from ProduceGroup where Title='改名'")), QStringList{QStringLiteral("0")});
        QCOMPARE(tree.informed, QStringList{ProductGroupMessage::GoneNotEdited});
        // Cleared between the steps so that each comparison sees the messages of one command only.
        tree.informed.clear();
        tree.Load(11);
        db.Run(QStringLiteral("delete from ProduceGroup where ID=11"));
        tree.ToolButton8Click();
        QCOMPARE(tree.informed, QStringList{ProductGroupMessage::GoneNotDeleted});
        // Puts group 11 back so that the tree can select it again; group 41 is then added below it
        // only after the load.
        db.Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title) values (11, 10, '果汁')"));
        tree.informed.clear();
        tree.Load(11);
        db.Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title) values (41, 11, '后来的子组')"));
        // The subtree must be worked out from the database at this moment, or 41 would stay behind
        // without a parent.
        tree.ToolButton8Click();
        QCOMPARE(db.Column(QStringLiteral("select count(*) from ProduceGroup where ID in (11, 41)")), QStringList{QStringLiteral("0")});
    }

    // A group another user removes while the dialog of 修改分组 is open is not stored again; the
    // user is told.
    void groupRemovedWhileEditedIsToldOf()
    {
        ProductTestDatabase db;
        ScriptedGroupTree tree(*db.common);
        tree.Load(12);
        tree.fill = [&db](TPdGroupEdit &dialog) {
            // Runs after any check made before the dialog opened, so the group's absence can only
            // be noticed when the change is stored.
            db.Run(QStringLiteral("delete from ProduceGroup where ID=12"));
            dialog.Edit1->setText(QStringLiteral("改名"));
            return true;
        };
        tree.ToolButton9Click();
        // Looks for the ID and the new title, so a group stored again under another ID would be
        // found as well.
        QCOMPARE(db.Column(QStringLiteral("select count(*) from ProduceGroup where ID=12 or Title='改名'")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(tree.informed, QStringList{ProductGroupMessage::GoneNotEdited});
    }

    // OK without a choice takes the first group in [parentId],[ID] order.
    void pickerWithoutAChoiceTakesTheFirstGroup()
    {
        ProductTestDatabase db;
        ProductGroupList groups;
        groups.Read(*db.common);
        Recording<TPdGroupSelect> picker(groups);
        // OK with nothing selected in the tree is accepted and takes the first row, without a
        // message.
        picker.Button1Click();
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.informed, QStringList());
        QCOMPARE(picker.ChosenId(), groups.Rows().first().id);
        QVERIFY(ChooseProductGroup(*picker.GroupTree, 12));
        QCOMPARE(picker.ChosenId(), 12);
        ProductGroupList none;
        Recording<TPdGroupSelect> empty(none);
        empty.Button1Click();
        // A dialog's result is Rejected from the start, so this shows that OK did not accept; the
        // recorded message shows that the user was told why.
        QCOMPARE(empty.result(), int(QDialog::Rejected));
        QCOMPARE(empty.informed, QStringList{QStringLiteral("请选择分组")});
    }

    // A new sub-group is not preset under the selected group: without a choice its parent is the
    // installed group, whatever its ID.
    void newSubGroupGoesUnderTheInstalledGroupUnlessChosen()
    {
        ProductTestDatabase db;
        db.InstallRootAt(30);
        ScriptedGroupTree tree(*db.common);
        tree.Load(20);
        // Starts at -1 so that the 0 expected below proves the dialog was really filled in and had
        // no parent chosen.
        int preset = -1;
        tree.fill = [&preset](TPdGroupEdit &dialog) {
            preset = dialog.ParentChoice();
            dialog.Edit1->setText(QStringLiteral("新子组"));
            dialog.PageControl1->setCurrentIndex(1);
            return true;
        };
        tree.ToolButton7Click();
        QCOMPARE(preset, 0);
        // The selected group is 20 and the installed one 30. With no choice made, 30 becomes the
        // parent.
        QCOMPARE(db.Column(QStringLiteral("select ParentId from ProduceGroup where Title='新子组'")), QStringList{QStringLiteral("30")});
    }

    void editNeedsAName()
    {
        ProductGroupList groups;
        Recording<TPdGroupEdit> dialog(groups);
        // Ten text names come first, so index 10 is the first date name.
        QCOMPARE(dialog.CustomNames().value(10), QStringLiteral("日期自定义1"));
        // OK without a name only tells the user and leaves the dialog unaccepted, so the same
        // dialog can go on to be completed and accepted.
        dialog.Button1Click();
        QCOMPARE(dialog.informed, QStringList{QStringLiteral("请输入分组名称")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.Edit1->setText(QStringLiteral("新组"));
        dialog.Button1Click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestProductGroups)
#include "tst_productgroups.moc"
