/*
 * Shows logged mails in a grid, with the current mail's text, recipients and attachments below,
 * and lets the user delete, search, resend or pick them. LoadRecords builds the list's SQL from
 * StateFilter, SearchCondition and UserFilter. StateFilter starts empty, so it has to be set
 * before the first load. A change of the current row reloads the recipients, text and files. Mode
 * decides how a choice ends: 0 opens the composer on the mail, 1 sets PickedKind and accepts the
 * dialog, after which PickFromMailLog reads the result.
 */
#include "email/EmailSendLogForm.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/PathList.h"
#include "core/PlainToolTip.h"
#include "core/SearchCondition.h"
#include "core/WindowOpeners.h"
#include "email/DataSetColumnsModel.h"
#include "email/EmailSendForm.h"
#include "email/KSEditX.h"
#include "email/MailListLoad.h"
#include "email/MailListQueries.h"
#include "email/MailSendLogStore.h"
#include "email/MailTexts.h"
#include "email/MailUserChoice.h"
#include "email/SplitPositions.h"
#include "messaging/PendingSms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

// Turns null by itself when the window is destroyed, which in mode 0 happens on close, so test it
// before use.
QPointer<TEmailSendLogForm> EmailSendLogForm;

namespace {

const QString kLogHeightKey = QStringLiteral("EmailSendLog2");
const QString kRecipientsWidthKey = QStringLiteral("EmailSendLog1");
const QString kAttachmentsHeightKey = QStringLiteral("EmailSendLog3");
constexpr int kAttachmentIconWidth = 32;

// Selecting whole rows matters beyond looks: selectedRows(), which DeleteSelected reads, reports a
// row when all its columns are selected.
QTableView *ReadOnlyGrid(QWidget *parent, QAbstractItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

} // namespace

TEmailSendLogForm::TEmailSendLogForm(QWidget *owner, TCommon &common, int mode)
    : QDialog(owner), Mode(mode), List(common.ConnectionName()), Recipients(common.ConnectionName()), common_(common)
{
    setWindowTitle(QStringLiteral("邮件"));
    resize(820, 560);
    // The log window lives in the main window's MDI area and goes with its frame.
    if (Mode == 0)
        setAttribute(Qt::WA_DeleteOnClose);
    UserFilter = InboxQueries::UserFilter(common.CurrentUserId);
    // UserFilter needs its value before it is handed over here, and this object must exist before
    // listModel_, whose owner column takes its display function from OwnerDisplay().
    userChoice_ = new MailUserChoice(common, *this, UserFilter, [this] { LoadRecords(); });
    // The order of these columns has to match the LogColumn enum: subject 0, attachment 1, sent
    // time 2, owner 3. The grid's columns are sized and hidden by those numbers.
    listModel_ = new DataSetColumnsModel(List,
                                         {{QStringLiteral("标题"), QStringLiteral("标题")},
                                          {QStringLiteral("附件"), QStringLiteral("附件"),
                                           [](const QVariant &) { return QVariant(QString()); },
                                           [](const QVariant &files) {
                                               // An empty QVariant draws no icon, so a mail without
                                               // files shows a blank cell; the text function above
                                               // returns an empty string to keep the stored paths
                                               // out of the cell.
                                               return files.toString().isEmpty()
                                                          ? QVariant()
                                                          : QVariant(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
                                           }},
                                          {QStringLiteral("发送时间"), QStringLiteral("发送时间")},
                                          {QStringLiteral("UserId"), QStringLiteral("所属用户"),
                                           userChoice_->OwnerDisplay()}},
                                         this);
    recipientModel_ = new DataSetColumnsModel(Recipients,
                                              {{QStringLiteral("姓名"), QStringLiteral("姓名")},
                                               {QStringLiteral("Email"), QStringLiteral("Email")},
                                               {QStringLiteral("单位"), QStringLiteral("单位")}},
                                              this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *deleteAction = bar->addAction(QStringLiteral("删除(&D)"), this, &TEmailSendLogForm::DeleteSelected);
    deleteAction->setVisible(common.IsAdmin || common.CanDeleteLogs);
    bar->addAction(QStringLiteral("邮件查询(&S)"), this, [this] { SearchClick(false); });
    bar->addAction(QStringLiteral("接收者查询(&R)"), this, [this] { SearchClick(true); });
    bar->addAction(QStringLiteral("刷新(&R)"), this, [this] {
        SearchCondition.clear();
        LoadRecords();
    });
    bar->addAction(QStringLiteral("Email转存到新分组"), this, &TEmailSendLogForm::RecipientsToGroupClick);
    userChoice_->AddTo(*bar);
    SendButton = new QPushButton(QStringLiteral("发送(&G)"), this);
    connect(SendButton, &QPushButton::clicked, this, &TEmailSendLogForm::SendCurrent);
    // The picker sends nothing.
    bar->addWidget(SendButton)->setVisible(Mode == 0);
    TitleLabel = new QLabel(QStringLiteral("已发送邮件"), this);
    SearchMark = new QLabel(ListMessage::SearchResult, this);
    SearchMark->hide();
    CountLabel = new QLabel(CountLabelText(0), this);
    RecipientCountLabel = new QLabel(this);
    DBGridEh1 = ReadOnlyGrid(this, listModel_);
    DBGridEh1->setColumnWidth(SubjectColumn, 300);
    DBGridEh1->setColumnWidth(AttachmentColumn, kAttachmentIconWidth);
    DBGridEh1->setColumnHidden(OwnerColumn, !userChoice_->Offered());
    // The recipients are the log's record, never edited here.
    DBGridEh2 = ReadOnlyGrid(this, recipientModel_);
    KSEditX1 = new TKSEditX(this);
    KSEditX1->setReadOnly(true);
    // Connected after ReadOnlyGrid has set the model, because setModel gives the view a new
    // selection model and a connection to the earlier one would be lost.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        LoadRecipients();
        LoadAttachments();
    });
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TEmailSendLogForm::SendCurrent);
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGridEh1->addAction(new QAction(QStringLiteral("全选(&A)"), DBGridEh1));
    connect(DBGridEh1->actions().constLast(), &QAction::triggered, DBGridEh1, &QTableView::selectAll);
    DBGridEh1->addAction(new QAction(QStringLiteral("全不选(&D)"), DBGridEh1));
    connect(DBGridEh1->actions().constLast(), &QAction::triggered, DBGridEh1, &QTableView::clearSelection);
    // In the log window a double click on a recipient does nothing. In the picker PickedKind is
    // set before accept(), because PickFromMailLog reads it once exec() has returned.
    connect(DBGridEh2, &QTableView::doubleClicked, this, [this] {
        if (Mode != 1 || !DBGridEh2->currentIndex().isValid())
            return;
        PickedKind = 2;
        accept();
    });
    auto *recipients = new QWidget(this);
    auto *recipientLayout = new QVBoxLayout(recipients);
    recipientLayout->setContentsMargins(0, 0, 0, 0);
    auto *recipientHead = new QHBoxLayout;
    recipientHead->addWidget(new QLabel(QStringLiteral("接收Email列表"), recipients));
    recipientHead->addWidget(RecipientCountLabel);
    recipientHead->addStretch();
    recipientLayout->addLayout(recipientHead);
    recipientLayout->addWidget(DBGridEh2, 1);
    ListView1 = new QListWidget(this);
    ListView1->hide();
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TEmailSendLogForm::OpenAttachment);
    AttachmentSplitter = new QSplitter(Qt::Vertical, this);
    AttachmentSplitter->addWidget(KSEditX1);
    AttachmentSplitter->addWidget(ListView1);
    SplitPositions::Restore(*AttachmentSplitter, kAttachmentsHeightKey, 1, 66);
    RecipientSplitter = new QSplitter(Qt::Horizontal, this);
    RecipientSplitter->addWidget(AttachmentSplitter);
    RecipientSplitter->addWidget(recipients);
    SplitPositions::Restore(*RecipientSplitter, kRecipientsWidthKey, 1, 200);
    LogSplitter = new QSplitter(Qt::Vertical, this);
    LogSplitter->addWidget(DBGridEh1);
    LogSplitter->addWidget(RecipientSplitter);
    SplitPositions::Restore(*LogSplitter, kLogHeightKey, 0, 179);
    auto *layout = new QVBoxLayout(this);
    auto *band = new QHBoxLayout;
    band->addWidget(TitleLabel);
    band->addWidget(SearchMark);
    band->addStretch();
    layout->addLayout(band);
    layout->addWidget(bar);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("邮件列表"), this));
    countRow->addWidget(CountLabel);
    countRow->addStretch();
    layout->addLayout(countRow);
    layout->addWidget(LogSplitter, 1);
}

TEmailSendLogForm::~TEmailSendLogForm()
{
    // Saved here rather than on close, so the positions are kept whether the dialog was accepted,
    // rejected or closed. The splitters are child widgets, deleted by the base class after this
    // body, so they are still alive.
    SplitPositions::Save(*LogSplitter, kLogHeightKey, 0);
    SplitPositions::Save(*RecipientSplitter, kRecipientsWidthKey, 1);
    SplitPositions::Save(*AttachmentSplitter, kAttachmentsHeightKey, 1);
}

// Sets the filter, captions and columns but loads nothing: the grid keeps its rows until
// LoadRecords or RefreshRecords runs. SearchCondition is left alone, so a search carries over
// unless ClearSearchCondition is called too.
void TEmailSendLogForm::ApplyLogMode(LogMode mode)
{
    const bool sent = mode == LogMode::Sent;
    StateFilter = MailSendLogQueries::StateFilter(sent ? MailSendLogStore::Sent : MailSendLogStore::Pending);
    SendButton->setText(sent ? QStringLiteral("再次发送(&G)") : QStringLiteral("发送(&G)"));
    const QString title = sent ? QStringLiteral("已发邮件") : QStringLiteral("待发邮件");
    TitleLabel->setText(title);
    // The window list tells the two views apart.
    setWindowTitle(title);
    DBGridEh1->setColumnHidden(SentAtColumn, !sent);
}

void TEmailSendLogForm::ClearSearchCondition()
{
    SearchCondition.clear();
}

void TEmailSendLogForm::RefreshRecords()
{
    // Read before the load replaces the rows. The position is kept by row number, not by mail:
    // with row 5 current and 4 rows left, min(5, 3) selects row 3.
    const int row = CurrentRow();
    LoadRecords();
    if (row >= 0 && List.rowCount() > 0)
        DBGridEh1->selectRow(std::min(row, List.rowCount() - 1));
}

void TEmailSendLogForm::reject()
{
    // Escape would only hide the log window and leave its empty frame in the main window.
    if (Mode == 1)
        QDialog::reject();
}

void TEmailSendLogForm::closeEvent(QCloseEvent *event)
{
    // The log window's frame (its close box, Ctrl+W) closes it for good; QDialog would ask
    // reject(), which Escape must not reach.
    if (Mode == 1)
        QDialog::closeEvent(event);
    else
        event->accept();
}

// Gives -1 for an empty list and falls back to row 0 when the grid has no current index, so the
// first mail counts as current before the user clicks one. DeleteSelected and SendCurrent stop at
// -1.
int TEmailSendLogForm::CurrentRow() const
{
    if (List.rowCount() == 0)
        return -1;
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TEmailSendLogForm::LoadRecords()
{
    // The SQL is passed as a function because SearchCondition can be emptied after a failed
    // search; calling it again then builds the clause without the search. On false the labels and
    // lower panes stay as they were.
    if (!LoadMailList(this, List, common_.ConnectionName(), SearchCondition, [this] {
            return MailSendLogQueries::LoadSql(MailSendLogQueries::WhereClause(StateFilter, SearchCondition, UserFilter));
        }))
        return;
    CountLabel->setText(CountLabelText(List.rowCount()));
    // A failed search is emptied before the list loads again.
    SearchMark->setVisible(!SearchCondition.isEmpty());
    // Called directly instead of relying on currentRowChanged: when the grid has no current index,
    // CurrentRow() falls back to row 0 and no signal tells of that.
    LoadRecipients();
    LoadAttachments();
}

void TEmailSendLogForm::LoadAttachments()
{
    ListView1->clear();
    for (const QString &path : ReadPathList(listModel_->Field(CurrentRow(), QStringLiteral("附件")).toString())) {
        if (path.isEmpty())
            continue;
        auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), QFileInfo(path).fileName(), ListView1);
        // The item shows the bare file name, so the full path travels in UserRole for
        // OpenAttachment; files of the same name from different folders stay apart that way.
        item->setData(Qt::UserRole, path);
        item->setToolTip(PlainToolTip(path));
    }
    ListView1->setVisible(ListView1->count() > 0);
}

void TEmailSendLogForm::OpenAttachment()
{
    const QListWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    if (!QFileInfo::exists(path)) {
        ShowMessage(this, path + QStringLiteral("\r\n该文件已经不存在，无法打开"));
        return;
    }
    // Documents only: the shared open refuses programs and scripts.
    common_.ShellOpenFile(path);
}

// Also shows the current mail's text, so a row change needs just this and LoadAttachments.
// SendCurrent takes its addresses from Recipients, so this is the step that matches them to the
// current row.
void TEmailSendLogForm::LoadRecipients()
{
    const qint64 id = listModel_->Field(CurrentRow(), QStringLiteral("ID")).toLongLong();
    try {
        Recipients.Close();
        Recipients.SetConnectionName(common_.ConnectionName());
        Recipients.SetSql(QStringLiteral("select * from EmailSendLogAddr where 邮件编号=") + QString::number(id));
        Recipients.Open();
    } catch (const SqlError &error) {
        ShowMessage(this, MailTexts::QueryFailed + error.Text());
        return;
    }
    RecipientCountLabel->setText(CountLabelText(Recipients.rowCount()));
    KSEditX1->SetDocumentHTML(CurrentHtml());
}

QString TEmailSendLogForm::CurrentSubject() const
{
    return listModel_->Field(CurrentRow(), QStringLiteral("标题")).toString();
}

QString TEmailSendLogForm::CurrentHtml() const
{
    return listModel_->Field(CurrentRow(), QStringLiteral("内容")).toString();
}

// Unlike CurrentRow() there is no fallback to the first row: without a current recipient, row -1
// is passed to Field.
QString TEmailSendLogForm::CurrentRecipient() const
{
    const QModelIndex current = DBGridEh2->currentIndex();
    return recipientModel_->Field(current.isValid() ? current.row() : -1, QStringLiteral("Email")).toString();
}

void TEmailSendLogForm::DeleteSelected()
{
    const int current = CurrentRow();
    if (current < 0)
        return;
    QList<qint64> ids;
    // The selection can be empty while a current row remains, for example after 全不选; then the
    // current mail alone is deleted. Row numbers are turned into IDs before the question is asked.
    const QModelIndexList rows = DBGridEh1->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        ids << listModel_->Field(row.row(), QStringLiteral("ID")).toLongLong();
    if (ids.isEmpty())
        ids << listModel_->Field(current, QStringLiteral("ID")).toLongLong();
    if (!AskToConfirm(this, QStringLiteral("是否确定要删除已经选中的%1条记录？").arg(ids.size())))
        return;
    try {
        MailSendLogQueries::DeleteMails(common_, ids);
    } catch (const SqlError &error) {
        ShowError(this, MailTexts::SaveFailed + error.Text());
        return;
    }
    LoadRecords();
    // Keeps the cursor near its old place: with 10 mails, current row 9 and 3 deleted, 7 remain
    // and min(9, 6) selects row 6, the new last one.
    if (List.rowCount() > 0)
        DBGridEh1->selectRow(std::min(current, List.rowCount() - 1));
}

void TEmailSendLogForm::SendCurrent()
{
    const int row = CurrentRow();
    if (row < 0) {
        ShowMessage(this, QStringLiteral("邮件列表为空"));
        return;
    }
    if (Mode == 1) {
        PickedKind = 1;
        accept();
        return;
    }
    QStringList addresses;
    for (int i = 0; i < Recipients.rowCount(); ++i)
        addresses << recipientModel_->Field(i, QStringLiteral("Email")).toString();
    // The row's own 状态 decides, not the view's filter. A pending mail passes its ID to the
    // composer, while -1 opens a new mail.
    const bool pending = listModel_->Field(row, QStringLiteral("状态")).toInt() == MailSendLogStore::Pending;
    common_.RecoverEndedSends();
    TEmailSendForm composer(this, common_, pending ? listModel_->Field(row, QStringLiteral("ID")).toLongLong() : -1);
    composer.LoadAddresses(addresses.join(u','), true, false);
    composer.Edit1->setText(CurrentSubject());
    composer.KSEditX1->SetDocumentHTML(CurrentHtml());
    // Missing files are reported one by one and left out; the composer gets those still on disk.
    // isFile() also turns away a folder.
    QStringList present;
    for (const QString &path : ReadPathList(listModel_->Field(row, QStringLiteral("附件")).toString())) {
        if (QFileInfo(path).isFile())
            present << path;
        else
            ShowMessage(this, u'\'' + path + QStringLiteral("'文件不存在，无法加载该文件"));
    }
    composer.AddAttachments(present);
    // A pending mail's list is reloaded even when the composer is cancelled, since it was opened
    // on that mail's own row, which may have changed meanwhile.
    if (composer.exec() == QDialog::Accepted || pending)
        LoadRecords();
}

void TEmailSendLogForm::SearchClick(bool recipients)
{
    QList<SearchField> fields;
    if (recipients) {
        for (const char *field : {"姓名", "Email", "单位"})
            fields << MakeSearchField(QString::fromUtf8(field), QString::fromUtf8(field), SearchFieldKind::Text);
    } else {
        fields << MakeSearchField(QStringLiteral("标题"), QStringLiteral("标题"), SearchFieldKind::Text)
               << MakeSearchField(QStringLiteral("内容"), QStringLiteral("内容"), SearchFieldKind::Memo);
        // A pending mail has not been sent yet: it has no send time to search by.
        if (StateFilter != MailSendLogQueries::StateFilter(MailSendLogStore::Pending))
            fields << MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("发送时间"), SearchFieldKind::DateTime,
                                      SearchDateTag::ByDay);
    }
    QString condition;
    if (!AskMailSearch(this, fields, condition))
        return;
    // A recipient condition names columns of EmailSendLogAddr, so it is wrapped into a subselect
    // yielding mail numbers to compare with ID. An empty condition stays unwrapped, as the
    // subselect would end in a bare where; it simply clears the search.
    SearchCondition = recipients && !condition.isEmpty()
                          ? QStringLiteral("ID in(select 邮件编号 from EmailSendLogAddr where") + condition + u')'
                          : condition;
    LoadRecords();
    if (List.rowCount() == 0)
        ShowMessage(this, QStringLiteral("查询不到您要的记录"));
}

void TEmailSendLogForm::RecipientsToGroupClick()
{
    // An unset function means that nothing has supplied the group dialog; calling it would throw
    // std::bad_function_call.
    const std::function<int()> &addGroup = PendingSms::AddContactGroup();
    if (!addGroup) {
        ShowMessage(this, WindowOpeners::NotInstalledText());
        return;
    }
    const int groupId = addGroup();
    if (groupId <= 0)
        return;
    // An empty list leaves the new group empty.
    const qint64 id = listModel_->Field(CurrentRow(), QStringLiteral("ID")).toLongLong();
    try {
        // The statement gets the current mail's ID, the user and the new group; a selection in the
        // recipient grid plays no part.
        common_.ExecSql(MailSendLogQueries::RecipientsToGroupSql(),
                        MailSendLogQueries::RecipientsToGroupValues(id, common_.CurrentUserId, groupId));
    } catch (const SqlError &error) {
        ShowError(this, MailTexts::SaveFailed + error.Text());
    }
}

SendLogPick PickFromMailLog(QWidget *owner, TCommon &common, int state)
{
    // The picker lives on the stack, which works because mode 1 leaves WA_DeleteOnClose off; with
    // it set, closing would delete a stack object.
    TEmailSendLogForm picker(owner, common, 1);
    picker.StateFilter = MailSendLogQueries::StateFilter(state);
    if (state == MailSendLogStore::Pending)
        picker.TitleLabel->setText(QStringLiteral("待发邮件"));
    picker.LoadRecords();
    SendLogPick pick;
    if (picker.exec() != QDialog::Accepted)
        return pick;
    // Read while the picker is in scope, since its rows and current indexes end with it. The
    // address is read for a picked mail too, so callers must go by kind.
    pick.kind = picker.PickedKind;
    pick.subject = picker.CurrentSubject();
    pick.html = picker.CurrentHtml();
    pick.address = picker.CurrentRecipient();
    return pick;
}
