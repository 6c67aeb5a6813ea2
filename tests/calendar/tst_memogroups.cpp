// The memo group tree: its groups, subtree conditions, the administrator's commands and the
// defaults of a new memo in the chosen group.

#include "MemoTestDatabase.h"

#include "calendar/MemoGroupTree.h"
#include "calendar/MemoRecord.h"
#include "core/KlGroupEdit.h"

#include <QLineEdit>

#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

class TestMemoGroups : public QObject
{
    Q_OBJECT

private slots:
    void subtrees();
    void commands();
    void newMemoDefaults();
    void groupDialogChoosesTheParent();
    void groupDialogOffersGroupsAddedSinceTheTreeLoaded_data();
    void groupDialogOffersGroupsAddedSinceTheTreeLoaded();
    void commandsActOnTheGroupsAsTheyAreNow();
};

namespace {

// The tree answering its own boxes.
class QuietMemoTree : public TMemoGroupTree
{
public:
    using TMemoGroupTree::TMemoGroupTree;
    QStringList informed;
    // Fills the group dialog; by default it names the group "新组" and keeps the parent.
    std::function<bool(TKlGroupEdit &)> fill = [](TKlGroupEdit &dialog) {
        dialog.Edit1->setText(QStringLiteral("新组"));
        return true;
    };

protected:
    bool RunDialog(TKlGroupEdit &dialog) override { return fill(dialog); }
    bool Confirm(const QString &) override { return true; }
    void Inform(const QString &text) override { informed << text; }
};

// An administrator's database with the groups of the values (ID, ParentId, Title, userId), and
// the group tree loaded on it with one group selected.
struct MemoTreeOnGroups
{
    MemoTreeOnGroups(const QString &values, int selected)
    {
        db.common->IsAdmin = true;
        db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values "_qs + values);
        tree = std::make_unique<QuietMemoTree>(*db.common);
        tree->Load();
        tree->SelectGroup(selected);
    }
    EmbeddedCommon db;
    std::unique_ptr<QuietMemoTree> tree;
};

// The captions of the parents the group dialog offers.
QStringList OfferedParents(TKlGroupEdit &dialog)
{
    QStringList captions;
    for (QTreeWidgetItemIterator it(dialog.dxDBLookupTreeView1); *it; ++it)
        captions << (*it)->text(0);
    return captions;
}

} // namespace

void TestMemoGroups::subtrees()
{
    const QList<GroupTreeNode> rows{{1, 0, u"全部备忘"_qs}, {5, 1, u"客户"_qs}, {6, 5, u"老客户"_qs}, {7, 1, u"内部"_qs}};
    QCOMPARE(MemoGroups::RootId(rows), 1);
    QVERIFY(MemoGroups::SubtreeIds(rows, 1).isEmpty());
    QCOMPARE(MemoGroups::SubtreeIds(rows, 5), (QList<int>{5, 6}));
    QCOMPARE(MemoGroups::Condition({5, 6}), u"[GroupId] in(5,6)"_qs);
    QCOMPARE(MemoGroups::Condition({}), QString());
}

void TestMemoGroups::commands()
{
    EmbeddedCommon db;
    db.common->IsAdmin = true;
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (5, 1, '客户', 'bob')"_qs);
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (6, 5, '老客户', '')"_qs);
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (8, 1, '别人的', 'ann')"_qs);
    for (int group : {5, 6, 1}) {
        MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, group, QString(), QDate(2026, 12, 16));
        memo.title = memo.text = QString::number(group);
        MemoRecords::Save(*db.common, memo);
    }
    QuietMemoTree tree(*db.common);
    tree.Load();
    QVERIFY(!tree.ToolBar5->isHidden());
    QCOMPARE(tree.Groups().size(), 3);
    QCOMPARE(tree.Tree->topLevelItem(0)->text(0), u"全部备忘"_qs);
    QSignalSpy chosen(&tree, &TMemoGroupTree::GroupChosen);
    tree.SelectGroup(5);
    QCOMPARE(chosen.last().first().toString(), u"[GroupId] in(5,6)"_qs);
    tree.SelectGroup(1);
    tree.DeleteClick();
    QCOMPARE(tree.informed, QStringList{u"不能删除“全部备忘”组"_qs});
    tree.AddClick();
    QCOMPARE(db.Column(u"select Title from remindGroup where ParentId=1 and userId is null"_qs), QStringList{u"新组"_qs});
    tree.SelectGroup(5);
    tree.DeleteClick();
    QCOMPARE(db.Column(u"select ID from remindGroup order by ID"_qs).size(), 3);
    QCOMPARE(db.Column(u"select 提醒标题 from Remind"_qs), QStringList{u"1"_qs});
    EmbeddedCommon plain;
    QuietMemoTree userTree(*plain.common);
    QVERIFY(userTree.ToolBar5->isHidden());
}

void TestMemoGroups::newMemoDefaults()
{
    EmbeddedCommon db;
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (5, 1, '客户', 'bob')"_qs);
    QuietMemoTree tree(*db.common);
    tree.Load();
    tree.SelectGroup(5);
    QCOMPARE(CurrentMemoGroupId(), 5);
    const MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, CurrentMemoGroupId(), u"4,x,9"_qs, QDate(2026, 12, 16));
    QCOMPARE(memo.groupId, 5);
    QCOMPARE(memo.start, QDate(2026, 12, 16));
    QCOMPARE(memo.end, QDate(2026, 12, 21));
    QVERIFY(!memo.timed);
    QCOMPARE(memo.period, 4);
    QCOMPARE(memo.value, u"2026-12-16"_qs);
    QCOMPARE(memo.linkManIds, u"4,9"_qs);
    QCOMPARE(memo.userId, u"bob"_qs);
}

QTEST_MAIN(TestMemoGroups)
#include "tst_memogroups.moc"

// The group commands use the group dialog: a new group goes under the parent chosen there (the
// root unless another is chosen, not the selected group), and an edited group can move, but not
// into its own subtree.
void TestMemoGroups::groupDialogChoosesTheParent()
{
    MemoTreeOnGroups on(u"(5, 1, '客户', ''), (6, 5, '老客户', ''), (7, 1, '内部', '')"_qs, 5);
    EmbeddedCommon &db = on.db;
    QuietMemoTree &tree = *on.tree;
    int preset = -1;
    tree.fill = [&preset](TKlGroupEdit &dialog) {
        preset = dialog.ParentChoice();
        dialog.Edit1->setText(QStringLiteral("新组"));
        return true;
    };
    tree.AddClick();
    QCOMPARE(preset, 1);
    QCOMPARE(db.Column(u"select ParentId from remindGroup where Title='新组'"_qs), QStringList{u"1"_qs});

    QStringList offered;
    tree.SelectGroup(5);
    tree.fill = [&offered](TKlGroupEdit &dialog) {
        offered = OfferedParents(dialog);
        dialog.Edit1->setText(QStringLiteral("重要客户"));
        dialog.ChooseParent(7);
        return true;
    };
    tree.EditClick();
    QVERIFY(!offered.contains(u"客户"_qs));
    QVERIFY(!offered.contains(u"老客户"_qs));
    QVERIFY(offered.contains(u"内部"_qs));
    QCOMPARE(db.Column(u"select Title || '/' || ParentId from remindGroup where ID=5"_qs), QStringList{u"重要客户/7"_qs});
}

void TestMemoGroups::groupDialogOffersGroupsAddedSinceTheTreeLoaded_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("add") << "add";
    QTest::newRow("edit") << "edit";
}

// The group dialog offers as parents the groups added since the tree loaded (by another user of
// the shared database or another window), for a new group and for a changed one.
void TestMemoGroups::groupDialogOffersGroupsAddedSinceTheTreeLoaded()
{
    QFETCH(QString, command);
    MemoTreeOnGroups on(u"(5, 1, '客户', '')"_qs, 5);
    EmbeddedCommon &db = on.db;
    QuietMemoTree &tree = *on.tree;
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (9, 1, '后来的', '')"_qs);
    QStringList offered;
    tree.fill = [&offered](TKlGroupEdit &dialog) {
        offered = OfferedParents(dialog);
        dialog.Edit1->setText(QStringLiteral("新名"));
        dialog.ChooseParent(9);
        return true;
    };
    if (command == QLatin1String("add"))
        tree.AddClick();
    else
        tree.EditClick();
    QVERIFY2(offered.contains(u"后来的"_qs), qPrintable(offered.join(u',')));
    QCOMPARE(db.Column(u"select ParentId from remindGroup where Title='新名'"_qs), QStringList{u"9"_qs});
    QVERIFY(tree.informed.isEmpty());
}

// A group removed since the tree loaded is not edited; one deleted takes along the sub-groups
// added since.
void TestMemoGroups::commandsActOnTheGroupsAsTheyAreNow()
{
    MemoTreeOnGroups on(u"(5, 1, '客户', ''), (7, 1, '内部', '')"_qs, 7);
    EmbeddedCommon &db = on.db;
    QuietMemoTree &tree = *on.tree;
    db.Run(u"delete from remindGroup where ID=7"_qs);
    bool asked = false;
    tree.fill = [&asked](TKlGroupEdit &dialog) {
        asked = true;
        dialog.Edit1->setText(QStringLiteral("新名"));
        return true;
    };
    tree.EditClick();
    QVERIFY(!asked);
    QCOMPARE(db.Column(u"select count(*) from remindGroup where Title='新名'"_qs), QStringList{u"0"_qs});
    tree.SelectGroup(5);
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (12, 5, '后来的子组', '')"_qs);
    tree.DeleteClick();
    QCOMPARE(db.Column(u"select ID from remindGroup order by ID"_qs), QStringList{u"1"_qs});
}
