/*
 * Runs the window in which a user collects recipients and sends one media message, leaving the
 * message itself to the derived composer through virtual hooks. The composer builds the frame and
 * body first and then calls StartQueue, whose AfterOpen hook keeps the two count labels in step
 * with the queue. A send starts in StartSend; GatherJob fills the job, and RunSend drops refused
 * held numbers, runs it and hands the outcome to AfterSend. Button1 is disabled during a run, and
 * the closing code reads that as "a send is running": closing then only raises Aborted.
 * DatabaseStep turns a database failure into a message and a false result.
 */
#include "media-messages/MediaSendForm.h"

#include "core/CloseReport.h"
#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/MessageBoxes.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "core/TopFrame.h"
#include "core/WindowOpeners.h"
#include "media-messages/FaxComposition.h"
#include "media-messages/MediaComposerRun.h"
#include "media-messages/MmsSendStore.h"
#include "messaging/HandlerErrors.h"
#include "messaging/QueueGrid.h"
#include "messaging/SchTimeSelectForm.h"
#include "messaging/SmsDatabaseStep.h"
#include "messaging/SmsQueueModel.h"
#include "messaging/SmsWindowSettings.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TMediaSendForm::TMediaSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, RecipientQueueKind kind,
                               QString settingsFile)
    : QDialog(owner)
    , ADOQuery1(kind, common.ConnectionName())
    , common_(common)
    , gateway_(gateway)
    , kind_(kind)
    , settingsFile_(settingsFile.isEmpty() ? DataFolder::FilePath(QStringLiteral("save.dat")) : std::move(settingsFile))
{
    // The hint is added to the flags the dialog already has; passing it alone would drop the
    // others.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
}

TMediaSendForm::~TMediaSendForm()
{
    // Both pointers are still null if the composer never built its body; then there is no width to
    // save and splitKey_ is empty.
    if (recipientPanel_ && split_)
        SmsSplitSize::Write(settingsFile_, splitKey_, recipientPanel_->width());
    // The grid's model reads ADOQuery1, which goes before the widgets do.
    if (DBGridEh1)
        DBGridEh1->setModel(nullptr);
}

// Has to run before BuildSplit, which places recipientPanel_, and before anything that counts,
// since the count labels and the typed-number list are made here.
QWidget *TMediaSendForm::BuildRecipientPanel(const QString &caption, const QString &numberField)
{
    recipientPanel_ = new QFrame(this);
    auto *layout = new QVBoxLayout(recipientPanel_);
    layout->setContentsMargins(6, 6, 2, 6);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(caption, recipientPanel_));
    Label2 = new QLabel(QStringLiteral("共0条"), recipientPanel_);
    header->addWidget(Label2);
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("选中"), recipientPanel_));
    Label9 = new QLabel(QStringLiteral("0条"), recipientPanel_);
    header->addWidget(Label9);
    layout->addLayout(header);

    auto *split = new QSplitter(Qt::Vertical, recipientPanel_);
    DBGridEh1 = new QTableView(split);
    queueModel_ = new SmsQueueModel(ADOQuery1, DBGridEh1, numberField);
    ShowQueueGrid(*DBGridEh1, *queueModel_, 93, 68);
    connect(DBGridEh1, &QTableView::clicked, this, [this] {
        if (DBGridEh1->hasFocus())
            ToggleCurrentRow();
    });
    // Lets eventFilter see the grid's keys before the grid does, so that Space can toggle the
    // mark.
    DBGridEh1->installEventFilter(this);
    CheckListBox1 = new QListWidget(split);
    // Each change moves the counter by one according to the item's new tick state. Code that
    // alters many items at once should hold this signal back or recount with -999 afterwards.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        UpdateSelectedCount(1, item->checkState() == Qt::Checked ? QLatin1Char('+') : QLatin1Char('-'));
    });
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    return recipientPanel_;
}

QSplitter *TMediaSendForm::BuildSplit(QWidget *messagePanel, const QString &splitKey, int defaultWidth)
{
    // Kept because the destructor writes the width back under the same key it is read from here.
    splitKey_ = splitKey;
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->addWidget(recipientPanel_);
    split_->addWidget(messagePanel);
    split_->setStretchFactor(1, 1);
    // A drag cannot collapse the recipient panel, so no zero width from a drag gets saved as the
    // next start's width.
    split_->setChildrenCollapsible(false);
    split_->setSizes({SmsSplitSize::Read(settingsFile_, splitKey_, defaultWidth), 500});
    return split_;
}

QStatusBar *TMediaSendForm::BuildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    status_ = new QLabel(StatusBar1);
    // Status texts are shown literally; a label left on automatic detection could take text that
    // looks like markup as rich text.
    status_->setTextFormat(Qt::PlainText);
    status_->setMinimumWidth(200);
    StatusBar1->addWidget(status_);
    return StatusBar1;
}

// The returned layout already holds the title and the bar, so whatever the caller adds goes below
// both.
TMediaSendForm::ComposerFrame TMediaSendForm::BuildFrame(const QString &caption, const QSize &size,
                                                         bool titleAboveBar)
{
    setWindowTitle(caption);
    resize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *title = new TTopFrame(this);
    title->SetTitle(caption);
    // The casts give both branches of the conditional one type, as TTopFrame and QToolBar pointers
    // do not convert to each other. The two lines use the same flag, so each widget is added
    // exactly once.
    layout->addWidget(titleAboveBar ? static_cast<QWidget *>(title) : bar);
    layout->addWidget(titleAboveBar ? static_cast<QWidget *>(bar) : title);
    return {layout, bar};
}

void TMediaSendForm::PickContactsInto(const std::function<void(const QString &markedFilter)> &fill,
                                      const QString &errorPrefix)
{
    if (!WindowOpeners::Factories().PickContacts) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    try {
        // fill is captured by reference, so the picker must be done with this callback when
        // PickContacts returns. The catch likewise covers only errors thrown during the call,
        // including those from fill itself.
        WindowOpeners::Factories().PickContacts(
            this, [&fill](const QString &filter) { fill(RecipientQueue::MarkedOnly(filter)); });
    } catch (const SqlError &error) {
        Inform(errorPrefix + error.Text());
    }
}

void TMediaSendForm::StartQueue()
{
    // Set before the queue is first opened, so that this opening fills the labels too. The handler
    // uses Label2, Label9 and CheckListBox1, which is why the panel must exist by now.
    ADOQuery1.AfterOpen = [this](SqlDataSet &) {
        UpdateSelectedCount(-999);
        UpdateTotalCount();
    };
    DatabaseStep(HandlerError::QueryFailed, [this] { common_.ShowSendQueue(ADOQuery1); });
    // A negative argument asks for the number's natural form instead of a fixed count of decimals.
    ShowBalance(-1);
}

bool TMediaSendForm::DatabaseStep(const QString &prefix, const std::function<void()> &work)
{
    return RunDatabaseStep([this](const QString &text) { Inform(text); }, prefix, work);
}

void TMediaSendForm::OpenQueue()
{
    ADOQuery1.Open();
}

// With a balance of 12.5, decimals -1 gives "12.5元" and 2 gives "12.50元". A closed account query
// counts as 0. BalanceLabel must exist, so AddBalanceTo has to come first.
void TMediaSendForm::ShowBalance(int decimals)
{
    const double balance = common_.AccountQue.IsOpen() ? common_.AccountQue.Value(QStringLiteral("Balance")).toDouble() : 0;
    BalanceLabel->setText((decimals < 0 ? QString::number(balance) : QString::number(balance, 'f', decimals))
                          + QStringLiteral("元"));
}

// The label is rewritten even when the reread fails; the failure has been told by then, and
// ShowBalance copes with a closed query.
void TMediaSendForm::RefreshShownBalance(int decimals)
{
    DatabaseStep(HandlerError::QueryFailed, [this] {
        if (common_.AccountQue.IsOpen())
            common_.ReopenDataSet(common_.AccountQue);
    });
    ShowBalance(decimals);
}

QString TMediaSendForm::StatusText() const
{
    return status_->text();
}

void TMediaSendForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TMediaSendForm::InformNumbers(const QString &text, const QString &numbers)
{
    if (numbers.isEmpty())
        Inform(text);
    else
        SendNotices::ShowNumbers(this, ApplicationTitle(), text, {numbers});
}

bool TMediaSendForm::AskSendHeld(const HeldNumbers &held)
{
    return SendNotices::AskSendHeld(this, SendCaption(), held);
}

void TMediaSendForm::ShowSendNotices()
{
    SendNotices::ShowUnseen(common_, common_.CurrentUserId, this);
}

void TMediaSendForm::RecoverBeforeSend()
{
    // A result of 0 ends it here, so the notices are read only when recovery reports something.
    if (SendRecovery::TryRecoverEndedRuns(common_, common_.CurrentUserId) == 0)
        return;
    DatabaseStep(HandlerError::QueryFailed, [this] { ShowSendNotices(); });
}

// This name is the key under which holds are asked for and ended, so both calls in LeaveOutHeld
// must get it from here. Kinds other than fax and voice use the MMS log.
QString TMediaSendForm::SendLogTable() const
{
    switch (kind_) {
    case RecipientQueueKind::Fax:
        return LogTablesOf(MediaKind::Fax).log;
    case RecipientQueueKind::Voice:
        return LogTablesOf(MediaKind::Voice).log;
    default:
        return MmsLogTable;
    }
}

QString TMediaSendForm::SendCaption() const
{
    const std::optional<SendRunKind> kind = SendRecovery::KindOf(SendLogTable());
    // A table that recovery has no entry for gives an empty caption.
    return kind ? kind->caption : QString();
}

// With five recipients of which two are held and refused, three stay and the result is true; held
// then carries the refusal on to the run. Only when all five are refused are the holds ended here.
// The list is changed in place, so the caller must go on with the same one.
bool TMediaSendForm::LeaveOutHeld(QList<MediaRecipient> &recipients, SendHolds::Answer &held)
{
    if (!DatabaseStep(HandlerError::QueryFailed, [&] {
            held = SendHolds::Ask(common_, common_.CurrentUserId, SendLogTable(), RecipientNumbers(recipients),
                                  [this](const HeldNumbers &asked) { return AskSendHeld(asked); });
        }))
        return false;
    // Nothing was refused, so the recipients stay as they were gathered.
    if (held.LeftOut().isEmpty())
        return true;
    recipients.removeIf([&held](const MediaRecipient &recipient) { return held.IsLeftOut(recipient.number); });
    if (!recipients.isEmpty())
        return true;
    // Nothing is left to send: this send ends here, and with it the holds the user said no for.
    DatabaseStep(HandlerError::SaveFailed,
                 [&] { SendHolds::EndLeftOut(common_, common_.CurrentUserId, SendLogTable(), held); });
    // This outcome never belonged to a run. It is filled only so that MediaRunEndNumbers can
    // format the refused numbers as it does at the end of a real one.
    MediaSendOutcome nothingSent;
    nothingSent.heldLeftOut = held.LeftOutHeld();
    InformNumbers(SendNotices::HeldLeftOutText(nothingSent.heldLeftOut), MediaRunEndNumbers(nothingSent));
    return false;
}

bool TMediaSendForm::AskRetry(const QString &question)
{
    // The question belongs to whichever window is active at that moment, which during a run need
    // not be this form.
    return AskRetrySend(QApplication::activeWindow(), question);
}

// A cancelled dialog gives no value at all, so StartSend can tell it from any schedule text.
std::optional<QString> TMediaSendForm::ChooseSchedule()
{
    TSchTimeSelectForm schedule(this);
    if (schedule.exec() != QDialog::Accepted)
        return std::nullopt;
    return schedule.SchTime();
}

QStringList TMediaSendForm::TypedNumbers(bool tickedOnly) const
{
    return ListedNumbers(*CheckListBox1, tickedOnly);
}

// Typed numbers count whether ticked or not: three queue rows and two typed numbers show "共5条". A
// closed queue adds 0. The returned value also decides whether reject asks its question.
int TMediaSendForm::UpdateTotalCount()
{
    const int n = (ADOQuery1.IsOpen() ? ADOQuery1.RecordCount() : 0) + int(TypedNumbers(false).size());
    Label2->setText(QStringLiteral("共%1条").arg(n));
    return n;
}

void TMediaSendForm::UpdateSelectedCount(int value, QChar mode)
{
    // The recount ignores mode. Rows with InFlight set belong to a run and are left out, and
    // ListId keeps the count to this window's list. Four marked rows and two ticked typed numbers
    // give 6.
    if (value == -999) {
        DatabaseStep(HandlerError::QueryFailed, [this] {
            QSqlQuery marked = common_.ExecSql(
                QStringLiteral("select count(*) from sendqueue where 发送=1 and userId=? and ListId=? and InFlight is null"),
                {common_.CurrentUserId, ADOQuery1.ListId()});
            // Assigned only after the query has succeeded, so a failed recount leaves the former
            // count in place and on the label.
            selected_ = (marked.next() ? marked.value(0).toInt() : 0) + int(TypedNumbers(true).size());
        });
    } else if (mode == QLatin1Char('+')) {
        selected_ += value;
    } else if (mode == QLatin1Char('-')) {
        selected_ -= value;
    } else {
        selected_ = value;
    }
    Label9->setText(QStringLiteral("%1条").arg(selected_));
}

void TMediaSendForm::ToggleCurrentRow()
{
    const int change = ToggleQueueMark(common_, ADOQuery1, *DBGridEh1, *queueModel_, [this](const SqlError &error) {
        Inform(HandlerError::SaveFailed + error.Text());
    });
    // Only the sign of change matters; 0 means no mark changed, and the counter stays as it is.
    if (change != 0)
        UpdateSelectedCount(1, change > 0 ? QLatin1Char('+') : QLatin1Char('-'));
}

bool TMediaSendForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        ToggleCurrentRow();
        // Returning true ends the key press here, so the grid does not act on Space as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The database goes first: if the delete fails, the typed numbers stay too, and the window still
// shows what it holds.
void TMediaSendForm::ClearNumbersClick()
{
    if (!DatabaseStep(HandlerError::DeleteFailed, [this] { common_.ClearSendQueue(ADOQuery1); }))
        return;
    {
        // The list is emptied with its signals blocked, so nothing from the clear reaches the
        // counter; the count is set outright below. It must be empty before the queue is shown
        // again, because AfterOpen counts the typed numbers.
        const QSignalBlocker blocker(CheckListBox1);
        CheckListBox1->clear();
    }
    DatabaseStep(HandlerError::QueryFailed, [this] { common_.ShowSendQueue(ADOQuery1); });
    UpdateSelectedCount(0);
}

void TMediaSendForm::CancelClick()
{
    // Going through reject gives the button the same rules as any other way out, including
    // stopping a running send.
    reject();
}

void TMediaSendForm::FormClose()
{
    if (closed_)
        return;
    // Set before the delete, so the queue is cleared at most once per window, whether or not that
    // succeeds.
    closed_ = true;
    // The window closes all the same; what it leaves goes when the next window here opens. A
    // failure is told with the rest of the close, after the window went.
    RunDatabaseStep([this](const QString &text) { InformAfterClose(text); }, HandlerError::DeleteFailed,
                    [this] { common_.ClearSendQueue(ADOQuery1); });
}

void TMediaSendForm::InformAfterClose(const QString &text)
{
    CloseReport::Tell(text);
}

void TMediaSendForm::closeEvent(QCloseEvent *event)
{
    // A running send is stopped, not left behind.
    if (!Button1->isEnabled()) {
        Aborted = true;
        event->ignore();
        return;
    }
    // For a visible dialog QDialog calls reject from here, so the question about unsent numbers is
    // asked there; answering no keeps the window open.
    QDialog::closeEvent(event);
}

void TMediaSendForm::reject()
{
    // Checked again because Esc and the cancel button come straight here without a close event.
    if (!Button1->isEnabled()) {
        Aborted = true;
        return;
    }
    // The numbers still listed are gone once the window closes.
    if (UpdateTotalCount() > 0 && !AskToCloseUnsent(this, UnsentNumbersQuestion))
        return;
    FormClose();
    QDialog::reject();
}

void TMediaSendForm::AddNumberTools(QToolBar *bar, const QString &typeCaption, const std::function<void()> &type,
                                    const std::function<void()> &contacts)
{
    bar->addAction(typeCaption, this, type);
    bar->addAction(QStringLiteral("加入联系人"), this, contacts);
    bar->addAction(QStringLiteral("清空号码"), this, &TMediaSendForm::ClearNumbersClick);
}

void TMediaSendForm::BuildBody(QVBoxLayout *layout, const ComposerBody &body,
                               const std::function<QWidget *()> &messagePanel, const std::function<void()> &timedSend,
                               const std::function<void()> &send)
{
    // The panel comes first because BuildSplit puts it in the splitter, and because messagePanel
    // runs after it and may use its widgets.
    BuildRecipientPanel(body.recipientCaption, body.numberField);
    layout->addWidget(BuildSplit(messagePanel(), body.splitKey, body.recipientWidth), 1);
    // The lambda calls the virtual SaveAsPending at click time, so the composer's own version
    // runs.
    layout->addLayout(BuildButtonRow(body.pendingCaption, [this] { SaveAsPending(); }, timedSend, send));
    layout->addWidget(BuildStatusBar());
}

void TMediaSendForm::AddBalanceTo(QToolBar *bar)
{
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("余额："), bar));
    BalanceLabel = new QLabel(bar);
    bar->addWidget(BalanceLabel);
}

QHBoxLayout *TMediaSendForm::BuildButtonRow(const QString &pendingCaption, const std::function<void()> &saveAsPending,
                                            const std::function<void()> &timedSend,
                                            const std::function<void()> &send)
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch();
    Button3 = new QPushButton(pendingCaption, this);
    BitBtn1 = new QPushButton(QStringLiteral("定时发送(&T)"), this);
    Button1 = new QPushButton(QStringLiteral("发送(&S)"), this);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    for (QPushButton *button : {Button3, BitBtn1, Button1, Button2}) {
        // Push buttons in a dialog are auto-default unless told otherwise, so Enter in another
        // field could press one of these, the send button included.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(Button3, &QPushButton::clicked, this, saveAsPending);
    connect(BitBtn1, &QPushButton::clicked, this, timedSend);
    connect(Button1, &QPushButton::clicked, this, send);
    connect(Button2, &QPushButton::clicked, this, &TMediaSendForm::CancelClick);
    return buttons;
}

void TMediaSendForm::StartSend(bool timed, const std::function<void(const QString &schedule)> &send)
{
    QString schedule;
    if (timed) {
        const std::optional<QString> chosen = ChooseSchedule();
        if (!chosen)
            return;
        schedule = *chosen;
    }
    // A stopped run leaves the flag true. It is cleared just before the new send, after the
    // schedule dialog, so a cancelled schedule changes nothing.
    Aborted = false;
    send(schedule);
}

bool TMediaSendForm::GatherJob(MediaSendJob &job, const std::function<QList<MediaRecipient>()> &gather,
                               const QString &noRecipient, const QString &schedule)
{
    // A failed gather has already been told by DatabaseStep, so the noRecipient text is kept for a
    // list that was read and is empty.
    if (!DatabaseStep(HandlerError::QueryFailed, [&] { job.recipients = gather(); }))
        return false;
    if (job.recipients.isEmpty()) {
        Inform(noRecipient);
        return false;
    }
    job.schedule = schedule;
    job.pendingId = PendingId;
    return true;
}

// The job is taken by value since LeaveOutHeld shortens its recipient list; the caller's job stays
// whole.
void TMediaSendForm::RunSend(MediaSendJob job, const MediaRunTexts &texts)
{
    if (!LeaveOutHeld(job.recipients, job.held))
        return;
    heldLeftOut_ = job.held.LeftOutHeld();
    // More than a guard against a second click: closeEvent and reject take the disabled Button1 as
    // the sign that a send is running.
    Button1->setEnabled(false);
    BitBtn1->setEnabled(false);
    // Turns the buttons back on however this function ends. It runs after AfterSend, so the window
    // still counts as sending while the end boxes are shown.
    const auto enable = qScopeGuard([this] {
        Button1->setEnabled(true);
        BitBtn1->setEnabled(true);
    });
    const MediaComposerRun run{this, status_, CheckListBox1, texts.sendingStatus,
                               [this](const QString &question) { return AskRetry(question); }};
    MediaSendOutcome outcome;
    // Aborted is the member that closeEvent and reject set, which is how a close attempt reaches
    // the run.
    if (!DatabaseStep(HandlerError::SaveFailed,
                      [&] { outcome = RunMediaComposerSend(run, common_, gateway_, job, Aborted); }))
        return;
    // Filled in after the run, because the assignment above replaced the whole outcome.
    outcome.heldLeftOut = heldLeftOut_;
    AfterSend(outcome, texts);
}

void TMediaSendForm::AfterSend(const MediaSendOutcome &outcome, const MediaRunTexts &texts)
{
    // Without anything sent, neither the balance nor the log window is reread.
    if (outcome.sentAnything) {
        status_->setText(texts.sendEnded);
        RefreshShownBalance(2);
        ReloadLogWindow();
    } else {
        status_->setText(texts.sendFailed);
    }
    // Reopening shows what the run left in the queue and, through AfterOpen, refreshes both
    // counts.
    DatabaseStep(HandlerError::QueryFailed, [this] { OpenQueue(); });
    if (const QString failure = RunFailureText(texts.logFailed, outcome); !failure.isEmpty())
        Inform(failure);

    QList<MediaRecipient> left;
    // left stays empty if this read fails, so the end box and the choice below then work with 0.
    DatabaseStep(HandlerError::QueryFailed, [&] { left = RecipientsLeft(); });
    const bool clean = !outcome.Incomplete();
    if (!clean) {
        UpdateSelectedCount(-999);
        InformNumbers(MediaRunEndText(texts.stopped, texts.endedWithFailures, texts.leftNumbers, int(left.size()), outcome),
                      MediaRunEndNumbers(outcome));
    } else {
        // Only a clean run empties the message; after an incomplete one it stays for the numbers
        // still listed.
        ClearSentMessage();
        // A log that could not be completed was told above: the fax went, but that is no success.
        if (!RunFailed(outcome)) {
            status_->setText(texts.sent);
            Inform(texts.sent);
        }
    }
    // The pending message's fate depends on whether there is one, whether the run was clean and
    // how many ticked recipients remain.
    switch (PendingAfterFaxSend(PendingId, clean, int(left.size()))) {
    case PendingAfterSend::None:
        break;
    case PendingAfterSend::Rewrite:
        SaveAsPending();
        break;
    case PendingAfterSend::Delete:
        // If the delete fails it is told and the log window is not reloaded, but the composer
        // closes all the same.
        if (DatabaseStep(HandlerError::DeleteFailed, [this] { DeletePendingMessage(); }))
            ReloadLogWindow();
        // accept does not pass through reject, so the queue has to be cleared here. reject would
        // not do: Button1 is still disabled, and it would only set Aborted.
        FormClose();
        accept();
        break;
    }
}
