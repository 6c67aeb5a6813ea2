/*
 * Shows the history of one contact or call in tabs and runs the commands on those lists.
 * SetContact and SetCall store whose history is wanted and go through Page1Change to LoadTab,
 * which queries for the front tab alone; other tabs load when they come to the front. Grids,
 * models and labels sit in arrays indexed by the HistoryTab value, null where a tab lacks one.
 * Order and work-order commands open a window or run a transaction and then reopen the dataset,
 * while attachments are one path list in the contact's row, rewritten whole after a change.
 */
#include "contacts/ContactDetailPanel.h"

#include "core/PlainToolTip.h"
#include "core/WindowOpeners.h"
#include "contacts/HistoryListModel.h"
#include "core/PathList.h"
#include "contacts/LinkManRecord.h"
#include "core/ShellOpen.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/NewSpeedButton.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One row of the table below: caption goes on the tab itself, title above the list inside it. Both
// are read as UTF-8 when the tab is built.
struct TabPage
{
    HistoryTab tab;
    const char *caption;
    const char *title;
};

// In the contact list's order.
const TabPage TabPages[] = {
    {HistoryTab::Calls, " 电话来往记录 ", "该联系人电话呼叫记录列表："},
    {HistoryTab::Sms, " 短信发送记录 ", "该联系人短信发送记录列表："},
    {HistoryTab::Orders, "消费记录", "订单列表："},
    {HistoryTab::Memos, " 备忘记录 ", "该联系人备忘记录列表："},
    {HistoryTab::Mail, "邮件发送记录", "该联系人邮件发送记录列表："},
    {HistoryTab::Fax, " 传真发送记录 ", "该联系人传真发送记录列表："},
    {HistoryTab::Voice, " 语音发送记录 ", "该联系人语音发送记录列表："},
    {HistoryTab::WorkOrders, "工单记录", "工单列表："},
    {HistoryTab::Attachments, " 相关附件 ", "点击鼠标右键增加附件"},
};

const TabPage &PageOf(HistoryTab tab)
{
    // The enum value is used as the index, so the table's rows must stand in the order of the
    // enum; moving a row alone would give tabs each other's captions.
    return TabPages[int(tab)];
}

QList<HistoryTab> AllTabs()
{
    QList<HistoryTab> tabs;
    for (const TabPage &page : TabPages)
        tabs.append(page.tab);
    return tabs;
}

// Holds an attachment's full path on its list item, because the item's visible text is only the
// file name.
constexpr int PathRole = Qt::UserRole + 1;

// The window in front is the editor named (its class), so the list under it stays as it is.
bool EditorIsActive(const char *className)
{
    // The class is compared by its meta-object name, which spares this code the editor's header; a
    // class derived from it matches too. With no active window of this program the answer is
    // false.
    const QWidget *active = QApplication::activeWindow();
    return active && active->inherits(className);
}

} // namespace

const QString SaveFailedText = QStringLiteral("保存失败，原因：");

bool RunShowingFailure(const QString &failurePrefix, const std::function<void(const QString &)> &inform,
                       const std::function<void()> &work)
{
    // Only SqlError is turned into a message. Any other exception passes through to the caller,
    // and work done before the failing statement is not undone here.
    try {
        work();
        return true;
    } catch (const SqlError &error) {
        inform(failurePrefix + error.Text());
        return false;
    }
}

TContactDetailPanel::TContactDetailPanel(TCommon &common, QWidget *parent)
    : TContactDetailPanel(common, AllTabs(), parent)
{
}

TContactDetailPanel::TContactDetailPanel(TCommon &common, const QList<HistoryTab> &tabs, QWidget *parent)
    : QWidget(parent),
      OrderQue(common.ConnectionName()),
      RemindQue(common.ConnectionName()),
      EmailQue(common.ConnectionName()),
      WorkQue(common.ConnectionName()),
      common_(common)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    page1_ = new QTabWidget(this);
    layout->addWidget(page1_);
    for (HistoryTab tab : tabs)
        AddTab(tab);
    // Connected after the tabs are added: the first page added becomes current at once, and the
    // signal would otherwise start a query while the panel is still being built.
    connect(page1_, &QTabWidget::currentChanged, this, &TContactDetailPanel::Page1Change);
}

void TContactDetailPanel::AddTab(HistoryTab tab)
{
    using Command = QPair<QString, void (TContactDetailPanel::*)()>;
    // Stays empty for the tabs without buttons of their own, so the loop below adds nothing there.
    QList<Command> commands;
    if (tab == HistoryTab::Orders)
        commands = {{QStringLiteral("增加订单"), &TContactDetailPanel::NewSpeedButton1Click},
                    {QStringLiteral("修改订单"), &TContactDetailPanel::NewSpeedButton2Click},
                    {QStringLiteral("删除订单"), &TContactDetailPanel::NewSpeedButton3Click}};
    else if (tab == HistoryTab::WorkOrders)
        commands = {{QStringLiteral("增加工单"), &TContactDetailPanel::NewSpeedButton4Click},
                    {QStringLiteral("修改工单"), &TContactDetailPanel::NewSpeedButton5Click},
                    {QStringLiteral("删除工单"), &TContactDetailPanel::NewSpeedButton6Click}};
    else if (tab == HistoryTab::Memos)
        commands = {{QStringLiteral("新建备忘"), &TContactDetailPanel::NewSpeedButton7Click}};
    const TabPage &page = PageOf(tab);
    QWidget *widget = BuildListTab(tab, QString::fromUtf8(page.title));
    // Finds the title row that BuildListTab nested in the page's layout. That row already ends in
    // a stretch, so the buttons appended here stand at its right end.
    auto *header = widget->findChild<QHBoxLayout *>();
    for (const Command &command : commands) {
        auto *button = new TNewSpeedButton(widget);
        button->setText(command.first);
        button->setFixedSize(80, 22);
        connect(button, &QAbstractButton::clicked, this, command.second);
        header->addWidget(button);
    }
    pages_[int(tab)] = widget;
    page1_->addTab(widget, QString::fromUtf8(page.caption));
}

// A page is recognised by its pointer. The null test matters because tabs the panel does not carry
// have null entries, and a null page would match the first of those.
std::optional<HistoryTab> TContactDetailPanel::TabOf(const QWidget *page) const
{
    for (int i = 0; i < HistoryTabCount; ++i) {
        if (page && pages_[i] == page)
            return HistoryTab(i);
    }
    return std::nullopt;
}

QWidget *TContactDetailPanel::BuildListTab(HistoryTab tab, const QString &title)
{
    auto *page = new QWidget(page1_);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(title, page));
    const int index = int(tab);
    if (tab != HistoryTab::Attachments) {
        // The attachment tab gets no count label, so its entry in counts_ stays null and the
        // counting methods must not be called for it.
        counts_[index] = new QLabel(QStringLiteral("（共0条）"), page);
        header->addWidget(counts_[index]);
    }
    header->addStretch();
    layout->addLayout(header);

    if (tab == HistoryTab::Attachments) {
        listView1_ = new QListWidget(page);
        listView1_->setViewMode(QListView::IconMode);
        listView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        listView1_->setResizeMode(QListView::Adjust);
        listView1_->setContextMenuPolicy(Qt::CustomContextMenu);
        popupMenu1_ = new QMenu(listView1_);
        addAction_ = popupMenu1_->addAction(QStringLiteral("增加(&A)"), this, &TContactDetailPanel::A2Click);
        deleteAction_ = popupMenu1_->addAction(QStringLiteral("删除(&D)"), this, &TContactDetailPanel::D2Click);
        deleteAllAction_ = popupMenu1_->addAction(QStringLiteral("全部删除(&E)"), this, &TContactDetailPanel::E1Click);
        openAction_ = popupMenu1_->addAction(QStringLiteral("打开(&O)"), this, &TContactDetailPanel::ListView1DblClick);
        connect(listView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
            // The menu is built once and reused, so its actions are enabled or disabled afresh
            // just before it is shown.
            PopupMenu1Popup();
            popupMenu1_->popup(listView1_->viewport()->mapToGlobal(at));
        });
        connect(listView1_, &QListWidget::itemDoubleClicked, this, &TContactDetailPanel::ListView1DblClick);
        layout->addWidget(listView1_);
        return page;
    }

    auto *grid = new QTableView(page);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    // Rows pass from the dataset through this model to the grid, for orders and work orders with a
    // sorting proxy in between. The row a user sees is therefore not always the dataset's row;
    // CurrentRecNo and SelectedRecNos translate it back.
    auto *model = new HistoryListModel(tab, grid);
    model->setSourceModel(DataSet(tab));
    const bool sortable = tab == HistoryTab::Orders || tab == HistoryTab::WorkOrders;
    if (sortable) {
        auto *sorter = new QSortFilterProxyModel(grid);
        sorter->setSourceModel(model);
        grid->setModel(sorter);
        grid->setSortingEnabled(true);
        // Column -1 puts the proxy back into source order, so the rows appear as the query
        // returned them until the user clicks a column header.
        grid->sortByColumn(-1, Qt::AscendingOrder);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        sorters_[index] = sorter;
    } else {
        grid->setModel(model);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    models_[index] = model;
    grids_[index] = grid;
    // FitColumns reads both grids_ and models_, so the two entries have to be set before this
    // call.
    FitColumns(tab);
    if (tab == HistoryTab::Orders || tab == HistoryTab::WorkOrders) {
        connect(grid, &QAbstractItemView::doubleClicked, this,
                tab == HistoryTab::Orders ? &TContactDetailPanel::NewSpeedButton2Click
                                          : &TContactDetailPanel::NewSpeedButton5Click);
    } else if (tab == HistoryTab::Memos) {
        connect(grid, &QAbstractItemView::doubleClicked, this, &TContactDetailPanel::DBGridEh9DblClick);
    } else if (tab == HistoryTab::Mail) {
        connect(grid, &QAbstractItemView::doubleClicked, this, &TContactDetailPanel::DBGridEh8DblClick);
    }
    layout->addWidget(grid);
    return page;
}

SqlDataSet *TContactDetailPanel::DataSet(HistoryTab tab) const
{
    // The method is const, yet callers open and move the datasets it returns. The panel's own
    // members are const here and need the cast; those reached through the common_ reference do
    // not.
    auto *self = const_cast<TContactDetailPanel *>(this);
    switch (tab) {
    case HistoryTab::Calls: return &common_.CallLog;
    case HistoryTab::Sms: return &common_.SendLog;
    case HistoryTab::Orders: return &self->OrderQue;
    case HistoryTab::Memos: return &self->RemindQue;
    case HistoryTab::Mail: return &self->EmailQue;
    case HistoryTab::Fax: return &common_.FaxSendLog;
    case HistoryTab::Voice: return &common_.VoiceSendLog;
    case HistoryTab::WorkOrders: return &self->WorkQue;
    case HistoryTab::Attachments: break;
    }
    return nullptr;
}

void TContactDetailPanel::SetContact(const std::optional<HistoryContact> &contact)
{
    // Only the contact changes; a call given earlier through SetCall stays in call_ and still
    // takes part in the number-matched lists.
    contact_ = contact;
    Page1Change();
}

void TContactDetailPanel::SetCall(const HistoryCall &call, const std::optional<HistoryContact> &contact)
{
    call_ = call;
    contact_ = contact;
    Page1Change();
}

void TContactDetailPanel::ContactsClosed()
{
    contact_.reset();
    listView1_->clear();
}

void TContactDetailPanel::Page1Change()
{
    // A page added by the panel's owner has no tab value, so bringing it to the front loads
    // nothing.
    if (const std::optional<HistoryTab> tab = TabOf(page1_->currentWidget()))
        LoadTab(*tab);
}

void TContactDetailPanel::LoadTab(HistoryTab tab)
{
    switch (tab) {
    case HistoryTab::Calls: LoadCallHistory(); break;
    case HistoryTab::Sms: LoadSmsHistory(); break;
    case HistoryTab::Orders: LoadOrders(); break;
    case HistoryTab::Memos: LoadMemos(); break;
    case HistoryTab::Mail: LoadMailHistory(); break;
    case HistoryTab::Fax: LoadFaxHistory(); break;
    case HistoryTab::Voice: LoadVoiceHistory(); break;
    case HistoryTab::WorkOrders: LoadWorkOrders(); break;
    case HistoryTab::Attachments: LoadAttachments(); break;
    }
}

bool TContactDetailPanel::Attempt(const QString &failurePrefix, const std::function<void()> &work)
{
    // Messages go through the virtual Inform, so a derived panel that overrides it also receives
    // the database failures.
    return RunShowingFailure(failurePrefix, [this](const QString &text) { Inform(text); }, work);
}

HistoryViewer TContactDetailPanel::Viewer() const
{
    return {common_.CurrentUserId, common_.IsAdmin, common_.OrdersUsers, common_.WorkListUsers, common_.RemindUsers};
}

int TContactDetailPanel::ContactId() const
{
    // Zero stands for no contact, both in the id-matched queries and in the argument that opens a
    // new work order.
    return contact_ ? contact_->id : 0;
}

void TContactDetailPanel::LoadCallHistory() { LoadNumberMatched(HistoryTab::Calls); }
void TContactDetailPanel::LoadSmsHistory() { LoadNumberMatched(HistoryTab::Sms); }
void TContactDetailPanel::LoadMailHistory() { LoadNumberMatched(HistoryTab::Mail); }
void TContactDetailPanel::LoadFaxHistory() { LoadNumberMatched(HistoryTab::Fax); }
void TContactDetailPanel::LoadVoiceHistory() { LoadNumberMatched(HistoryTab::Voice); }

// Loads a tab whose rows are found by NumberMatchSql from the contact, the call or both, rather
// than by the contact's id.
void TContactDetailPanel::LoadNumberMatched(HistoryTab tab)
{
    SqlDataSet &dataSet = *DataSet(tab);
    // With neither a contact nor a call there is nothing to match and no query is made. A call
    // without a contact passes an empty HistoryContact, which leaves only the call's data to match
    // by.
    const std::optional<QString> sql =
        contact_ || call_ ? NumberMatchSql(tab, contact_.value_or(HistoryContact{}), Viewer(), call_) : std::nullopt;
    // The old rows and count go first, so both early returns below, for no query and for a failed
    // one, leave an empty list with a count of zero instead of the previous contact's rows.
    dataSet.Close();
    counts_[int(tab)]->setText(HistoryCountText(0));
    if (!sql)
        return;
    dataSet.SetClientOrder(QString());
    dataSet.SetSql(*sql);
    if (!Attempt(ListMessage::LoadFailed, [&dataSet] { dataSet.Open(); }))
        return;
    counts_[int(tab)]->setText(HistoryCountText(dataSet.RecordCount()));
    // Widths are fitted after opening because they depend on the texts just loaded.
    FitColumns(tab);
}

void TContactDetailPanel::LoadOrders()
{
    LoadIdMatched(HistoryTab::Orders);
}

void TContactDetailPanel::LoadWorkOrders()
{
    // Returning here leaves the dataset open on its present rows and the count label unchanged.
    if (EditorIsActive("TWorkEditFrm"))
        return;
    LoadIdMatched(HistoryTab::WorkOrders);
}

void TContactDetailPanel::LoadMemos()
{
    if (EditorIsActive("TCalendarEditForm"))
        return;
    LoadIdMatched(HistoryTab::Memos);
}

// Loads a tab whose rows carry the contact's id. Unlike the number-matched tabs it also runs its
// query without a contact, then with id 0.
void TContactDetailPanel::LoadIdMatched(HistoryTab tab)
{
    SqlDataSet &dataSet = *DataSet(tab);
    QString sql = IdMatchSql(tab, ContactId(), Viewer(), common_.Dialect());
    const QString order = DefaultOrderLine(tab);
    // The default order is added only when the query brings none, since a second order clause
    // would be a syntax error. The text is lowered for the test, so "ORDER BY" is found as well;
    // the words count wherever they stand in the query.
    if (!order.isEmpty() && !sql.toLower().contains(QLatin1String("order by")))
        sql += QLatin1Char('\n') + order;
    dataSet.Close();
    dataSet.SetSql(sql);
    Attempt(ListMessage::LoadFailed, [&dataSet] { dataSet.Open(); });
    // Memos show their count in plain parentheses, orders and work orders in full-width ones.
    ShowLoadedCount(tab, tab != HistoryTab::Memos);
}

void TContactDetailPanel::FitColumns(HistoryTab tab)
{
    // The set widths are the least; a column widens when its texts need more in this font.
    QTableView *grid = grids_[int(tab)];
    const QList<HistoryColumn> &columns = models_[int(tab)]->Columns();
    for (int column = 0; column < columns.size(); ++column) {
        // A column with no set width is skipped and keeps the width it has.
        if (columns.at(column).width <= 0)
            continue;
        // With a set width of 80, texts needing 120 leave the column at 120, while texts needing
        // 50 shrink it to 50 and the next step brings it back to 80.
        grid->resizeColumnToContents(column);
        if (grid->columnWidth(column) < columns.at(column).width)
            grid->setColumnWidth(column, columns.at(column).width);
    }
}

void TContactDetailPanel::ShowLoadedCount(HistoryTab tab, bool fullWidth)
{
    counts_[int(tab)]->setText(HistoryCountText(DataSet(tab)->RecordCount(), fullWidth));
}

int TContactDetailPanel::CurrentRecNo(HistoryTab tab) const
{
    const QModelIndex current = grids_[int(tab)]->currentIndex();
    // Without a current cell the first record stands in, so a command works on a freshly loaded
    // list before the user has clicked a row. Zero remains for a closed or empty dataset.
    if (!current.isValid()) {
        const SqlDataSet *dataSet = DataSet(tab);
        return dataSet->IsOpen() && dataSet->RecordCount() > 0 ? 1 : 0;
    }
    // A sorted grid is mapped back to the dataset's order: if the top row on screen is source row
    // 4, the result is 5, not 1.
    const int row = sorters_[int(tab)] ? sorters_[int(tab)]->mapToSource(current).row() : current.row();
    return row + 1;
}

// Joins the current row and the selected rows without duplicates. With record 3 current and
// records 5 and 3 selected the result is 3, 5; with nothing selected it is the current record
// alone, or the first one when no cell is current.
QList<int> TContactDetailPanel::SelectedRecNos(HistoryTab tab) const
{
    QList<int> recNos;
    const int current = CurrentRecNo(tab);
    if (current > 0)
        recNos.append(current);
    QSortFilterProxyModel *sorter = sorters_[int(tab)];
    for (const QModelIndex &selected : grids_[int(tab)]->selectionModel()->selectedRows()) {
        const int recNo = (sorter ? sorter->mapToSource(selected).row() : selected.row()) + 1;
        if (!recNos.contains(recNo))
            recNos.append(recNo);
    }
    std::sort(recNos.begin(), recNos.end());
    return recNos;
}

void TContactDetailPanel::NewSpeedButton1Click()
{
    // An order needs a contact to belong to, so the command stops here; a new work order may start
    // without one.
    if (!contact_) {
        Inform(QStringLiteral("当前客户资料为空，请先增加客户资料"));
        return;
    }
    if (OpenWindow(WindowOpeners::Names::NewOrder, {{QStringLiteral("LinkManId"), ContactId()}}))
        Reopen(HistoryTab::Orders, true);
}

void TContactDetailPanel::NewSpeedButton2Click()
{
    EditSelectedOrder(HistoryTab::Orders);
}

void TContactDetailPanel::NewSpeedButton4Click()
{
    // No contact: the editor lets the user pick the customer himself.
    if (OpenWindow(WindowOpeners::Names::NewWorkOrder, {{QStringLiteral("LinkManId"), ContactId()}}))
        Reopen(HistoryTab::WorkOrders, true);
}

void TContactDetailPanel::NewSpeedButton5Click()
{
    EditSelectedOrder(HistoryTab::WorkOrders);
}

void TContactDetailPanel::EditSelectedOrder(HistoryTab tab)
{
    SqlDataSet &dataSet = *DataSet(tab);
    // CurrentRecNo may read a row from the grid, so the dataset's being open is checked first.
    const int recNo = dataSet.IsOpen() ? CurrentRecNo(tab) : 0;
    if (recNo <= 0) {
        // Only the order list reports that there is nothing to edit; a double click or button on
        // an empty work-order list does nothing.
        if (tab == HistoryTab::Orders)
            Inform(QStringLiteral("当前记录为空，无法操作"));
        return;
    }
    // Value reads from the dataset's current record, so the dataset has to be moved to the grid's
    // row before the ID is taken.
    dataSet.SetRecNo(recNo);
    // The two editors expect different types under the same key: text for an order, an integer for
    // a work order.
    const QVariant id = tab == HistoryTab::Orders ? QVariant(dataSet.Value(QStringLiteral("ID")).toString())
                                                  : QVariant(dataSet.Value(QStringLiteral("ID")).toInt());
    const QString window = tab == HistoryTab::Orders ? WindowOpeners::Names::EditOrder : WindowOpeners::Names::EditWorkOrder;
    if (OpenWindow(window, {{QStringLiteral("ID"), id}}))
        Reopen(tab, std::nullopt);
}

void TContactDetailPanel::Reopen(HistoryTab tab, std::optional<bool> fullWidthCount)
{
    SqlDataSet &dataSet = *DataSet(tab);
    const bool opened = Attempt(ListMessage::LoadFailed, [this, &dataSet] { common_.ReopenDataSet(dataSet); });
    // A failed reopen sets the count to zero even when the caller asked to leave the label alone.
    // The next test asks whether a value was given, not whether it is true: false still updates
    // the label, in plain parentheses.
    if (!opened)
        counts_[int(tab)]->setText(HistoryCountText(0));
    else if (fullWidthCount)
        ShowLoadedCount(tab, *fullWidthCount);
}

void TContactDetailPanel::NewSpeedButton3Click()
{
    DeleteSelected(HistoryTab::Orders);
}

void TContactDetailPanel::NewSpeedButton6Click()
{
    DeleteSelected(HistoryTab::WorkOrders);
}

void TContactDetailPanel::DeleteSelected(HistoryTab tab)
{
    SqlDataSet &dataSet = *DataSet(tab);
    if (!dataSet.IsOpen() || CurrentRecNo(tab) <= 0)
        return;
    // Taken before the question, so the number the user confirms is the number of rows in this
    // list, the current row included.
    const QList<int> recNos = SelectedRecNos(tab);
    if (!Confirm(QStringLiteral("是否确定要删除已经选中的") + QString::number(recNos.size()) + QStringLiteral("条记录？")))
        return;
    QStringList ids;
    for (int recNo : recNos) {
        // The record numbers date from before the question was asked; any beyond the present
        // record count is left out. Record numbers start at 1 and record() at 0, so number 1 reads
        // index 0.
        if (recNo <= dataSet.RecordCount())
            ids.append(dataSet.record(recNo - 1).value(QStringLiteral("ID")).toString());
    }
    // With no ids left the database is not touched and the list is simply reloaded. A failing
    // statement throws past Commit, and Attempt then shows the reason and returns false.
    const bool deleted = ids.isEmpty() || Attempt(SaveFailedText, [this, tab, &ids] {
        // A record and its files go together or not at all.
        SqlTransaction transaction(common_);
        for (const QString &statement : tab == HistoryTab::Orders ? DeleteOrdersSql(ids) : DeleteWorkOrdersSql(ids))
            common_.ExecSql(statement);
        transaction.Commit();
    });
    if (!deleted)
        return;
    // The selection marks positions, not records, so it is dropped before the reload puts other
    // records in those places.
    grids_[int(tab)]->clearSelection();
    Reopen(tab, false);
}

void TContactDetailPanel::NewSpeedButton7Click()
{
    // A memo may be made without a contact; the id text is then empty rather than "0".
    const QString ids = contact_ ? QString::number(contact_->id) : QString();
    OpenWindow(WindowOpeners::Names::NewReminder, {{QStringLiteral("LinkManIds"), ids}});
    // Memos are reloaded whatever the window returned, unlike orders, which reload only after a
    // save.
    LoadMemos();
}

void TContactDetailPanel::DBGridEh9DblClick()
{
    if (!RemindQue.IsOpen() || RemindQue.RecordCount() == 0)
        return;
    // The list is open and not empty at this point, so this is at least 1 and names a real record.
    const int recNo = CurrentRecNo(HistoryTab::Memos);
    RemindQue.SetRecNo(recNo);
    OpenWindow(WindowOpeners::Names::EditReminder,
                         {{QStringLiteral("ID"), RemindQue.Value(QStringLiteral("编号")).toInt()}});
    LoadMemos();
}

void TContactDetailPanel::DBGridEh8DblClick()
{
    if (!EmailQue.IsOpen() || EmailQue.RecordCount() == 0)
        return;
    // OpenWindow makes the same test, but only after the attachments are checked; testing here
    // spares the user messages about absent files for a mail that cannot be opened.
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::ComposeMail)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    EmailQue.SetRecNo(CurrentRecNo(HistoryTab::Mail));
    common_.RecoverEndedSends();
    QStringList attachments;
    // Each file that no longer exists is reported and left out; the mail still opens with the
    // rest.
    for (const QString &path : ReadPathList(EmailQue.Value(QStringLiteral("附件")).toString())) {
        if (QFileInfo(path).isFile())
            attachments.append(path);
        else
            Inform(QStringLiteral("'") + path + QStringLiteral("'文件不存在，无法加载该文件"));
    }
    // Subject, text and files come from the logged mail, but the address is the contact's present
    // one, empty when only a call is known.
    OpenWindow(WindowOpeners::Names::ComposeMail,
                         {{QStringLiteral("Addresses"), contact_ ? contact_->email : QString()},
                          {QStringLiteral("Subject"), EmailQue.Value(QStringLiteral("标题")).toString()},
                          {QStringLiteral("Html"), EmailQue.Value(QStringLiteral("内容")).toString()},
                          {QStringLiteral("Attachments"), attachments}});
}

void TContactDetailPanel::LoadAttachments()
{
    // Cleared before the test, so a contact without files, or no contact, shows an empty list. The
    // paths come from the contact held in memory, without a query.
    listView1_->clear();
    if (!contact_ || contact_->attachments.isEmpty())
        return;
    for (const QString &path : ReadPathList(contact_->attachments))
        AddAttachmentItem(path);
}

void TContactDetailPanel::AddAttachmentItem(const QString &path)
{
    // Giving the list as parent adds the item to it and makes the list its owner.
    auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), QFileInfo(path).fileName(), listView1_);
    item->setData(PathRole, path);
    item->setToolTip(PlainToolTip(path));
}

QStringList TContactDetailPanel::AttachmentPaths() const
{
    QStringList paths;
    for (int i = 0; i < listView1_->count(); ++i)
        paths.append(listView1_->item(i)->data(PathRole).toString());
    return paths;
}

// Writes the paths now on the list over the contact's stored list. Callers change the list first
// and then call this, so adding, deleting and clearing share one way of saving and of undoing a
// failure.
void TContactDetailPanel::SaveAttachments()
{
    if (!contact_)
        return;
    const QString text = WritePathList(AttachmentPaths());
    const int id = contact_->id;
    if (!Attempt(SaveFailedText, [this, &text, id] {
            common_.ExecSql(QStringLiteral("update addrbook set 附件=? where 编号=?"), {text, id});
        })) {
        // The list goes back to what is stored.
        LoadAttachments();
        return;
    }
    // The copy in memory changes only after the statement succeeded; that is why LoadAttachments
    // can restore the earlier list from it on a failure. The signal comes last, when both database
    // and copy hold the new text.
    contact_->attachments = text;
    emit AttachmentsSaved(contact_->id, text);
}

void TContactDetailPanel::PopupMenu1Popup()
{
    const bool hasSelection = !listView1_->selectedItems().isEmpty();
    // Adding depends on a contact rather than a selection, since the paths are stored in the
    // contact's row.
    addAction_->setEnabled(contact_.has_value());
    deleteAction_->setEnabled(hasSelection);
    openAction_->setEnabled(hasSelection);
    deleteAllAction_->setEnabled(listView1_->count() > 0);
}

void TContactDetailPanel::A2Click()
{
    if (!contact_)
        return;
    // A path already on the list is added again, as no duplicates are looked for.
    for (const QString &path : ChooseFiles()) {
        if (QFileInfo::exists(path))
            AddAttachmentItem(path);
        else
            Inform(path + QStringLiteral(" 文件不存在"));
    }
    // One save covers all chosen files. After a cancelled dialog the loop adds nothing and the
    // same list is written again.
    SaveAttachments();
}

void TContactDetailPanel::D2Click()
{
    const QList<QListWidgetItem *> selected = listView1_->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting a QListWidgetItem also takes it off its list, so the save that follows sees only
    // the remaining paths.
    qDeleteAll(selected);
    SaveAttachments();
}

void TContactDetailPanel::E1Click()
{
    // Clears without asking. When the save fails, SaveAttachments fills the list again from the
    // contact.
    listView1_->clear();
    SaveAttachments();
}

void TContactDetailPanel::ListView1DblClick()
{
    const QList<QListWidgetItem *> selected = listView1_->selectedItems();
    if (selected.isEmpty())
        return;
    // With several items selected only the first of the selection is opened.
    const QString path = selected.first()->data(PathRole).toString();
    if (!OpenDocument(path))
        Inform(QStringLiteral("无法打开“%1”：文件不存在，或不是可以打开的文档。").arg(path), QStringLiteral("打开错误"));
}

// False means either that no opener is registered, which the user is told, or that the opener
// itself returned false, so callers skip their reload in both cases.
bool TContactDetailPanel::OpenWindow(const QString &name, const QVariantMap &arguments)
{
    if (!WindowOpeners::IsRegistered(name)) {
        Inform(WindowOpeners::NotInstalledText());
        return false;
    }
    return WindowOpeners::Open(this, name, arguments);
}

void TContactDetailPanel::Inform(const QString &text, const QString &caption)
{
    // Most messages have no caption and use the plain message; a caption, as for a document that
    // will not open, selects an information box with that title.
    if (caption.isEmpty())
        ShowMessage(this, text);
    else
        ShowMessageBox(this, QMessageBox::Information, caption, text);
}

bool TContactDetailPanel::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

QStringList TContactDetailPanel::ChooseFiles()
{
    // A cancelled dialog gives an empty list.
    return QFileDialog::getOpenFileNames(this, QStringLiteral("选择文件"), QString(), QStringLiteral("Any Files(*.*)"));
}

bool TContactDetailPanel::OpenDocument(const QString &path)
{
    return OpenWithDesktop(path);
}
