// The dialogs over the contact table's columns: the user-defined column manager, the column
// settings, and the Excel export with its templates (read back from the workbook).

#include "ContactListFixture.h"
#include "MessageBoxRecorder.h"

#include "../core/XlsxMembers.h"

#include "contacts/AddrBookForm.h"
#include "contacts/CustomFieldForm.h"
#include "contacts/FieldSetForms.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>


namespace {

// Selects the root group 1, which lists the contacts of every group: all ten of the fixture for
// the administrator.
void ShowAll(TAddrBookForm &form)
{
    form.GroupTreeChange({1, QString(), QStringLiteral("全部联系人"), QString()}, true);
}

// The titles come in list order, so comparing the result checks the sequence as well as the ticks.
QStringList CheckListTitles(const QListWidget &list, bool tickedOnly)
{
    QStringList titles;
    for (int i = 0; i < list.count(); ++i) {
        if (!tickedOnly || list.item(i)->checkState() == Qt::Checked)
            titles << list.item(i)->text();
    }
    return titles;
}

// Sets every item, so a title left out is unticked and an empty list clears all. Titles that the
// list does not hold are ignored.
void Tick(QListWidget &list, const QStringList &titles)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(titles.contains(list.item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// Runs the column dialogs against an open contact list, calling their click handlers directly
// instead of showing them. Each test makes its database first, since the windows read from it, and
// then the recorder, whose timer answers any message box that would otherwise block the handler.
class TestContactColumnForms : public QObject
{
    Q_OBJECT

private slots:
    void customColumnsReachTheList();
    void columnSettingsOrderAndHide();
    void templatesRoundTripAndApplyOrder();
    void excelExportOfTheCurrentView();
    void excelExportAsksBeforeReplacingTheFileWritten();
};

// The list window is open before the manager changes anything, so the test sees whether a new or
// deleted column reaches a list already loaded. It reads the list's fields straight after each
// change, without reloading it itself.
void TestContactColumnForms::customColumnsReachTheList()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm list(nullptr);
    ShowAll(list);
    TCustomFieldForm manager(nullptr);
    QCOMPARE(manager.ListBox1->count(), 0);
    QCOMPARE(manager.AddCustomField(QStringLiteral("回访日期"), QStringLiteral("DateTime")), 1);
    QVERIFY(list.ADOQuery1->FieldIndex(QStringLiteral("回访日期")) >= 0);
    // 姓名 is a column of the contact table already: the result is 0, and the user is told why.
    QCOMPARE(manager.AddCustomField(QStringLiteral("姓名"), QStringLiteral("Text")), 0);
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("该字段名已经存在，请重新输入其它字段名")});
    // AddCustomField leaves the list box alone, so the test adds the item itself to have a row to
    // delete. The count of 1 after the refused deletion below shows that there is no second one.
    manager.ListBox1->addItem(QStringLiteral("回访日期"));

    // A search on the column goes with it.
    list.ExtraCondition() = QStringLiteral("[回访日期] is null");
    list.LoadContacts();
    manager.ListBox1->setCurrentRow(0);
    // Answering No must leave both the item and the column in place; the same click answered with
    // Yes then deletes them.
    boxes.answer = QMessageBox::No;
    manager.Button3Click();
    QCOMPARE(manager.ListBox1->count(), 1);
    boxes.answer = QMessageBox::Yes;
    manager.Button3Click();
    QCOMPARE(manager.ListBox1->count(), 0);
    QCOMPARE(list.ADOQuery1->FieldIndex(QStringLiteral("回访日期")), -1);
    // The search names the deleted column, so keeping it would make the next load fail. Once it is
    // cleared, the list shows all ten contacts again.
    QCOMPARE(list.ExtraCondition(), QString());
    QCOMPARE(list.ADOQuery1->RecordCount(), 10);
    // Drops the texts of the two deletion questions, so that the next call returns only the
    // message about the missing selection.
    boxes.Take();
    manager.Button3Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("请先勾选要删除的字段")});

    // Another user may not change the columns.
    fixture.LogIn(QStringLiteral("bob"));
    // Made after the login, because the constructor sets the button's state by the current user.
    // AddCustomField must also refuse by itself, as it can be called without the button.
    TCustomFieldForm userManager(nullptr);
    QVERIFY(!userManager.Button2->isEnabled());
    QCOMPARE(userManager.AddCustomField(QStringLiteral("乙"), QStringLiteral("Bool")), 0);
}

void TestContactColumnForms::columnSettingsOrderAndHide()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm list(nullptr);
    ShowAll(list);
    TFieldSetForm settings(nullptr, *list.ADOQuery1, *list.DBGridEh1);
    QVERIFY(!CheckListTitles(*settings.CheckListBox1, false).contains(QStringLiteral("选择")));
    QCOMPARE(settings.CheckListBox1->item(0)->text(), QStringLiteral("姓名"));
    // The list starts 姓名, 性别, 单位. Moving row 2 up once puts 单位 at row 1, ahead of 性别.
    settings.CheckListBox1->setCurrentRow(2); // 单位
    settings.BitBtn1Click();
    QCOMPARE(settings.CheckListBox1->item(1)->text(), QStringLiteral("单位"));
    // With nothing ticked the dialog must refuse with a message, as the grid would have no field
    // left to show.
    Tick(*settings.CheckListBox1, {});
    settings.Button5Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("必需至少显示一个字段")});
    Tick(*settings.CheckListBox1, {QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("备注")});
    settings.Button5Click();
    QHeaderView *header = list.DBGridEh1->horizontalHeader();
    // Moving a header section changes only its visual place; the model's columns keep their order.
    // The visual index therefore has to be turned into a logical one before the title is read.
    const auto titleAt = [&](int visual) {
        return list.ADOQuery1->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    };
    // The mark column is not offered in the dialog, yet it must stay first, so the chosen columns
    // start at visual place 1.
    QCOMPARE(titleAt(0), QStringLiteral("选择"));
    QCOMPARE(titleAt(1), QStringLiteral("姓名"));
    QCOMPARE(titleAt(2), QStringLiteral("单位"));
    QVERIFY(list.DBGridEh1->isColumnHidden(list.ADOQuery1->FieldIndex(QStringLiteral("性别"))));
    QVERIFY(!list.DBGridEh1->isColumnHidden(list.ADOQuery1->FieldIndex(QStringLiteral("备注"))));

    // A second dialog takes its ticks from the grid as it now stands, so exactly the three visible
    // columns are ticked.
    TFieldSetForm again(nullptr, *list.ADOQuery1, *list.DBGridEh1);
    QCOMPARE(CheckListTitles(*again.CheckListBox1, true).size(), 3);
    // Brings back the full choice: the comparison covers order too, so moving 单位 up must be undone
    // as well.
    again.Button7Click();
    QCOMPARE(CheckListTitles(*again.CheckListBox1, true), ColumnChoiceTitles(*list.ADOQuery1));
}

void TestContactColumnForms::templatesRoundTripAndApplyOrder()
{
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("save.dat"));
    ExportTemplates templates(ini);
    // Brackets, equals sign, semicolon and percent sign all have a meaning in ini files or their
    // escaping, so the name must come back unchanged.
    const QString odd = QStringLiteral("[客户]=名单;50%");
    templates.Save(odd, {QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("Mobile Phone")});
    templates.Save(QStringLiteral("简单"), {QStringLiteral("姓名")});
    QCOMPARE(templates.Names(), QStringList({odd, QStringLiteral("简单")}));
    // Stored from the last ticked item to the first.
    QCOMPARE(templates.Titles(odd), QStringList({QStringLiteral("Mobile Phone"), QStringLiteral("单位"), QStringLiteral("姓名")}));
    templates.Remove(odd);
    QCOMPARE(templates.Names(), QStringList{QStringLiteral("简单")});

    // The ticks follow the order of the choices, not of the template, and a title whose column is
    // gone is passed over.
    const QList<CheckedTitle> ticked = TickTemplate(
        {{QStringLiteral("姓名"), false}, {QStringLiteral("单位"), false}, {QStringLiteral("备注"), false}},
        {QStringLiteral("备注"), QStringLiteral("已删除的列"), QStringLiteral("姓名")});
    QVERIFY(ticked[0].checked && !ticked[1].checked && ticked[2].checked);

    // Applied from the last item to the first, each behind the mark column at its list place.
    const QList<TitledColumn> applied = ApplyColumnList(
        {{QStringLiteral("选择"), true}, {QStringLiteral("姓名"), true}, {QStringLiteral("单位"), true}, {QStringLiteral("备注"), true}},
        {{QStringLiteral("备注"), true}, {QStringLiteral("缺少"), true}, {QStringLiteral("姓名"), false}});
    QStringList order;
    for (const TitledColumn &column : applied)
        order << column.title + (column.visible ? QString() : QStringLiteral("(隐)"));
    QCOMPARE(order, QStringList({QStringLiteral("选择"), QStringLiteral("备注"), QStringLiteral("单位"), QStringLiteral("姓名(隐)")}));
}

void TestContactColumnForms::excelExportOfTheCurrentView()
{
    ContactListFixture fixture;
    // A text that starts like a formula must reach the workbook as text, and the flag 1 must be
    // written as 是.
    fixture.Run("update addrbook set 单位='=HYPERLINK(\"x\")', 生日提醒=1 where 姓名='张三'");
    MessageBoxRecorder boxes;
    TAddrBookForm list(nullptr);
    list.GroupTreeChange({10, QStringLiteral("10"), QStringLiteral("bob组"), QString()}, true);
    // Sorted by two columns, the grid's titles carry sort marks; the workbook's do not.
    list.ADOQuery1->SortBy(list.ADOQuery1->FieldIndex(QStringLiteral("姓名")), false);
    list.ADOQuery1->SortBy(list.ADOQuery1->FieldIndex(QStringLiteral("单位")), true);
    QTemporaryDir folder;
    TExportFieldSetFrm form(nullptr, *list.ADOQuery1, *list.DBGridEh1, folder.filePath(QStringLiteral("save.dat")));
    QCOMPARE(CheckListTitles(*form.CheckListBox1, true), ColumnChoiceTitles(*list.ADOQuery1));
    Tick(*form.CheckListBox1, {QStringLiteral("姓名")});
    form.Button5Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("必需至少选择2个字段")});
    Tick(*form.CheckListBox1, {QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("生日提醒")});
    const QString path = folder.filePath(QStringLiteral("联系人.xlsx"));
    QCOMPARE(form.ExportTo(path), QString());
    // The sheet holds the cells and would show a formula as an f element; their texts are kept
    // apart in the shared strings, so both members are read.
    const QString sheet = QString::fromUtf8(ReadXlsxMember(path, "xl/worksheets/sheet1.xml"));
    const QString strings = QString::fromUtf8(ReadXlsxMember(path, "xl/sharedStrings.xml"));
    QVERIFY(!sheet.contains(QStringLiteral("<f>"))); // no formula, whatever the text
    // The formula text is checked only up to its bracket, because the quotes after it may be
    // escaped in the XML.
    for (const QString &text : {QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("张三"),
                                QStringLiteral("=HYPERLINK("), QStringLiteral("是")})
        QVERIFY2(strings.contains(text), qPrintable(text));
    // 李四 is in group 11, directly below the chosen group 10, so subgroups do not count as part of
    // this view.
    QVERIFY(!strings.contains(QStringLiteral("李四"))); // another group: not in the view
    QVERIFY(!strings.contains(QStringLiteral("选择")));
    QVERIFY(!strings.contains(QStringLiteral("▲")));
}

// The save dialog asked about "联系人.xls"; the workbook goes to "联系人.xlsx", which is replaced
// only on the user's word.
void TestContactColumnForms::excelExportAsksBeforeReplacingTheFileWritten()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TAddrBookForm list(nullptr);
    ShowAll(list);
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("联系人.xlsx"));
    // The file is written anew as "old" in each pass, so the second does not depend on what the
    // first left behind.
    for (const bool answer : {false, true}) {
        QFile existing(written);
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old") == 3 && existing.flush());
        existing.close();
        TExportFieldSetFrm form(nullptr, *list.ADOQuery1, *list.DBGridEh1, folder.filePath(QStringLiteral("save.dat")));
        Tick(*form.CheckListBox1, {QStringLiteral("姓名"), QStringLiteral("单位")});
        form.ChooseFile = [&folder] { return folder.filePath(QStringLiteral("联系人.xls")); };
        QStringList asked;
        // Stands in for the question box, so the recorder sees only the closing message, and after
        // a refusal nothing at all.
        form.AskYesNo = [&asked, answer](const QString &question) {
            asked << question;
            return answer;
        };
        form.Button5Click();
        QCOMPARE(asked, QStringList{QStringLiteral("联系人.xlsx 已存在。\r\n要替换它吗？")});
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // The content may differ from "old" only when the answer was yes.
        QCOMPARE(existing.readAll() != "old", answer);
        QCOMPARE(boxes.Take(), answer ? QStringList{QStringLiteral("导出完成")} : QStringList());
        QCOMPARE(form.result(), int(answer ? QDialog::Accepted : QDialog::Rejected));
    }
    // The name picked in the save dialog must never become a file of its own.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("联系人.xls"))));
}

// Creates the application object before the tests run; the windows and the recorder's timer cannot
// work without it.
QTEST_MAIN(TestContactColumnForms)
#include "tst_contactcolumnforms.moc"
