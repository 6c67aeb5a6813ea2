/*
 * Builds the mail composer window and handles its recipients, body and attachments up to the point
 * of sending. Recipients come from two places: queue rows in the database, read through ADOQuery1
 * and shown in DBGridEh1, and typed addresses held only as items of CheckListBox1. A command
 * changes one of these sources and then calls ReloadQueue, which rereads the rows and recounts
 * both labels. The body lives in the KSEditX1 document, but while the source tab is in front the
 * text of RichEdit1 counts, and BodyHtml copies it back before the document is read. Closing
 * always runs through done, which clears the queue and refuses to close during a send.
 */
#include "email/EmailSendForm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/RecipientQueue.h"
#include "core/WindowOpeners.h"
#include "email/EmailQueueModel.h"
#include "email/EmailSendLogForm.h"
#include "email/HtmlDocument.h"
#include "email/InsTabSetFrm.h"
#include "email/KSEditX.h"
#include "email/MailAddressLoader.h"
#include "email/MailTexts.h"
#include "email/SplitPositions.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Restore and Save must use the same key and the same index 0, or the stored width is not found
// again.
const QString kSplitKey = QStringLiteral("EmailSend");
constexpr int kDefaultLeftWidth = 262;

struct FormatButton
{
    const char *hint;
    int command;
};

// The buttons appear in the order of this table. The captions are UTF-8 bytes, so BuildFormatBar
// decodes them with fromUtf8.
const FormatButton kFormatButtons[] = {
    {"字体设置", TKSEditX::Font},       {"左对齐", TKSEditX::AlignLeft},       {"居中", TKSEditX::Centre},
    {"右对齐", TKSEditX::AlignRight},   {"数字格式", TKSEditX::NumberedList}, {"增加缩进", TKSEditX::Indent},
    {"减少缩进", TKSEditX::Outdent},    {"插入图片", TKSEditX::InsertPicture}, {"设置链接", TKSEditX::SetLink},
    {"撤消", TKSEditX::Undo},           {"重做", TKSEditX::Redo},
};

// Space on the recipient grid toggles the mark of the current row.
class SpaceKeyFilter : public QObject
{
public:
    // The parent owns the filter. The grid is passed here, so the filter and its callback go when
    // the grid goes.
    SpaceKeyFilter(QObject *parent, std::function<void()> onSpace) : QObject(parent), onSpace_(std::move(onSpace)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            onSpace_();
            // Returning true ends the event here, so the table does not also apply its own
            // handling of Space to the current cell.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onSpace_;
};

} // namespace

// ADOQuery1 is declared before common_ and so is initialised first; it has to read the parameter
// common, because common_ is not bound yet at that point. The form keeps only a reference, so the
// TCommon object must outlive it.
TEmailSendForm::TEmailSendForm(QWidget *owner, TCommon &common, qint64 logId)
    : QDialog(owner), LogId(logId), ADOQuery1(RecipientQueueKind::Email, common.ConnectionName()), common_(common)
{
    setWindowTitle(QStringLiteral("邮件发送窗口"));
    resize(900, 620);
    // Must exist before BuildRecipientPanel runs, which hands it to the grid.
    queueModel_ = new EmailQueueModel(ADOQuery1, this);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(BuildRecipientPanel());
    splitter->addWidget(BuildContentPanel());
    SplitPositions::Restore(*splitter, kSplitKey, 0, kDefaultLeftWidth);
    connect(splitter, &QSplitter::splitterMoved, this, [splitter] { SplitPositions::Save(*splitter, kSplitKey, 0); });

    SaveButton = new QPushButton(QStringLiteral("保存为待发邮件"), this);
    Button1 = new QPushButton(QStringLiteral("发送(&S)"), this);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *status = new QStatusBar(this);
    StatusPanel1 = new QLabel(this);
    StatusPanel2 = new QLabel(this);
    // A QLabel guesses the format by default; plain text keeps a status that contains angle
    // brackets from being shown as markup.
    StatusPanel2->setTextFormat(Qt::PlainText);
    StatusPanel1->setMinimumWidth(150);
    StatusPanel2->setMinimumWidth(200);
    status->addWidget(StatusPanel1);
    status->addWidget(StatusPanel2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildToolBar());
    // The tool bar is built after the content panel: the switch meets its button here.
    connect(PersonalisedAction, &QAction::toggled, InsertVariableButton, &QWidget::setEnabled);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);

    connect(SaveButton, &QPushButton::clicked, this, &TEmailSendForm::SaveAsPending);
    connect(Button1, &QPushButton::clicked, this, &TEmailSendForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to the grid, the list and both count labels, which the panels
    // above have to create first.
    ReloadQueue();
}

TEmailSendForm::~TEmailSendForm() = default;

QWidget *TEmailSendForm::BuildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("输入新邮箱地址"), this, &TEmailSendForm::AddTypedAddressesCommand);
    bar->addAction(QStringLiteral("加入联系人"), this, &TEmailSendForm::AddContactsCommand);
    bar->addAction(QStringLiteral("清空地址"), this, &TEmailSendForm::ClearAddressesCommand);
    bar->addSeparator();
    bar->addAction(QStringLiteral("待发邮件"), this, [this] { TakeFromMailLog(2); });
    bar->addAction(QStringLiteral("发送记录"), this, [this] { TakeFromMailLog(1); });
    bar->addSeparator();
    // Has no handler of its own. Its checked state enables the variable button and is read by
    // SendMail when a run starts.
    PersonalisedAction = bar->addAction(QStringLiteral("发送个性化邮件"));
    PersonalisedAction->setCheckable(true);
    bar->addSeparator();
    bar->addAction(QStringLiteral("加入附件"), this, &TEmailSendForm::ChooseAttachments);
    bar->addSeparator();
    bar->addAction(QStringLiteral("上传邮件"), this, &TEmailSendForm::UploadTemplate);
    PriorityCombo = new QComboBox(bar);
    // The order matters: SendMail passes the bare index on as the priority, 0 for high, 1 for
    // normal and 2 for low. The list starts at 1.
    PriorityCombo->addItems({QStringLiteral("高优先级"), QStringLiteral("一般优先级"), QStringLiteral("低优先级")});
    PriorityCombo->setCurrentIndex(1);
    bar->addWidget(new QLabel(QStringLiteral(" 邮件级别："), bar));
    bar->addWidget(PriorityCombo);
    return bar;
}

QWidget *TEmailSendForm::BuildRecipientPanel()
{
    auto *panel = new QWidget(this);
    TotalLabel = new QLabel(QStringLiteral("共0条"), panel);
    // UpdateSelectedCount reads its old value back from this text, so it must stay a number
    // followed by exactly one character.
    SelectedLabel = new QLabel(QStringLiteral("0条"), panel);
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("列表："), panel));
    counts->addWidget(TotalLabel);
    counts->addWidget(new QLabel(QStringLiteral("选中"), panel));
    counts->addWidget(SelectedLabel);
    counts->addStretch();

    DBGridEh1 = new QTableView(panel);
    DBGridEh1->setModel(queueModel_);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setColumnWidth(1, 68);
    DBGridEh1->setColumnWidth(2, 93);
    DBGridEh1->setColumnWidth(3, 118);
    // Clicking a cell in any column flips the mark of its row, as the column is not looked at.
    connect(DBGridEh1, &QTableView::clicked, this, &TEmailSendForm::ToggleSendMark);
    DBGridEh1->installEventFilter(
        new SpaceKeyFilter(DBGridEh1, [this] { ToggleSendMark(DBGridEh1->currentIndex()); }));

    CheckListBox1 = new QListWidget(panel);
    // The check state has already changed when this runs, so a checked item adds one and an
    // unchecked item takes one away. LoadAddresses blocks this signal while it adds items.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        UpdateSelectedCount(1, item->checkState() == Qt::Checked ? u'+' : u'-');
    });
    leftSplitter_ = new QSplitter(Qt::Vertical, panel);
    leftSplitter_->addWidget(DBGridEh1);
    leftSplitter_->addWidget(CheckListBox1);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(counts);
    layout->addWidget(leftSplitter_, 1);
    return panel;
}

QWidget *TEmailSendForm::BuildFormatBar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const FormatButton &button : kFormatButtons) {
        // A copy for the lambda, which runs long after the loop has ended. KSEditX1 is read only
        // at the click.
        const int command = button.command;
        bar->addAction(QString::fromUtf8(button.hint), this, [this, command] { KSEditX1->ExecCommand(command); });
    }
    bar->addAction(QStringLiteral("修改背景颜色"), this, [this] {
        // A cancelled dialog returns an invalid colour and leaves the body as it is. Otherwise
        // name() gives a form such as #ffcc00, from which the leading sign is cut and the rest put
        // in capitals: FFCC00.
        const QColor colour = QColorDialog::getColor(Qt::white, this);
        if (colour.isValid())
            HtmlDocument::SetBackgroundColor(*KSEditX1->DOM(), colour.name().mid(1).toUpper());
    });
    bar->addAction(QStringLiteral("接入表格"), this, [this] { TInsTabSetFrm::InsertInto(*KSEditX1); });
    return bar;
}

QWidget *TEmailSendForm::BuildContentPanel()
{
    auto *panel = new QWidget(this);
    Edit1 = new QLineEdit(panel);
    InsertVariableButton = new QPushButton(QStringLiteral("插入变量"), panel);
    // Matches the unchecked state of PersonalisedAction, which does not exist yet; the constructor
    // connects the two once the tool bar is built.
    InsertVariableButton->setEnabled(false);
    auto *variables = new QMenu(InsertVariableButton);
    const std::pair<const char *, const char *> items[] = {{"姓名", "<%姓名%>"}, {"Email地址", "<%Email%>"}, {"单位", "<%单位%>"}};
    // Each entry appends its placeholder to the end of the subject, wherever the cursor stands:
    // "Hello " becomes "Hello <%姓名%>".
    for (const auto &[caption, placeholder] : items) {
        const QString text = QString::fromUtf8(placeholder);
        variables->addAction(QString::fromUtf8(caption), this, [this, text] { Edit1->setText(Edit1->text() + text); });
    }
    InsertVariableButton->setMenu(variables);
    auto *subject = new QHBoxLayout;
    subject->addWidget(new QLabel(QStringLiteral("邮件标题："), panel));
    subject->addWidget(Edit1, 1);
    subject->addWidget(InsertVariableButton);

    PageControl1 = new QTabWidget(panel);
    auto *contentPage = new QWidget(PageControl1);
    KSEditX1 = new TKSEditX(contentPage);
    auto *contentLayout = new QVBoxLayout(contentPage);
    contentLayout->addWidget(BuildFormatBar());
    contentLayout->addWidget(KSEditX1, 1);
    RichEdit1 = new QPlainTextEdit(PageControl1);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageControl1->addTab(contentPage, QStringLiteral("邮件内容"));
    PageControl1->addTab(RichEdit1, QStringLiteral("查看代码"));
    // Connected only after both tabs are in place. Adding the first tab already changes the
    // current page, and SyncCodeView would then write the empty source view over the document.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TEmailSendForm::SyncCodeView);

    ListView1 = new QListWidget(panel);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stays hidden while there are no attachments, so the splitter gives all the height to the
    // body. AddAttachments shows it.
    ListView1->hide();
    connect(ListView1, &QWidget::customContextMenuRequested, this, &TEmailSendForm::ShowAttachmentMenu);
    // The item text shows only name and size; the path to open is kept under UserRole.
    connect(ListView1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { common_.ShellOpenFile(item->data(Qt::UserRole).toString()); });
    auto *split = new QSplitter(Qt::Vertical, panel);
    split->addWidget(PageControl1);
    split->addWidget(ListView1);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(subject);
    layout->addWidget(split, 1);
    return panel;
}

void TEmailSendForm::TakeFromMailLog(int state)
{
    // Kind 1 brings a mail and kind 2 an address; any other kind changes nothing. LogId is left
    // alone, so the picked mail is only copied into the one being written.
    const SendLogPick pick = PickFromMailLog(this, common_, state);
    if (pick.kind == 1) {
        Edit1->setText(pick.subject);
        // The text must go to the view in front. Written to the document while the source tab is
        // open, it would be overwritten by the old source at the next BodyHtml call or tab change.
        if (PageControl1->currentIndex() == 1)
            RichEdit1->setPlainText(pick.html);
        else
            HtmlDocument::SetBodyInnerHtml(*KSEditX1->DOM(), pick.html);
    } else if (pick.kind == 2) {
        LoadAddresses(pick.address, true, false);
    }
}

// Runs after the switch, with page as the tab now in front. Entering the source tab fills it from
// the document; leaving it writes the source back, so the last edited view wins. Only the inside
// of the body element travels between the two.
void TEmailSendForm::SyncCodeView(int page)
{
    if (page == 1)
        RichEdit1->setPlainText(HtmlDocument::BodyInnerHtml(*KSEditX1->DOM()));
    else
        HtmlDocument::SetBodyInnerHtml(*KSEditX1->DOM(), RichEdit1->toPlainText());
}

// Although const, this changes the editor's document: with the source tab in front, its text is
// written into the document first. Callers therefore get the latest edits from either tab.
QString TEmailSendForm::BodyHtml() const
{
    if (PageControl1->currentIndex() == 1)
        HtmlDocument::SetBodyInnerHtml(*KSEditX1->DOM(), RichEdit1->toPlainText());
    return KSEditX1->DocumentHTML();
}

QString TEmailSendForm::BodyText() const
{
    // Called for its effect only: it brings edits from the source tab into the document before the
    // text is taken from it.
    BodyHtml();
    return HtmlDocument::BodyInnerText(*KSEditX1->DOM());
}

void TEmailSendForm::ShowSqlFailure(const QString &prefix, const QString &error)
{
    ShowError(this, prefix + error);
}

// Every change to the recipients ends here. A failed query is reported, and the labels are still
// recounted from whatever rows ADOQuery1 then holds.
void TEmailSendForm::ReloadQueue()
{
    try {
        common_.ShowSendQueue(ADOQuery1);
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::QueryFailed, error.Text());
    }
    DBGridEh1->setColumnHidden(0, false);
    UpdateTotalCount();
    // A reload can change any number of marks, so the count is taken afresh instead of adjusted;
    // with -999 the mode is ignored.
    UpdateSelectedCount(-999, u'=');
}

// Counts all the entries of both lists, marked or not. The selected count is kept apart by
// UpdateSelectedCount.
int TEmailSendForm::UpdateTotalCount()
{
    const int count = ADOQuery1.rowCount() + CheckListBox1->count();
    TotalLabel->setText(QStringLiteral("共%1条").arg(count));
    return count;
}

// The label itself stores the count. From "12条" the last character is cut, 12 is read, and a call
// with 1 and "+" writes "13条". A recount ignores the old text: three marked rows and two checked
// addresses give "5条".
void TEmailSendForm::UpdateSelectedCount(int n, QChar mode)
{
    QString text = SelectedLabel->text();
    text.chop(1);
    int value = text.toInt();
    if (n == -999) {
        value = 0;
        for (int row = 0; row < ADOQuery1.rowCount(); ++row)
            value += ADOQuery1.record(row).value(QStringLiteral("发送")).toBool() ? 1 : 0;
        for (int i = 0; i < CheckListBox1->count(); ++i)
            value += CheckListBox1->item(i)->checkState() == Qt::Checked ? 1 : 0;
    } else if (mode == u'+') {
        value += n;
    } else if (mode == u'-') {
        value -= n;
    } else {
        value = n;
    }
    SelectedLabel->setText(QString::number(value) + QStringLiteral("条"));
}

// The loader fills typed with the addresses that belong in the check list; the reload picks up
// what reached the queue. When the database fails, kept is never assigned and the result is -1,
// though any address already in typed is still listed. showProgress has no effect.
int TEmailSendForm::LoadAddresses(const QString &text, bool check, bool showProgress)
{
    Q_UNUSED(showProgress);
    QStringList typed;
    MailAddressLoader::Hooks hooks;
    hooks.ShowMessage = [this](const QString &message) { ShowMessage(this, message); };
    int kept = -1;
    try {
        kept = MailAddressLoader(common_, ADOQuery1.ListId()).Load(text, check, typed, hooks);
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::QueryFailed, error.Text());
    }
    // Setting the flags and the check state of an item emits itemChanged each time, and the
    // handler would shift the count for items still being set up. The block lasts to the end of
    // the method, and ReloadQueue counts the new items in one go.
    const QSignalBlocker blocker(CheckListBox1);
    for (const QString &address : typed) {
        auto *item = new QListWidgetItem(address, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    ReloadQueue();
    return kept;
}

void TEmailSendForm::AddTypedAddressesCommand()
{
    const QString text =
        TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入邮箱地址(多个Email之间用逗号隔开)"), QString());
    if (!text.isEmpty())
        LoadAddresses(text, true, false);
}

void TEmailSendForm::AddContactsCommand()
{
    const auto &pick = WindowOpeners::Factories().PickContacts;
    // The contact picker is an optional factory; without one the user is told so and the queue is
    // not touched.
    if (!pick) {
        ShowMessage(this, WindowOpeners::NotInstalledText());
        return;
    }
    pick(this, [this](const QString &filter) {
        // The filter must be empty or already hold a where clause. An empty one becomes " where
        // 选择=1", while " where 单位='A'" becomes " where 单位='A' and 选择=1".
        const QString condition = filter + (filter.isEmpty() ? QStringLiteral(" where 选择=1") : QStringLiteral(" and 选择=1"));
        try {
            common_.FillEmailSendQueue(ADOQuery1, condition);
        } catch (const SqlError &error) {
            ShowSqlFailure(MailTexts::QueryFailed, error.Text());
        }
    });
    ReloadQueue();
}

void TEmailSendForm::ClearAddressesCommand()
{
    try {
        common_.ClearSendQueue(ADOQuery1);
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::QueryFailed, error.Text());
    }
    // The typed addresses exist only in this list, so they go even if the database refused to
    // clear the queue. The reload then shows the rows that are still there.
    CheckListBox1->clear();
    ReloadQueue();
}

// The mark lives in the database, not in the grid: the row is updated there and the reload brings
// the new state back. A row without an ID is left alone.
void TEmailSendForm::ToggleSendMark(const QModelIndex &index)
{
    const qint64 id = queueModel_->RowId(index.row());
    if (!index.isValid() || id == 0)
        return;
    try {
        // The dialect supplies the expression that flips the bit, as databases write it
        // differently. The test on UserId keeps the update to rows of the current user.
        common_.ExecSql(QStringLiteral("update EmailSendQueue set 发送=") + common_.Dialect().ToggleBit(QStringLiteral("发送"))
                            + QStringLiteral(" where ID=? and UserId=?"),
                        {id, common_.CurrentUserId});
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::QueryFailed, error.Text());
        return;
    }
    // The number is saved because the index may no longer be valid after the reload, which can
    // also drop the highlight that selectRow restores.
    const int row = index.row();
    ReloadQueue();
    DBGridEh1->selectRow(row);
}

// A path that is not an existing file is reported and skipped, and the remaining ones are still
// added. A path given twice is listed twice.
void TEmailSendForm::AddAttachments(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.isFile()) {
            ShowMessage(this, path + QStringLiteral(" 文件不存在"));
            continue;
        }
        // The size is in bytes, so a file of 2048 bytes reads "report.doc  (2048)".
        auto *item = new QListWidgetItem(file.fileName() + QStringLiteral("  (") + QString::number(file.size())
                                             + QStringLiteral(")"),
                                         ListView1);
        // Stored as an absolute path, so a later change of the working directory does not affect
        // opening or sending.
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
    ListView1->setVisible(ListView1->count() > 0);
}

void TEmailSendForm::ChooseAttachments()
{
    AddAttachments(QFileDialog::getOpenFileNames(this, QStringLiteral("选择要加入附件的文件"), QString(),
                                                 QStringLiteral("Any Files(*.*);;Word Document(*.doc);;Text Files(*.txt)")));
}

void TEmailSendForm::ShowAttachmentMenu(const QPoint &position)
{
    QMenu menu(this);
    // Also guards the open command, which takes the first selected item and needs one to exist.
    const bool selected = !ListView1->selectedItems().isEmpty();
    menu.addAction(QStringLiteral("增加(&A)"), this, &TEmailSendForm::ChooseAttachments);
    // Deleting an item takes it out of its list widget. selectedItems returns a separate list, so
    // the widget can shrink while that list is walked.
    menu.addAction(QStringLiteral("删除(&D)"), this, [this] { qDeleteAll(ListView1->selectedItems()); })->setEnabled(selected);
    menu.addAction(QStringLiteral("全部删除(&E)"), ListView1, &QListWidget::clear)->setEnabled(ListView1->count() > 0);
    menu.addAction(QStringLiteral("打开(&O)"), this, [this] {
            common_.ShellOpenFile(ListView1->selectedItems().first()->data(Qt::UserRole).toString());
        })->setEnabled(selected);
    menu.exec(ListView1->viewport()->mapToGlobal(position));
    // exec returns only after the menu has closed, so this sees the outcome of the chosen command
    // and hides the list once it is empty.
    ListView1->setVisible(ListView1->count() > 0);
}

QStringList TEmailSendForm::AttachmentPaths() const
{
    QStringList paths;
    for (int i = 0; i < ListView1->count(); ++i)
        paths << ListView1->item(i)->data(Qt::UserRole).toString();
    return paths;
}

// Sending passes true and so leaves out malformed addresses without a message; saving as pending
// passes false and keeps them. Unmarked entries are left out in both cases, queue rows come first,
// and duplicates are not merged.
QList<MailRecipient> TEmailSendForm::GatherRecipients(bool check) const
{
    QList<MailRecipient> recipients;
    for (int row = 0; row < ADOQuery1.rowCount(); ++row) {
        const QSqlRecord record = ADOQuery1.record(row);
        const QString address = record.value(QStringLiteral("Email")).toString();
        if (!record.value(QStringLiteral("发送")).toBool() || (check && !TCommon::IsEmailAddress(address)))
            continue;
        recipients << MailRecipient{address, record.value(QStringLiteral("姓名")).toString(),
                                    record.value(QStringLiteral("单位")).toString(),
                                    record.value(QStringLiteral("ID")).toLongLong()};
    }
    // Typed addresses have no name and carry the queue ID 0. The Delivered hook in SendMail uses
    // that 0 to tell them from queue rows.
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = CheckListBox1->item(i);
        if (item->checkState() == Qt::Checked && (!check || TCommon::IsEmailAddress(item->text())))
            recipients << MailRecipient{item->text(), QString(), QStringLiteral("新Email地址"), 0};
    }
    return recipients;
}

void TEmailSendForm::reject()
{
    // The addresses still listed are gone once the window closes.
    if (!sendProgress_ && UpdateTotalCount() > 0 && !AskToCloseUnsent(this, UnsentAddressesQuestion))
        return;
    // Leads to done below, which ignores the request during a send. That is why no question is
    // asked above while sendProgress_ is set.
    QDialog::reject();
}

// Both accept and reject end here. During a run the window has to stay, because SendMail is still
// on the stack and its hooks use this form and its widgets.
void TEmailSendForm::done(int result)
{
    if (sendProgress_)
        return;
    try {
        // Runs for an accepted form too, so whatever must outlast the window has to be stored
        // before accept is called.
        common_.ClearSendQueue(ADOQuery1);
    } catch (const SqlError &) {
        // The window closes all the same; what it leaves goes when the next window here opens.
    }
    QDialog::done(result);
}
