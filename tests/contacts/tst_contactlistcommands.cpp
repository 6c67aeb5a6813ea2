// The contact list window's commands as a user runs them: delete, move and copy with their
// questions and messages, the range marks over the grid's selection, the duplicates panel, the
// pop-up menu's states, the send and dial commands whose windows are not installed, and a
// database lost in the middle of each.

#include "ContactListFixture.h"
#include "ContactWindowTesting.h"
#include "MessageBoxRecorder.h"

#include "../core/GridExercise.h"

#include "contacts/AddrBookForm.h"
#include "core/WindowOpeners.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>

namespace {

// Goes through the handler for a change in the group tree, so the list is reloaded as for a user's
// choice. Empty ids mean no restriction by group.
void ShowGroup(TAddrBookForm &form, int id, const QString &ids)
{
    form.GroupTreeChange({id, ids, QStringLiteral("组"), QString()}, true);
}

// This toggles, so a row that is already ticked would lose its tick. A failed check only leaves
// this helper; the calling test runs on with the failure recorded.
void TickRow(TAddrBookForm &form, const char *name)
{
    const int row = RowOf(form, QString::fromUtf8(name));
    QVERIFY(row >= 0);
    QVERIFY(form.State().ToggleSelection(row));
}

// The names of the ticked rows as the grid shows them.
QStringList TickedNames(TAddrBookForm &form)
{
    QStringList names;
    for (int row = 0; row < form.ADOQuery1->RecordCount(); ++row) {
        // Reads the rows held by the list, not the table, so a tick that was cleared in the
        // database but is still shown would be found.
        if (form.ADOQuery1->Value(row, QStringLiteral("选择")).toInt() == 1)
            names << form.ADOQuery1->Value(row, QStringLiteral("姓名")).toString();
    }
    return names;
}

// Keeps the menu's order, so two menus can be compared as lists. Separators have no text to
// compare and are left out.
QStringList MenuTexts(QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Checks that every sub-menu of a group starts with that group once, marked, and counts the
// levels of sub-menus below the menu.
int CheckGroupSubMenus(QMenu &menu)
{
    // A menu without sub-menus gives 0 and each level above adds 1, so a chain of three nested
    // groups gives 3.
    int depth = 0;
    for (QAction *action : menu.actions()) {
        QMenu *sub = action->menu();
        if (!sub)
            continue;
        const QStringList texts = MenuTexts(*sub);
        const QString itself = sub->title() + QStringLiteral("（本组）");
        // value(0) gives an empty text for an empty menu, which then fails the comparison instead
        // of reading past the end. The bare title must be absent, or the group would be offered
        // twice.
        if (texts.value(0) != itself || texts.count(itself) != 1 || texts.contains(sub->title()))
            return -1000;
        depth = qMax(depth, 1 + CheckGroupSubMenus(*sub));
    }
    return depth;
}

} // namespace

// Every test makes a fixture, then a recorder, then the window. The recorder answers the message
// boxes and keeps their texts; Take hands these out and empties the list, so each check covers
// only the boxes since the last one.
class TestContactListCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void deleteAsksWithTheCountAndReloads();
    void deleteOfAnotherUsersContactsIsRefused();
    void moveAndCopyNeedTicksAndAskFirst();
    void movedContactsLoseTheirTicks();
    void rangeMarksFollowTheGridSelection();
    void duplicatesPanelShowsAndDeletes();
    void commandsWithoutTheirWindowSaySo();
    void popupMenuFollowsTheList();
    void databaseLostInTheCommands();
};

// Qt Test runs this after every test function. The factories are static and outlive the windows,
// so they are set back to empty ones for the next test.
void TestContactListCommands::cleanup()
{
    WindowOpeners::Factories() = WindowFactories();
}

void TestContactListCommands::deleteAsksWithTheCountAndReloads()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 10, QStringLiteral("10,11,12"));
    // Without ticks there is one message and no question, so the command stops before it asks
    // anything.
    form.Button2Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("请先勾选要删除的记录")});

    TickRow(form, "张三");
    TickRow(form, "李四");
    TickRow(form, "王五");
    // Row 3 is the last of the four. Once three contacts are deleted that row is gone, and the
    // position has to be found anew.
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(3, 1));
    boxes.answer = QMessageBox::No;
    form.Button2Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("是否确定要删除已经勾选的 3 条")});
    // The answer No leaves all four contacts, and their ticks too, since the next click deletes
    // without ticking again.
    QCOMPARE(form.ADOQuery1->RecordCount(), 4);

    boxes.answer = QMessageBox::Yes;
    form.Button2Click();
    QCOMPARE(boxes.Take().size(), 1);
    QCOMPARE(form.ADOQuery1->RecordCount(), 1);
    QCOMPARE(form.Label5->text(), QStringLiteral("0"));
    QCOMPARE(form.Label2->text(), QStringLiteral("1条"));
    // The position falls back to the last row.
    QCOMPARE(form.DBGridEh1->currentIndex().row(), 0);
    // Each deleted contact gets its own log row with operation type 2, so one delete of three
    // contacts adds three.
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from UserAddrBookOpLog where OpType=2")).toInt(), 3);
}

void TestContactListCommands::deleteOfAnotherUsersContactsIsRefused()
{
    ContactListFixture fixture;
    fixture.LogIn(QStringLiteral("bob"));
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 13, QStringLiteral("13"));
    TickRow(form, "赵六");
    form.Button2Click();
    const QStringList shown = boxes.Take();
    // A single box means the refusal comes without a question about deleting before it.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].contains(QStringLiteral("属于其他用户")));
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六'")), 1);

    // Showing another group clears the marks of the new view, so the toggles below set ticks, also
    // for 赵六, who was ticked just before.
    ShowGroup(form, 1, QString());
    TickRow(form, "张三");
    TickRow(form, "赵六");
    form.MoveToGroup(2, QStringLiteral("公共地址簿"));
    // A mixed choice is split: 张三 is moved and 赵六, who belongs to another user, stays. The second
    // box reports the 1 left behind.
    QCOMPARE(boxes.Take(), QStringList({QStringLiteral("是否确定要转移已经勾选联系人到“公共地址簿”组"),
                                        QStringLiteral("属于其他用户的联系人只能查看，勾选的其中 1 条未转移")}));
    // A move into the public group also takes the owner away, so the contact's userid becomes
    // empty.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三' and 分组编号=2 and userid=''")), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六' and 分组编号=13")), 1);
}

void TestContactListCommands::moveAndCopyNeedTicksAndAskFirst()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 10, QStringLiteral("10,11,12"));
    form.MoveToGroup(13, QStringLiteral("amy组"));
    form.CopyToGroup(13, QStringLiteral("amy组"));
    // Both commands were called with nothing ticked. Each gives its own message and no question
    // follows.
    QCOMPARE(boxes.Take(), QStringList({QStringLiteral("请先勾选要转移的联系人"), QStringLiteral("请先勾选要复制的联系人")}));

    // The sub-menu offers the groups of the tree, a group with sub-groups opening them.
    emit form.dxBarSubItem1->menu()->aboutToShow();
    // Neither menu is opened here; the signal above is what fills them. The one signal has to fill
    // the move and the copy menu alike.
    const QStringList top = MenuTexts(*form.MoveMenu);
    QCOMPARE(top.size(), 1);
    QVERIFY(MenuTexts(*form.CopyMenu) == top);
    // 全部联系人 > bob组 > bob子组 > bob孙组: three levels of sub-menus, each group once.
    QCOMPARE(CheckGroupSubMenus(*form.MoveMenu), 3);
    QCOMPARE(CheckGroupSubMenus(*form.CopyMenu), 3);

    TickRow(form, "李四");
    form.CopyToGroup(13, QStringLiteral("amy组"));
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("是否确定要复制已经勾选联系人到“amy组”组")});
    // The copy takes the owner of the target group: it belongs to amy although another user made
    // it.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='李四' and 分组编号=13 and userid='amy'")), 1);
    // Copying keeps the tick on the original, which is why the move below needs no new tick.
    QCOMPARE(form.Label5->text(), QStringLiteral("1"));

    form.MoveToGroup(13, QStringLiteral("amy组"));
    // The earlier copy and the original that has now been moved make two. The shown groups lose
    // the original, so four rows become three and the counter drops to 0.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='李四' and 分组编号=13")), 2);
    QCOMPARE(form.ADOQuery1->RecordCount(), 3);
    QCOMPARE(form.Label5->text(), QStringLiteral("0"));
}

// After 转移到分组 the grid's ticks and the counter "已选择" agree: the moved contacts lose their
// ticks, another user's contact (not moved) keeps its tick and is counted.
void TestContactListCommands::movedContactsLoseTheirTicks()
{
    ContactListFixture fixture;
    fixture.LogIn(QStringLiteral("bob"));
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 1, QString());
    TickRow(form, "张三");
    TickRow(form, "李四");
    QCOMPARE(form.Label5->text(), QStringLiteral("2"));
    form.MoveToGroup(2, QStringLiteral("公共地址簿"));
    // One box is the question alone. A second one would be the report about contacts that were not
    // moved.
    QCOMPARE(boxes.Take().size(), 1);
    QCOMPARE(TickedNames(form), QStringList());
    QCOMPARE(form.Label5->text(), QStringLiteral("0"));
    // The ticks must be gone in the table as well, or the next load would bring them back.
    QCOMPARE(fixture.Count(QStringLiteral("姓名 in ('张三','李四') and 分组编号=2 and 选择=0")), 2);

    TickRow(form, "张三");
    TickRow(form, "赵六");
    // 张三 is in the public group by now and bob may move him on. 赵六 belongs to another user, so a
    // second box appears and that tick alone stays.
    form.MoveToGroup(10, QStringLiteral("bob组"));
    QCOMPARE(boxes.Take().size(), 2);
    QCOMPARE(TickedNames(form), QStringList{"赵六"});
    QCOMPARE(form.Label5->text(), QStringLiteral("1"));
}

void TestContactListCommands::rangeMarksFollowTheGridSelection()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 10, QStringLiteral("10,11,12"));
    // Nothing selected: nothing happens.
    form.DBGridEh1->clearSelection();
    form.N15Click(MarkChange::All);
    QCOMPARE(form.Label5->text(), QStringLiteral("0"));

    // One of the rows is ticked beforehand, so marking the range must set ticks, not toggle them,
    // to reach 3.
    TickRow(form, "张三");
    form.DBGridEh1->selectRow(0);
    QItemSelectionModel *selection = form.DBGridEh1->selectionModel();
    // selectRow replaces the selection. The further rows are added with the Select flag, which
    // keeps the rows chosen so far.
    for (int row = 1; row < 3; ++row)
        selection->select(form.ADOQuery1->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form.N15Click(MarkChange::All);
    QCOMPARE(form.Label5->text(), QStringLiteral("3"));
    // All three selected rows are ticked, so inverting leaves none, in the label and in the table.
    form.N15Click(MarkChange::Invert);
    QCOMPARE(form.Label5->text(), QStringLiteral("0"));
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 0);
    QVERIFY(boxes.Take().isEmpty());
}

void TestContactListCommands::duplicatesPanelShowsAndDeletes()
{
    ContactListFixture fixture;
    // Three contacts share one number and two share another, which makes two duplicate values over
    // five contacts. The quote in O'Neil is doubled for SQL.
    fixture.Run("update addrbook set 移动电话1='13900000001' where 姓名 in ('张三','王五','赵六')");
    fixture.Run("update addrbook set 移动电话1='13900000002' where 姓名 in ('李四','O''Neil')");
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 1, QString());
    form.Button8Click();
    QVERIFY(!form.Panel3->isHidden());
    QCOMPARE(form.DBGridEh2->rowCount(), 2);
    QCOMPARE(form.DBGridEh2->horizontalHeaderItem(1)->text(), QStringLiteral("重复数量"));
    // The list shows the contacts of the current value.
    const QString first = form.DBGridEh2->item(0, 0)->text();
    // Column 0 holds the repeated value and column 1 how often it occurs, so the list must have
    // exactly that many rows.
    QCOMPARE(form.ADOQuery1->RecordCount(), form.DBGridEh2->item(0, 1)->text().toInt());
    QCOMPARE(form.ADOQuery1->Value(0, QStringLiteral("移动电话1")).toString(), first);
    // Changing the current cell is enough to reload the list for the other value; no click is
    // needed.
    form.DBGridEh2->setCurrentCell(1, 0);
    QCOMPARE(form.ADOQuery1->Value(0, QStringLiteral("移动电话1")).toString(), form.DBGridEh2->item(1, 0)->text());
    // "商务" is no column and is not offered.
    QCOMPARE(form.ComboBox2->findText(QStringLiteral("商务")), -1);

    boxes.answer = QMessageBox::No;
    form.Button10Click();
    // One contact is kept for each value, so (3-1)+(2-1)=3 are to be deleted, and 5-3=2 remain
    // after the answer Yes.
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("是否确定要删除“移动电话1”重复的 3 条联系人（每个重复值保留编号最大的一条）")});
    QCOMPARE(fixture.Count(QStringLiteral("移动电话1 like '139%'")), 5);
    boxes.answer = QMessageBox::Yes;
    form.Button10Click();
    // The question comes first, so the last text is checked: the search after the deletion finds
    // no duplicates and says so.
    QCOMPARE(boxes.Take().last(), QStringLiteral("该字段无重复记录"));
    QCOMPARE(fixture.Count(QStringLiteral("移动电话1 like '139%'")), 2);
    QCOMPARE(form.DBGridEh2->rowCount(), 0);

    form.ComboBox2->setCurrentIndex(form.ComboBox2->findText(QStringLiteral("姓名")));
    // Called after the new column is set, because the handler reads the column from the combo box.
    // Exactly one message may result.
    form.ComboBox2Change();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("该字段无重复记录")});
    form.SpeedButton2Click();
    QVERIFY(form.Panel3->isHidden());
    // Closing the panel must drop its condition on the list; otherwise only the last duplicates
    // would show instead of the 10-3=7 contacts left.
    QCOMPARE(form.ExtraCondition(), QString());
    QCOMPARE(form.ADOQuery1->RecordCount(), 7);
}

void TestContactListCommands::commandsWithoutTheirWindowSaySo()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 10, QStringLiteral("10"));
    // The ticks are checked before the window is looked up, so without a tick the message asks for
    // one.
    form.dxBarButton7Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("请先勾选要发送的联系人")});
    TickRow(form, "张三");
    form.dxBarButton7Click();
    form.dxBarButton1Click();
    form.N1Click();
    form.dxBarButton2Click();
    const QString notInstalled = WindowOpeners::NotInstalledText();
    // The texts come in the order of the four calls. Dialling needs the phone service, not a
    // window, and so has its own message.
    QCOMPARE(boxes.Take(),
             QStringList({notInstalled, notInstalled, notInstalled, QStringLiteral("电话服务未连接,无法拨号")}));

    // A picker keeps the filter for its caller and opens nothing.
    TAddrBookForm picker(nullptr, true);
    // The picker's condition is set directly, without a group tree, and takes effect only with the
    // LoadContacts that follows.
    picker.State().GroupCondition = QStringLiteral("[分组编号] in(10)");
    picker.LoadContacts();
    TickRow(picker, "张三");
    picker.dxBarButton7Click();
    QVERIFY(boxes.Take().isEmpty());
    QCOMPARE(picker.PickerFilter(), picker.BuildContactFilter());
}

void TestContactListCommands::popupMenuFollowsTheList()
{
    ContactListFixture fixture;
    TAddrBookForm form(nullptr);
    ShowGroup(form, 10, QStringLiteral("10"));
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(0, 1));
    // The menu's actions are updated when it is about to show. The signal is sent by hand, as
    // opening the pop-up would block the test.
    emit form.PopupMenu2->aboutToShow();
    QAction *sendTicked = form.PopupMenu2->findChild<QAction *>(QStringLiteral("N6"));
    QVERIFY(sendTicked);
    QVERIFY(!sendTicked->isEnabled());
    QVERIFY(form.PopupMenu2->actions().first()->isEnabled());
    TickRow(form, "张三");
    emit form.PopupMenu2->aboutToShow();
    // The state changes only with the next signal, which is why it is sent again after the tick.
    QVERIFY(sendTicked->isEnabled());
    // The ids are 0 here, not 13, which gives a view where the first action has nothing to work on
    // and must be disabled.
    ShowGroup(form, 13, QStringLiteral("0"));
    emit form.PopupMenu2->aboutToShow();
    QVERIFY(!form.PopupMenu2->actions().first()->isEnabled());
}

void TestContactListCommands::databaseLostInTheCommands()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm form(nullptr);
    form.show();
    ShowGroup(form, 1, QString());
    // The duplicates panel is opened while the database still answers, so that its handlers have a
    // column and values to work with later.
    form.Button8Click();
    ExerciseGrid(*form.DBGridEh2, {3, false, {}});
    // The tick is needed before the loss: without it delete, move and copy would only ask for
    // ticks and never reach the database.
    TickRow(form, "李四");
    // Discards the boxes shown so far, so that each handler is judged by its own.
    boxes.Take();
    fixture.Common().Database().close();
    // The names serve only as failure texts, telling which command showed no box.
    const QList<std::pair<const char *, std::function<void()>>> handlers = {
        {"delete", [&] { form.Button2Click(); }},
        {"move", [&] { form.MoveToGroup(2, QStringLiteral("公共地址簿")); }},
        {"copy", [&] { form.CopyToGroup(2, QStringLiteral("公共地址簿")); }},
        {"duplicates", [&] { form.ComboBox2Change(); }},
        {"remove duplicates", [&] { form.Button10Click(); }},
        {"group menus", [&] { emit form.dxBarSubItem1->menu()->aboutToShow(); }},
    };
    for (const auto &[name, handler] : handlers) {
        handler();
        const QStringList shown = boxes.Take();
        // A command that fails without a word is an error too. Questions may come before the
        // failure text, so the last box is the one examined.
        QVERIFY2(!shown.isEmpty(), name);
        QVERIFY2(shown.last().startsWith(QStringLiteral("查询失败\r\n原因："))
                     || shown.last().startsWith(QStringLiteral("保存失败，原因：")),
                 qPrintable(shown.last()));
    }
    QVERIFY(fixture.Common().Database().open());
    // With the connection open again all ten contacts are there, so none of the failed commands
    // has deleted or copied a contact.
    QCOMPARE(fixture.Count(QStringLiteral("1=1")), 10);
}

QTEST_MAIN(TestContactListCommands)
#include "tst_contactlistcommands.moc"
