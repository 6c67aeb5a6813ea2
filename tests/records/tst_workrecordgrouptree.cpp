/*
 * Drives the group tree of the work records and its edit dialog against a new test database for
 * each test. Two subclasses replace what would wait for a user: messages are recorded, the
 * confirmation returns a preset answer, and the dialog is filled in by code. A test therefore sets
 * name, parentId and confirm first, then calls a button handler and reads the database, the
 * messages or the current choice. Some tests change the tables after the tree has loaded, to check
 * that commands work on the groups as they are at that moment.
 */
#include "WorkRecordTestDatabase.h"

#include "core/GroupTreeWidget.h"
#include "core/KlGroupEdit.h"
#include "records/WorkRecordGroupTree.h"

#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The group tree with its boxes recorded and its dialog filled in by the test.
class ScriptedWorkRecordGroupTree : public TWorkRecordGroupTree
{
public:
    using TWorkRecordGroupTree::TWorkRecordGroupTree;
    QStringList informed;
    // Parent ids offered by the latest dialog, in tree order; RunDialog clears the list first, so
    // two runs never mix.
    QList<int> offeredParents;
    QString name;
    int parentId = 0;
    // The answer given to every confirmation; false plays a user who backs out.
    bool confirm = true;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return confirm; }
    // Takes the place of showing the dialog: it makes each item current in turn to learn which
    // parent it offers, then fills in the fields and calls the button handler.
    bool RunDialog(TKlGroupEdit &dialog) override
    {
        offeredParents.clear();
        for (QTreeWidgetItemIterator it(dialog.dxDBLookupTreeView1); *it; ++it) {
            dialog.dxDBLookupTreeView1->setCurrentItem(*it);
            offeredParents << dialog.ParentChoice();
        }
        dialog.Edit1->setText(name);
        // This has to come after the walk above, which moves the current item and would otherwise
        // overwrite the choice.
        dialog.ChooseParent(parentId);
        dialog.Button1Click();
        // If Button1Click refuses the input, the result keeps its initial value, Rejected, and the
        // caller sees a cancelled dialog.
        return dialog.result() == QDialog::Accepted;
    }
};

// The group dialog with its messages recorded.
class ScriptedKlGroupEdit : public TKlGroupEdit
{
public:
    using TKlGroupEdit::TKlGroupEdit;
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
};

class TestWorkRecordGroupTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkRecordTestDatabase> db;

    // Joins the titles in tree order, with > before each item that has a parent. The mark does not
    // grow with depth: g11 lies below g10, yet both show a single >. The iterator wants a
    // non-const tree, hence the cast; nothing is changed through it.
    static QString Titles(const QTreeWidget &tree)
    {
        QStringList titles;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it)
            titles << QString((*it)->parent() ? QStringLiteral(">") : QString()) + (*it)->text(0);
        return titles.join(u',');
    }

private slots:
    void init()
    {
        db = std::make_unique<WorkRecordTestDatabase>();
        db->common->IsAdmin = true;
    }
    // The trees are local to the tests, so each is destroyed before the database it was built on.
    void cleanup() { db.reset(); }

    void choiceGivesTheSubtreeButNotForTheRoot()
    {
        ScriptedWorkRecordGroupTree tree(*db->common);
        QList<WorkRecordGroupChoice> chosen;
        // Connected before Load, because Load itself announces the first choice, which the checks
        // below read.
        connect(&tree, &TWorkRecordGroupTree::GroupChosen, this,
                [&chosen](const WorkRecordGroupChoice &choice) { chosen << choice; });
        tree.Load();
        QCOMPARE(Titles(*tree.dxDBTreeView2), QStringLiteral("全部知识,>g10,>g11,>g20"));
        QCOMPARE(chosen.last().id, 1);
        // The root gives an empty list instead of naming all groups, whereas group 10 gives itself
        // and what lies below it.
        QCOMPARE(chosen.last().subtreeIds, QString());
        QVERIFY(tree.SelectGroup(10));
        QCOMPARE(chosen.last().subtreeIds, QStringLiteral("10,11"));
        QCOMPARE(chosen.last().title, QStringLiteral("g10"));
        // The tree is never shown in this test, so isVisible would be false in any case; isHidden
        // tells the toolbar's own state.
        QVERIFY(!tree.ToolBar2->isHidden());
    }

    void onlyTheAdministratorSeesTheCommands()
    {
        // Set before the tree is built, since the toolbar is checked right after construction,
        // without a Load.
        db->common->IsAdmin = false;
        ScriptedWorkRecordGroupTree tree(*db->common);
        QVERIFY(tree.ToolBar2->isHidden());
    }

    void addPutsTheGroupUnderTheChosenParent()
    {
        ScriptedWorkRecordGroupTree tree(*db->common);
        tree.Load();
        tree.name = QStringLiteral("新组");
        // The parent chosen in the dialog decides, not the tree's current item, which is the root
        // after Load.
        tree.parentId = 20;
        tree.ToolButton4Click();
        QCOMPARE(db->Joined(QStringLiteral("select ParentId from knowledgegroup where Title='新组'")), QStringLiteral("20"));
        QCOMPARE(tree.CurrentChoice().title, QStringLiteral("新组"));
    }

    // Editing offers no group of the edited subtree as its parent.
    void editOffersNoParentInsideTheSubtree()
    {
        ScriptedWorkRecordGroupTree tree(*db->common);
        tree.Load(10);
        tree.name = QStringLiteral("改名");
        tree.parentId = 20;
        tree.ToolButton6Click();
        // Group 11 is missing along with 10: a group put under its own descendant would form a
        // loop cut off from the root.
        QCOMPARE(tree.offeredParents, (QList<int>{1, 20}));
        QCOMPARE(db->Joined(QStringLiteral("select Title||'|'||ParentId from knowledgegroup where ID=10")),
                 QStringLiteral("改名|20"));
    }

    void rootCannotBeDeletedOrEdited()
    {
        ScriptedWorkRecordGroupTree tree(*db->common);
        tree.Load();
        // confirm is true here, so it is the refusal and not the user's answer that keeps the
        // root.
        tree.ToolButton5Click();
        tree.ToolButton6Click();
        QCOMPARE(tree.informed, (QStringList{"不能删除“全部知识”组", "不能修改“全部知识”组"}));
        QCOMPARE(db->Count(QStringLiteral("knowledgegroup")), 4);
    }

    void deleteRemovesTheSubtreeWithRecordsAndFiles()
    {
        ScriptedWorkRecordGroupTree tree(*db->common);
        tree.Load(10);
        tree.confirm = false;
        tree.ToolButton5Click();
        QCOMPARE(db->Count(QStringLiteral("knowledgegroup")), 4);
        tree.confirm = true;
        tree.ToolButton5Click();
        QCOMPARE(db->Joined(QStringLiteral("select ID from knowledgegroup order by ID")), QStringLiteral("1,20"));
        QCOMPARE(db->Joined(QStringLiteral("select ID from KnowLedge order by ID")), QStringLiteral("c"));
        QCOMPARE(db->Joined(QStringLiteral("select ID from KnowLedgeFile order by ID")), QStringLiteral("4"));
        // The selected group no longer exists, so the choice falls back to the root.
        QCOMPARE(tree.CurrentChoice().id, 1);
    }

    // The dialog offers as parents the groups added since the tree loaded (by another user of the
    // shared database or another window), for a new group and for a changed one.
    void dialogOffersGroupsAddedSinceTheTreeLoaded_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "add";
        QTest::newRow("edit") << "edit";
    }
    void dialogOffersGroupsAddedSinceTheTreeLoaded()
    {
        QFETCH(QString, command);
        ScriptedWorkRecordGroupTree tree(*db->common);
        tree.Load(10);
        // Added after Load, so 30 can be among the offered parents only if the groups are read
        // again when the command runs.
        db->Run(QStringLiteral("insert into knowledgegroup (ID, ParentId, Title) values (30, 1, '后来的')"));
        tree.name = QStringLiteral("改名");
        tree.parentId = 30;
        if (command == QLatin1String("add"))
            tree.ToolButton4Click();
        else
            tree.ToolButton6Click();
        QVERIFY2(tree.offeredParents.contains(30), qPrintable(QString::number(tree.offeredParents.size())));
        // One query serves both commands: adding makes one new row and editing changes row 10, so
        // either way exactly one row matches.
        QCOMPARE(db->Joined(QStringLiteral("select count(*) from knowledgegroup where Title='改名' and ParentId=30")),
                 QStringLiteral("1"));
        QVERIFY(tree.informed.isEmpty());
    }

    // A group removed since the tree loaded is not edited; one deleted takes along the
    // sub-groups added since.
    void commandsActOnTheGroupsAsTheyAreNow()
    {
        ScriptedWorkRecordGroupTree tree(*db->common);
        tree.Load(20);
        db->Run(QStringLiteral("delete from knowledgegroup where ID=20"));
        tree.name = QStringLiteral("改名");
        // Group 20 is still selected in the tree but gone from the table; the command must end
        // quietly, without a row or a message.
        tree.ToolButton6Click();
        QCOMPARE(db->Joined(QStringLiteral("select count(*) from knowledgegroup where Title='改名'")), QStringLiteral("0"));
        QVERIFY(tree.informed.isEmpty());
        tree.Load(10);
        db->Run(QStringLiteral("insert into knowledgegroup (ID, ParentId, Title) values (31, 11, '后来的子组')"));
        // The subtree is worked out at the click and now holds 10, 11 and 31. As 20 was removed
        // above, the root alone remains.
        tree.ToolButton5Click();
        QCOMPARE(db->Joined(QStringLiteral("select ID from knowledgegroup order by ID")), QStringLiteral("1"));
    }

    void dialogRefusesAnEmptyName()
    {
        ScriptedKlGroupEdit dialog(WorkRecordStore::Groups(*db->common));
        // A parent is chosen first, so that the name is the one thing left to refuse.
        dialog.ChooseParent(1);
        dialog.Edit1->setText(QStringLiteral(" "));
        dialog.Button1Click();
        QCOMPARE(dialog.informed, QStringList{KlGroupMessage::NameRequired});
        // A refused click leaves the result at its initial Rejected, and the same dialog can then
        // be accepted with a proper name.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.Edit1->setText(QStringLiteral("组"));
        dialog.Button1Click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestWorkRecordGroupTree)
#include "tst_workrecordgrouptree.moc"
