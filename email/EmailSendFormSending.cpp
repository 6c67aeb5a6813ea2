// TEmailSendForm: sending, saving as pending and the template upload; the composer's openers.

#include "email/EmailSendForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/Gbk.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/PathList.h"
#include "core/ProgressForm.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "core/WindowOpeners.h"
#include "email/ConnectionStatusText.h"
#include "email/EmailSendLogForm.h"
#include "email/KSEditX.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "email/MailTexts.h"
#include "email/TemplateUpload.h"
#include "email/TrustQuestionBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Lets core drive the composer through the SendWindow interface. The form is built together with
// this object, so a caller can work on the queue through QueueQuery before ShowModal. The global
// Common must be set by then.
class EmailComposerWindow : public SendWindow
{
public:
    explicit EmailComposerWindow(QWidget *owner) : form_(owner, *Common) {}
    RecipientListQuery &QueueQuery() override { return form_.ADOQuery1; }
    // True after saving as pending or after a pending mail was sent. A new mail that was sent
    // leaves the form open, so closing it afterwards yields false.
    bool ShowModal() override { return form_.exec() == QDialog::Accepted; }

private:
    TEmailSendForm form_;
};

// A modal dialog that is already open becomes the owner, so the composer stays above it; otherwise
// the main window does.
QWidget *ComposerOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return MainWindowRef::Get();
}

} // namespace

void TEmailSendForm::Button1Click()
{
    // A run cut short is finished and told first, even when nothing is left to send: its marked
    // rows leave the list, and the user learns who may have received the mail.
    SendNotices::AtLogIn(common_, this);
    ReloadQueue();
    // Counts unmarked entries as well. A list with nothing marked passes here and is stopped in
    // SendMail, when no recipient can be gathered.
    if (UpdateTotalCount() == 0) {
        ShowMessage(this, EmptyListText);
        return;
    }
    SendMail();
}

// Checks mailboxes, body, pictures and recipients in turn, and each failure returns before a run
// starts. The run then works from a filled Input and reports back through hooks, and its outcome
// decides what is shown, what is cleared and whether the form closes.
void TEmailSendForm::SendMail()
{
    MailSettingsRow settings;
    QList<MailboxRow> mailboxes;
    try {
        MailSettings store(common_);
        settings = store.LoadOrCreate();
        mailboxes = store.EnabledMailboxes();
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::QueryFailed, error.Text());
        return;
    }
    // After the settings window the method ends; the user has to press send again, and the
    // mailboxes are then read anew.
    if (mailboxes.isEmpty()) {
        ShowMessage(this, NoMailboxText);
        common_.ShowMailSettings();
        return;
    }
    if (BodyText().trimmed().isEmpty()) {
        ShowMessage(this, EmptyBodyText);
        return;
    }
    const QStringList unreadable = OutgoingMail::UnreadablePictures(BodyHtml());
    if (!unreadable.isEmpty()) {
        ShowMessage(this, UnreadablePicturesText + unreadable.join(QStringLiteral("\r\n")));
        return;
    }
    const QList<MailRecipient> recipients = GatherRecipients(true);
    if (recipients.isEmpty()) {
        ShowMessage(this, NoValidRecipientText);
        StatusPanel2->clear();
        return;
    }
    // The widgets are read once, before the run. LogId tells the job whether this is a new mail
    // (-1) or a pending one.
    MailSendJob::Input input;
    input.composition.html = BodyHtml();
    input.composition.subject = Edit1->text();
    input.composition.senderName = settings.sender;
    input.composition.attachments = AttachmentPaths();
    input.composition.priorityIndex = PriorityCombo->currentIndex();
    input.recipients = recipients;
    input.personalised = PersonalisedAction->isChecked();
    input.logId = LogId;
    input.askSendHeld = [this](const HeldNumbers &held) {
        return SendNotices::AskSendHeld(this, MailSendLogStore::Caption, held);
    };

    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("发送进度"));
    progress.Label1->setText(QStringLiteral("正在发送,请稍等..."));
    progress.show();
    // While this is set, done refuses to close the form. It points to a local object and must be
    // reset before the method returns.
    sendProgress_ = &progress;
    // Keeps a click handled during the run from starting a second run.
    Button1->setEnabled(false);
    MailSendRun::Hooks hooks;
    // Batches count from 0: the first of three shows "1/3" with the bar at 0 of 3, so the bar
    // shows the batches already finished.
    hooks.BeforeAttempt = [&progress](int batch, int batchCount, const QList<MailRecipient> &) {
        progress.setWindowTitle(QStringLiteral("发送进度 %1/%2").arg(batch + 1).arg(batchCount));
        progress.ProgressBar1->setMaximum(batchCount);
        progress.ProgressBar1->setValue(batch);
    };
    // Each sender that starts replaces the cancel action, so cancelling aborts the current one.
    // The Cancelled hook gives the run the flag of the progress window.
    hooks.SenderStarted = [&progress](BatchSender *sender) { progress.OnCancel = [sender] { sender->AbortSend(); }; };
    hooks.Cancelled = [&progress] { return progress.Cancelled; };
    // Removes delivered typed addresses from the list at once. Queue rows have an ID other than 0
    // and are skipped; they are refreshed by ReloadQueue. One recipient removes one item, so an
    // address listed twice needs two deliveries to disappear.
    hooks.Delivered = [this](const QList<MailRecipient> &batch) {
        for (const MailRecipient &recipient : batch) {
            if (recipient.queueId != 0)
                continue;
            const QList<QListWidgetItem *> items = CheckListBox1->findItems(recipient.address, Qt::MatchExactly);
            if (!items.isEmpty())
                delete items.first();
        }
        return true;
    };
    MailSendJob::SenderHooks senderHooks;
    // The QPointer turns null when the progress window is destroyed, so a status that arrives
    // later is dropped.
    senderHooks.Status = [watched = QPointer<TProgressForm>(&progress)](CurlSession::Status status, const QString &) {
        if (watched)
            watched->Label1->setText(ConnectionStatusText::Sending(status));
    };
    // The question appears over the progress window, and the answer is stored for the mailbox
    // being used, under its SMTP server.
    senderHooks.DecideTrust = [this, &progress](const MailboxRow &mailbox, const TrustQuestion &question, ServerTrust &trust) {
        return DecideServerTrust(&progress, question, trust, [this, &mailbox](const ServerTrust &answered) {
            MailSettings(common_).SaveTrust(mailbox.id, MailServerKind::Smtp, answered);
        });
    };
    MailSendJob::Outcome outcome;
    bool finished = false;
    try {
        // The last argument tells the job whether the list is used up. It reloads first, so the
        // answer rests on the current rows; an entry left unmarked still counts as remaining.
        outcome = MailSendJob(common_, MailSendJob::EmailSenders(senderHooks)).Run(input, settings, mailboxes, hooks, [this] {
            ReloadQueue();
            return ADOQuery1.rowCount() == 0 && CheckListBox1->count() == 0;
        });
        finished = true;
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::SaveFailed, error.Text());
    }
    // The action still holds a pointer to the last sender, which belongs to the run that has
    // ended.
    progress.OnCancel = nullptr;
    progress.hide();
    // Must be reset before accept is called at the end, as done would otherwise return without
    // closing.
    sendProgress_ = nullptr;
    Button1->setEnabled(true);
    ReloadQueue();
    // Without an outcome LogId stays as it was, and so do the body and the attachments, so the
    // user can try again.
    if (!finished)
        return;
    // Read before LogId is overwritten, because the form closes only if it already held a pending
    // mail when this run began.
    const bool wasPending = LogId != -1;
    LogId = outcome.pendingId;
    if (outcome.deliveredAny || !outcome.unanswered.isEmpty())
        ReloadLogWindow();
    if (!outcome.notices.isEmpty())
        TCommon::ShowTimedNotice(QStringLiteral("发送失败"), outcome.notices.join(QStringLiteral("\r\n")), 0);
    if (outcome.allGivenUp)
        ShowMessage(this, QStringLiteral("发送失败"));
    StatusPanel2->setText(outcome.status);
    // Only the attachments are cleared; subject and body stay for a further mail.
    if (outcome.success) {
        ListView1->clear();
        ListView1->hide();
    }
    if (!outcome.logError.isEmpty())
        ShowError(this, MailSendJob::LogFailureMessage(outcome));
    // Addresses that may have received the mail were not mailed again: named in a list that fits
    // the screen.
    const QString message = MailSendJob::EndMessage(outcome);
    const QStringList named = MailSendJob::EndAddresses(outcome);
    if (!named.isEmpty())
        SendNotices::ShowNumbers(this, windowTitle(), message, named);
    else if (!message.isEmpty())
        ShowMessage(this, message);
    // The end box told the addresses the server never confirmed: not told again at the next log-in.
    try {
        SendRecovery::MarkSeen(common_, outcome.unansweredNotices);
    } catch (const SqlError &) {
        // Told once more at the next log-in.
    }
    if (outcome.success && wasPending)
        accept();
}

// Refuses only if body and list are both empty; either one alone is enough to save.
void TEmailSendForm::SaveAsPending()
{
    if (BodyText().trimmed().isEmpty() && UpdateTotalCount() == 0) {
        ShowMessage(this, QStringLiteral("邮箱地址列表和邮件内容都为空，无法保存"));
        return;
    }
    try {
        // Addresses are stored unchecked, so a malformed one is kept with the mail. If saving
        // throws, LogId keeps its old value and the form stays open with its contents.
        LogId = MailSendLogStore::SavePending(common_, LogId, Edit1->text(), BodyHtml(), AttachmentPaths(),
                                              GatherRecipients(false));
    } catch (const SqlError &error) {
        ShowSqlFailure(MailTexts::SaveFailed, error.Text());
        return;
    }
    ReloadLogWindow();
    // Closing clears the queue, so this may follow only once SavePending has stored the
    // recipients.
    accept();
}

void TEmailSendForm::ReloadLogWindow()
{
    // The pointer is null while no log window exists, and then there is nothing to refresh.
    if (EmailSendLogForm)
        EmailSendLogForm->LoadRecords();
}

void TEmailSendForm::UploadTemplate()
{
    const FtpEndpoint endpoint = TemplateUpload::ReadEndpoint(DataFolder::FilePath(QStringLiteral("save.dat")));
    if (endpoint.host.isEmpty()) {
        ShowMessage(this, TemplateUpload::NoServerText);
        return;
    }
    // Suggests the subject as file name: "Spring sale" gives "Spring sale.html", and an empty
    // subject gives ".html".
    QString name = Edit1->text() + QStringLiteral(".html");
    // Repeats until the name is accepted; an empty answer ends the upload. A refused name is
    // offered again for correction.
    for (;;) {
        name = TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入上传的邮件模板文件名"), name);
        if (name.isEmpty())
            return;
        if (TemplateUpload::IsUploadName(name))
            break;
        ShowMessage(this, TemplateUpload::InvalidNameText);
    }
    const QString settingsFile = DataFolder::FilePath(QStringLiteral("save.dat"));
    // The page is sent as GBK bytes. An empty result means success; any other text is the reason
    // shown to the user. An answer about the server's trust is written to the same file the
    // endpoint was read from.
    const QString error = TemplateUpload::Upload(endpoint, name, Gbk::Encode(BodyHtml()),
                                                 [this, &settingsFile](const TrustQuestion &question, ServerTrust &trust) {
                                                     return DecideServerTrust(this, question, trust, [&settingsFile](const ServerTrust &answered) {
                                                         TemplateUpload::WriteTrust(settingsFile, answered);
                                                     });
                                                 });
    ShowMessage(this, error.isEmpty() ? QStringLiteral("上传完毕") : QStringLiteral("上传失败，原因：") + error);
}

// Offers the composer in two ways: as a SendWindow whose queue the caller fills, and as a named
// opener that takes its contents from a map. Both build a new form for each call.
void RegisterEmailComposer()
{
    SendRecovery::Register(MailSendLogStore::RunKind());
    WindowFactories &windows = WindowOpeners::Factories();
    windows.EmailSend = [] { return std::make_unique<EmailComposerWindow>(ComposerOwner()); };
    WindowOpeners::Register(WindowOpeners::Names::ComposeMail, [](QWidget *parent, const QVariantMap &arguments) {
        // Has to run before the form is built, because the constructor already reads the queue.
        Common->RecoverEndedSends();
        TEmailSendForm form(parent ? parent : ComposerOwner(), *Common);
        form.Edit1->setText(arguments.value(QStringLiteral("Subject")).toString());
        const QString html = arguments.value(QStringLiteral("Html")).toString();
        // A missing argument reads as an empty value. Without Html the editor keeps its initial
        // document, and no attachments or addresses are added.
        if (!html.isEmpty())
            form.KSEditX1->SetDocumentHTML(html);
        form.AddAttachments(arguments.value(QStringLiteral("Attachments")).toStringList());
        const QString addresses = arguments.value(QStringLiteral("Addresses")).toString();
        if (!addresses.isEmpty())
            form.LoadAddresses(addresses, true, false);
        return form.exec() == QDialog::Accepted;
    });
}
