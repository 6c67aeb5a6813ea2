#include "email/MailSendJob.h"

#include "core/AcceptedBatches.h"
#include "core/Common.h"
#include "core/PathList.h"
#include "email/EmailSenderBatch.h"
#include "email/MailSendLogStore.h"
#include "email/WorkerRun.h"

qint64 MailSendJob::KeepUndelivered(const Input &input, const QList<MailRecipient> &delivered, qint64 pendingId)
{
    QList<MailRecipient> left;
    for (const MailRecipient &recipient : input.recipients) {
        const bool sent = std::any_of(delivered.cbegin(), delivered.cend(), [&recipient](const MailRecipient &done) {
            return done.queueId == recipient.queueId && done.address == recipient.address;
        });
        if (!sent)
            left << recipient;
    }
    try {
        return MailSendLogStore::SavePending(common_, pendingId, input.composition.subject, input.composition.html,
                                             input.composition.attachments, left);
    } catch (const SqlError &) {
        // The composer still lists them: "保存为待发邮件" then writes them.
        return pendingId;
    }
}

QString MailSendJob::LogFailureMessage(const Outcome &outcome)
{
    QString text = LogFailedText + outcome.logError;
    if (!outcome.unloggedAddresses.isEmpty())
        text += QStringLiteral("\r\n以下Email地址已经收到邮件，但没有记入发送记录：\r\n")
                + outcome.unloggedAddresses.join(QStringLiteral(", "));
    return text;
}

MailSendJob::MailSendJob(TCommon &common, SenderFactory factory) : common_(common), factory_(std::move(factory)) {}

MailSendJob::SenderFactory MailSendJob::EmailSenders(SenderHooks hooks)
{
    return [hooks](const MailboxRow &mailbox, const MailSettingsRow &settings, EmailMessage *message) {
        auto sender = std::make_unique<EmailSender>(mailbox.smtpAddr, mailbox.smtpPort, mailbox.smtpUser,
                                                    mailbox.smtpPassword, mailbox.email, mailbox.replyEmail,
                                                    settings.bccSend, settings.sendInterval);
        sender->SetMessage(message);
        sender->SetTrust(mailbox.smtpTrust);
        if (hooks.Status)
            sender->SetEvents({OnMainThread(hooks.Status), {}});
        if (hooks.DecideTrust) {
            sender->DecideTrust = [decide = hooks.DecideTrust, mailbox](const TrustQuestion &question, ServerTrust &trust) {
                return decide(mailbox, question, trust);
            };
        }
        return std::make_unique<EmailSenderBatch>(std::move(sender));
    };
}

void MailSendJob::BuildMessage(const OutgoingMail::Composition &composition, const MailRecipient *recipient,
                               EmailMessage &message)
{
    if (!recipient) {
        OutgoingMail::Build(composition, message);
        return;
    }
    // Only the subject carries the recipient's values; the body goes out as typed.
    OutgoingMail::Composition personal = composition;
    personal.subject = PersonaliseText(composition.subject, *recipient);
    OutgoingMail::Build(personal, message);
}

MailSendJob::Outcome MailSendJob::Run(const Input &input, const MailSettingsRow &settings,
                                      const QList<MailboxRow> &mailboxes, MailSendRun::Hooks hooks,
                                      const std::function<bool()> &listsEmpty)
{
    Outcome outcome;
    // Personalising touches the subject only: the body is built once for the whole run.
    EmailMessage message;
    BuildMessage(input.composition, nullptr, message);
    MailSendLogStore log(common_, input.logId);
    log.Begin(input.composition.subject, input.composition.html, WritePathList(input.composition.attachments));

    std::vector<std::unique_ptr<BatchSender>> senders;
    for (const MailboxRow &mailbox : mailboxes)
        senders.push_back(factory_(mailbox, settings, &message));

    if (input.personalised) {
        hooks.Compose = [&](const QList<MailRecipient> &recipients) {
            message.Subject = PersonaliseText(input.composition.subject, recipients.first());
        };
    }
    const auto delivered = hooks.Delivered;
    QList<MailRecipient> deliveredRecipients;
    AcceptedBatches accepted;
    hooks.Delivered = [&](const QList<MailRecipient> &recipients) {
        deliveredRecipients << recipients;
        QStringList addresses;
        for (const MailRecipient &recipient : recipients)
            addresses << recipient.address;
        // The log write takes no queue rows: written again at the end as it is.
        const auto write = [&log, recipients] { log.LogDelivered(recipients); };
        const bool logged = accepted.Log(addresses, write, write, [&] { log.LeaveQueue(recipients); });
        // The composer takes them off its list whatever happened to the log.
        const bool goOn = !delivered || delivered(recipients);
        return logged && goOn;
    };
    const int batchSize = input.personalised ? 1 : std::max(1, settings.sendMaxCount);
    const MailSendRun::Result result = MailSendRun::Run(input.recipients, batchSize, senders, hooks);
    accepted.WriteAgain();
    outcome.logError = accepted.FirstError();
    outcome.unloggedAddresses = accepted.UnloggedNumbers();

    outcome.deliveredAny = result.deliveredAny;
    outcome.allGivenUp = result.allGivenUp;
    outcome.cancelled = result.cancelled;
    outcome.notices = result.notices;
    if (!result.deliveredAny) {
        log.DiscardUndelivered();
        outcome.status = FailedText;
    } else if ((!result.failureHappened && !result.cancelled && !result.stopped) || (listsEmpty && listsEmpty())) {
        outcome.success = true;
        outcome.status = SucceededText;
        outcome.message = SucceededText;
    } else {
        outcome.status = EndedText;
        outcome.message = EndedMessage;
    }
    outcome.logId = log.LogId();
    if (input.logId == -1)
        return outcome;
    // The pending mail's row is a sent one once a batch of it was logged: the composer never
    // holds it again, so that nothing rewrites the record of who received the mail.
    const qint64 stillPending = log.IsPending() ? input.logId : -1;
    outcome.pendingId = stillPending;
    if (result.deliveredAny && !outcome.success)
        outcome.pendingId = KeepUndelivered(input, deliveredRecipients, stillPending);
    return outcome;
}
