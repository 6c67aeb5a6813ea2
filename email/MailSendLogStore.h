#pragma once
// The send log of one run: EmailSendLog (1 sent, 2 pending, 3 running) with its recipients in
// EmailSendLogAddr. Every batch is written ahead before it is handed over: its queue rows are
// marked as carried by the run and its recipients logged, so that a kill, a power cut or a
// failed write after the hand-over leaves them logged and out of reach of the next send instead
// of queued for mailing again. One synced write-ahead may take several batches: those never
// handed over go back when the run ends, and a run cut short tells them as may-have-gone. The run's row stands running until the run ends: a row still running after its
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
#include "core/SendRun.h"
#include "email/MailSendRun.h"

#include <QHash>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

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

    // pendingId: the pending mail being sent, -1 for a new mail; held: the user's word on the held
    // addresses among the recipients; mail: what a hold of the run's addresses tells of the mail.
    MailSendLogStore(TCommon &common, qint64 pendingId, SendHolds::Answer held = {}, EarlierSend mail = {});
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
    // Before the first of batches is handed over, in one transaction synced to the disk: the
    // queue rows of each are marked as carried by this run (only rows no run carries may go), its
    // recipients that go are logged and leave the pending mail's list. The delivery before is
    // written in the same transaction when it is not yet. Leaves in each batch those that go.
    // Throws SqlError; then nothing is written and none of them may go out.
    void WriteAhead(QList<AheadBatch> &batches);
    // Right before the batch written ahead as batch is handed over: the delivery before it when
    // it is not written yet, and the end of the holds of its addresses the user said yes for, in
    // one transaction (none when there is nothing to write): a batch written ahead that never
    // goes keeps them held. Throws SqlError; then the batch must not go out, and it stays written
    // ahead for ReleaseAhead.
    void HandOver(int batch);
    // The two for one batch: written ahead on its own and handed over. Returns those that go.
    QList<MailRecipient> WriteAhead(const QList<MailRecipient> &batch);
    // The batch handed over was delivered (or may have been): its queue rows are to leave the
    // queue, and the first one writes the mail's content. Written by Settle or with the next
    // batch's hand-over, so that a mail costs one transaction.
    void Delivered();
    // Writes the delivery not written yet. Throws SqlError; the rows then stay marked, and the
    // recovery takes them out unsent.
    void Settle();
    // The queued addresses of the delivery not written yet.
    QStringList UnsettledAddresses() const { return dueAddresses_; }
    // The batch handed over did not go out: its log rows go, its queue rows are free again and
    // its recipients return to the pending mail. unconfirmed: its whole message went and the
    // server's answer never came, so a notice names its addresses and they are held, in the
    // same transaction. Throws SqlError; the rows then stay marked.
    void Release(bool unconfirmed = false);
    // The batches written ahead and never handed over did not go: released as Release does, in
    // one transaction. Throws SqlError; the rows then stay marked.
    void ReleaseAhead();
    // The run is over: its row is sent, or, when discardUndelivered (nothing was delivered), a new
    // mail's row goes and a pending mail stays pending; the holds the user said no for end with
    // it, on the disk before the run's marker goes. The row stays running for the recovery when a
    // batch that may not have gone out is left marked, or when the end cannot be written (false,
    // with the failure's text). Rows of logged deliveries left marked are the recovery's to take
    // out of the queue. ranToEnd: the run went through all it was given.
    bool End(bool discardUndelivered = false, bool ranToEnd = true, QString *error = nullptr);
    // Whether the pending mail being sent is still pending (no batch of it on its way or logged).
    bool IsPending() const { return pending_; }
    // After a pending mail became the sent one: the new pending mail holding the recipients not
    // handed over; -1 otherwise.
    qint64 RestId() const { return restId_; }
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
    // The typed addresses to write with the run, their places kept for the batches that take them.
    QStringList PlaceTyped(const QList<MailRecipient> &recipients);
    // The run's typed entries at places go (they are named elsewhere).
    void DropTyped(const QList<int> &places);
    // A batch from its write-ahead until it went or was released: its recipient rows in the log,
    // its addresses, its queue rows and their addresses, the places of its typed addresses among
    // the run's, its addresses without a place (queued ones, and typed ones of a pending mail),
    // and the rows it took from the new pending mail.
    struct AheadRows
    {
        qint64 firstRow = 0;
        qint64 lastRow = 0;
        QStringList addresses;
        QList<qint64> queueIds;
        QStringList queued;
        QList<int> places;
        QStringList unplaced;
        QList<LoggedAddress> movedOut;
    };
    // The delivery's writes, inside a transaction; then what they wrote is no longer due.
    void WriteDelivered();
    void DeliveryWritten();
    // Inside the write-ahead: the pending mail becomes the sent one and its recipients move to a
    // new pending mail; returns its ID.
    qint64 SplitPending();
    // Inside the write-ahead: the rows of the new pending mail rest for the batches' addresses
    // leave it, one for each time a batch names the address.
    void TakeFromPending(qint64 rest, QList<AheadRows> &batches);
    // Inside a transaction: the batch's log rows and queue marks go and its rows return to the
    // new pending mail.
    void ReleaseRows(const AheadRows &rows);
    // Inside a transaction, when nothing of the run is logged any more: the pending mail is whole
    // again; then, once committed, PendingRestored.
    void RestorePending();
    void PendingRestored();
    // Once a release committed: the places of typed addresses that may go again are free.
    void FreePlaces(const AheadRows &rows);
    // In one transaction: first, the batches released, the pending mail whole again when whole,
    // and the addresses held unconfirmed; then, without held addresses, the batches' places are
    // free. Throws SqlError; the rows then stay marked.
    void ReleaseBatches(const QList<AheadRows> &batches, bool whole, const std::function<void()> &first,
                        const QStringList &held = {});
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
    // The run's marker, holds and end; its ID is the row's the marker names.
    SendRun run_;
    qint64 restId_ = -1;
    // The batches written ahead and not handed over, by their place in the run; the one handed
    // over.
    QMap<int, AheadRows> ahead_;
    std::optional<AheadRows> current_;
    // The free places of the typed addresses, per address.
    QHash<QString, QList<int>> typedPlaces_;
    QStringList typedAddresses_;
    // The pending mail was split by this run and nothing of it delivered yet: released whole, it
    // is pending again.
    bool split_ = false;
    // The sent row of a pending mail still holds the pending text until its first delivery.
    bool contentDue_ = false;
    // A delivery whose queue rows have not left yet, their addresses, and those of its typed
    // addresses to be written as answered.
    bool deliveryDue_ = false;
    QList<qint64> dueQueueIds_;
    QStringList dueAddresses_;
    QList<int> duePlaces_;
    QStringList dueUnplaced_;
    bool marksLeft_ = false;
    // A batch that may not have gone out is still marked and logged (its release failed).
    bool undeliveredLeft_ = false;
    QList<qint64> unconfirmedNotices_;
};
