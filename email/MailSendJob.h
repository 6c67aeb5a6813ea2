#pragma once
// One send run of the composer from its recipients and composition to its outcome: the settings
// and enabled mailboxes read, the message built (once, or per recipient in personalised mode),
// the log written, the batches sent by MailSendRun, and the status and message the composer
// shows afterwards. No widgets: the composer supplies progress and cancel through the hooks.

#include "core/SendHolds.h"
#include "email/CurlSession.h"
#include "email/EmailMessage.h"
#include "email/MailSendRun.h"
#include "email/MailSettings.h"
#include "email/OutgoingMail.h"

#include <functional>

class TCommon;

class MailSendJob
{
public:
    // A mailbox of the run, sending the run's message.
    using SenderFactory =
        std::function<std::unique_ptr<BatchSender>(const MailboxRow &, const MailSettingsRow &, EmailMessage *)>;

    struct Input
    {
        OutgoingMail::Composition composition;
        QList<MailRecipient> recipients;
        bool personalised = false;
        // -1 for a new mail, else the pending mail being sent.
        qint64 logId = -1;
        // Asks the user whether addresses that may have received the same mail in an earlier run
        // go again; none: they are left out (and stay held).
        std::function<bool(const HeldNumbers &held)> askSendHeld;
    };

    struct Outcome
    {
        bool deliveredAny = false;
        bool allGivenUp = false;
        bool cancelled = false;
        // The composer's status text, and its message box text (empty: none).
        QString status;
        QString message;
        // One failure notice per mailbox.
        QStringList notices;
        bool success = false;
        qint64 logId = -1;
        // The pending mail the composer holds afterwards, always a row it may rewrite: -1 for a
        // new mail or one that went out whole; a pending mail that is still pending (nothing of
        // it on its way or logged) keeps its row; after a pending mail went out in part, a new
        // pending mail with exactly the recipients not handed over (the sent one keeps what went).
        qint64 pendingId = -1;
        // The first log write that failed (empty: none); it stopped the run. The addresses that
        // received the mail and are logged but whose queue rows could not leave the list: the
        // next send takes them out unsent.
        QString logError;
        QStringList stuckAddresses;
        // Held addresses left out as the user did not want them mailed again, as the question told
        // them.
        HeldNumbers heldLeftOut;
        // Addresses whose message went to the server whole and the server never confirmed it:
        // they may or may not have received it; not logged, still in the lists, held (the next
        // send asks before mailing them again) and not sent again in this run.
        QStringList unanswered;
        // The notices recorded for them: the end box tells them, so they are not told again at the
        // next log-in.
        QList<qint64> unansweredNotices;
    };

    inline static const QString SucceededText = QStringLiteral("邮件发送成功");
    inline static const QString EndedText = QStringLiteral("邮件发送结束");
    inline static const QString EndedMessage =
        QStringLiteral("邮件发送结束，发送列表里的Email地址为未发送地址，您可以继续发送或者保存为待发邮件下次发送");
    inline static const QString FailedText = QStringLiteral("邮件发送失败");
    inline static const QString LogFailedText = QStringLiteral("发送记录保存失败，发送已停止，原因：");

    // The box after a run whose log write failed: the reason and who received the mail but still
    // stands in the list.
    static QString LogFailureMessage(const Outcome &outcome);
    inline static const QString UnansweredText =
        QStringLiteral("以下Email地址的邮件服务器没有确认：邮件已经发出，但没有收到服务器的回答，收件人可能没有收到。"
                       "这些地址仍在发送列表里，没有记入发送记录；再次发送到这些地址前会先询问（收件人可能收到两封）：");
    // The box at the end of the run: its message, and the addresses it names (those without an
    // answer, then those left out as they may have received the mail before).
    static QString EndMessage(const Outcome &outcome);
    static QStringList EndAddresses(const Outcome &outcome);

    // What the composer adds to each EmailSender: the connection's states (on the main thread) and
    // the questions a server needs answered (kept with the mailbox).
    struct SenderHooks
    {
        std::function<void(CurlSession::Status status, const QString &detail)> Status;
        std::function<bool(const MailboxRow &mailbox, const TrustQuestion &question, ServerTrust &trust)> DecideTrust;
    };

    MailSendJob(TCommon &common, SenderFactory factory = EmailSenders());

    // The mailboxes as EmailSenders over SMTP, one connection each for the run.
    static SenderFactory EmailSenders() { return EmailSenders(SenderHooks()); }
    static SenderFactory EmailSenders(SenderHooks hooks);

    // hooks: progress and cancel of the composer (WriteAhead, HandingOver, NotDelivered and
    // Delivered are the job's own; the given Delivered is called after each delivered batch, whether its queue rows
    // left or not: what the server accepted leaves the lists). listsEmpty: whether the composer
    // has no recipient left. Addresses that may have received the mail in an earlier run go only
    // on the user's word. Throws SqlError when the log or the run's marker cannot be written
    // before the first batch; a log write that fails later stops the run and is told in the
    // outcome.
    Outcome Run(const Input &input, const MailSettingsRow &settings, const QList<MailboxRow> &mailboxes,
                MailSendRun::Hooks hooks, const std::function<bool()> &listsEmpty);

    // The message of the run: personalised for the recipient when one is given.
    static void BuildMessage(const OutgoingMail::Composition &composition, const MailRecipient *recipient,
                             EmailMessage &message);

private:
    // Asks about the held addresses among recipients, whatever the mail: those the user does not
    // want mailed again leave recipients (their holds end with the run's end); those he does
    // leave their holds as the run writes them ahead.
    SendHolds::Answer LeaveOutHeld(QList<MailRecipient> &recipients, const std::function<bool(const HeldNumbers &)> &ask);
    // The recipients not handed over (left) as the pending mail pendingId, rewritten with copies
    // of its own. The mail's ID (pendingId also when it cannot be written: it holds them already).
    qint64 KeepUndelivered(const Input &input, const QList<MailRecipient> &left, qint64 pendingId);

    TCommon &common_;
    SenderFactory factory_;
};
