#include "email/MailSendJob.h"

#include "core/PathList.h"
#include "email/EmailSenderBatch.h"
#include "email/MailSendLogStore.h"
#include "email/WorkerRun.h"

namespace {

// The placeholders as they stand in the editor's HTML, where "<" and ">" are escaped.
QString PersonaliseHtml(const QString &html, const MailRecipient &recipient)
{
    MailRecipient escaped{recipient.address.toHtmlEscaped(), recipient.name.toHtmlEscaped(),
                          recipient.company.toHtmlEscaped(), recipient.queueId};
    QString result = html;
    result.replace(QStringLiteral("&lt;%姓名%&gt;"), escaped.name);
    result.replace(QStringLiteral("&lt;%Email%&gt;"), escaped.address);
    result.replace(QStringLiteral("&lt;%单位%&gt;"), escaped.company);
    return PersonaliseText(result, escaped);
}

} // namespace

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
    OutgoingMail::Composition personal = composition;
    personal.subject = PersonaliseText(composition.subject, *recipient);
    personal.html = PersonaliseHtml(composition.html, *recipient);
    OutgoingMail::Build(personal, message);
}

MailSendJob::Outcome MailSendJob::Run(const Input &input, const MailSettingsRow &settings,
                                      const QList<MailboxRow> &mailboxes, MailSendRun::Hooks hooks,
                                      const std::function<bool()> &listsEmpty)
{
    Outcome outcome;
    EmailMessage message;
    if (!input.personalised)
        BuildMessage(input.composition, nullptr, message);
    MailSendLogStore log(common_, input.logId);
    log.Begin(input.composition.subject, input.composition.html, WritePathList(input.composition.attachments));

    std::vector<std::unique_ptr<BatchSender>> senders;
    for (const MailboxRow &mailbox : mailboxes)
        senders.push_back(factory_(mailbox, settings, &message));

    const auto beforeAttempt = hooks.BeforeAttempt;
    hooks.BeforeAttempt = [&](int batch, int batchCount, const QList<MailRecipient> &recipients) {
        if (input.personalised)
            BuildMessage(input.composition, &recipients.first(), message);
        if (beforeAttempt)
            beforeAttempt(batch, batchCount, recipients);
    };
    const auto delivered = hooks.Delivered;
    hooks.Delivered = [&](const QList<MailRecipient> &recipients) {
        log.LogDelivered(recipients);
        return !delivered || delivered(recipients);
    };
    const int batchSize = input.personalised ? 1 : std::max(1, settings.sendMaxCount);
    const MailSendRun::Result result = MailSendRun::Run(input.recipients, batchSize, senders, hooks);

    outcome.deliveredAny = result.deliveredAny;
    outcome.allGivenUp = result.allGivenUp;
    outcome.cancelled = result.cancelled;
    outcome.notices = result.notices;
    if (!result.deliveredAny) {
        log.DiscardUndelivered();
        outcome.status = FailedText;
    } else if ((!result.failureHappened && !result.cancelled) || (listsEmpty && listsEmpty())) {
        outcome.success = true;
        outcome.status = SucceededText;
        outcome.message = SucceededText;
    } else {
        outcome.status = EndedText;
        outcome.message = EndedMessage;
    }
    outcome.logId = log.LogId();
    return outcome;
}
