/*
 * Shows the received messages of the shared query SMSReceiveQue in a grid and works on them by SQL
 * against the smsreceive table. BuildWhereClause joins the user and search conditions, and
 * loading, mass ticking and the commands on ticked rows all use its result. Ticks live in the
 * table's column 选择, not in the window, so a change is first written with ExecSql and the query
 * then reopened to show it. selectedCount_ is a separate number that the handlers keep in step
 * with those writes, and it decides whether reply, delete, read and export may start. The
 * dataset's CurrentRecordChanged signal refreshes the total and the side panel.
 */
#include "messaging/SmsInboxForm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/ProgressForm.h"
#include "core/SearchForm.h"
#include "core/TopFrame.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SmsReception.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

QPointer<TSmsRecBoxForm> SmsRecBoxForm;

namespace {

// The value of 状态 that a double click writes. ReadClick has the same 2 inside its SQL text, so
// both must change together.
constexpr int ReadState = 2;

// Formatter of the tick column. An unticked row gives an empty string, so its cell stays blank
// instead of showing 0 or false.
QVariant TickMark(const QVariant &ticked)
{
    return ticked.toBool() ? QStringLiteral("√") : QString();
}

} // namespace

// SMSReceiveQue as the grid shows it: ticks as marks on grey, unread rows red and bold, the
// owner's user name in place of his id.
class SmsInboxModel : public GridColumnsModel
{
public:
    using GridColumnsModel::GridColumnsModel;

    // Colour, font and background are answered here without asking the base class; all other
    // roles, the displayed text among them, go to GridColumnsModel and its column formatters.
    QVariant data(const QModelIndex &index, int role) const override
    {
        switch (role) {
        case Qt::ForegroundRole:
            return Unread(index) ? QVariant(QColor(Qt::red)) : QVariant();
        case Qt::FontRole:
            if (Unread(index)) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::BackgroundRole:
            // The index counts the shown columns, so it is mapped to the source before the
            // comparison with the position of 选择 there.
            return index.isValid() && mapToSource(index).column() == SourceColumnOf(QStringLiteral("选择"))
                       ? QVariant(QColor(223, 223, 223))
                       : QVariant();
        default:
            return GridColumnsModel::data(index, role);
        }
    }

private:
    // 状态 is not among the shown columns, so the state is read from the source row behind the
    // index. If the source has no such column, as state below 0 tells, no row counts as unread.
    bool Unread(const QModelIndex &index) const
    {
        const int state = SourceColumnOf(QStringLiteral("状态"));
        return index.isValid() && state >= 0
               && sourceModel()->index(SourceRow(index), state).data().toInt() == SmsUnreadState;
    }
};

// BuildControls must run before FormCreate, which fills the user box, the columns and the counter
// label. It also connects the dataset's signal, so the first load already reaches AfterReload.
TSmsRecBoxForm::TSmsRecBoxForm(QWidget *parent)
    : QWidget(parent)
{
    // Closing the window destroys it, so code that keeps a pointer to it across a close needs a
    // QPointer such as SmsRecBoxForm.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SmsRecBoxForm"));
    setWindowTitle(QStringLiteral("短信"));
    BuildControls();
    FormCreate();
}

TSmsRecBoxForm::~TSmsRecBoxForm()
{
    // Compared first, so that destroying another instance does not clear the pointer to the
    // registered one.
    if (SmsRecBoxForm == this)
        SmsRecBoxForm = nullptr;
}

void TSmsRecBoxForm::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Header = new TTopFrame(this);
    Header->SetTitle(QStringLiteral("短信收信箱"));
    auto *headerRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("共0条"), this);
    Label5 = new QLabel(QStringLiteral("0"), this);
    SearchMark = new QLabel(QStringLiteral("查询结果"), this);
    SearchMark->hide();
    headerRow->addWidget(Label2);
    headerRow->addSpacing(16);
    headerRow->addWidget(new QLabel(QStringLiteral("共选择："), this));
    headerRow->addWidget(Label5);
    headerRow->addWidget(new QLabel(QStringLiteral("条记录"), this));
    headerRow->addStretch();
    headerRow->addWidget(SearchMark);
    layout->addWidget(Header);
    layout->addLayout(headerRow);

    ToolBar = new QToolBar(this);
    ReplyAction = ToolBar->addAction(QStringLiteral("回复短信(&R)"), this, &TSmsRecBoxForm::ReplyClick);
    ForwardAction = ToolBar->addAction(QStringLiteral("转发短信(&T)"), this, &TSmsRecBoxForm::ForwardClick);
    DeleteAction = ToolBar->addAction(QStringLiteral("删除(&D)"), this, &TSmsRecBoxForm::DeleteClick);
    ReadAction = ToolBar->addAction(QStringLiteral("已阅读(&A)"), this, &TSmsRecBoxForm::ReadClick);
    SearchAction = ToolBar->addAction(QStringLiteral("查询(&S)"), this, &TSmsRecBoxForm::SearchClick);
    RefreshAction = ToolBar->addAction(QStringLiteral("刷新(&R)"), this, &TSmsRecBoxForm::RefreshClick);
    ExportAction = ToolBar->addAction(QStringLiteral("短信导出(&E)"), this, &TSmsRecBoxForm::ExportClick);
    UserChoice = new QComboBox(this);
    UserChoice->setToolTip(QStringLiteral("选择用户"));
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, not
    // through the widget itself; FormCreate uses this action for that.
    UserChoiceAction = ToolBar->addWidget(UserChoice);
    layout->addWidget(ToolBar);

    auto *body = new QHBoxLayout;
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new SmsInboxModel({}, this);
    // The rows belong to Common's shared query. The window only looks at them through the model,
    // and a reload started elsewhere shows up here too.
    model_->setSourceModel(&Common->SMSReceiveQue);
    ShowGridColumns(*DBGridEh1, *model_);
    // ToggleSelection, ForwardClick and GridDblClick act on the dataset's current record, not on
    // the grid's index, so they rely on this link between the two.
    FollowCurrentRecord(*DBGridEh1, *model_, Common->SMSReceiveQue);
    body->addWidget(DBGridEh1, 1);

    auto *side = new QWidget(this);
    side->setFixedWidth(170);
    auto *form = new QFormLayout(side);
    // Takes the member pointer by reference, so one call both creates the field, stores it in the
    // member and hands it to addRow.
    auto readOnly = [side](QLineEdit *&field) {
        field = new QLineEdit(side);
        field->setReadOnly(true);
        return field;
    };
    form->addRow(QStringLiteral("姓名："), readOnly(NameField));
    form->addRow(QStringLiteral("手机号码："), readOnly(NumberField));
    form->addRow(QStringLiteral("单位："), readOnly(CompanyField));
    form->addRow(QStringLiteral("发送时间："), readOnly(TimeField));
    ContentField = new QPlainTextEdit(side);
    ContentField->setReadOnly(true);
    form->addRow(QStringLiteral("短信内容："), ContentField);
    body->addWidget(side);
    layout->addLayout(body, 1);

    GridMenu = new QMenu(this);
    GridMenu->addAction(ReplyAction);
    GridMenu->addAction(ForwardAction);
    GridMenu->addSeparator();
    // The first three entries change every row of the current filter with one statement; the last
    // three change only the rows highlighted in the grid.
    QMenu *tick = GridMenu->addMenu(QStringLiteral("选择"));
    using SmsInbox::TickChange;
    tick->addAction(QStringLiteral("全选"), this, [this] { MassTick(TickChange::All); });
    tick->addAction(QStringLiteral("全不选"), this, [this] { MassTick(TickChange::None); });
    tick->addAction(QStringLiteral("反选"), this, [this] { MassTick(TickChange::Invert); });
    tick->addSeparator();
    tick->addAction(QStringLiteral("范围内全选"), this, [this] { RangeTick(TickChange::All); });
    tick->addAction(QStringLiteral("范围内不选"), this, [this] { RangeTick(TickChange::None); });
    tick->addAction(QStringLiteral("范围内反选"), this, [this] { RangeTick(TickChange::Invert); });
    GridMenu->addSeparator();
    GridMenu->addAction(DeleteAction);
    // The menu has its own read action instead of sharing ReadAction, so the visibility has to be
    // copied each time the menu opens.
    QAction *menuRead = GridMenu->addAction(ReadAction->text(), this, &TSmsRecBoxForm::ReadClick);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this, menuRead](const QPoint &at) {
        menuRead->setVisible(ReadAction->isVisible());
        // A scroll area reports the menu position in the coordinates of its viewport, so that is
        // the widget to map from; mapping from the grid would shift the menu by the headers.
        GridMenu->popup(DBGridEh1->viewport()->mapToGlobal(at));
    });

    // A click in the tick column toggles the row only while at most one row is highlighted. With
    // more, the click is taken as part of marking a range and leaves the ticks alone.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == model_->ColumnOf(QStringLiteral("选择"))
            && DBGridEh1->selectionModel()->selectedRows().size() <= 1)
            ToggleSelection();
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TSmsRecBoxForm::GridDblClick);
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), DBGridEh1);
    // Limits the key to the moments when the grid itself has the focus, so that a space keeps its
    // normal meaning in the other controls.
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, &TSmsRecBoxForm::ToggleSelection);
    // The dataset's current record changes after every (re)load has fetched its rows, also when
    // reception reloads it.
    connect(&Common->SMSReceiveQue, &SqlDataSet::CurrentRecordChanged, this, &TSmsRecBoxForm::AfterReload);
    // activated comes only from a choice by the user, so setting the current entry in FormCreate
    // does not start another load.
    connect(UserChoice, &QComboBox::activated, this, &TSmsRecBoxForm::UserChoiceChange);
}

// Starts with the current user's own messages and no search. A user who is not an administrator
// keeps this user condition, because the box that could change it is hidden. The old ticks are
// cleared before the load, so the grid reads rows that are already unticked.
void TSmsRecBoxForm::FormCreate()
{
    SearchCondition.clear();
    UserCondition = SmsInbox::UserCondition(Common->CurrentUserId);
    QList<UserEntry> users;
    // If this query fails the list stays empty and the window still opens; the owner column then
    // shows the plain ids.
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [&users] { users = Common->UserEntries(); });
    ShowColumns(users);
    if (Common->IsAdmin) {
        // The entry at index 0 carries no user id. UserChoiceChange relies on that position and
        // turns it into an empty user condition.
        UserChoice->addItem(QStringLiteral("所有用户"));
        for (const UserEntry &user : users)
            UserChoice->addItem(user.userName, user.userId);
        const int own = UserChoice->findData(Common->CurrentUserId);
        UserChoice->setCurrentIndex(own < 0 ? 0 : own);
        UserChoiceAction->setVisible(true);
    } else {
        UserChoiceAction->setVisible(false);
        ExportAction->setVisible(false);
        DeleteAction->setVisible(Common->CanDeleteLogs);
    }
    ClearSelection();
    LoadRecords();
}

QSize TSmsRecBoxForm::sizeHint() const
{
    return SizeHintWithGrid(QWidget::sizeHint(), *DBGridEh1, DBGridEh1->horizontalHeader()->length());
}

void TSmsRecBoxForm::ShowColumns(const QList<UserEntry> &users)
{
    QList<GridColumn> columns{{QStringLiteral("选择"), QStringLiteral("选择"), 36, TickMark},
                              {QStringLiteral("姓名"), QStringLiteral("姓名"), 78},
                              {QStringLiteral("单位"), QStringLiteral("单位"), 115},
                              {QStringLiteral("手机号码"), QStringLiteral("手机号码"),
                               FittingWidth(*DBGridEh1, PhoneNumberSample, 78)},
                              {QStringLiteral("短信内容"), QStringLiteral("短信内容"), 281},
                              {QStringLiteral("发送时间"), QStringLiteral("发送时间"),
                               FittingWidth(*DBGridEh1, DateTimeSample, 120)}};
    // Only the administrator sees whose message it is, by the owner's name.
    if (Common->IsAdmin) {
        // The ids are lower-cased on both sides, so an owner stored as "Ab1" is found for a
        // message with "AB1". An id without an entry is shown as it is. The formatter holds its
        // own copy of the names, since it is used after this method has returned.
        QHash<QString, QString> names;
        for (const UserEntry &user : users)
            names.insert(user.userId.toLower(), user.userName);
        columns.append({QStringLiteral("UserId"), QStringLiteral("所属用户"), 80, [names](const QVariant &userId) {
                            return QVariant(names.value(userId.toString().toLower(), userId.toString()));
                        }});
    }
    model_->SetColumns(columns);
}

// With a user condition U and a search S the clause reads where (U) and (S). The brackets keep an
// "or" inside the search from reaching past the user condition. With both empty the clause is
// empty too, and a statement built on it covers the whole table.
QString TSmsRecBoxForm::BuildWhereClause() const
{
    return SmsInbox::BuildWhereClause(UserCondition, SearchCondition);
}

// Puts the current filter into the shared query and opens it again. Both paths take back the
// status text and the wait cursor; override cursors are stacked, so each set needs exactly one
// restore, and on failure it comes before the message box.
void TSmsRecBoxForm::LoadRecords()
{
    Common->SetStatusText(QStringLiteral("正在载入数据，请稍等..."), 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SqlDataSet &query = Common->SMSReceiveQue;
    try {
        query.Close();
        query.SetSql(QString::fromUtf8(SmsInbox::BaseSelect) + QLatin1Char('\n') + BuildWhereClause());
        query.Open();
        Common->SetStatusText(QString(), 0);
        QApplication::restoreOverrideCursor();
    } catch (const SqlError &error) {
        Common->SetStatusText(QString(), 0);
        QApplication::restoreOverrideCursor();
        Inform(HandlerError::QueryFailed + error.Text());
        // A search that fails is dropped and the list loaded once more without it. The second call
        // finds SearchCondition empty, so a second failure ends here instead of repeating.
        if (!SearchCondition.isEmpty()) {
            SearchCondition.clear();
            LoadRecords();
        }
    }
}

// Also runs when only the current row changes. While the query is closed the total keeps its last
// number, but the side panel is emptied.
void TSmsRecBoxForm::AfterReload()
{
    const SqlDataSet &query = Common->SMSReceiveQue;
    if (query.IsOpen())
        Label2->setText(QStringLiteral("共") + QString::number(query.RecordCount()) + QStringLiteral("条"));
    ShowCurrentRecord();
}

void TSmsRecBoxForm::ShowCurrentRecord()
{
    const SqlDataSet &query = Common->SMSReceiveQue;
    // Record numbers start at 1, so 0 or less means that there is no current record, and every
    // field is then set to empty text.
    const bool has = query.IsOpen() && query.RecNo() > 0;
    auto text = [&](const char *field) { return has ? query.Value(QString::fromUtf8(field)).toString() : QString(); };
    // The narrow fields show the beginning of their text.
    const std::pair<QLineEdit *, const char *> fields[] = {
        {NameField, "姓名"}, {NumberField, "手机号码"}, {CompanyField, "单位"}, {TimeField, "发送时间"}};
    for (const auto &[edit, field] : fields) {
        edit->setText(text(field));
        edit->setCursorPosition(0);
    }
    ContentField->setPlainText(text("短信内容"));
}

// Unticks every row of the current filter; rows outside it keep their ticks. Callers set the new
// conditions first and load afterwards, since nothing is reloaded here. The counter goes to 0 only
// if the update was saved.
void TSmsRecBoxForm::ClearSelection()
{
    if (HandlerError::Run(Tell(), HandlerError::SaveFailed, [this] {
            Common->ExecSql(QStringLiteral("Update SmsReceive Set 选择 = 0 ") + BuildWhereClause());
        }))
        UpdateSelectedCount(0, '!');
}

// The callers pass '!' to set the number, as every sign other than '+' and '-' does. From 3, (1,
// '+') gives 4 and (0, '!') gives 0.
void TSmsRecBoxForm::UpdateSelectedCount(int n, char op)
{
    selectedCount_ = SmsInbox::AdjustCounter(selectedCount_, n, op);
    Label5->setText(QString::number(selectedCount_));
}

// Reloads with the unchanged SQL and returns to the same position, not to the same message. With
// row 10 of 10 current and 3 rows deleted, min(10, 7) selects row 7. The position has to be read
// before Close.
void TSmsRecBoxForm::ReopenKeepingRow()
{
    SqlDataSet &query = Common->SMSReceiveQue;
    const int row = query.RecNo();
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [&query] {
        query.Close();
        query.Open();
    });
    if (row > 0 && query.RecordCount() > 0)
        query.SetRecNo(std::min(row, query.RecordCount()));
}

// Turns the tick of the current record around, from the grid click or the space key. The new value
// is written by the row's 编号, and the counter follows only once the write has succeeded.
void TSmsRecBoxForm::ToggleSelection()
{
    SqlDataSet &query = Common->SMSReceiveQue;
    if (!query.IsOpen() || query.RecordCount() == 0 || query.RecNo() <= 0)
        return;
    const bool ticked = !query.Value(QStringLiteral("选择")).toBool();
    const QVariant id = query.Value(QStringLiteral("编号"));
    if (!HandlerError::Run(Tell(), HandlerError::SaveFailed, [ticked, &id] {
            Common->ExecSql(QStringLiteral("update smsreceive set 选择=? where 编号=?"), {ticked ? 1 : 0, id});
        }))
        return;
    UpdateSelectedCount(1, ticked ? '+' : '-');
    ReopenKeepingRow();
}

void TSmsRecBoxForm::MassTick(SmsInbox::TickChange change)
{
    if (!HandlerError::Run(Tell(), HandlerError::SaveFailed, [this, change] {
            Common->ExecSql(SmsInbox::MassTickSql(Common->Dialect(), change, BuildWhereClause()));
        }))
        return;
    // Reopened before the counter is set, so that CounterAfter receives the row count of the list
    // now shown.
    ReopenKeepingRow();
    UpdateSelectedCount(SmsInbox::CounterAfter(change, Common->SMSReceiveQue.RecordCount(), selectedCount_), '!');
}

// Ticks the highlighted rows one by one inside a transaction. The count is worked out in a local
// copy and taken over only after the commit, so a failure leaves selectedCount_ alone. With a
// counter of 5 and three highlighted rows, one of them ticked, All gives 7, None gives 4 and
// Invert gives 6.
void TSmsRecBoxForm::RangeTick(SmsInbox::TickChange change)
{
    SqlDataSet &query = Common->SMSReceiveQue;
    const QModelIndexList rows = DBGridEh1->selectionModel()->selectedRows();
    if (query.RecordCount() == 0 || rows.isEmpty())
        return;
    const int ticks = query.record().indexOf(QStringLiteral("选择"));
    const int ids = query.record().indexOf(QStringLiteral("编号"));
    int counter = selectedCount_;
    // The range is ticked as a whole or not at all.
    const bool saved = HandlerError::Run(Tell(), HandlerError::SaveFailed, [&] {
        SqlTransaction transaction(*Common);
        for (const QModelIndex &row : rows) {
            // The highlighted rows are rows of the proxy model, so they are translated before the
            // dataset is read.
            const int source = model_->SourceRow(row);
            const bool was = query.data(query.index(source, ticks)).toBool();
            const bool now = change == SmsInbox::TickChange::All    ? true
                             : change == SmsInbox::TickChange::None ? false
                                                                    : !was;
            if (now != was)
                counter += now ? 1 : -1;
            // The row is written even if its tick stays the same; only the counter depends on the
            // difference.
            Common->ExecSql(QStringLiteral("update smsreceive set 选择=? where 编号=?"),
                            {now ? 1 : 0, query.data(query.index(source, ids))});
        }
        transaction.Commit();
    });
    if (saved)
        UpdateSelectedCount(counter, '!');
    // Done after a failure too, so the grid shows what the table really holds.
    ReopenKeepingRow();
}

// Marks the ticked rows inside the current filter as read. The ticks and the counter stay, so the
// same messages can be used for the next command.
void TSmsRecBoxForm::ReadClick()
{
    if (selectedCount_ <= 0) {
        Inform(QStringLiteral("请先勾选要转成“已阅读”的对象"));
        return;
    }
    if (!HandlerError::Run(Tell(), HandlerError::SaveFailed, [this] {
            Common->ExecSql(QStringLiteral("Update smsreceive set 状态=2") + SmsInbox::TickedCondition(BuildWhereClause()));
        }))
        return;
    ReopenKeepingRow();
    // Removes only the highlight of the grid; the ticks are in the table and are not touched by
    // it.
    DBGridEh1->clearSelection();
    UpdateInboxCaption();
}

void TSmsRecBoxForm::DeleteClick()
{
    if (selectedCount_ <= 0) {
        Inform(QStringLiteral("请先勾选要删除的对象"));
        return;
    }
    if (!Confirm(QStringLiteral("是否确定要删除已经勾选的短信")))
        return;
    if (!HandlerError::Run(Tell(), HandlerError::DeleteFailed, [this] {
            Common->ExecSql(QStringLiteral("delete from smsreceive") + SmsInbox::TickedCondition(BuildWhereClause()));
        }))
        return;
    ReopenKeepingRow();
    DBGridEh1->clearSelection();
    // The delete took every ticked row of the filter, so the counter is 0 without asking the
    // table.
    UpdateSelectedCount(0, '!');
    UpdateInboxCaption();
}

// A failure here is only reported; the deletion or read mark made before it stays.
void TSmsRecBoxForm::UpdateInboxCaption()
{
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [] { Common->UpdateSmsInboxCaption(); });
}

// Collects the numbers by a query over the ticked rows, so the highlighted rows do not matter. The
// composer opens only if that query and RecoverEndedSends have both succeeded. Its result is not
// used: the ticks stay whether it was confirmed or cancelled.
void TSmsRecBoxForm::ReplyClick()
{
    if (selectedCount_ <= 0) {
        Inform(QStringLiteral("请先勾选要回复的对象"));
        return;
    }
    const SmsInbox::ReplyOpener &opener = SmsInbox::ReplyInComposer();
    // An empty function means that no composer has registered itself; calling it would throw, so
    // it is tested first.
    if (!opener) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    QStringList numbers;
    if (!HandlerError::Run(Tell(), HandlerError::QueryFailed, [this, &numbers] {
            numbers = SmsInbox::ReplyNumbers(*Common, BuildWhereClause());
            Common->RecoverEndedSends();
        }))
        return;
    HandlerError::Run(Tell(), HandlerError::QueryFailed,
                      [&opener, &numbers] { opener(numbers, QStringLiteral("回复短信")); });
}

// Works on the current record and ignores the ticks. The text is copied out first, so the call
// does not depend on the shared query staying on this row.
void TSmsRecBoxForm::ForwardClick()
{
    const SqlDataSet &query = Common->SMSReceiveQue;
    if (!query.IsOpen() || query.RecNo() <= 0) {
        Inform(QStringLiteral("找不到可以转发的短信"));
        return;
    }
    const QString content = query.Value(QStringLiteral("短信内容")).toString();
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [&content] {
        Common->OpenSmsSendForm(0, 0, QString(), content, QStringLiteral("转发短信"));
    });
}

void TSmsRecBoxForm::ExportClick()
{
    if (selectedCount_ <= 0) {
        Inform(QStringLiteral("请先勾选要导出的短信记录"));
        return;
    }
    const QString fileName = ChooseExportFile();
    // The file dialog returns an empty name when the user cancels, and then nothing is exported.
    if (!fileName.isEmpty())
        ExportCsv(fileName);
}

void TSmsRecBoxForm::ExportCsv(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    TProgressForm progress(nullptr, true, false);
    progress.setWindowTitle(QStringLiteral("导出进度"));
    progress.Label1->setText(QStringLiteral("正在进行导出准备工作"));
    progress.show();
    // Lets the progress window paint itself before the export starts its work.
    QApplication::processEvents();
    QString message;
    try {
        const SmsInbox::CsvOutcome outcome = SmsInbox::ExportTickedCsv(
            *Common, BuildWhereClause(), {fileName, [&progress](int position, int count) {
                // Runs before each row: at row 3 of 120 the bar stands at 3 of 120 and the label
                // ends in 3/120. Processing events lets a click on cancel arrive, and the false
                // returned then stops the export with the rows so far saved.
                progress.ProgressBar1->setMaximum(count);
                progress.ProgressBar1->setValue(position);
                progress.Label1->setText(QStringLiteral("数据导出中...") + QString::number(position) +
                                         QLatin1Char('/') + QString::number(count));
                QApplication::processEvents();
                return !progress.Cancelled;
            }});
        message = outcome == SmsInbox::CsvOutcome::Interrupted ? QStringLiteral("导出被中断")
                                                               : QStringLiteral("短信记录导出完成");
    } catch (const std::exception &error) {
        message = QStringLiteral("数据导出出错\r\n原因：") + QString::fromUtf8(error.what());
    }
    // Success, interruption and error all come here, so the progress window is gone before the one
    // closing message appears.
    progress.close();
    Inform(message);
}

void TSmsRecBoxForm::SearchClick()
{
    try {
        TSearchForm search(this, Common->ListSessionFor());
        for (const char *field : {"姓名", "单位", "手机号码", "短信内容"})
            search.AddField(MakeSearchField(QString::fromUtf8(field), QString::fromUtf8(field), SearchFieldKind::Text));
        search.AddField(MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("发送时间"), SearchFieldKind::DateTime, SearchDateTag::ByDay));
        if (search.exec() != QDialog::Accepted)
            return;
        // Replaces the previous search instead of narrowing it. A cancelled dialog has returned
        // before this and leaves the old search in force.
        SearchCondition = search.Condition();
    } catch (const std::exception &error) {
        Inform(QStringLiteral("查询失败 原因：") + QString::fromUtf8(error.what()));
        return;
    }
    ClearSelection();
    LoadRecords();
    if (Common->SMSReceiveQue.IsOpen() && Common->SMSReceiveQue.RecordCount() == 0)
        Inform(QStringLiteral("查询不到您要的记录"));
    // Decided only after loading, because LoadRecords empties a condition whose query failed; the
    // mark must not stay on for a search that is no longer applied.
    SearchMark->setVisible(!SearchCondition.isEmpty());
}

// Drops the search and the ticks but keeps the user condition, so an administrator stays in the
// inbox he has chosen.
void TSmsRecBoxForm::RefreshClick()
{
    SearchMark->hide();
    SearchCondition.clear();
    ClearSelection();
    LoadRecords();
}

void TSmsRecBoxForm::PrepareOpening()
{
    RefreshClick();
}

// The search stays in force and is combined with the newly chosen user.
void TSmsRecBoxForm::UserChoiceChange(int index)
{
    UserCondition = index <= 0 ? QString() : SmsInbox::UserCondition(UserChoice->itemData(index).toString());
    ClearSelection();
    LoadRecords();
}

void TSmsRecBoxForm::GridDblClick()
{
    SqlDataSet &query = Common->SMSReceiveQue;
    // Only an unread message is changed; for one in any other state the double click ends here
    // without a write or a reload.
    if (query.RecNo() <= 0 || query.Value(QStringLiteral("状态")).toInt() != SmsUnreadState)
        return;
    const QVariant id = query.Value(QStringLiteral("编号"));
    if (!HandlerError::Run(Tell(), HandlerError::SaveFailed, [&id] {
            Common->ExecSql(QStringLiteral("update smsreceive set 状态=? where 编号=?"), {ReadState, id});
        }))
        return;
    ReopenKeepingRow();
}

// The function holds this, so it may be used only while the form lives. Calls made through it
// during FormCreate in the constructor reach this class's own Inform, because overrides of a
// derived class are not active yet.
std::function<void(const QString &)> TSmsRecBoxForm::Tell()
{
    return [this](const QString &text) { Inform(text); };
}

void TSmsRecBoxForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TSmsRecBoxForm::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

QString TSmsRecBoxForm::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("短信记录导出"), QString(),
                                        QStringLiteral("CSV Files(*.CSV)"));
}
