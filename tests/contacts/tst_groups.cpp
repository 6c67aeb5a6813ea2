// The contact group tree on an embedded database: sub-tree keys, the captions and rows each user
// sees, and adding, renaming, moving and deleting groups with their checks, through the rules
// and through the navigation tree's commands.

#include "ContactListFixture.h"

#include "contacts/ContactGroupEdit.h"
#include "contacts/ContactGroups.h"
#include "contacts/GroupTree.h"

#include "ContactWindowTesting.h"
#include "MessageBoxRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// Reads the groups with the rights of the user logged in at the time of the call. The result is a
// separate list, so tests call this again after LogIn or after a delete to see the new state.
ContactGroupList TreeOf(ContactListFixture &fixture)
{
    TCommon &common = fixture.Common();
    return LoadContactGroups(common, ContactGroupTreeSql(common.Dialect(), common.IsAdmin, common.CurrentUserId,
                                                         common.AddrBookUsers));
}

// Gives an empty string for a missing group, so a comparison fails with a readable difference
// where row->caption would dereference null.
QString Caption(const ContactGroupList &groups, int id)
{
    const ContactGroupRow *row = groups.Find(id);
    return row ? row->caption : QString();
}

// The tree with its boxes and dialog answered by the test.
class ScriptedGroupTree : public TContactGroupTree
{
public:
    // Inform and Confirm both append here, so last() may be a question as well as a notice.
    QStringList messages;
    bool answerYes = true;
    bool dialogOk = true;
    // Empty leaves the name that the tree passed in.
    QString dialogName;
    // Zero leaves the parent that the tree proposed; no group in these tests has the key 0.
    int dialogParent = 0;
    QString dialogFields = QStringLiteral("姓名,单位");
    bool lastParentFixed = false;

protected:
    void Inform(const QString &text) override { messages << text; }
    bool Confirm(const QString &question) override
    {
        messages << question;
        return answerYes;
    }
    // Stands in for the modal dialog. A cancelled run returns before name, parentId or newFields
    // is touched, while lastParentFixed is recorded in either case. After an accepted run
    // newFields is always replaced by dialogFields.
    bool RunGroupDialog(const QString &, const ContactGroupList *, bool parentFixed, QString &name, int &parentId,
                        QString &newFields) override
    {
        lastParentFixed = parentFixed;
        if (!dialogOk)
            return false;
        if (!dialogName.isEmpty())
            name = dialogName;
        if (dialogParent != 0)
            parentId = dialogParent;
        newFields = dialogFields;
        return true;
    }
};

// Collects the dialog's refusals in a list, so a test can click the confirm button with bad input
// and go on without a box to close.
class SilentGroupEdit : public TGroupEdit
{
public:
    using TGroupEdit::TGroupEdit;
    QStringList refusals;

protected:
    void Refuse(const QString &text) override { refusals << text; }
};

} // namespace

// Checks the group rules first as plain functions, then through the dialog and the tree that use
// them. Tests that touch the database build their own ContactListFixture, so a delete in one
// cannot affect another. The user is switched with LogIn before the tree is loaded, because the
// rows, captions and allowed changes depend on who is logged in.
class TestGroups : public QObject
{
    Q_OBJECT

private slots:
    void collectChildIds();
    void captionsAndRowsPerUser();
    void deleteAndEditRefusals_data();
    void deleteAndEditRefusals();
    void deleteRemovesSubtreeContactsThenGroups();
    void deleteTouchesOnlyOwnAndSharedContacts_data();
    void deleteTouchesOnlyOwnAndSharedContacts();
    void owners();
    void dialogChecks_data();
    void dialogChecks();
    void dialogFieldList();
    void treeCommands();
    void newGroupDialogStartsOnAnAcceptedParent_data();
    void newGroupDialogStartsOnAnAcceptedParent();
};

void TestGroups::collectChildIds()
{
    // 1 ─ 5 (A) ─ 8 (A1);  1 ─ 6 (B)
    const ContactGroupList groups({{1, 0, "全部联系人", "", "", "", ""},
                                   {5, 1, "A", "", "", "", ""},
                                   {6, 1, "B", "", "", "", ""},
                                   {8, 5, "A1", "", "", "", ""}});
    // Depth first: 5, then its child 8, then 6. The starting group is not included and each key is
    // followed by a comma.
    QCOMPARE(groups.CollectChildIds(1), QStringLiteral("5,8,6,"));
    QCOMPARE(groups.CollectChildIds(8), QString());
    // Unlike CollectChildIds, this includes the group itself and has no trailing comma, so it can
    // be put straight into an SQL "in (...)".
    QCOMPARE(groups.SubtreeIds(5), QStringLiteral("5,8"));
    QCOMPARE(groups.SubtreeIds(6), QStringLiteral("6"));
    // The root gives an empty string, not the keys of the whole tree, and so does key 0.
    QCOMPARE(groups.SubtreeIds(1), QString());
    QCOMPARE(groups.SubtreeIds(0), QString());
    // A cycle stored by hand does not recurse for ever.
    const ContactGroupList cycle({{1, 0, "r", "", "", "", ""}, {2, 3, "x", "", "", "", ""}, {3, 2, "y", "", "", "", ""}});
    // Groups 2 and 3 are each other's parent. The bound is on characters, not keys: "3,2," would
    // be 4, while endless collecting would never return.
    QVERIFY(cycle.CollectChildIds(2).size() < 10);
}

void TestGroups::captionsAndRowsPerUser()
{
    ContactListFixture fixture;
    ContactGroupList groups = TreeOf(fixture);
    QCOMPARE(groups.RootId(), 1);
    QCOMPARE(Caption(groups, 1), QStringLiteral("全部联系人"));
    QCOMPARE(Caption(groups, 2), QStringLiteral("公共地址簿 [共享]"));
    QCOMPARE(Caption(groups, 3), QStringLiteral("个人地址簿 [管理员]"));
    // The name is stored bare; the bracketed owner appears in the caption only.
    QCOMPARE(groups.Find(10)->name, QStringLiteral("bob组"));
    QCOMPARE(groups.Rows().size(), 8);
    // Part of the owner's displayed name is enough: 艾 finds the group of 艾米. FindOwnedBy below
    // takes the login name instead.
    QCOMPARE(groups.FindByOwnerName(QStringLiteral("艾")), 13);
    QCOMPARE(groups.FindOwnedBy(QStringLiteral("admin")), 3);

    fixture.LogIn(QStringLiteral("bob"));
    groups = TreeOf(fixture);
    QList<int> ids;
    for (const ContactGroupRow &row : groups.Rows())
        ids << row.id;
    // The lists are compared with their order, so 13 must come before bob's sub-groups 11 and 12.
    QCOMPARE(ids, (QList<int>{1, 2, 10, 13, 11, 12}));
    // Zero means that no group was found.
    QCOMPARE(groups.FindByOwnerName(QStringLiteral("卡")), 0);

    // The drop-down also offers every top-level group; the parent list only own and top-level ones.
    const ContactGroupList dropDown = LoadContactGroups(
        fixture.Common(), ContactGroupDropDownSql(fixture.Common().Dialect(), false, fixture.Common().AddrBookUsers));
    QCOMPARE(Caption(dropDown, 13), QStringLiteral("amy组 [艾米]"));
    // The drop-down shows the shared group without the [共享] suffix that the tree adds.
    QCOMPARE(Caption(dropDown, 2), QStringLiteral("公共地址簿"));
    const ContactGroupList parents = LoadContactGroups(
        fixture.Common(), ContactGroupParentSql(fixture.Common().Dialect(), false, QStringLiteral("bob"), QStringLiteral("11,12")));
    ids.clear();
    for (const ContactGroupRow &row : parents.Rows())
        ids << row.id;
    // 11 and 12 belong to bob but were passed as keys to leave out. They are the sub-tree of group
    // 11, which must not be offered as a parent for itself or it would form a cycle.
    QCOMPARE(ids, (QList<int>{1, 10}));
}

void TestGroups::deleteAndEditRefusals_data()
{
    // The flag and the group key are the input; an empty refusal means that the action is allowed.
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("deleteRefusal");
    QTest::addColumn<QString>("editRefusal");
    QTest::newRow("root") << true << 1 << QStringLiteral("不能删除“全部联系人”组") << QStringLiteral("不能修改“全部联系人”组");
    // The administrator may edit the public group but not delete it, so the two rules differ for
    // the same group and user.
    QTest::newRow("public, admin") << true << 2 << QStringLiteral("不能删除“公共地址簿”组") << QString();
    QTest::newRow("public, user") << false << 2 << QStringLiteral("不能删除“公共地址簿”组")
                                  << QStringLiteral("无权修改“公共地址簿”组");
    // Group 20 has no owner and lies under the public group. A user is refused with a text that
    // quotes 公共地址簿, not the group's own name 共享.
    QTest::newRow("other shared, user") << false << 20 << QStringLiteral("无权删除“公共地址簿”组")
                                        << QStringLiteral("无权修改“公共地址簿”组");
    QTest::newRow("other shared, admin") << true << 20 << QString() << QString();
    // The rules receive no user name, only the administrator flag, so an owned group passes for a
    // user here.
    QTest::newRow("owned, user") << false << 10 << QString() << QString();
}

void TestGroups::deleteAndEditRefusals()
{
    QFETCH(bool, admin);
    QFETCH(int, group);
    QFETCH(QString, deleteRefusal);
    QFETCH(QString, editRefusal);
    // In each row the key, parent and name come first, and the fifth value is the owner. An empty
    // owner marks a shared group.
    const ContactGroupList groups({{1, 0, "全部联系人", "", "", "", ""},
                                   {2, 1, "公共地址簿", "", "", "", ""},
                                   {10, 1, "bob组", "", "bob", "", ""},
                                   {20, 2, "共享", "", "", "", ""}});
    QCOMPARE(DeleteGroupRefusal(groups, group, admin), deleteRefusal);
    QCOMPARE(EditGroupRefusal(groups, group, admin), editRefusal);
}

void TestGroups::deleteRemovesSubtreeContactsThenGroups()
{
    ContactListFixture fixture;
    const ContactGroupList groups = TreeOf(fixture);
    // SubtreeIds(11) is "11,12", so the contacts of both groups are expected to go, while the
    // parent group 10 keeps its own.
    QCOMPARE(DeleteContactGroups(fixture.Common(), groups, groups.SubtreeIds(11)).contactsLeft, 0);
    QCOMPARE(fixture.Count(QStringLiteral("分组编号 in (11,12)")), 0);
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=10")), 1);
    // Loaded again because groups still holds the rows from before the delete.
    const ContactGroupList after = TreeOf(fixture);
    QVERIFY(!after.Find(11) && !after.Find(12) && after.Find(10));
}

void TestGroups::deleteTouchesOnlyOwnAndSharedContacts_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("remaining");  // contacts left in the tree, sorted
    // Keys that must still exist afterwards, out of the sub-tree that was to be deleted.
    QTest::addColumn<QList<int>>("groupsKept");
    QTest::addColumn<QString>("message");
    // Setup: amy's 赵七 in bob孙组 (12), a shared 公共丙 in bob子组 (11).
    QTest::newRow("bob, his group holding amy's contact")
        << "bob" << 10 << "赵七" << QList<int>{10, 11, 12}
        << "有 1 条联系人属于其他用户，没有删除；保留了它们所在的分组：bob组 [鲍勃]、bob子组 [鲍勃]、bob孙组 [鲍勃]";
    // Bob may start the delete on amy's group, but her contact stays and so the group stays with
    // it.
    QTest::newRow("bob, amy's group he may see") << "bob" << 13 << "赵六" << QList<int>{13}
                                                << "有 1 条联系人属于其他用户，没有删除；保留了它们所在的分组：amy组 [艾米]";
    // No contact is left behind, so no group is kept and the message is empty.
    QTest::newRow("the administrator deletes all") << "admin" << 10 << "" << QList<int>{} << "";
    // The contact lies in 12, and its parent 11 is kept as well so that 12 still has a place in
    // the tree. Group 10 is outside the deleted sub-tree and does not appear in the message.
    QTest::newRow("bob, a sub-group") << "bob" << 11 << "赵七" << QList<int>{11, 12}
                                      << "有 1 条联系人属于其他用户，没有删除；保留了它们所在的分组：bob子组 [鲍勃]、bob孙组 [鲍勃]";
}

// One rule for the tree's delete and the list's: a user deletes his own and shared contacts only.
void TestGroups::deleteTouchesOnlyOwnAndSharedContacts()
{
    QFETCH(QString, user);
    QFETCH(int, group);
    QFETCH(QString, remaining);
    QFETCH(QList<int>, groupsKept);
    QFETCH(QString, message);
    ContactListFixture fixture;
    // The owner is passed with its SQL quotes; '' in the next line makes a contact without an
    // owner, which counts as shared.
    fixture.AddContact("赵七", 12, "'amy'");
    fixture.AddContact("公共丙", 11, "''");
    fixture.LogIn(user);
    const ContactGroupList groups = TreeOf(fixture);
    // Taken before the delete, since the checks below must still ask for groups that are gone by
    // then.
    const QString ids = groups.SubtreeIds(group);
    const GroupDeleteOutcome outcome = DeleteContactGroups(fixture.Common(), groups, ids);
    QCOMPARE(GroupDeleteLeftText(outcome), message);
    QStringList names;
    QSqlQuery left = fixture.Common().ExecSql(QStringLiteral("select 姓名 from addrbook where 分组编号 in (") + ids
                                              + QStringLiteral(") order by 姓名"));
    while (left.next())
        names << left.value(0).toString();
    // When nothing is left, joining the empty list gives the empty string expected in the
    // administrator's row.
    QCOMPARE(names.join(QLatin1Char(',')), remaining);
    // The shared contact goes with its group.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='公共丙'")), ids.split(QLatin1Char(',')).contains(QStringLiteral("11")) ? 0 : 1);
    // The administrator's view is needed here: in bob's tree a missing group could be merely
    // hidden from him and not deleted.
    fixture.LogIn(QStringLiteral("admin"));
    const ContactGroupList after = TreeOf(fixture);
    // Walks all keys of the sub-tree, so a group wrongly deleted fails the test just like one
    // wrongly kept.
    for (const QString &id : ids.split(QLatin1Char(',')))
        QCOMPARE(after.Find(id.toInt()) != nullptr, groupsKept.contains(id.toInt()));
}

void TestGroups::owners()
{
    ContactListFixture fixture;
    fixture.LogIn(QStringLiteral("bob"));
    TCommon &common = fixture.Common();
    // The parent decides the owner: under the root the group belongs to the user who adds it,
    // under the shared group 2 to nobody, and under amy's group 13 to amy, even though bob adds
    // it.
    QCOMPARE(NewGroupOwner(common, 1, QStringLiteral("bob")), QStringLiteral("bob"));
    QCOMPARE(NewGroupOwner(common, 2, QStringLiteral("bob")), QString());
    QCOMPARE(NewGroupOwner(common, 13, QStringLiteral("bob")), QStringLiteral("amy"));
    // A moved group follows the same rule with its new parent's row: the root gives it to the
    // user, an owned parent to that parent's owner.
    QCOMPARE(MovedGroupOwner({1, 0, "全部联系人", "", "", "", ""}, QStringLiteral("bob")), QStringLiteral("bob"));
    QCOMPARE(MovedGroupOwner({13, 1, "amy组", "", "amy", "", ""}, QStringLiteral("bob")), QStringLiteral("amy"));

    const int id = InsertContactGroup(common, QStringLiteral("新组"), 13, QStringLiteral("amy"), QStringLiteral("姓名,单位"));
    QVERIFY(id > 14);
    // The owner is passed by address, so it needs a named variable that lives through the call.
    const QString owner = QStringLiteral("bob");
    // The quotes in the name must be stored as they are; pasted unescaped into the SQL they would
    // end the string early.
    UpdateContactGroup(common, id, QStringLiteral("改名 'x'"), 10, QStringLiteral("姓名"), &owner);
    QSqlQuery row = common.ExecSql(QStringLiteral("select 分组名称, 父级分组编号, userid, fields from addrbookgroup where 编号=?"), {id});
    // next() must come first: the query stands before its first row until then, and value() would
    // have nothing to read.
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("改名 'x'"));
    QCOMPARE(row.value(1).toInt(), 10);
    QCOMPARE(row.value(2).toString(), QStringLiteral("bob"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("姓名"));
}

void TestGroups::dialogChecks_data()
{
    // The rejected rows each break a single rule, so the order in which the rules are checked is
    // not fixed by this table.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pickerEnabled");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty name") << QString() << true << 10 << 5 << QStringLiteral("请输入分组名称");
    // Only an empty name is refused; a single space is not trimmed away and counts as a name.
    QTest::newRow("blank name passes") << QStringLiteral(" ") << true << 10 << 2 << QString();
    QTest::newRow("root parent") << QStringLiteral("x") << true << 1 << 5 << QStringLiteral("所属分组不能为“全部联系人”");
    // With the picker disabled the user cannot choose another parent, so the root is accepted.
    // This is the case of renaming a group that lies right under the root.
    QTest::newRow("root parent, picker disabled") << QStringLiteral("x") << false << 1 << 5 << QString();
    // Together with the next row this pins the limit: one ticked field is refused, two pass.
    QTest::newRow("one field") << QStringLiteral("x") << true << 10 << 1 << QStringLiteral("显示的字段必需至少选择2个以上");
    QTest::newRow("two fields") << QStringLiteral("x") << true << 10 << 2 << QString();
}

void TestGroups::dialogChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, pickerEnabled);
    QFETCH(int, parent);
    QFETCH(int, ticked);
    QFETCH(QString, refusal);
    QCOMPARE(GroupEditRefusal(name, pickerEnabled, parent, ticked), refusal);
}

void TestGroups::dialogFieldList()
{
    ContactListFixture fixture;
    const QStringList labels{"选择", "姓名", "单位", "备注", "分组编号", "传真"};
    // 选择, 备注 and 分组编号 are not offered as fields; the others keep the order of the labels.
    QCOMPARE(GroupFieldChoices(labels), (QStringList{"姓名", "单位", "传真"}));

    // The saved list names a column that is not among the labels. It must be ignored, which leaves
    // 单位 as the only ticked field.
    SilentGroupEdit dialog(nullptr, QStringLiteral("单位,已删除的列"), labels);
    QCOMPARE(dialog.CheckListBox1->count(), 3);
    // The items follow the choices above: 0 is 姓名, 1 is 单位, 2 is 传真.
    QCOMPARE(dialog.CheckListBox1->item(1)->checkState(), Qt::Checked);
    QCOMPARE(dialog.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
    dialog.Edit1->setText(QStringLiteral("组"));
    // With a name and a parent set, the number of ticked fields is the only thing left to refuse.
    dialog.SelectParent(10);
    dialog.Button1Click();
    QCOMPARE(dialog.refusals, QStringList{QStringLiteral("显示的字段必需至少选择2个以上")});
    // Ticks all three fields, so the second confirmation passes.
    dialog.Button3Click();
    dialog.Button1Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Written in the order of the list box, without the unknown column from the saved text.
    QCOMPARE(dialog.FieldList, QStringLiteral("姓名,单位,传真"));
    QCOMPARE(dialog.ParentId(), 10);
}

void TestGroups::treeCommands()
{
    ContactListFixture fixture;
    // Must come before Load, which reads the groups for the current user.
    fixture.LogIn(QStringLiteral("bob"));
    ScriptedGroupTree tree;
    QList<ContactGroupSelection> selections;
    // Connected before Load so that the selection made while loading is recorded too.
    connect(&tree, &TContactGroupTree::GroupChanged, this,
            [&selections](const ContactGroupSelection &selection, bool) { selections << selection; });
    tree.Load();
    QCOMPARE(tree.SelectedContactGroupId, 10); // bob's first own group
    QCOMPARE(tree.SelectedContactGroupIds(), QStringLiteral("10,11,12"));
    QCOMPARE(selections.last().caption, QStringLiteral("bob组 [鲍勃]"));

    // Deleting the public group is refused, the user's own sub-tree goes with its contacts.
    QVERIFY(tree.SelectGroup(2));
    tree.ToolButton2Click();
    QCOMPARE(tree.messages.last(), QStringLiteral("不能删除“公共地址簿”组"));
    QVERIFY(tree.SelectGroup(11));
    tree.answerYes = false;
    // The question is answered with no, so the three contacts in 11 and 12 must still be there.
    tree.ToolButton2Click();
    QCOMPARE(fixture.Count(QStringLiteral("分组编号 in (11,12)")), 3);
    tree.answerYes = true;
    tree.ToolButton2Click();
    QCOMPARE(fixture.Count(QStringLiteral("分组编号 in (11,12)")), 0);
    QVERIFY(!tree.Groups().Find(11));
    // After the delete the selection goes to the root, not to 10, the parent of the deleted group.
    QCOMPARE(tree.SelectedContactGroupId, 1);

    // A new group under amy's group belongs to amy.
    tree.dialogName = QStringLiteral("新客户");
    // Overrides the parent proposed from the selection, which is the root at this point.
    tree.dialogParent = 13;
    const int added = tree.AddContactGroup();
    QVERIFY(added > 0);
    QCOMPARE(tree.Groups().Find(added)->owner, QStringLiteral("amy"));
    tree.dialogOk = false;
    // A cancelled dialog adds nothing and gives 0 where a successful call gives the new key.
    QCOMPARE(tree.AddContactGroup(), 0);

    // Renaming a group right under the root keeps its parent fixed and its owner.
    tree.dialogOk = true;
    // Back to 0, so the group keeps the parent passed in by the tree; a leftover 13 would move it
    // under amy's group.
    tree.dialogParent = 0;
    tree.dialogName = QStringLiteral("bob的客户");
    QVERIFY(tree.SelectGroup(10));
    QString columns;
    connect(&tree, &TContactGroupTree::GroupColumnsChanged, this, [&columns](const QString &fields) { columns = fields; });
    tree.ToolButton3Click();
    QVERIFY(tree.lastParentFixed);
    QCOMPARE(tree.Groups().Find(10)->name, QStringLiteral("bob的客户"));
    QCOMPARE(tree.Groups().Find(10)->owner, QStringLiteral("bob"));
    // The fields accepted in the dialog are also sent out by signal, so the list can change its
    // columns.
    QCOMPARE(columns, QStringLiteral("姓名,单位"));

    // Moving amy's new group under bob's makes it bob's.
    QVERIFY(tree.SelectGroup(added));
    // dialogName is still bob的客户 from the rename, so this step renames the added group as well as
    // moving it; only owner and parent are checked.
    tree.dialogParent = 10;
    tree.ToolButton3Click();
    QCOMPARE(tree.Groups().Find(added)->owner, QStringLiteral("bob"));
    QCOMPARE(tree.Groups().Find(added)->parentId, 10);

    // The user search finds a group by its owner's name.
    tree.Edit1Enter();
    tree.Edit1->setText(QStringLiteral("艾"));
    // Part of the owner's name is enough here as well, and the match becomes the selected group.
    tree.Edit1KeyPress();
    QCOMPARE(tree.SelectedContactGroupId, 13);
    tree.Edit1->setText(QStringLiteral("无人"));
    // Nobody matches, so the user gets a message that quotes the text searched for.
    tree.Edit1KeyPress();
    QCOMPARE(tree.messages.last(), QStringLiteral("找不到“无人”的用户分组"));
}

void TestGroups::newGroupDialogStartsOnAnAcceptedParent_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("parent");
    // The root is refused as a parent while the picker is enabled, so the dialog has to start on
    // bob's own group 10.
    QTest::newRow("bob, root selected") << "bob" << 1 << 10;
    QTest::newRow("bob, his subgroup selected") << "bob" << 11 << 11;
    // Bob also starts on his own group when the shared one is selected, whereas the administrator,
    // in the last row, may add right under it.
    QTest::newRow("bob, shared group selected") << "bob" << 2 << 10;
    QTest::newRow("admin, root selected") << "admin" << 1 << 3;
    QTest::newRow("admin, shared group selected") << "admin" << 2 << 2;
}

void TestGroups::newGroupDialogStartsOnAnAcceptedParent()
{
    QFETCH(QString, user);
    QFETCH(int, selected);
    QFETCH(int, parent);
    ContactListFixture fixture;
    fixture.LogIn(user);
    MessageBoxRecorder boxes;
    // The real tree and dialog are used here, not the scripted ones, because the proposed parent
    // is read from the dialog itself.
    TContactGroupTree tree;
    tree.Load();
    QVERIFY(tree.SelectGroup(selected));
    // The user only names the group and confirms.
    int chosen = -1;
    // Set up before AddContactGroup, since that call does not return until the modal dialog is
    // closed. The parent is read first, before anything in the dialog is changed.
    WhenModal<TGroupEdit>([&chosen](TGroupEdit *dialog) {
        chosen = dialog->ParentId();
        dialog->Edit1->setText(QStringLiteral("新组"));
        dialog->Button1Click();
        // Still visible means that the confirmation was refused. Closing the dialog lets
        // AddContactGroup return, so the test fails on the checks below and does not hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    const int id = tree.AddContactGroup();
    QCOMPARE(chosen, parent);
    // No box may have appeared: the proposed parent has to pass the dialog's checks without any
    // change by the user.
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(id > 0);
    QCOMPARE(tree.Groups().Find(id)->parentId, parent);
}

QTEST_MAIN(TestGroups)
#include "tst_groups.moc"
