// TAddrBookForm: the commands of the tool bar (search and refresh among them), the pop-up menu
// and the duplicates panel.

#include "contacts/AddrBookForm.h"

#include "contacts/ContactMessages.h"
#include "contacts/ContactReport.h"
#include "contacts/PrintForm.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MenuToolButton.h"
#include "core/MessageBoxes.h"
#include "core/SearchForm.h"
#include "core/WindowOpeners.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString OrdinarySmsNote = QStringLiteral("普通短信");
const QString NothingTickedToSend = QStringLiteral("请先勾选要发送的联系人");
const QString NoDuplicates = QStringLiteral("该字段无重复记录");
const QString OwnContactsOnly = QStringLiteral("属于其他用户的联系人只能查看，");

// The phone columns of the number-field dialog's answers 1 to 4.
QString PhoneColumn(int field)
{
    // Field 3, for example, gives columns[2], which is 固定电话1. A number outside 1 to 4 gives an
    // empty name, which the callers take as no column chosen.
    static const QStringList columns{QStringLiteral("移动电话1"), QStringLiteral("移动电话2"),
                                     QStringLiteral("固定电话1"), QStringLiteral("固定电话2")};
    return field >= 1 && field <= columns.size() ? columns[field - 1] : QString();
}

QString GroupItselfText(const QString &caption)
{
    return caption + QStringLiteral("（本组）");
}

// One group of the tree as a menu entry: a group with sub-groups opens them, itself first and
// marked as the group itself, so it does not read as another group of the same name.
void AddGroupEntry(QMenu &menu, const ContactGroupList &groups, int id,
                   const std::function<void(int id, const QString &caption)> &choose)
{
    // An id that is not in the list adds nothing to the menu.
    const ContactGroupRow *row = groups.Find(id);
    if (!row)
        return;
    const QList<int> children = groups.ChildrenOf(id);
    // The caption is copied because row points into the group list, which is a local of
    // FillGroupMenus and is gone by the time an entry is clicked. The lambdas capture it by value
    // for the same reason.
    const QString caption = row->caption;
    if (children.isEmpty()) {
        menu.addAction(caption, [choose, id, caption] { choose(id, caption); });
        return;
    }
    QMenu *sub = menu.addMenu(caption);
    sub->addAction(GroupItselfText(caption), [choose, id, caption] { choose(id, caption); });
    sub->addSeparator();
    for (const int child : children)
        AddGroupEntry(*sub, groups, child, choose);
}

// The search form's kind of a field: how it writes the field's condition.
SearchFieldKind SearchKindOf(const ContactField &field, const QSqlRecord &record)
{
    // The order of the tests matters. The boolean flag wins over the column type, and the two
    // fields named below count as dates whatever type their column has, so they must be caught
    // before the integer test. A field without a source column (source below 0) is treated as text
    // unless its name makes it a date.
    if (field.boolean)
        return SearchFieldKind::Boolean;
    const int type = field.source >= 0 ? record.field(field.source).metaType().id() : QMetaType::QString;
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || field.name == QStringLiteral("生日")
        || field.name == QStringLiteral("客户记录日期"))
        return SearchFieldKind::DateTime;
    if (type == QMetaType::Int || type == QMetaType::LongLong)
        return SearchFieldKind::Integer;
    return SearchFieldKind::Text;
}

} // namespace

// Creates the tool bar's actions in the order they appear. The actions kept in members include
// those FormCreate later shows or hides by mode and user rights, so this has to run before
// FormCreate.
void TAddrBookForm::BuildCommandBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Button1 = ToolBar->addAction(QStringLiteral("增加联系人(&A)"), this, &TAddrBookForm::Button1Click);
    Button2 = ToolBar->addAction(QStringLiteral("删除联系人"), this, &TAddrBookForm::Button2Click);
    ToolBar->addAction(QStringLiteral("显示/修改"), this, &TAddrBookForm::Button4Click);
    ToolBar->addAction(QStringLiteral(" 查询 "), this, &TAddrBookForm::Button3Click);
    ToolBar->addAction(QStringLiteral(" 刷新 "), this, &TAddrBookForm::Button6Click);
    ToolBar->addAction(QStringLiteral("打印联系人"), this, &TAddrBookForm::Button7Click);
    ToolBar->addAction(QStringLiteral("过滤重复数据"), this, &TAddrBookForm::Button8Click);
    auto *groupMenu = new QMenu(QStringLiteral("转移/复制到分组"), this);
    MoveMenu = groupMenu->addMenu(QStringLiteral("转移到分组"));
    CopyMenu = groupMenu->addMenu(QStringLiteral("复制到分组"));
    // The groups are read again each time the outer menu opens, so changes to the tree show up
    // without a restart. The signal of the outer menu is used because both sub-menus must be
    // filled before either of them can be opened.
    connect(groupMenu, &QMenu::aboutToShow, this, &TAddrBookForm::FillGroupMenus);
    dxBarSubItem1 = groupMenu->menuAction();
    ToolBar->addAction(dxBarSubItem1);
    MenuToolButton::OpenAtClick(*ToolBar, dxBarSubItem1);
    dxBarButton7 = ToolBar->addAction(QStringLiteral(" 发送传真"), this, &TAddrBookForm::dxBarButton7Click);
    Button5 = ToolBar->addAction(QStringLiteral("发送短信"), this, &TAddrBookForm::Button5Click);
    dxBarButton1 = ToolBar->addAction(QStringLiteral("发送语音"), this, &TAddrBookForm::dxBarButton1Click);
    dxBarButton3 = ToolBar->addAction(QStringLiteral("发送邮件"), this, &TAddrBookForm::dxBarButton3Click);
    dxBarButton2 = ToolBar->addAction(QStringLiteral("拨打电话"), this, &TAddrBookForm::dxBarButton2Click);
}

// Builds the panel in its hidden state; Button8Click shows it and SpeedButton2Click hides it
// again. The table has two columns, the duplicated value and how often it occurs, and its rows
// match duplicates_ index for index.
void TAddrBookForm::BuildDuplicatesPanel(QWidget *parent)
{
    Panel3 = new QFrame(parent);
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("重复数据过滤"), Panel3));
    title->addStretch();
    auto *close = new QToolButton(Panel3);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("关闭重复记录窗口"));
    title->addWidget(close);
    layout->addLayout(title);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("过滤字段："), Panel3));
    ComboBox2 = new QComboBox(Panel3);
    ComboBox2->addItems(ContactCommands::DuplicateFields());
    choice->addWidget(ComboBox2, 1);
    layout->addLayout(choice);
    Button10 = new QPushButton(QStringLiteral("自动删除重复记录"), Panel3);
    layout->addWidget(Button10);
    DBGridEh2 = new QTableWidget(0, 2, Panel3);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridEh2->verticalHeader()->hide();
    layout->addWidget(DBGridEh2, 1);
    Panel3->setMinimumWidth(200);
    Panel3->hide();
    connect(close, &QToolButton::clicked, this, &TAddrBookForm::SpeedButton2Click);
    // activated is sent only for a choice made by the user, so setting the index in Button8Click
    // does not start a query by itself.
    connect(ComboBox2, &QComboBox::activated, this, &TAddrBookForm::ComboBox2Change);
    connect(Button10, &QPushButton::clicked, this, &TAddrBookForm::Button10Click);
    // The signal also comes when only the column changes. Comparing the rows avoids loading the
    // same contacts again.
    connect(DBGridEh2, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            DuplicateRowChanged(row);
    });
}

void TAddrBookForm::Button3Click()
{
    try {
        const QList<ContactField> &fields = contacts_.Fields();
        if (fields.isEmpty())
            return;
        TSearchForm form(this, session_);
        // The condition 1=0 returns no rows. Only the column types of the empty result are wanted,
        // for SearchKindOf.
        const QSqlRecord stored = Common->ExecSql(QStringLiteral("select * from addrbook where 1=0")).record();
        // The loop starts at 1, so the first field is not offered for searching. Hidden fields and
        // those that are not of kind Data are left out as well.
        for (int i = 1; i < fields.size(); ++i) {
            if (fields[i].hidden || fields[i].kind != ContactField::Data)
                continue;
            const SearchFieldKind kind = SearchKindOf(fields[i], stored);
            form.AddField(MakeSearchField(fields[i].label, fields[i].name, kind,
                                          kind == SearchFieldKind::DateTime ? SearchDateTag::DateAndTime : 0));
        }
        form.SelectField(QStringLiteral("单位"));
        if (form.exec() != QDialog::Accepted)
            return;
        // The condition is replaced only after the dialog was accepted; cancelling leaves the
        // earlier search in force.
        state_.ExtraCondition = form.Condition();
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败 原因：") + error.Text());
        return;
    }
    // ClearAndLoad returns false when the ticks could not be cleared. It has then closed the list
    // and told the user, so there is no result to comment on.
    if (!ClearAndLoad())
        return;
    if (contacts_.IsOpen() && contacts_.RecordCount() == 0)
        Inform(ListMessage::NothingFound);
    Label6->setVisible(!state_.ExtraCondition.isEmpty());
}

// Drops the search or quick-query condition but keeps the group condition, so the list returns to
// the whole of the chosen group.
void TAddrBookForm::Button6Click()
{
    Label6->hide();
    state_.ExtraCondition.clear();
    ClearAndLoad();
}

// Shared by the three commands that tick, untick or invert the whole list. The current row is read
// before the change and handed to ShowRow afterwards, so the user stays at the same place; after a
// failure the position is left alone.
void TAddrBookForm::ChangeMarks(MarkChange change)
{
    if (!contacts_.IsOpen())
        return;
    const int row = DBGridEh1->currentIndex().row();
    try {
        state_.ChangeMarks(change);
    } catch (const SqlError &error) {
        InformSaveFailed(error.Text());
        return;
    }
    ShowRow(row);
}

void TAddrBookForm::N11Click()
{
    ChangeMarks(MarkChange::All);
}

void TAddrBookForm::N12Click()
{
    ChangeMarks(MarkChange::None);
}

void TAddrBookForm::N13Click()
{
    ChangeMarks(MarkChange::Invert);
}

// Reads the list again after a command has changed contacts. The position kept is a row number,
// not a contact: after a deletion a different contact may stand in that row. A list that is not
// open is loaded from the start instead and begins at row 0.
void TAddrBookForm::ReloadKeepingPosition()
{
    if (!contacts_.IsOpen()) {
        LoadContacts();
        return;
    }
    const int row = DBGridEh1->currentIndex().row();
    DBGridEh1->setUpdatesEnabled(false);
    try {
        contacts_.Refresh();
    } catch (const SqlError &error) {
        // Painting has to be switched on again on this path too, before the message appears, or
        // the grid would stay frozen.
        DBGridEh1->setUpdatesEnabled(true);
        Label2->setText(QStringLiteral("0条"));
        InformQueryFailed(error.Text());
        return;
    }
    DBGridEh1->setUpdatesEnabled(true);
    ShowRow(row);
}

// Deletes the ticked contacts of the current view that this user may change. The filter is built
// once, so the count in the question and the deletion work on the same condition. With 5
// changeable contacts and 2 of other users ticked, the question names 5 and a second line says
// that 2 will stay.
void TAddrBookForm::Button2Click()
{
    const QString filter = BuildContactFilter();
    ContactCommands commands(*Common);
    try {
        const MarkedContacts marked = commands.CountMarked(filter);
        if (marked.changeable == 0 && marked.othersOnly == 0) {
            Inform(QStringLiteral("请先勾选要删除的记录"));
            return;
        }
        // Everything ticked belongs to other users, so there is nothing to ask about; the message
        // explains why nothing happens.
        if (marked.changeable == 0) {
            Inform(QStringLiteral("勾选的 %1 条联系人属于其他用户，只能查看，不能删除").arg(marked.othersOnly));
            return;
        }
        QString question = QStringLiteral("是否确定要删除已经勾选的 ") + QString::number(marked.changeable)
            + QStringLiteral(" 条");
        if (marked.othersOnly > 0)
            question += QStringLiteral("\r\n（另有 %1 条勾选的联系人属于其他用户，不会删除）").arg(marked.othersOnly);
        if (!Ask(question))
            return;
        commands.DeleteMarked(filter);
    } catch (const SqlError &error) {
        InformSaveFailed(error.Text());
        return;
    }
    ReloadKeepingPosition();
    DBGridEh1->clearSelection();
    UpdateSelectedCount(0, QLatin1Char('='));
}

void TAddrBookForm::Button4Click()
{
    ShowContactEditor(DBGridEh1->currentIndex().row());
}

void TAddrBookForm::FillGroupMenus()
{
    // Both menus are emptied before the query, so a failed query leaves them empty instead of
    // showing outdated groups.
    MoveMenu->clear();
    CopyMenu->clear();
    ContactGroupList groups;
    try {
        groups = LoadContactGroups(*Common, ContactGroupTreeSql(Common->Dialect(), Common->IsAdmin,
                                                                Common->CurrentUserId, Common->AddrBookUsers));
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
        return;
    }
    // Groups at the top level have parent 0. The same tree goes into both menus and only the
    // command behind the entries differs.
    for (const int id : groups.ChildrenOf(0)) {
        AddGroupEntry(*MoveMenu, groups, id, [this](int group, const QString &caption) { MoveToGroup(group, caption); });
        AddGroupEntry(*CopyMenu, groups, id, [this](int group, const QString &caption) { CopyToGroup(group, caption); });
    }
}

// Moves the ticked contacts into the group picked in the menu. If 10 are ticked and 3 of them
// belong to other users, 7 are moved, the ticked count becomes 3 and a final message names those
// 3.
void TAddrBookForm::MoveToGroup(int groupId, const QString &caption)
{
    if (state_.SelectedCount() == 0) {
        Inform(QStringLiteral("请先勾选要转移的联系人"));
        return;
    }
    if (!Ask(QStringLiteral("是否确定要转移已经勾选联系人到“") + caption + QStringLiteral("”组")))
        return;
    const QString filter = BuildContactFilter();
    ContactCommands commands(*Common);
    MarkedContacts marked;
    try {
        // The count has to come before the move: moving takes the ticks off, and the number of
        // contacts left behind is needed further down.
        marked = commands.CountMarked(filter);
        commands.MoveMarked(filter, groupId);
    } catch (const SqlError &error) {
        InformSaveFailed(error.Text());
        return;
    }
    ReloadKeepingPosition();
    DBGridEh1->clearSelection();
    // The moved contacts lost their ticks; those of other users, not moved, keep theirs.
    UpdateSelectedCount(marked.othersOnly, QLatin1Char('='));
    if (marked.othersOnly > 0)
        Inform(OwnContactsOnly + QStringLiteral("勾选的其中 %1 条未转移").arg(marked.othersOnly));
}

// Follows the same steps as MoveToGroup, without counting the contacts of other users and without
// setting the ticked count anew.
void TAddrBookForm::CopyToGroup(int groupId, const QString &caption)
{
    if (state_.SelectedCount() == 0) {
        Inform(QStringLiteral("请先勾选要复制的联系人"));
        return;
    }
    if (!Ask(QStringLiteral("是否确定要复制已经勾选联系人到“") + caption + QStringLiteral("”组")))
        return;
    try {
        ContactCommands(*Common).CopyMarked(BuildContactFilter(), groupId);
    } catch (const SqlError &error) {
        InformSaveFailed(error.Text());
        return;
    }
    ReloadKeepingPosition();
    // This clears the highlighted rows of the grid, which are separate from the ticks of the
    // contacts.
    DBGridEh1->clearSelection();
}

// Stores the filter of the ticked contacts in state_.PickerFilter and says whether a send window
// should open. It returns false in two cases: nothing is ticked, where the user is told and the
// stored filter stays as it was, and picker mode, where the filter is stored but no window
// follows.
bool TAddrBookForm::TakeSendFilter()
{
    if (state_.SelectedCount() == 0) {
        Inform(NothingTickedToSend);
        return false;
    }
    state_.PickerFilter = state_.BuildContactFilter();
    // A picker only hands the filter to its caller.
    return !pickerMode_;
}

// The common path of the send commands. The callback opens the window for its medium and receives
// the stored filter. An SqlError thrown while the window is being opened is reported here, so the
// callbacks need no handling of their own.
void TAddrBookForm::SendToTicked(const std::function<void(const QString &filter)> &open)
{
    if (!TakeSendFilter())
        return;
    try {
        open(state_.PickerFilter);
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
    }
}

void TAddrBookForm::Button5Click()
{
    SendToTicked([](const QString &filter) { Common->OpenSmsSendForm(0, 1, filter, QString(), OrdinarySmsNote); });
}

void TAddrBookForm::dxBarButton7Click()
{
    SendToTicked([](const QString &filter) { Common->OpenFaxSendForm(1, filter); });
}

void TAddrBookForm::dxBarButton1Click()
{
    SendToTicked([](const QString &filter) {
        const int field = Common->ChoosePhoneField();
        // An answer without a phone column opens no window. The number of the field is passed on,
        // not the column name.
        if (!PhoneColumn(field).isEmpty())
            Common->OpenVoiceSendForm(1, filter, field);
    });
}

void TAddrBookForm::dxBarButton3Click()
{
    SendToTicked([](const QString &filter) { Common->OpenEmailSendForm(1, filter); });
}

void TAddrBookForm::N1Click()
{
    const QVariantMap arguments{{QStringLiteral("ContactWhere"), BuildContactFilter()}};
    // The window is opened by name through a registry. Checking first lets the user read that the
    // function is not installed.
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::SendPersonalisedSms)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    WindowOpeners::Open(this, WindowOpeners::Names::SendPersonalisedSms, arguments);
}

void TAddrBookForm::dxBarButton2Click()
{
    // The hook may be unset, so it is tested before it is called. A missing hook counts as not
    // connected.
    const auto &connected = WindowOpeners::Factories().CtiConnected;
    if (!connected || !connected()) {
        Inform(QStringLiteral("电话服务未连接,无法拨号"));
        return;
    }
    QString number;
    const int row = DBGridEh1->currentIndex().row();
    if (contacts_.RecordCount() > 0) {
        const QString column = PhoneColumn(Common->ChoosePhoneField());
        // Without a current row the first contact is used. If the list is empty or no column was
        // chosen, number stays empty and QuickDial still runs with the empty text.
        if (!column.isEmpty())
            number = contacts_.Value(row < 0 ? 0 : row, column).toString();
    }
    Common->QuickDial(number, true);
}

// Changes the ticks of the highlighted rows only, while ChangeMarks works on the whole list. It
// does nothing when the list is empty or no whole row is highlighted.
void TAddrBookForm::N15Click(MarkChange change)
{
    if (contacts_.RecordCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex &index : DBGridEh1->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    // The selection model reports rows in the order of the selection ranges, which need not run
    // from top to bottom, so they are sorted before they are handed on.
    std::sort(rows.begin(), rows.end());
    // The current row and the selection stay, so the range can be marked again.
    DBGridEh1->setUpdatesEnabled(false);
    state_.ChangeRowMarks(rows, change);
    DBGridEh1->setUpdatesEnabled(true);
}

// Runs each time the pop-up menu is about to open. All entries, the sub-menu for ticking included,
// need a current row in a list that is not empty. The entry named N6 also needs at least one
// ticked contact.
void TAddrBookForm::PopupMenu2Popup()
{
    const bool hasRow = contacts_.RecordCount() > 0 && DBGridEh1->currentIndex().isValid();
    for (QAction *action : PopupMenu2->actions()) {
        if (action->isSeparator())
            continue;
        action->setEnabled(hasRow && (action->objectName() != QStringLiteral("N6") || state_.SelectedCount() > 0));
    }
}

void TAddrBookForm::Button7Click()
{
    // The form calls this function to fill its document. The contacts are read with the filter and
    // order of the list, so the report follows what the grid shows, and the time is that of the
    // layout.
    TPrintForm form(this, [this](QTextDocument &document) {
        LayOutContactReport(document, ReadContactReport(*Common, contacts_.Filter(), contacts_.Order()),
                            QDateTime::currentDateTime());
    });
    form.exec();
}

// Starts the search for duplicates on a freshly loaded view without ticks and shows the panel.
// Setting the combo box to its first field does not send activated, so ComboBox2Change is called
// directly.
void TAddrBookForm::Button8Click()
{
    if (!ClearAndLoad())
        return;
    Panel3->show();
    ComboBox2->setCurrentIndex(0);
    Label6->hide();
    ComboBox2Change();
    DBGridEh2->setFocus();
}

void TAddrBookForm::ComboBox2Change()
{
    // The condition 1=1 holds for every row. It stands in for a missing group condition, so the
    // duplicate queries get a complete condition even when no group limits the list.
    if (state_.GroupCondition.isEmpty())
        state_.GroupCondition = QStringLiteral(" 1=1 ");
    ShowDuplicates();
}

// Fills the panel's table with the repeated values of the chosen field, then limits the contact
// list to those sharing the first value. If the query fails, the table is emptied as well, so no
// rows remain without an entry in duplicates_.
void TAddrBookForm::ShowDuplicates()
{
    try {
        duplicates_ = ContactCommands(*Common).Duplicates(ComboBox2->currentText(), state_.GroupCondition);
    } catch (const SqlError &error) {
        duplicates_.clear();
        DBGridEh2->setRowCount(0);
        InformQueryFailed(error.Text());
        return;
    }
    // The blocker lasts to the end of the method. Without it, setCurrentCell below would already
    // report a row change, and the explicit call of DuplicateRowChanged would load the list a
    // second time.
    const QSignalBlocker quiet(DBGridEh2);
    DBGridEh2->clearContents();
    DBGridEh2->setHorizontalHeaderLabels({ComboBox2->currentText(), QStringLiteral("重复数量")});
    DBGridEh2->setRowCount(int(duplicates_.size()));
    for (int row = 0; row < duplicates_.size(); ++row) {
        DBGridEh2->setItem(row, 0, new QTableWidgetItem(duplicates_[row].value));
        DBGridEh2->setItem(row, 1, new QTableWidgetItem(QString::number(duplicates_[row].count)));
    }
    // With nothing repeated, the list goes back to all contacts of the group before the message
    // appears.
    if (duplicates_.isEmpty()) {
        state_.ExtraCondition = QStringLiteral(" 1=1 ");
        LoadContacts();
        Inform(NoDuplicates);
        return;
    }
    DBGridEh2->setCurrentCell(0, 0);
    DuplicateRowChanged(0);
}

// Limits the contact list to those that share the value in this row. The range check covers the
// row -1 that the table reports when it loses its current cell.
void TAddrBookForm::DuplicateRowChanged(int row)
{
    if (row < 0 || row >= duplicates_.size())
        return;
    state_.ExtraCondition = ContactCommands::DuplicateCondition(ComboBox2->currentText(), duplicates_[row].value);
    LoadContacts();
}

void TAddrBookForm::Button10Click()
{
    const QString field = ComboBox2->currentText();
    ContactCommands commands(*Common);
    try {
        // Surplus means the contacts beyond the one kept for each value: three contacts with the
        // same value count as two. As the question tells the user, the one with the highest number
        // stays.
        const int surplus = commands.CountSurplusDuplicates(field, state_.GroupCondition);
        if (surplus == 0) {
            Inform(NoDuplicates);
            return;
        }
        if (!Ask(QStringLiteral("是否确定要删除“") + field + QStringLiteral("”重复的 ") + QString::number(surplus)
                 + QStringLiteral(" 条联系人（每个重复值保留编号最大的一条）")))
            return;
        commands.DeleteSurplusDuplicates(field, state_.GroupCondition);
    } catch (const SqlError &error) {
        InformSaveFailed(error.Text());
        return;
    }
    // Runs the duplicate query again, which renews both the table and the contact list after the
    // deletion.
    ComboBox2Change();
}

void TAddrBookForm::SpeedButton2Click()
{
    Panel3->hide();
    // The entries are dropped before the table is emptied, so a row change reported while it
    // shrinks finds no entry and loads nothing.
    duplicates_.clear();
    DBGridEh2->setRowCount(0);
    // Only the limit to one duplicated value is lifted; the group condition stays. LoadContacts is
    // called directly, without the step that clears the ticks.
    state_.ExtraCondition.clear();
    LoadContacts();
}

bool TAddrBookForm::Ask(const QString &question)
{
    return AskToConfirm(this, question);
}
