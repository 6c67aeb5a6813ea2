// The contact list window over the fixture database: inline edits in the change log, marking
// by key and click, the group tree driving the list, the quick name query, the failure box and
// the picker's filter.

#include "ContactListFixture.h"
#include "ContactWindowTesting.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactDetailPanel.h"
#include "contacts/ContactListModel.h"
#include "contacts/GroupTree.h"
#include "contacts/GroupTreeItems.h"
#include "contacts/GroupTreeView.h"
#include "contacts/LinkManForm.h"
#include "contacts/LinkManRecord.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The condition is pasted into the SQL as it stands, so callers must quote text values themselves.
// A query that yields no row gives -1, which no expected count equals, so a failed query cannot
// pass for an empty log.
int LogRows(ContactListFixture &fixture, const QString &condition)
{
    QSqlQuery query = fixture.Common().ExecSql(QStringLiteral("select count(*) from UserAddrBookOpLog where ") + condition);
    return query.next() ? query.value(0).toInt() : -1;
}

// Answers the next modal box, once it shows.
void OnNextBox(QString *text)
{
    // The box runs its own event loop and blocks the code that opened it, so this has to be armed
    // before the failing action. The text is written later through the pointer, so the caller's
    // string must still be alive then.
    WhenModal<QMessageBox>([text](QMessageBox *box) {
        *text = box->text();
        // Closing the box lets the blocked call return to the test.
        box->accept();
    });
}

} // namespace

// Each test builds its own fixture and its own windows, so no test relies on rows, marks or a
// login left by an earlier one. Expected totals start from the ten contacts of the fixture.
class TestContactListWindow : public QObject
{
    Q_OBJECT

private slots:
    void inlineEditsAreLoggedButMarksAreNot();
    void spaceAndFirstColumnClickToggle();
    void firstShowingLoadsOnce();
    void detailFollowsTheFirstRowOfANewView();
    void groupTreeFiltersTheList();
    void nameQueryAndFailedSearch();
    void searchShowsItsCount_data();
    void searchShowsItsCount();
    void pickerHandsOutItsFilter();
    void pickerGroupDropDownFiltersThePicker();
    void pickerOpensInsideTheScreen();
    void cellEditorsTakeNoMoreThanTheColumn();
};

// Follows one contact through four changes and counts the log after each: an edit adds a row, a
// mark adds none, an edit while the contact's editor is open adds none, and an edit after closing
// it adds one again.
void TestContactListWindow::inlineEditsAreLoggedButMarksAreNot()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    QCOMPARE(AddrBookForm, &form);
    form.LoadContacts();
    const int row = RowOf(form, QStringLiteral("张三"));
    const int name = form.ADOQuery1->FieldIndex(QStringLiteral("姓名"));
    // The edit is written at once: the two counts that follow read the log and the contact table
    // without any separate save.
    QVERIFY(form.ADOQuery1->setData(form.ADOQuery1->index(row, name), QStringLiteral("张三丰")));
    QCOMPARE(LogRows(fixture, QStringLiteral("LinkMan='张三丰' and OpType=1 and UserId='admin'")), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三丰'")), 1);

    QVERIFY(form.State().ToggleSelection(row));
    // The condition 1=1 counts the whole log, so a row written for the mark under any operation
    // type or user would show up here as 2.
    QCOMPARE(LogRows(fixture, QStringLiteral("1=1")), 1);

    // The editor gets the record of the very row that is edited next.
    LinkManRecord record = LinkManRecord::ForContact(fixture.Common(), form.ADOQuery1->KeyAt(row));
    TLinkManForm editor(nullptr, fixture.Common(), record);
    editor.show();
    const int company = form.ADOQuery1->FieldIndex(QStringLiteral("单位"));
    QVERIFY(form.ADOQuery1->setData(form.ADOQuery1->index(row, company), QStringLiteral("某公司")));
    QCOMPARE(LogRows(fixture, QStringLiteral("1=1")), 1);
    // Closed again, the editor no longer keeps edits out of the log.
    editor.close();
    QVERIFY(form.ADOQuery1->setData(form.ADOQuery1->index(row, company), QStringLiteral("另一公司")));
    QCOMPARE(LogRows(fixture, QStringLiteral("1=1")), 2);
}

void TestContactListWindow::spaceAndFirstColumnClickToggle()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    form.resize(900, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The condition has to be set before the load that uses it. It narrows the list to two
    // contacts, so rows 0 and 1 are the whole view.
    form.ExtraCondition() = QStringLiteral("姓名 in ('张三','李四')");
    form.LoadContacts();
    QTableView *grid = form.DBGridEh1;
    grid->setFocus();
    // The current cell is in column 1, not in the mark column 0, so Space must toggle the row from
    // another column too.
    grid->setCurrentIndex(form.ADOQuery1->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(form.Label5->text(), QStringLiteral("1"));
    QCOMPARE(form.ADOQuery1->Value(0, QStringLiteral("选择")).toInt(), 1);

    const QRect markCell = grid->visualRect(form.ADOQuery1->index(1, 0));
    // The click goes to the viewport because visualRect gives viewport coordinates; sent to the
    // table itself it would be off by the headers.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, markCell.center());
    QCOMPARE(form.Label5->text(), QStringLiteral("2"));

    // With two rows selected a click in the mark column only moves.
    grid->selectAll();
    // The handler is called directly so that both rows are still selected when it runs; a plain
    // mouse click could replace the selection first.
    form.DBGridEh1CellClick(form.ADOQuery1->index(1, 0));
    QCOMPARE(form.Label5->text(), QStringLiteral("2"));
    // The label is only a counter, so the marks are also counted in the table: both rows are still
    // ticked there.
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 2);
}

void TestContactListWindow::firstShowingLoadsOnce()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    // The spy must be connected before the window shows, or the reset of the first load could be
    // missed.
    QSignalSpy resets(form.ADOQuery1, &QAbstractItemModel::modelReset);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.ADOQuery1->IsOpen());
    // Gives the event loop time to deliver a late activation. Without the wait a second load could
    // come after the count had been checked.
    QTest::qWait(50);
    // The activation that arrives while the load shows its status line does not load again.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(form.ADOQuery1->RecordCount(), 10);
}

void TestContactListWindow::detailFollowsTheFirstRowOfANewView()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.ADOQuery1->IsOpen());
    auto *detail = form.findChild<TContactDetailPanel *>();
    QVERIFY(detail);
    // The panel may have no contact yet, which counts as 0 here. The check is retried because the
    // first load is driven by the showing of the window and the panel may fill after it.
    QTRY_COMPARE(detail->Contact() ? detail->Contact()->id : 0, form.ADOQuery1->KeyAt(0));
    const int firstBefore = form.ADOQuery1->KeyAt(0);
    form.Edit2->setText(QStringLiteral("ww"));
    form.NewSpeedButton11Click();
    QCOMPARE(form.ADOQuery1->RecordCount(), 1);
    // Guards the next check: if the first row were still the same contact, a panel that had not
    // been updated would pass as well.
    QVERIFY(form.ADOQuery1->KeyAt(0) != firstBefore);
    // Compared without retrying, so the panel must already show the new first row when the query's
    // click handler returns.
    QCOMPARE(detail->Contact() ? detail->Contact()->id : 0, form.ADOQuery1->KeyAt(0));
}

void TestContactListWindow::groupTreeFiltersTheList()
{
    ContactListFixture fixture;
    // Group 11 gets a column list of its own, with only 姓名 and 单位, for the column checks below.
    fixture.Run("update addrbookgroup set fields='姓名,单位' where 编号=11");
    fixture.Run("update addrbook set 选择=1");
    TContactGroupTree tree;
    tree.Load();
    TAddrBookForm form;
    // Linking takes over the tree's current group, so the title and the condition are set before
    // any row has been loaded.
    LinkGroupTree(tree, form);
    QCOMPARE(form.Label3->text(), QStringLiteral("分组:个人地址簿 [管理员]"));
    QCOMPARE(form.GroupCondition(), QStringLiteral("[分组编号] in(3)"));
    QVERIFY(!form.ADOQuery1->IsOpen()); // linking does not load

    QVERIFY(tree.SelectGroup(11));
    QCOMPARE(form.Label3->text(), QStringLiteral("分组:bob子组 [鲍勃]"));
    // All ten contacts were ticked at the start. Three are in the new view and lose their marks,
    // which leaves the 7 counted next.
    QCOMPARE(form.ADOQuery1->RecordCount(), 3);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 7); // marks cleared inside the new view only
    const QList<ContactField> &fields = form.ADOQuery1->Fields();
    QVERIFY(form.DBGridEh1->isColumnHidden(form.ADOQuery1->FieldIndex(QStringLiteral("移动电话1"))));
    QVERIFY(!form.DBGridEh1->isColumnHidden(form.ADOQuery1->FieldIndex(QStringLiteral("单位"))));
    // The mark column stays visible although the group's column list does not name it; without it
    // the rows could not be ticked by click.
    QVERIFY(!form.DBGridEh1->isColumnHidden(0));
    QCOMPARE(fields.first().name, QStringLiteral("选择"));

    // Group 1 sets no condition at all, so the ten contacts come back, and so do the columns that
    // group 11 had hidden.
    QVERIFY(tree.SelectGroup(1));
    QCOMPARE(form.GroupCondition(), QString());
    QCOMPARE(form.ADOQuery1->RecordCount(), 10);
    QVERIFY(!form.DBGridEh1->isColumnHidden(form.ADOQuery1->FieldIndex(QStringLiteral("移动电话1"))));
}

void TestContactListWindow::nameQueryAndFailedSearch()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    form.Edit2->setText(QStringLiteral("ww"));
    // Nothing was loaded before this click, so the name query has to open the list itself.
    form.NewSpeedButton11Click();
    QCOMPARE(form.ADOQuery1->RecordCount(), 1);
    QVERIFY(!form.Label6->isHidden());
    // A text of blanks counts as no search: the whole list returns and Label6, shown while a name
    // filter is active, is hidden again.
    form.Edit2->setText(QStringLiteral("  "));
    form.NewSpeedButton11Click();
    QCOMPARE(form.ADOQuery1->RecordCount(), 10);
    QVERIFY(form.Label6->isHidden());

    QString shown;
    OnNextBox(&shown);
    // The unknown column makes the query itself fail. The answer to the box is armed first,
    // because LoadContacts does not return while the box is open.
    form.ExtraCondition() = QStringLiteral("no_such_column=1");
    form.LoadContacts();
    QVERIFY(shown.startsWith(QStringLiteral("查询失败\r\n原因：")));
    // The failed condition is dropped, so the next load does not run into the same error, and the
    // list is closed instead of keeping its old rows.
    QVERIFY(form.ExtraCondition().isEmpty());
    QVERIFY(!form.ADOQuery1->IsOpen());
}

void TestContactListWindow::searchShowsItsCount_data()
{
    QTest::addColumn<int>("matches");
    // Zero covers the empty result and PageSize a result that fills one page exactly. Counts must
    // stay below 1000, since the names carry three digits.
    for (const int matches : {0, 5, ContactListModel::PageSize, 300})
        QTest::addRow("%d found", matches) << matches;
}

// The count label and the rows of a name search, sorted by its title clicks, and cleared again.
void TestContactListWindow::searchShowsItsCount()
{
    QFETCH(int, matches);
    ContactListFixture fixture;
    // 40 other contacts, then the matches 查找001, 查找002 ...
    fixture.Run(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<40) insert into addrbook "
                               "(姓名, 分组编号, UserId, 选择) select '其他' || i, 2, '', 0 from n"));
    // The first select of the recursion yields 1 even for no matches, so "where %1>0" is needed to
    // insert nothing then. The number is cut from the right of '00' and i: 5 gives 005, 300 gives
    // 300.
    fixture.Run(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) insert into addrbook "
                               "(姓名, 分组编号, UserId, 选择) select '查找' || substr('00' || i, -3), 2, '', 0 from n where %1>0")
                    .arg(matches));
    const auto nameAt = [](TAddrBookForm &form, int row) {
        return form.DBGridEh1->model()->data(form.ADOQuery1->index(row, form.ADOQuery1->FieldIndex(QStringLiteral("姓名")))).toString();
    };
    // Padded to three digits like the inserted names, so 5 matches end with 查找005. With equal
    // lengths the order by text is also the order by number.
    const QString last = QStringLiteral("查找%1").arg(matches, 3, 10, QLatin1Char('0'));
    TAddrBookForm form;
    form.Edit2->setText(QStringLiteral("查找"));
    form.NewSpeedButton11Click();
    QCOMPARE(form.Label2->text(), QStringLiteral("%1条").arg(matches));
    QCOMPARE(form.DBGridEh1->model()->rowCount(), matches);
    QVERIFY(!form.Label6->isHidden());
    if (matches > 0) {
        QCOMPARE(nameAt(form, 0), QStringLiteral("查找001"));
        // Reads the far end of the result, so rows beyond the first page must be reachable by
        // their index, not merely counted.
        QCOMPARE(nameAt(form, matches - 1), last);
    }
    // Twice on the name's title: sorted descending, the same rows and count.
    const int name = form.ADOQuery1->FieldIndex(QStringLiteral("姓名"));
    // The first click sorts by the column and the second turns the order round, which puts the
    // last name in row 0.
    form.DBGridEh1TitleClick(name);
    form.DBGridEh1TitleClick(name);
    QCOMPARE(form.Label2->text(), QStringLiteral("%1条").arg(matches));
    QCOMPARE(form.DBGridEh1->model()->rowCount(), matches);
    if (matches > 0) {
        QCOMPARE(nameAt(form, 0), last);
        QCOMPARE(nameAt(form, matches - 1), QStringLiteral("查找001"));
    }

    form.Edit2->clear();
    form.NewSpeedButton11Click();
    // The ten fixture contacts, the 40 others and the matches: for 5 matches the label reads 55条.
    QCOMPARE(form.Label2->text(), QStringLiteral("%1条").arg(10 + 40 + matches));
    QVERIFY(form.Label6->isHidden());
}

void TestContactListWindow::pickerHandsOutItsFilter()
{
    ContactListFixture fixture;
    // The login comes before the picker is built, because the picker loads its list on
    // construction and the user decides which contacts it shows.
    fixture.LogIn(QStringLiteral("carl"));
    fixture.Run("update addrbook set 选择=1");
    TAddrBookForm picker(nullptr, true);
    QVERIFY(picker.PickerMode());
    QVERIFY(!picker.Button9->isHidden());
    QCOMPARE(picker.ADOQuery1->RecordCount(), 3);
    // All ten were ticked and the picker shows three, so 7 marks outside its view have to survive.
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 7); // the picker cleared its own view
    picker.Button9Click();
    QCOMPARE(picker.PickerFilter(), picker.BuildContactFilter());
    // The bracket is left open in the expected text, so further user ids may follow carl's in the
    // list.
    QVERIFY(picker.PickerFilter().contains(QStringLiteral("addrbook.userid in ('carl'")));
}

// The picker is larger than a small screen's free area: it opens shrunk to it, not past its edge.
void TestContactListWindow::pickerOpensInsideTheScreen()
{
    ContactListFixture fixture;
    TAddrBookForm picker(nullptr, true);
    picker.move(40, 300);
    QRect shown;
    // ShowModal blocks, so the timer is queued beforehand and fires inside its event loop. It
    // notes the frame, borders and title bar included, and then closes the picker with its own
    // button.
    QTimer::singleShot(0, &picker, [&picker, &shown] {
        shown = picker.frameGeometry();
        picker.Button9Click();
    });
    QCOMPARE(picker.ShowModal(), 1);
    const QRect area = picker.screen()->availableGeometry();
    // On a wider screen the picker would fit without shrinking and the test would prove nothing,
    // so it fails there instead of passing.
    QVERIFY(area.width() < 960); // the test needs a screen smaller than the picker
    QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(shown.x())
                                                  .arg(shown.y())
                                                  .arg(shown.width())
                                                  .arg(shown.height())));
}

void TestContactListWindow::pickerGroupDropDownFiltersThePicker()
{
    ContactListFixture fixture;
    fixture.LogIn(QStringLiteral("bob"));
    TAddrBookForm picker(nullptr, true);
    QCOMPARE(picker.ADOQuery1->RecordCount(), 7);
    // The picker is the parent and owns the drop-down. ListWindow has to be set before a group is
    // chosen, since it names the window that receives the choice.
    auto *dropDown = new TGroupTreeView(&picker);
    dropDown->ListWindow = &picker;
    QCOMPARE(FindGroupItem(*dropDown->dxDBTreeView1, 13)->text(0), QStringLiteral("amy组 [艾米]"));
    dropDown->dxDBTreeView1->setCurrentItem(FindGroupItem(*dropDown->dxDBTreeView1, 11));
    dropDown->close();
    // Choosing group 11 brings in its sub-group 12 as well, and the list shrinks from 7 contacts
    // to the 3 in those two groups.
    QCOMPARE(picker.PickerGroupIds(), QStringLiteral("11,12"));
    QCOMPARE(picker.Edit1->text(), QStringLiteral("bob子组 [鲍勃]"));
    QCOMPARE(picker.ADOQuery1->RecordCount(), 3);

    dropDown = new TGroupTreeView(&picker);
    dropDown->ListWindow = &picker;
    // Group 1 stands for no restriction: the id list becomes empty and the seven contacts bob may
    // see are back.
    dropDown->dxDBTreeView1->setCurrentItem(FindGroupItem(*dropDown->dxDBTreeView1, 1));
    dropDown->close();
    QVERIFY(picker.PickerGroupIds().isEmpty());
    QCOMPARE(picker.ADOQuery1->RecordCount(), 7);
}

void TestContactListWindow::cellEditorsTakeNoMoreThanTheColumn()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    form.LoadContacts();
    // Asks the delegate for an editor as the grid does when a cell is opened. The cast gives null
    // for an editor that is no line edit.
    const auto editorOf = [&form](const char *column) {
        return qobject_cast<QLineEdit *>(form.DBGridEh1->itemDelegate()->createEditor(
            form.DBGridEh1->viewport(), QStyleOptionViewItem(),
            form.ADOQuery1->index(0, form.ADOQuery1->FieldIndex(QString::fromUtf8(column)))));
    };
    // createEditor hands the widget to its caller. The pointer is declared after the form, so the
    // editor is deleted first and leaves the viewport's children before the grid goes.
    std::unique_ptr<QLineEdit> name(editorOf("姓名"));
    QVERIFY(name);
    QCOMPARE(name->maxLength(), 25);
    std::unique_ptr<QLineEdit> card(editorOf("会员卡号"));
    QString forty(20, QChar(0x5361));
    int position = 0;
    // Twenty Chinese characters are just accepted and one digit more is refused, so the limit lies
    // exactly between the two texts. validate takes both arguments by reference, hence the named
    // variables.
    QCOMPARE(card->validator()->validate(forty, position), QValidator::Acceptable);
    QString more = forty + QLatin1Char('1');
    QCOMPARE(card->validator()->validate(more, position), QValidator::Invalid);
}

// Supplies main with a QApplication, which the widgets need. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestContactListWindow)
#include "tst_contactlist_window.moc"
