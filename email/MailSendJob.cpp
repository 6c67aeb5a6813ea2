#include "email/MailSendJob.h"

#include "core/Common.h"
#include "core/PathList.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "core/HeldTexts.h"
#include "core/SendRunNumbers.h"
#include "email/EmailSenderBatch.h"
#include "email/MailListQueries.h"
#include "email/MailSendLogStore.h"
#include "email/WorkerRun.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The most messages one synced write-ahead takes: a sync shared by this many costs each a small
// part of its own time, and a run cut short leaves no more than this many to ask about.
constexpr int kSharedWriteAhead = 32;

// A recipient as the run tells its recipients apart: its queue row and its address.
using RecipientKey = std::pair<qint64, QString>;

RecipientKey KeyOf(const MailRecipient &recipient)
{
    return {recipient.queueId, recipient.address};
}

void AddRecipients(QSet<RecipientKey> &set, const QList<MailRecipient> &recipients)
{
    for (const MailRecipient &recipient : recipients)
        set.insert(KeyOf(recipient));
}

} // namespace

qint64 MailSendJob::KeepUndelivered(const Input &input, const QList<MailRecipient> &left, qint64 pendingId)
{
    try {
        return MailSendLogStore::SavePending(common_, pendingId, input.composition.subject, input.composition.html,
                                             input.composition.attachments, left);
    } catch (const SqlError &) {
        // It holds them from the run already; the composer lists them and saves them again.
        return pendingId;
    }
}

QString MailSendJob::LogFailureMessage(const Outcome &outcome)
{
    QString text = LogFailedText + outcome.logError;
    if (!outcome.stuckAddresses.isEmpty())
        text += QStringLiteral("\r\n以下Email地址已经收到邮件并记入发送记录，但没能移出发送列表，下次发送时不会再发：\r\n")
                + outcome.stuckAddresses.join(QStringLiteral(", "));
    return text;
}

SendHolds::Answer MailSendJob::LeaveOutHeld(QList<MailRecipient> &recipients,
                                             const std::function<bool(const HeldNumbers &)> &ask)
{
    QStringList addresses;
    for (const MailRecipient &recipient : std::as_const(recipients))
        addresses << recipient.address;
    const SendHolds::Answer answer =
        SendHolds::Ask(common_, common_.CurrentUserId, MailSendLogStore::TableName, addresses, ask);
    if (!answer.LeftOut().isEmpty())
        recipients.removeIf([&answer](const MailRecipient &recipient) { return answer.IsLeftOut(recipient.address); });
    return answer;
}

QString MailSendJob::EndMessage(const Outcome &outcome)
{
    QStringList lines;
    if (!outcome.message.isEmpty())
        lines << outcome.message;
    if (!outcome.unanswered.isEmpty())
        lines << UnansweredText;
    if (!outcome.heldLeftOut.isEmpty())
        lines << SendNotices::HeldLeftOutText(outcome.heldLeftOut, MailSendLogStore::Caption);
    return lines.join(QStringLiteral("\r\n"));
}

QStringList MailSendJob::EndAddresses(const Outcome &outcome)
{
    return outcome.unanswered + outcome.heldLeftOut.All();
}

MailSendJob::MailSendJob(TCommon &common, SenderFactory factory) : common_(common), factory_(std::move(factory)) {}

MailSendJob::SenderFactory MailSendJob::EmailSenders(SenderHooks hooks)
{
    // A certificate the user refused is not asked about again for the run's other mailboxes.
    const RunRefusals refusals;
    return [hooks, refusals](const MailboxRow &mailbox, const MailSettingsRow &settings, EmailMessage *message) {
        auto sender = std::make_unique<EmailSender>(mailbox.smtpAddr, mailbox.smtpPort, mailbox.smtpUser,
                                                    mailbox.smtpPassword, mailbox.email, mailbox.replyEmail,
                                                    settings.bccSend, settings.sendInterval);
        sender->SetMessage(message);
        sender->SetTrust(mailbox.smtpTrust);
        if (hooks.Status)
            sender->SetEvents({OnMainThread(hooks.Status), {}});
        if (hooks.DecideTrust) {
            sender->DecideTrust = refusals.Wrap(
                [decide = hooks.DecideTrust, mailbox](const TrustQuestion &question, ServerTrust &trust) {
                    return decide(mailbox, question, trust);
                });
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
    QList<MailRecipient> toSend = input.recipients;
    const SendHolds::Answer held = LeaveOutHeld(toSend, input.askSendHeld);
    outcome.heldLeftOut = held.LeftOutHeld();
    // What a hold of the run's addresses tells of the mail.
    const EarlierSend mail{EarlierSend::FirstWords(input.composition.subject), QDateTime::currentDateTime()};
    MailSendLogStore log(common_, input.logId, held, mail);
    log.Begin(input.composition.subject, input.composition.html, WritePathList(input.composition.attachments), toSend);

    std::vector<std::unique_ptr<BatchSender>> senders;
    for (const MailboxRow &mailbox : mailboxes)
        senders.push_back(factory_(mailbox, settings, &message));

    if (input.personalised) {
        hooks.Compose = [&](const QList<MailRecipient> &recipients) {
            message.Subject = PersonaliseText(input.composition.subject, recipients.first());
        };
    }
    const auto delivered = hooks.Delivered;
    // Recipients handed over and not released: on their way, delivered, or left marked.
    QSet<RecipientKey> handedOver;
    QList<MailRecipient> aheadBatch;
    const auto failed = [&outcome](const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    };
    hooks.WriteAhead = [&](QList<AheadBatch> &batches) {
        try {
            log.WriteAhead(batches);
        } catch (const SqlError &error) {
            failed(error);
            return false;
        }
        return true;
    };
    hooks.HandingOver = [&](const AheadBatch &batch) {
        try {
            log.HandOver(batch.batch);
        } catch (const SqlError &error) {
            failed(error);
            return false;
        }
        aheadBatch = batch.recipients;
        AddRecipients(handedOver, batch.recipients);
        return true;
    };
    // unconfirmed: the whole message went and the server never answered it; its addresses are
    // held with the release.
    const auto release = [&](bool unconfirmed) {
        try {
            log.Release(unconfirmed);
        } catch (const SqlError &error) {
            // They stay marked: the next send takes them out, never mails them again unasked.
            failed(error);
            return false;
        }
        for (const MailRecipient &recipient : std::as_const(aheadBatch))
            handedOver.remove(KeyOf(recipient));
        return true;
    };
    hooks.NotDelivered = [&](const QList<MailRecipient> &) { return release(false); };
    // The queue rows of a delivered batch leave with the next batch's write-ahead, in one
    // transaction; before a pause between messages they leave at once, so that a kill in the
    // pause does not leave them marked.
    const bool paced = settings.sendInterval > 0;
    const auto settle = [&] {
        try {
            log.Settle();
        } catch (const SqlError &error) {
            failed(error);
            outcome.stuckAddresses << log.UnsettledAddresses();
            return false;
        }
        return true;
    };
    hooks.Delivered = [&](const QList<MailRecipient> &batch) {
        log.Delivered();
        const bool logged = !paced || settle();
        // The composer takes them off its list whatever happened to the log.
        const bool goOn = !delivered || delivered(batch);
        return logged && goOn;
    };
    // Sent only on the server's word: the batch stays in the lists, not logged, and held, so that
    // only the user may send it to them again.
    hooks.Unanswered = [&](const QList<MailRecipient> &batch) {
        for (const MailRecipient &recipient : batch)
            outcome.unanswered << recipient.address;
        return release(true);
    };
    const int batchSize = input.personalised ? 1 : std::max(1, settings.sendMaxCount);
    // A paced mailbox waits seconds between messages, far longer than a sync: each is written
    // ahead on its own, right before it goes.
    const int aheadLimit = paced ? 1 : kSharedWriteAhead;
    const MailSendRun::Result result = MailSendRun::Run(toSend, batchSize, senders, hooks, aheadLimit);
    settle();
    if (!result.notHandedOver.isEmpty()) {
        // Written ahead and never handed over: they did not go.
        try {
            log.ReleaseAhead();
        } catch (const SqlError &error) {
            // They stay marked: the next send takes them out, never mails them again unasked.
            failed(error);
            for (const AheadBatch &batch : result.notHandedOver)
                AddRecipients(handedOver, batch.recipients);
        }
    }

    outcome.deliveredAny = result.deliveredAny;
    outcome.allGivenUp = result.allGivenUp;
    outcome.cancelled = result.cancelled;
    outcome.notices = result.notices;
    QList<MailRecipient> left;
    for (const MailRecipient &recipient : std::as_const(toSend))
        if (!handedOver.contains(KeyOf(recipient)))
            left << recipient;
    const bool unanswered = !result.unanswered.isEmpty();
    QString endError;
    // A run that cannot write its end stays for the recovery; the holds the user said no for end
    // with it.
    if (!log.End(!result.deliveredAny, !result.cancelled && !result.stopped, &endError) && outcome.logError.isEmpty())
        outcome.logError = endError;
    outcome.unansweredNotices = log.UnconfirmedNotices();
    if (!result.deliveredAny && !unanswered) {
        // Nothing was left to send once the addresses that may have received it were left out:
        // nothing failed.
        outcome.status = toSend.isEmpty() ? EndedText : FailedText;
    } else if (!unanswered
               && ((!result.failureHappened && !result.cancelled && !result.stopped) || (listsEmpty && listsEmpty()))) {
        outcome.success = true;
        outcome.status = SucceededText;
        outcome.message = SucceededText;
    } else {
        // A message without an answer is no success: the end box names those the server never
        // confirmed.
        outcome.status = EndedText;
        if (!left.isEmpty())
            outcome.message = EndedMessage;
    }
    outcome.logId = log.LogId();
    if (input.logId == -1)
        return outcome;
    // The pending mail's row is a sent one once a batch of it was on its way: the composer never
    // holds it again, so that nothing rewrites the record of who received the mail.
    if (log.IsPending()) {
        outcome.pendingId = input.logId;
        return outcome;
    }
    const qint64 rest = log.RestId();
    if (outcome.success || left.isEmpty()) {
        try {
            MailSendLogQueries::DeleteMails(common_, {rest});
        } catch (const SqlError &) {
            // It stays a pending mail with what is left of its list.
        }
        return outcome;
    }
    outcome.pendingId = KeepUndelivered(input, left, rest);
    return outcome;
}
