/*
 * Shows the received mail as a grid with the current mail below it, and runs the commands of the
 * toolbar and menus. A tick is a stored field of the EmailReceive row, so most commands are one
 * SQL statement limited by Where(), followed by a reload of List and a correction of
 * checkedCount_. That count is kept apart from the database and has to follow each change of the
 * ticks. LoadRecords refills the grid and ends in ShowCurrent, which fills the subject, the page
 * and the attachment list. Attachments are read again from the row's blob when they are opened or
 * saved.
 */
#include "email/EmailRecForm.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/DocumentPictures.h"
#include "core/MessageBoxes.h"
#include "core/SearchCondition.h"
#include "core/WindowOpeners.h"
#include "email/InboxModel.h"
#include "email/MailAttachmentBlob.h"
#include "email/MailListLoad.h"
#include "email/MailListQueries.h"
#include "email/MailTexts.h"
#include "email/MailUserChoice.h"
#include "email/ReceivedMail.h"
#include "email/SplitPositions.h"
#include "messaging/GridColumns.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>

// QPointer turns null by itself when the window is destroyed, which closing it does
// (WA_DeleteOnClose), so test it before each use.
QPointer<TEmailRecForm> EmailRecForm;

namespace {

const QString kInboxSplitKey = QStringLiteral("EmailRec");

// Shows received HTML with only the pictures carried in the page itself (the mail's own inline
// pictures, stored as data URLs): nothing is read from the disk or the network.
class OfflineBrowser : public QTextBrowser
{
public:
    explicit OfflineBrowser(QWidget *parent = nullptr) : QTextBrowser(parent) { pictures_.Follow(document()); }

protected:
    // Replaces QTextBrowser's own loader, which would read files named by the page.
    QVariant loadResource(int type, const QUrl &url) override { return pictures_.Load(type, url); }

private:
    DocumentPictures pictures_{DocumentResources::LocalFiles::Refused};
};

} // namespace

TEmailRecForm::TEmailRecForm(QWidget *parent, TCommon &common)
    : QWidget(parent), List(common.ConnectionName()), common_(common)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("邮件"));
    // Set before MailUserChoice and Where() use it; the choice receives it together with a
    // callback that reloads the list.
    UserFilter = InboxQueries::UserFilter(common.CurrentUserId);

    userChoice_ = new MailUserChoice(common, *this, UserFilter, [this] { LoadRecords(); });
    // The model needs OwnerDisplay(), so the user choice has to exist first.
    model_ = new InboxModel(List, userChoice_->OwnerDisplay(), this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("回复邮件(&R)"), this, &TEmailRecForm::Reply);
    QAction *deleteAction = bar->addAction(QStringLiteral("删除(&D)"), this, &TEmailRecForm::DeleteTicked);
    // The action stays hidden unless the user is an administrator or may delete logs; DeleteTicked
    // itself does not ask again.
    deleteAction->setVisible(common.IsAdmin || common.CanDeleteLogs);
    bar->addAction(QStringLiteral("已阅读(&A)"), this, &TEmailRecForm::MarkTickedRead);
    bar->addAction(QStringLiteral("查询(&S)"), this, &TEmailRecForm::SearchClick);
    bar->addAction(QStringLiteral("刷新(&R)"), this, [this] {
        SearchMark->hide();
        // Cleared before ClearSelection, because Where() includes the condition: this way the
        // ticks of the whole list go, not just those of the last search result.
        SearchCondition.clear();
        ClearSelection();
        LoadRecords();
    });
    userChoice_->AddTo(*bar);

    auto *title = new QLabel(QStringLiteral("邮件收信箱"), this);
    CountLabel = new QLabel(QStringLiteral("共0条"), this);
    CheckedLabel = new QLabel(QStringLiteral("共选择：0条记录"), this);
    SearchMark = new QLabel(QStringLiteral("查询结果"), this);
    SearchMark->hide();
    auto *band = new QHBoxLayout;
    band->addWidget(title);
    band->addWidget(SearchMark);
    band->addStretch();
    band->addWidget(CountLabel);
    band->addWidget(CheckedLabel);

    Grid = new QTableView(this);
    Grid->setModel(model_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    // A cell shows one line: unread mail is bold, and a wrapped date would take two.
    Grid->setWordWrap(false);
    // Measured for bold text, as unread mail is drawn bold and needs the larger height.
    Grid->verticalHeader()->setDefaultSectionSize(OneLineRowHeight(*Grid, true));
    Grid->setColumnWidth(InboxModel::Tick, 32);
    Grid->setColumnWidth(InboxModel::Subject, 240);
    Grid->setColumnWidth(InboxModel::Attachment, 32);
    Grid->setColumnWidth(InboxModel::SenderEmail, 121);
    Grid->setColumnWidth(InboxModel::SenderCompany, 103);
    Grid->setColumnWidth(InboxModel::Recipients, 120);
    Grid->setColumnWidth(InboxModel::SentAt, FittingWidth(*Grid, DateTimeSample, 140, true));
    Grid->setColumnWidth(InboxModel::Owner, 66);
    // The owner column shows only where the user choice is offered.
    Grid->setColumnHidden(InboxModel::Owner, !userChoice_->Offered());
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == InboxModel::Tick)
            ToggleCheck(index.row());
    });
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("全选"), this, [this] { TickAll(1); });
        menu.addAction(QStringLiteral("全不选"), this, [this] { TickAll(0); });
        menu.addAction(QStringLiteral("反选"), this, [this] { TickAll(2); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("范围内全选"), this, [this] { TickRange(1); });
        menu.addAction(QStringLiteral("范围内不选"), this, [this] { TickRange(0); });
        menu.addAction(QStringLiteral("范围内反选"), this, [this] { TickRange(2); });
        menu.exec(Grid->viewport()->mapToGlobal(position));
    });
    // The view gets its selection model from setModel, so this connection must come after it;
    // giving the grid another model later would lose the connection.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TEmailRecForm::ShowCurrent);

    SubjectLabel = new QLabel(this);
    // A subject such as "<img src=...>" would otherwise be taken for rich text and its picture read.
    SubjectLabel->setTextFormat(Qt::PlainText);
    Browser = new OfflineBrowser(this);
    // A click on a link in a mail must not make the browser load its target.
    Browser->setOpenLinks(false);
    Attachments = new QListWidget(this);
    Attachments->setToolTip(QStringLiteral("双击附件图标打开附件文件"));
    Attachments->setMaximumWidth(160);
    Attachments->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Attachments, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenAttachment(Attachments->row(item)); });
    connect(Attachments, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // The index is taken when the menu opens and copied into both actions; -1 means no
        // attachment is current, and no menu appears.
        const int index = Attachments->currentRow();
        if (index < 0)
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("打开(&O)"), this, [this, index] { OpenAttachment(index); });
        menu.addAction(QStringLiteral("另存为(&S)"), this, [this, index] {
            const QString path = QFileDialog::getSaveFileName(this, QString(), Attachments->item(index)->text());
            // A cancelled dialog gives an empty path, and nothing is written.
            if (!path.isEmpty())
                SaveAttachment(index, path);
        });
        menu.exec(Attachments->viewport()->mapToGlobal(position));
    });
    auto *lower = new QWidget(this);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *mailLayout = new QVBoxLayout;
    mailLayout->addWidget(SubjectLabel);
    mailLayout->addWidget(Browser, 1);
    lowerLayout->addLayout(mailLayout, 1);
    lowerLayout->addWidget(Attachments);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->addWidget(Grid);
    Splitter->addWidget(lower);
    // Restored after both panes are added, since a splitter has sizes only for the widgets it
    // holds. The key and the index 0 must match those in the destructor.
    SplitPositions::Restore(*Splitter, kInboxSplitKey, 0, 123);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(band);
    layout->addWidget(Splitter, 1);
    // Hidden until ShowCurrent finds a mail with attachments. The constructor does not call
    // LoadRecords itself.
    Attachments->hide();
}

TEmailRecForm::~TEmailRecForm()
{
    // The child widgets still exist here; the QWidget destructor deletes them after this body.
    SplitPositions::Save(*Splitter, kInboxSplitKey, 0);
}

QString TEmailRecForm::Where() const
{
    // Built anew at each call from the two public filter strings, so a change to either takes
    // effect with the next statement.
    return InboxQueries::WhereClause(SearchCondition, UserFilter);
}

// Shows a database error to the user and turns it into false, so that callers can stop before they
// change the count or reload.
bool TEmailRecForm::Run(const QString &sql)
{
    try {
        common_.ExecSql(sql);
        return true;
    } catch (const SqlError &error) {
        ShowError(this, MailTexts::SaveFailed + error.Text());
        return false;
    }
}

QSize TEmailRecForm::sizeHint() const
{
    // Adds up from the header's full length, so hidden columns take no width.
    return SizeHintWithGrid(QWidget::sizeHint(), *Grid, Grid->horizontalHeader()->length());
}

void TEmailRecForm::LoadRecords()
{
    // The SQL is built inside the callback, from the filters as they stand when it is called. When
    // loading fails, the count label and the shown mail are left alone.
    if (!LoadMailList(this, List, common_.ConnectionName(), SearchCondition,
                      [this] { return InboxQueries::LoadSql(Where()); }))
        return;
    CountLabel->setText(QStringLiteral("共%1条").arg(List.rowCount()));
    // Called directly because a reload can replace the rows without a currentRowChanged signal,
    // and the lower pane would keep the former mail.
    ShowCurrent();
}

void TEmailRecForm::ReloadKeepingRow()
{
    // Read before the reload, which may drop the current index. The row is then held within the
    // new list: row 7 of a list cut to 5 rows becomes row 4, and no current row (-1) becomes row
    // 0.
    const int row = Grid->currentIndex().row();
    LoadRecords();
    if (List.rowCount() > 0)
        Grid->selectRow(std::min(std::max(row, 0), List.rowCount() - 1));
}

void TEmailRecForm::SetCheckedCount(int n, QChar mode)
{
    // With '+', n may be negative: TickRange passes 1 - 3 = -2 when it ticked one row and cleared
    // three.
    checkedCount_ = mode == u'+' ? checkedCount_ + n : mode == u'-' ? checkedCount_ - n : n;
    CheckedLabel->setText(QStringLiteral("共选择：%1条记录").arg(checkedCount_));
}

void TEmailRecForm::ClearSelection()
{
    // The count falls to zero only when the update worked. The grid still shows the old ticks
    // until the caller reloads.
    if (Run(InboxQueries::SetTicksSql(Where(), false)))
        SetCheckedCount(0, u'=');
}

void TEmailRecForm::ToggleCheck(int row)
{
    const QVariant id = model_->Field(row, QStringLiteral("编号"));
    // A row without a valid 编号 has no record to update.
    if (!id.isValid())
        return;
    const bool ticked = model_->Field(row, QStringLiteral("选择")).toBool();
    try {
        // Writes the opposite of the tick in the loaded row, not of the value now in the database.
        common_.ExecSql(QStringLiteral("update EmailReceive set 选择=? where 编号=?"), {!ticked, id});
    } catch (const SqlError &error) {
        ShowError(this, MailTexts::SaveFailed + error.Text());
        return;
    }
    // Changed only after the update succeeded; an error returns earlier and leaves the count as it
    // was.
    SetCheckedCount(1, ticked ? u'-' : u'+');
    LoadRecords();
    // The reload may lose the selection, so the clicked row is selected again.
    Grid->selectRow(row);
}

void TEmailRecForm::TickAll(int mode)
{
    // Inverting needs the count from before the update to work out the new one.
    const int before = checkedCount_;
    const QString sql = mode == 2 ? InboxQueries::InvertTicksSql(common_.Dialect(), Where())
                                  : InboxQueries::SetTicksSql(Where(), mode == 1);
    if (!Run(sql))
        return;
    ReloadKeepingRow();
    // Rows are counted after the reload. Inverting a list of 10 with 3 ticked gives 10 - 3 = 7,
    // which holds as long as checkedCount_ matches the ticks of the listed rows.
    SetCheckedCount(mode == 0 ? 0 : mode == 1 ? List.rowCount() : List.rowCount() - before, u'=');
}

void TEmailRecForm::TickRange(int mode)
{
    const QModelIndexList rows = Grid->selectionModel()->selectedRows();
    if (List.rowCount() == 0 || rows.isEmpty())
        return;
    QList<qint64> tick;
    QList<qint64> clear;
    for (const QModelIndex &row : rows) {
        const qint64 id = model_->Field(row.row(), QStringLiteral("编号")).toLongLong();
        const bool ticked = model_->Field(row.row(), QStringLiteral("选择")).toBool();
        // Rows that already have the wanted state go into neither list, so the count later moves
        // only by real changes. Inverting one ticked and two unticked rows gives one to clear and
        // two to tick, a change of +1.
        if (ticked && mode != 1)
            clear << id;
        else if (!ticked && mode != 0)
            tick << id;
    }
    try {
        // Both updates belong to one transaction, so an error in the second does not leave the
        // range half changed. The count is touched only after Commit.
        SqlTransaction transaction(common_);
        if (!tick.isEmpty())
            common_.ExecSql(InboxQueries::SetRowTicksSql(tick, true));
        if (!clear.isEmpty())
            common_.ExecSql(InboxQueries::SetRowTicksSql(clear, false));
        transaction.Commit();
    } catch (const SqlError &error) {
        ShowError(this, MailTexts::SaveFailed + error.Text());
        return;
    }
    SetCheckedCount(int(tick.size() - clear.size()), u'+');
    // The range stays selected for the next range command.
    const int current = Grid->currentIndex().row();
    LoadRecords();
    // Only the row numbers of the old indexes are used, as the reload has refilled the model;
    // numbers past the new end are skipped.
    for (const QModelIndex &row : rows) {
        if (row.row() < List.rowCount())
            Grid->selectionModel()->select(model_->index(row.row(), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // NoUpdate moves the current row without disturbing the selection just restored.
    if (current >= 0 && current < List.rowCount())
        Grid->selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
}

void TEmailRecForm::DeleteTicked()
{
    // The guard trusts the count and does not query the ticks, one reason why the two must agree.
    if (checkedCount_ <= 0) {
        ShowMessage(this, QStringLiteral("请先选择要删除的对象"));
        return;
    }
    if (!AskToConfirm(this, QStringLiteral("是否确定要删除已经选择的邮件")))
        return;
    // Where() confines the deletion to ticked mails within the current search and user filter.
    if (!Run(InboxQueries::DeleteTickedSql(Where())))
        return;
    ReloadKeepingRow();
    // Removes the highlight that ReloadKeepingRow set but leaves the current index, so the mail
    // stays shown below.
    Grid->clearSelection();
    SetCheckedCount(0, u'=');
    common_.UpdateMailInboxCaption();
}

void TEmailRecForm::MarkTickedRead()
{
    if (checkedCount_ <= 0) {
        ShowMessage(this, QStringLiteral("请先勾选要转成“已阅读”的邮件"));
        return;
    }
    // Must run before ClearSelection, since the statement finds its mails by their ticks.
    if (!Run(InboxQueries::MarkTickedReadSql(Where())))
        return;
    // The marks are cleared with the count, so that neither claims what the other does not.
    ClearSelection();
    ReloadKeepingRow();
    common_.UpdateMailInboxCaption();
}

void TEmailRecForm::Reply()
{
    if (checkedCount_ <= 0) {
        ShowMessage(this, QStringLiteral("请先选择要回复的对象"));
        return;
    }
    QStringList addresses;
    try {
        // The addresses come from the database, not from the grid, under the same filter as the
        // other commands.
        QSqlQuery query = common_.ExecSql(InboxQueries::TickedAddressesSql(Where()));
        while (query.next())
            addresses << query.value(0).toString();
    } catch (const SqlError &error) {
        ShowError(this, MailTexts::QueryFailed + error.Text());
        return;
    }
    // Open can also fail for a window that is registered; the "not installed" text is shown only
    // when it is not.
    if (!WindowOpeners::Open(this, WindowOpeners::Names::ComposeMail,
                             {{QStringLiteral("Addresses"), addresses.join(u',')}})
        && !WindowOpeners::IsRegistered(WindowOpeners::Names::ComposeMail))
        ShowMessage(this, WindowOpeners::NotInstalledText());
}

void TEmailRecForm::SearchClick()
{
    QList<SearchField> fields;
    const std::pair<const char *, const char *> texts[] = {{"发件人姓名", "姓名"}, {"发件人单位", "单位"},
                                                           {"发件人Email", "Email"}, {"收件人", "收件人"},
                                                           {"标题", "标题"},           {"邮件内容", "邮件内容"}};
    for (const auto &[caption, field] : texts)
        fields << MakeSearchField(QString::fromUtf8(caption), QString::fromUtf8(field), SearchFieldKind::Text);
    fields << MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("发送时间"), SearchFieldKind::DateTime,
                              SearchDateTag::ByDay);
    // A false answer ends the command with the ticks and the list as they were.
    if (!AskMailSearch(this, fields, SearchCondition))
        return;
    // Where() already holds the new condition, so this unticks the mails the search is about to
    // show and the count starts from zero.
    ClearSelection();
    LoadRecords();
    if (List.rowCount() == 0)
        ShowMessage(this, QStringLiteral("查询不到您要的记录"));
    // An accepted but empty condition lists everything, so the mark for search results is hidden.
    SearchMark->setVisible(!SearchCondition.isEmpty());
}

void TEmailRecForm::ShowCurrent()
{
    // Without a current index the first mail is shown; an empty list gives -1, and the same steps
    // run with that row.
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : (List.rowCount() > 0 ? 0 : -1);
    SubjectLabel->setText(model_->Field(row, QStringLiteral("标题")).toString());
    // DisplayHtml prepares the stored text, and OfflineBrowser answers the requests for pictures
    // that the page makes.
    Browser->setHtml(ReceivedMail::DisplayHtml(model_->Field(row, QStringLiteral("邮件内容")).toString()));
    Attachments->clear();
    for (const MailAttachmentBlob::Entry &entry :
         MailAttachmentBlob::Read(model_->Field(row, QStringLiteral("附件")).toByteArray()))
        Attachments->addItem(entry.name);
    Attachments->setVisible(Attachments->count() > 0);
}

bool TEmailRecForm::ExtractAttachment(int index, const QString &path)
{
    // Falls back to row 0 as ShowCurrent does, so an index from the attachment list refers to the
    // blob of the mail on display.
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    const QList<MailAttachmentBlob::Entry> entries =
        MailAttachmentBlob::Read(model_->Field(row, QStringLiteral("附件")).toByteArray());
    if (index < 0 || index >= entries.size())
        return false;
    // The write returns an error text; an empty one means success.
    return WriteFileAtomically(path, entries[index].content).isEmpty();
}

void TEmailRecForm::SaveAttachment(int index, const QString &path)
{
    if (!ExtractAttachment(index, path))
        ShowMessage(this, QStringLiteral("文件保存失败"));
}

void TEmailRecForm::OpenAttachment(int index)
{
    // item() returns null for an index outside the list, so the bounds are checked before its text
    // is read.
    if (index < 0 || index >= Attachments->count())
        return;
    // A free base name in the owner-only temp folder; programs are saved there, never started.
    const QString path = common_.MakeTempFileName(Attachments->item(index)->text());
    if (!ExtractAttachment(index, path)) {
        ShowMessage(this, QStringLiteral("附件文件打开失败"));
        return;
    }
    // Reached only when the content was written completely.
    common_.ShellOpenFile(path);
}
