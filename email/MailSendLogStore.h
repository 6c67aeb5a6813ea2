#pragma once
// The send log of one run: EmailSendLog (1 sent, 2 pending, 3 running) with its recipients in
// EmailSendLogAddr. Every batch is written ahead before it is handed over: its queue rows are
// marked as carried by the run and its recipients logged, so that a kill or a failed write after
// the hand-over leaves them logged and out of reach of the next send instead of queued for
// mailing again. The run's row stands running until the run ends: a row still running after its
// run ended is completed by the send recovery, which names the recipients written ahead. A
// pending mail becomes the sent one with the first batch written ahead; the recipients not
// handed over move to a new pending mail in the same transaction, and the two go back together
// when that batch did not go out, so a run that delivers nothing leaves the pending mail as it
// was. A batch counts as delivered only on the server's answer to its final dot: one whose answer
// never came goes back to the lists as an undelivered one does, held and named. A new mail's
// typed addresses are written with the run, so that a run cut short names those it never sent;
// the delivery of a batch writes its addresses there as answered, so that such a run tells them
// apart from the batch whose answer it never wrote.

#include "core/SendQueueMarks.h"
#include "core/SendRecovery.h"
#include "email/MailSendRun.h"

#include <QHash>

#include <functional>
#include <memory>

class StatementCache;
class TCommon;

class MailSendLogStore
{
public:
    static constexpr int Sent = 1;
    static constexpr int Pending = 2;
    // A send run's row until the run ends: listed by neither window.
    static constexpr int Running = 3;
    inline static const QString TableName = QStringLiteral("EmailSendLog");
    // The kind as the notices and questions of a run cut short name it.
    inline static const QString Caption = QStringLiteral("邮件");

    // pendingId: the pending mail being sent, -1 for a new mail.
    MailSendLogStore(TCommon &common, qint64 pendingId);
    ~MailSendLogStore();

    // The mail runs as the send recovery finishes those cut short.
    static SendRunKind RunKind();
    // A running row whose run ended: completed "(发送中断)" with the recipients it logged, or
    // removed when it logged none.
    static void CompleteInterrupted(TCommon &common, qint64 logId);
    // Before the first batch: a new mail's row is written as running, the run's marker set and
    // a new mail's typed addresses (those of recipients without a queue row) written with the run.
    // Throws SqlError; then nothing may be handed over.
    void Begin(const QString &subject, const QString &html, const QString &attachments,
               const QList<MailRecipient> &recipients = {});
    // Right before a batch is handed over, in one transaction: its queue rows are marked as
    // carried by this run (only rows no run carries may go), its recipients that go are logged
    // and leave the pending mail's list. The delivery before it is written in the same transaction
    // when it is not yet. Returns those that go. Throws SqlError; then nothing is written and the
    // batch must not go out. alsoWritten runs in the same transaction with the addresses that go.
    QList<MailRecipient> WriteAhead(const QList<MailRecipient> &batch,
                                    const std::function<void(const QStringList &addresses)> &alsoWritten = {});
    // The batch written ahead was delivered (or may have been): its queue rows are to leave the
    // queue, and the first one writes the mail's content. Written by Settle or with the next
    // batch's write-ahead, so that a mail costs one transaction.
    void Delivered();
    // Writes the delivery not written yet. Throws SqlError; the rows then stay marked, and the
    // recovery takes them out unsent.
    void Settle();
    // The queued addresses of the delivery not written yet.
    QStringList UnsettledAddresses() const { return dueAddresses_; }
    // The batch written ahead did not go out: its log rows go, its queue rows are free again and
    // its recipients return to the pending mail. unconfirmed: its whole message went and the
    // server's answer never came, so a notice names its addresses and hold holds them, in the
    // same transaction. Throws SqlError; the rows then stay marked.
    using HoldAddresses = std::function<void(const QStringList &addresses)>;
    void Release(bool unconfirmed = false, const HoldAddresses &hold = {});
    // The run is over: its row is sent, or stays running for the recovery when a batch that may
    // not have gone out is left marked. Rows of logged deliveries left marked are the recovery's
    // to take out of the queue.
    void End();
    // Whether the pending mail being sent is still pending (no batch of it on its way or logged).
    bool IsPending() const { return pending_; }
    // After a pending mail became the sent one: the new pending mail holding the recipients not
    // handed over; -1 otherwise.
    qint64 RestId() const { return restId_; }
    // After a run that delivered nothing, before End: a new mail's row goes (or stays running for
    // the recovery when it cannot); a pending mail stays.
    void DiscardUndelivered();
    qint64 LogId() const { return logId_; }
    // The notices Release recorded for unconfirmed batches.
    const QList<qint64> &UnconfirmedNotices() const { return unconfirmedNotices_; }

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
    // The new row's ID; 0 when the driver does not tell it.
    static qint64 InsertRow(TCommon &common, qint64 logId, const LoggedAddress &row);
    static QVariantList RowValues(TCommon &common, qint64 logId, const LoggedAddress &row);
    // The ID of the run's newest recipient row, for drivers that do not tell a new row's ID.
    qint64 NewestRow();
    void WriteRow(const QString &subject, const QString &html, const QString &attachments);
    // The typed addresses with the run, their places kept for the batches that take them.
    void WriteTyped(const QList<MailRecipient> &recipients);
    // The run's typed entries at places go (they are named elsewhere).
    void DropTyped(const QList<int> &places);
    // The delivery's writes, inside a transaction; then what they wrote is no longer due.
    void WriteDelivered();
    void DeliveryWritten();
    // Inside the write-ahead: the pending mail becomes the sent one and its recipients move to a
    // new pending mail; returns its ID.
    qint64 SplitPending();
    QString Mark() const;

    TCommon &common_;
    // Statements of every batch, prepared once a run.
    std::unique_ptr<StatementCache> statements_;
    SendQueueMarks marks_;
    qint64 logId_;
    bool pending_;
    QString subject_;
    QString html_;
    QString attachments_;
    // The log row whose run marker this run set; -1 before Begin.
    qint64 markerId_ = -1;
    qint64 restId_ = -1;
    // The batch written ahead: its first recipient row in the log, its addresses and queued
    // addresses, the rows it took from the new pending mail, and whether it split the pending mail.
    qint64 firstRow_ = 0;
    QStringList aheadAddresses_;
    QStringList aheadQueued_;
    // The places of the batch's typed addresses among the run's, and the free places per address.
    QList<int> aheadPlaces_;
    // The batch's addresses without a place: queued ones, and typed ones of a pending mail.
    QStringList aheadUnplaced_;
    QHash<QString, QList<int>> typedPlaces_;
    QStringList typedAddresses_;
    QList<LoggedAddress> movedOut_;
    bool split_ = false;
    // The sent row of a pending mail still holds the pending text until its first delivery.
    bool contentDue_ = false;
    // A delivery whose queue rows have not left yet, and their addresses.
    bool deliveryDue_ = false;
    QStringList dueAddresses_;
    QList<int> duePlaces_;
    QStringList dueUnplaced_;
    bool marksLeft_ = false;
    // A batch that may not have gone out is still marked and logged (its release failed).
    bool undeliveredLeft_ = false;
    QList<qint64> unconfirmedNotices_;
};
