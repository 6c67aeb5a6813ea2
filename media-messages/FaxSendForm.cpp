/*
 * The window that composes a fax: numbers come from typing or from contacts, one document is
 * attached, and the whole is sent now, sent at a chosen time or saved as pending. Both ways of
 * sending go through CheckSendable and StartSend to SendMessages, which fills a job from the
 * controls and hands it to RunSend. Saving copies the document first and then writes the row, and
 * PendingId ties the window to that row (-1 when there is none). Copies of documents are removed
 * only once the log row no longer needs them.
 */
#include "media-messages/FaxSendForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/NumberCheck.h"
#include "core/PathList.h"
#include "core/PlainToolTip.h"
#include "core/ProgressForm.h"
#include "core/RecipientQueue.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "media-messages/FaxComposition.h"
#include "media-messages/FaxPendingDocuments.h"
#include "media-messages/MediaComposerRun.h"
#include "media-messages/FaxSendLogForm.h"
#include "messaging/EditorMenu.h"
#include "messaging/HandlerErrors.h"
#include "messaging/QueueGrid.h"
#include "messaging/SchTimeSelectForm.h"
#include "messaging/SmsDatabaseStep.h"
#include "messaging/SmsQueueFill.h"
#include "messaging/SmsQueueModel.h"
#include "messaging/SmsWindowSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int FaxRecipientWidth = 262;
const QString FaxSplitKey = QStringLiteral("FaxSend");
constexpr int FaxContentChars = 255;
const QString FaxNumberField = QStringLiteral("传真号码");
// The columns of a ListView1 item. AddDocumentItem fills them in this order, and the path is read
// back by its column, so the two must change together.
enum DocumentColumn { DocumentName, DocumentPath, DocumentSize };
} // namespace

TFaxSendForm::TFaxSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile)
    : TMediaSendForm(owner, common, gateway, RecipientQueueKind::Fax, std::move(settingsFile))
{
    BuildControls();
    StartQueue();
}

TFaxSendForm::~TFaxSendForm() = default;

void TFaxSendForm::BuildControls()
{
    const auto [layout, bar] = BuildFrame(QStringLiteral("传真发送"), {760, 520}, false);
    AddNumberTools(bar, QStringLiteral("输入传真号码"), [this] { TypeNumbersClick(); }, [this] { AddContactsClick(); });
    bar->addAction(QStringLiteral("加入传真文档"), this, &TFaxSendForm::AddDocumentClick);
    AddBalanceTo(bar);
    // The message panel and the two send buttons' actions are handed over as callbacks; both
    // actions lead to the same SendMessages.
    BuildBody(layout,
              {QStringLiteral("传真号码列表："), FaxNumberField, FaxSplitKey, FaxRecipientWidth,
               QStringLiteral("保存为待发传真")},
              [this] { return BuildMessagePanel(); }, [this] { TimedSendClick(); }, [this] { SendClick(); });
}

QWidget *TFaxSendForm::BuildMessagePanel()
{
    auto *panel = new QFrame(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 6, 6, 6);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(panel);
    Edit1->setMaxLength(200);
    Edit2 = new QLineEdit(panel);
    Edit2->setMaxLength(100);
    Edit3 = new QLineEdit(panel);
    Edit3->setMaxLength(100);
    form->addRow(QStringLiteral("传真标题："), Edit1);
    form->addRow(QStringLiteral("发件人："), Edit2);
    form->addRow(QStringLiteral("收件人："), Edit3);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("简要内容："), panel));

    auto *split = new QSplitter(Qt::Vertical, panel);
    RichEdit1 = new QPlainTextEdit(split);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { ShowEditorMenu(RichEdit1, position); });
    // The column holds 255 characters: a longer text is cut where it was typed or pasted.
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = RichEdit1->toPlainText();
        if (text.size() <= FaxContentChars)
            return;
        // Keeps the replacement from raising textChanged and entering this handler again. After
        // 300 pasted characters the first 255 remain; setPlainText puts the cursor at the start,
        // so it is moved back to the end.
        const QSignalBlocker blocker(RichEdit1);
        RichEdit1->setPlainText(text.left(FaxContentChars));
        RichEdit1->moveCursor(QTextCursor::End);
    });
    ListView1 = new QTreeWidget(split);
    ListView1->setColumnCount(3);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, &TFaxSendForm::ShowDocumentMenu);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TFaxSendForm::OpenSelectedDocument);
    // Stays hidden while it is empty; ShowDocuments has to run after each change of its items.
    ListView1->hide();
    layout->addWidget(split, 1);
    return panel;
}

QString TFaxSendForm::AskNumbers()
{
    return TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入传真号码(多个号码之间用逗号隔开)"),
                              QString());
}

QString TFaxSendForm::ChooseDocumentFile()
{
    return QFileDialog::getOpenFileName(
        this, QStringLiteral("选择要加入传真文档(大小不能超过500K)"), QString(),
        QStringLiteral("Word Document(*.doc);;Text Files(*.txt);;TIFF Files(*.tif);;Any Files(*)"));
}

// Fills the queue through SmsQueueFiller, which reports back through the host's callbacks: a
// message for an invalid number, the progress, and a new line for a typed number. Returns how many
// were added, or 0 when the database step fails. It leaves the counts on the window alone; the
// caller refreshes them.
int TFaxSendForm::AddNumbersToQueue(const QString &numbers, bool check, bool showProgress)
{
    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("载入进度"));
    SmsQueueFiller::Host host;
    host.invalidNumber = [this](const QString &number) { Inform(number + FaxMessage::InvalidNumberSuffix); };
    host.progress = QueueFillProgress(progress, showProgress);
    host.typedLines = TypedNumbers(false);
    host.addTypedLine = [this](const QString &number) {
        // Adding and ticking the item would otherwise signal a change for each number;
        // TypeNumbersClick updates the counts once after the whole fill.
        const QSignalBlocker blocker(CheckListBox1);
        // Given the list as its parent, the item is appended to it and owned by it.
        auto *item = new QListWidgetItem(number, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    };
    bool queueOpen = ADOQuery1.IsOpen();
    SmsQueueFiller filler(common_, {common_.CurrentUserId, common_.IsAdmin, ADOQuery1.ListId()},
                          QueueNumberSource::Fax());
    SmsQueueFiller::Result result;
    // Filling and reopening the queue are one step: if either fails, the result counts as nothing
    // added.
    const bool loaded = DatabaseStep(HandlerError::QueryFailed, [&] {
        result = filler.Add(numbers, check, queueOpen, host);
        OpenQueue();
    });
    return loaded ? result.added : 0;
}

// A cancelled or empty input ends here without touching the queue, and the counts are refreshed
// only when at least one number was added.
void TFaxSendForm::TypeNumbersClick()
{
    const QString numbers = TypedNumberListForm(AskNumbers(), IsFaxNumber);
    if (numbers.isEmpty())
        return;
    if (AddNumbersToQueue(numbers, true, false) > 0) {
        UpdateTotalCount();
        UpdateSelectedCount(-999);
    }
}

void TFaxSendForm::AddContactsClick()
{
    // Only the filling is particular to faxes: the callback gets the filter of the picked contacts
    // and loads them into the fax queue.
    PickContactsInto([this](const QString &filter) { common_.FillFaxSendQueue(ADOQuery1, filter); },
                     ListMessage::LoadFailed);
}

void TFaxSendForm::AddDocumentClick()
{
    // Checked before the file dialog, so that nobody picks a file only to have it refused.
    // AddDocument applies the same rule again through FaxDocumentRefusal, along with the checks
    // for existence and size.
    if (ListView1->topLevelItemCount() > 0) {
        Inform(FaxMessage::OneDocumentOnly);
        return;
    }
    const QString path = ChooseDocumentFile();
    if (!path.isEmpty())
        AddDocument(path);
}

void TFaxSendForm::AddDocument(const QString &path)
{
    const QString refusal = FaxDocumentRefusal(path, ListView1->topLevelItemCount());
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    AddDocumentItem(path, FileSizeOf(path));
}

// Checks nothing itself: AddDocument has passed the file before it gets here. The size is kept as
// plain text in bytes.
void TFaxSendForm::AddDocumentItem(const QString &path, qint64 size)
{
    auto *item = new QTreeWidgetItem(ListView1, {QFileInfo(path).fileName(), path, QString::number(size)});
    item->setIcon(DocumentName, style()->standardIcon(QStyle::SP_FileIcon));
    item->setToolTip(DocumentName, PlainToolTip(path));
    ShowDocuments();
}

QStringList TFaxSendForm::DocumentPaths() const
{
    // The paths come from the items' texts, so the path column must hold the full path exactly as
    // it was chosen, not a form made for display.
    QStringList paths;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        paths << ListView1->topLevelItem(i)->text(DocumentPath);
    return paths;
}

void TFaxSendForm::ShowDocuments()
{
    ListView1->setVisible(ListView1->topLevelItemCount() > 0);
}

void TFaxSendForm::ShowDocumentMenu(const QPoint &position)
{
    QMenu menu(this);
    // Taken once when the menu opens. Deleting and opening need a selection, deleting all needs at
    // least one item, and adding stays enabled because AddDocumentClick itself refuses a second
    // document.
    const bool selection = !ListView1->selectedItems().isEmpty();
    menu.addAction(QStringLiteral("增加(&A)"), this, &TFaxSendForm::AddDocumentClick);
    menu.addAction(QStringLiteral("删除(&D)"), this, [this] {
        // Deleting an item also takes it out of the tree. selectedItems returns a list of its own,
        // so the loop over it is not disturbed by that.
        qDeleteAll(ListView1->selectedItems());
        ShowDocuments();
    })->setEnabled(selection);
    menu.addAction(QStringLiteral("全部删除(&E)"), this, [this] {
        ListView1->clear();
        ShowDocuments();
    })->setEnabled(ListView1->topLevelItemCount() > 0);
    menu.addAction(QStringLiteral("打开(&O)"), this, &TFaxSendForm::OpenSelectedDocument)->setEnabled(selection);
    // The position is relative to the viewport, not to the widget's frame. exec returns after the
    // menu closes, so the menu can live on the stack.
    menu.exec(ListView1->viewport()->mapToGlobal(position));
}

void TFaxSendForm::OpenSelectedDocument()
{
    // Serves both the double click and the menu. With several items selected only the first is
    // opened.
    const QList<QTreeWidgetItem *> items = ListView1->selectedItems();
    if (!items.isEmpty())
        common_.ShellOpenFile(items.first()->text(DocumentPath));
}

// Common gate of both send actions: there must be recipients and a document. Recovery comes first,
// so that the count is taken after it.
bool TFaxSendForm::CheckSendable()
{
    RecoverBeforeSend();
    if (UpdateTotalCount() == 0) {
        Inform(FaxMessage::EmptyList);
        return false;
    }
    if (ListView1->topLevelItemCount() == 0) {
        Inform(FaxMessage::NoDocument);
        return false;
    }
    return true;
}

void TFaxSendForm::SendClick()
{
    if (CheckSendable())
        StartSend(false, [this](const QString &schedule) { SendMessages(schedule); });
}

void TFaxSendForm::TimedSendClick()
{
    if (CheckSendable())
        StartSend(true, [this](const QString &schedule) { SendMessages(schedule); });
}

// Joins the ticked numbers of the queue with those of the typed list, which carry TypedUnit as
// their unit. The lists are read anew on each call, so the result follows their present state.
QList<MediaRecipient> TFaxSendForm::TickedRecipients() const
{
    return TickedMediaRecipients(ADOQuery1, FaxNumberField, *CheckListBox1, FaxMessage::TypedUnit);
}

void TFaxSendForm::SendMessages(const QString &schedule)
{
    MediaSendJob job;
    job.kind = MediaKind::Fax;
    // False ends the send before a run begins. The recipients are passed as a callback, with the
    // text to show when there are none.
    if (!GatherJob(job, [this] { return TickedRecipients(); }, FaxMessage::NoRecipient, schedule))
        return;
    job.title = Edit1->text();
    job.content = RichEdit1->toPlainText();
    job.senderName = Edit2->text();
    job.receiverName = Edit3->text();
    // A fax carries one document, so the first path is the whole list; value(0) gives an empty
    // string on an empty list, which CheckSendable has ruled out before.
    job.file = DocumentPaths().value(0);
    RunSend(job, FaxRunTexts());
}

const MediaRunTexts &TFaxSendForm::FaxRunTexts()
{
    // Built at the first call and kept, so the returned reference stays valid. The texts are
    // matched by position: their order must follow the fields of MediaRunTexts.
    static const MediaRunTexts texts{FaxMessage::Sent,    FaxMessage::SendEnded,         FaxMessage::SendFailed,
                                     FaxMessage::Stopped, FaxMessage::EndedWithFailures, FaxMessage::LeftNumbers,
                                     FaxMessage::LogFailed, FaxSendingStatus};
    return texts;
}

// The same reading as before the send, taken again later: it tells who is left by which numbers
// are still listed and ticked.
QList<MediaRecipient> TFaxSendForm::RecipientsLeft() const
{
    return TickedRecipients();
}

void TFaxSendForm::ClearSentMessage()
{
    Edit1->clear();
    RichEdit1->clear();
    Edit2->clear();
    Edit3->clear();
    ListView1->clear();
    // Clearing the items does not hide the list; this does.
    ShowDocuments();
}

void TFaxSendForm::DeletePendingMessage()
{
    MediaSendLog log(common_, MediaKind::Fax, common_.CurrentUserId);
    // Read before the row is deleted, because the text comes from that row. The copies go after
    // the deletion: while the row still names them, DropUnusedFaxCopies would keep them.
    const QString documents = PendingDocuments(PendingId);
    log.DeleteMessage(PendingId);
    DropUnusedFaxCopies(common_, documents);
}

void TFaxSendForm::SaveAsPending()
{
    const QString content = RichEdit1->toPlainText();
    // Either some content or one recipient is enough to save; a title or a document alone is not.
    if (content.isEmpty() && UpdateTotalCount() == 0) {
        Inform(FaxMessage::NothingToSave);
        return;
    }
    MediaSendLog log(common_, MediaKind::Fax, common_.CurrentUserId);
    QString previousDocuments;
    // The old document list must be read before SavePending replaces it. If reading fails, the
    // save stops here, before any file is copied. A new fax has no row to read.
    if (PendingId != -1 && !DatabaseStep(HandlerError::QueryFailed, [&] { previousDocuments = PendingDocuments(PendingId); }))
        return;
    // The pending fax keeps documents of its own: the user's files may move before it is sent.
    const FaxDocumentCopies copies = CopyFaxDocuments(DocumentPaths());
    // CopyFaxDocuments has already removed the copies it made before the failure, so there is
    // nothing to clean up.
    if (!copies.failed.isEmpty()) {
        Inform(FaxMessage::DocumentCopyFailed + QDir::toNativeSeparators(copies.failed));
        return;
    }
    const MediaLogFields fields{{QStringLiteral("标题"), Edit1->text()},
                                {QStringLiteral("简要内容"), content},
                                {QStringLiteral("传真文档"), FileListText(copies.paths)},
                                {QStringLiteral("发件人"), Edit2->text()},
                                {QStringLiteral("收件人"), Edit3->text()}};
    // A failed save keeps the window open with everything in it.
    if (!DatabaseStep(HandlerError::SaveFailed, [&] { PendingId = log.SavePending(PendingId, fields, TickedRecipients()); })) {
        // Only the copies made just now are removed, not copies.paths: a document that was in
        // FaxAwait already may still be named by the existing row.
        RemoveFaxCopies(copies.made);
        return;
    }
    // Runs after the save, when the row names its new documents. If the old copy is still the
    // fax's document, its row is found and the file stays; if another document replaced it, the
    // copy goes unless some other row names it. The result is not looked at, since the fax is
    // already saved by then.
    DatabaseStep(HandlerError::QueryFailed, [&] { DropUnusedFaxCopies(common_, previousDocuments); });
    ReloadLogWindow();
    FormClose();
    accept();
}

// Gives the text only while the row is in the pending state. Without such a row it is empty, and
// DropUnusedFaxCopies then removes nothing.
QString TFaxSendForm::PendingDocuments(qint64 id)
{
    QSqlQuery row = common_.ExecSql(QStringLiteral("select 传真文档 from FaxSendLog where ID=? and [状态]=?"),
                                    {id, MediaLogState::Pending});
    return row.next() ? row.value(0).toString() : QString();
}

void TFaxSendForm::ReloadLogWindow()
{
    // The pointer is null when there is no log window, and then there is nothing to reload.
    if (FaxSendLogForm)
        FaxSendLogForm->LoadRecords();
}
