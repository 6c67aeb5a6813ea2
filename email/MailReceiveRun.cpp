/*
 * Receives mail from a user's mailboxes in turn and gathers the outcome into totals and notices.
 * ReceiveAllMail guards against a second run, reads the enabled mailboxes and connects the
 * progress window through hooks; ReceiveMailboxes does the work, uses no window itself and skips
 * the hooks left empty. Each mailbox gets its own receiver, and a failed one does not stop the
 * next. The notices are shown after the last mailbox.
 */
#include "email/MailReceiveRun.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/ProgressForm.h"
#include "email/EmailRecForm.h"
#include "email/ConnectionStatusText.h"
#include "email/MailTexts.h"
#include "email/TrustQuestionBox.h"
#include "email/WorkerRun.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace MailReceiveRun {

namespace {

// Set from just before the progress window is created until it is deleted. While it is true,
// ReceiveAllMail starts nothing and only raises the window.
bool receiving = false;
// Becomes null by itself when the window is deleted, so it never refers to a closed one.
QPointer<TProgressForm> receiveProgress;

} // namespace

QList<MailboxRow> WithPop3Server(const QList<MailboxRow> &mailboxes)
{
    QList<MailboxRow> kept;
    for (const MailboxRow &mailbox : mailboxes) {
        if (!mailbox.pop3Addr.trimmed().isEmpty())
            kept << mailbox;
    }
    return kept;
}

Result ReceiveMailboxes(TCommon &common, const QList<MailboxRow> &all, const Hooks &hooks)
{
    // Filtered here too, so that n counts only mailboxes that can be tried; the comparison with
    // answered at the end relies on this.
    const QList<MailboxRow> mailboxes = WithPop3Server(all);
    Result result;
    int notStored = 0;
    QString notStoredReason;
    QStringList unreadable;
    QStringList tooLarge;
    int answered = 0;
    // Mailboxes on the same server do not ask again about a certificate refused in this run.
    const RunRefusals refusals;
    const int n = int(mailboxes.size());
    // A cancel is noticed here between mailboxes; stopping the one in progress is left to whoever
    // got the receiver from ReceiverStarted.
    for (int i = 0; i < n && !(hooks.Cancelled && hooks.Cancelled()); ++i) {
        const MailboxRow &mailbox = mailboxes[i];
        if (hooks.MailboxStarted)
            hooks.MailboxStarted(QStringLiteral("正在接收") + mailbox.email + QStringLiteral("的邮件 %1/%2").arg(i + 1).arg(n));
        CurlSession::Events events;
        // Filled before the receiver is built, because the constructor takes the events. The
        // wrapper moves the status calls to the main thread.
        if (hooks.Status)
            events.status = OnMainThread(hooks.Status);
        EmailReceiver receiver(common, mailbox, events);
        if (hooks.ReceiverStarted)
            hooks.ReceiverStarted(&receiver);
        // A copy, so that the trust question can be tied to this mailbox without changing the
        // caller's hooks.
        EmailReceiver::Hooks receiverHooks = hooks.receiver;
        if (hooks.DecideTrust) {
            receiverHooks.DecideTrust = refusals.Wrap([&hooks, &mailbox](const TrustQuestion &question, ServerTrust &trust) {
                return hooks.DecideTrust(mailbox, question, trust);
            });
        }
        const int received = receiver.ReceiveAll(receiverHooks);
        // The receiver ends with this loop pass. Passing null makes the listener drop its pointer
        // before that.
        if (hooks.ReceiverStarted)
            hooks.ReceiverStarted(nullptr);
        // A negative result means the mailbox failed and must not enter the total, or it would
        // lower the count of the others.
        if (received < 0) {
            result.notices << std::pair{mailbox.email + QStringLiteral("邮箱"), receiver.LastError};
        } else {
            result.total += received;
            ++answered;
        }
        // Added for failed mailboxes as well, since messages may have been stored before the
        // connection broke.
        result.stored += receiver.Stored;
        notStored += receiver.NotStored;
        // Counts add up but the reason is replaced: 2 and then 3 unsaved messages are told as 5,
        // with the second mailbox's reason.
        if (receiver.NotStored > 0)
            notStoredReason = receiver.NotStoredReason;
        unreadable << receiver.Unreadable;
        tooLarge << receiver.TooLarge;
    }
    if (notStored > 0)
        result.notices << std::pair{NotStoredTitle,
                                    QStringLiteral("%1封邮件未能保存，已留在服务器上，下次接收时再保存。\r\n原因：").arg(notStored)
                                        + notStoredReason};
    if (!unreadable.isEmpty())
        result.notices << std::pair{UnreadableTitle, QStringLiteral("以下邮件无法解析，已留在服务器上：\r\n")
                                                         + unreadable.join(QStringLiteral("\r\n"))};
    if (!tooLarge.isEmpty())
        result.notices << std::pair{TooLargeTitle, QStringLiteral("以下邮件超过%1 MB或含有过长的行，未接收，已留在服务器上：\r\n")
                                                       .arg(Pop3Client::LargestMessage / (1024 * 1024))
                                                       + tooLarge.join(QStringLiteral("\r\n"))};
    // Only mailboxes that all answered can tell there is nothing: a failed one (its notice says
    // so) or one never tried for a cancel may hold mail; one cut off after storing had new mail.
    if (answered == n && result.total == 0 && result.stored == 0)
        result.notices << std::pair{QString(), NoNewMailText};
    return result;
}

bool ReceiveAllMail(TCommon &common)
{
    if (receiving) {
        if (receiveProgress)
            receiveProgress->raise();
        return false;
    }
    // The mailboxes are read before receiving is set, so the early returns below leave the command
    // free to run again.
    QList<MailboxRow> mailboxes;
    try {
        mailboxes = WithPop3Server(MailSettings(common).EnabledMailboxes());
    } catch (const SqlError &error) {
        ShowError(nullptr, MailTexts::QueryFailed + error.Text());
        return false;
    }
    if (mailboxes.isEmpty()) {
        ShowMessage(nullptr, QStringLiteral("POP3服务器还未设置，请先设置POP3服务器地址"));
        common.ShowMailSettings();
        return false;
    }
    receiving = true;
    auto *progress = new TProgressForm(nullptr, true, false);
    receiveProgress = progress;
    progress->resize(340, progress->height());
    progress->show();
    Hooks hooks;
    hooks.MailboxStarted = [progress](const QString &caption) {
        progress->setWindowTitle(caption);
        progress->ProgressBar1->setValue(0);
    };
    hooks.ReceiverStarted = [progress](EmailReceiver *receiver) {
        // While a receiver exists, the cancel button aborts its transfer; between mailboxes there
        // is nothing to abort, and the window's Cancelled flag ends the loop.
        progress->OnCancel = receiver ? std::function<void()>([receiver] { receiver->AbortReceive(); }) : nullptr;
    };
    hooks.Cancelled = [progress] { return progress->Cancelled; };
    hooks.receiver.Progress = [progress](int index, int count) {
        progress->Label1->setText(QStringLiteral("正在接收邮件 %1/%2").arg(index).arg(count));
        progress->ProgressBar1->setMaximum(count);
        // Shows finished messages: during message 3 of 10 the bar stands at 2. The maximum is set
        // first because QProgressBar ignores a value outside its range.
        progress->ProgressBar1->setValue(index - 1);
    };
    hooks.receiver.Notice = [](const QString &text) { TCommon::ShowTimedNotice(QString(), text, 5); };
    // Watches the window through a QPointer, so a status that arrives after its deletion is
    // dropped. An empty text leaves the label as it was.
    hooks.Status = [watched = QPointer<TProgressForm>(progress)](CurlSession::Status status, const QString &detail) {
        const QString text = ConnectionStatusText::Receiving(status, detail);
        if (watched && !text.isEmpty())
            watched->Label1->setText(text);
    };
    hooks.DecideTrust = [&common, progress](const MailboxRow &mailbox, const TrustQuestion &question, ServerTrust &trust) {
        return DecideServerTrust(progress, question, trust, [&common, &mailbox](const ServerTrust &answered) {
            // Saved under the mailbox's id and the POP3 kind, apart from answers for other kinds
            // of server.
            MailSettings(common).SaveTrust(mailbox.id, MailServerKind::Pop3, answered);
        });
    };
    hooks.receiver.Stored = [] {
        // Refreshes the inbox during the run, but only if its window exists.
        if (EmailRecForm)
            EmailRecForm->LoadRecords();
    };
    const Result result = ReceiveMailboxes(common, mailboxes, hooks);
    for (const auto &[title, text] : result.notices)
        TCommon::ShowTimedNotice(title, text, 5);
    // Deleted after ReceiveMailboxes has returned, as its hooks hold the plain pointer, and before
    // the flag is cleared, so that a new run never meets the old window.
    delete progress;
    receiving = false;
    common.UpdateMailInboxCaption();
    return true;
}

} // namespace MailReceiveRun
