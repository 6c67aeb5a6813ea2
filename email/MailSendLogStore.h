#pragma once
// The send log of one run: EmailSendLog (1 sent, 2 pending) with its recipients in
// EmailSendLogAddr. A pending mail becomes a sent one only with its first delivered batch, so a
// run that delivers nothing leaves it and its recipients as they were.

#include "email/MailSendRun.h"

class TCommon;

class MailSendLogStore
{
public:
    static constexpr int Sent = 1;
    static constexpr int Pending = 2;

    // pendingId: the pending mail being sent, -1 for a new mail.
    MailSendLogStore(TCommon &common, qint64 pendingId) : common_(common), logId_(pendingId), pending_(pendingId != -1) {}

    // Before the first batch: a new mail's row is written as sent. Throws SqlError.
    void Begin(const QString &subject, const QString &html, const QString &attachments);
    // A delivered batch, in one transaction: its recipients logged and taken off the queue; the
    // first one rewrites a pending mail as sent and replaces its saved recipients. Throws
    // SqlError, and then nothing of it is written: it may be written again.
    void LogDelivered(const QList<MailRecipient> &batch);
    // The batch's queue rows alone, for a batch whose log write failed.
    void LeaveQueue(const QList<MailRecipient> &batch);
    // Whether the pending mail being sent is still pending (no batch logged yet).
    bool IsPending() const { return pending_; }
    // After a run that delivered nothing: a new mail's row goes; a pending mail stays.
    void DiscardUndelivered();
    qint64 LogId() const { return logId_; }

    // Saves the composed mail as pending ("保存为待发邮件"): a pending mail keeps its ID and its
    // recipients are replaced. Its pictures and attached files are kept as copies of its own
    // (PendingMailFiles). The mail's ID. Throws SqlError; nothing is half written.
    static qint64 SavePending(TCommon &common, qint64 logId, const QString &subject, const QString &html,
                              const QStringList &attachments, const QList<MailRecipient> &recipients);

private:
    static void InsertRecipient(TCommon &common, qint64 logId, const MailRecipient &recipient);
    void WriteRow(const QString &subject, const QString &html, const QString &attachments);

    TCommon &common_;
    qint64 logId_;
    bool pending_;
    QString subject_;
    QString html_;
    QString attachments_;
};
