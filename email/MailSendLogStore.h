#pragma once
// The send log of one run: EmailSendLog (1 sent, 2 pending) with its recipients in
// EmailSendLogAddr. Every batch is written ahead before it is handed over: its queue rows are
// marked as carried by the run and its recipients logged, so that a kill or a failed write after
// the hand-over leaves them logged and out of reach of the next send instead of queued for
// mailing again. A pending mail becomes the sent one with the first batch written ahead; the
// recipients not handed over move to a new pending mail in the same transaction, and the two go
// back together when that batch did not go out, so a run that delivers nothing leaves the
// pending mail as it was.

#include "email/MailSendRun.h"

class TCommon;

class MailSendLogStore
{
public:
    static constexpr int Sent = 1;
    static constexpr int Pending = 2;
    inline static const QString TableName = QStringLiteral("EmailSendLog");

    // pendingId: the pending mail being sent, -1 for a new mail.
    MailSendLogStore(TCommon &common, qint64 pendingId) : common_(common), logId_(pendingId), pending_(pendingId != -1) {}

    // Queue rows of the user that mail runs which ended (killed, or their queue delete failed)
    // left marked: they may have received the mail and are logged already. They leave the queue
    // without being mailed again; returns them. Throws SqlError.
    QList<MailRecipient> TakeLeftBehind();
    // Before the first batch: a new mail's row is written as sent. Throws SqlError.
    void Begin(const QString &subject, const QString &html, const QString &attachments);
    // Right before a batch is handed over, in one transaction: its queue rows are marked as
    // carried by this run (only rows no run carries may go), its recipients that go are logged
    // and leave the pending mail's list. Returns those that go. Throws SqlError; then nothing is
    // written and the batch must not go out.
    QList<MailRecipient> WriteAhead(const QList<MailRecipient> &batch);
    // The batch written ahead was delivered: its queue rows leave the queue (the first one also
    // writes the mail as sent). Throws SqlError; the rows then stay marked, for the next send to
    // take out unsent.
    void Delivered();
    // The batch written ahead did not go out: its log rows go, its queue rows are free again and
    // its recipients return to the pending mail. Throws SqlError; the rows then stay marked.
    void Release();
    // The run is over: whether rows it marked are left for the next send to take out.
    void End();
    // Whether the pending mail being sent is still pending (no batch of it on its way or logged).
    bool IsPending() const { return pending_; }
    // After a pending mail became the sent one: the new pending mail holding the recipients not
    // handed over; -1 otherwise.
    qint64 RestId() const { return restId_; }
    // After a run that delivered nothing: a new mail's row goes; a pending mail stays.
    void DiscardUndelivered();
    qint64 LogId() const { return logId_; }

    // Saves the composed mail as pending ("保存为待发邮件"): a pending mail keeps its ID and its
    // recipients are replaced. Its pictures and attached files are kept as copies of its own
    // (PendingMailFiles). A queued recipient whose row is marked as on its way is left out. The
    // mail's ID. Throws SqlError; nothing is half written.
    static qint64 SavePending(TCommon &common, qint64 logId, const QString &subject, const QString &html,
                              const QStringList &attachments, const QList<MailRecipient> &recipients);

private:
    // A recipient row as the log keeps it.
    struct LoggedAddress
    {
        QString name;
        QString company;
        QString address;
    };
    static LoggedAddress AsLogged(const MailRecipient &recipient);
    static void InsertRow(TCommon &common, qint64 logId, const LoggedAddress &row);
    void WriteRow(const QString &subject, const QString &html, const QString &attachments);
    // Inside the write-ahead: the pending mail becomes the sent one and its recipients move to a
    // new pending mail; returns its ID.
    qint64 SplitPending();
    QString Mark() const;

    TCommon &common_;
    qint64 logId_;
    bool pending_;
    QString subject_;
    QString html_;
    QString attachments_;
    // The log row whose run marker this run set; -1 before Begin.
    qint64 markerId_ = -1;
    qint64 restId_ = -1;
    // The batch written ahead: the log's last recipient row before it, its addresses, the rows
    // it took from the new pending mail, and whether it split the pending mail.
    qint64 after_ = 0;
    QStringList aheadAddresses_;
    QList<LoggedAddress> movedOut_;
    bool split_ = false;
    // The sent row of a pending mail still holds the pending text until its first delivery.
    bool contentDue_ = false;
    bool marksLeft_ = false;
};
