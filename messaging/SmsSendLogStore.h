#pragma once
// The records one SMS send writes: the smssendlog row (marked as running by 接收号码个数 -1
// while the send goes on), its SendLogNumbers rows, and the removal of sent rows from the
// user's sendqueue. The run (SendRun) opens the transactions of its steps; the writes named
// "inside the caller's transaction" run in them.

#include <QDateTime>
#include <QList>
#include <QString>

class TCommon;
struct SendRunKind;
struct SmsRecipient;

class SmsSendLogStore
{
public:
    SmsSendLogStore(TCommon &common, QString userId);

    TCommon &Common() const { return common_; }
    const QString &UserId() const { return userId_; }

    // The running row with the send's text, note, segment count and start time (接收号码个数 -1),
    // so that a send the program never finished can still be completed; returns its 编号. Inside
    // the caller's transaction.
    qint64 InsertRunningRow(const QString &content, const QString &note, int segments, const QDateTime &startedAt);
    // Before a batch's first call, inside the run's write-ahead: marks the batch's queue rows as
    // carried by the run (only rows no other run carries may go) and writes a number row without
    // ClientSeq for every recipient that goes, so that a kill, or a write that fails after the
    // call, leaves them logged as may-have-gone instead of queued for sending again; the numbers
    // that go (typed or of contacts) leave the pending SMS draftId (when not -1) for the same
    // reason.
    struct Ahead
    {
        qint64 after = 0;   // the log's last number row before the batch's
        QList<int> going;   // indices into the recipients given
    };
    Ahead WriteAheadRows(qint64 logId, const QList<SmsRecipient> &recipients, qint64 draftId);
    // A call of the batch was accepted: its number rows get the ClientSeq list, those of the
    // numbers the gateway dropped go (their queue rows are free again), and the batch's queue
    // rows leave the queue, in one transaction.
    void LogAccepted(qint64 logId, qint64 after, const QString &clientSeqList, const QStringList &dropped);
    // The same inside the caller's transaction.
    void LogAcceptedRows(qint64 logId, qint64 after, const QString &clientSeqList, const QStringList &dropped);
    // The fallback when that failed: the accepted rows leave the queue on their own.
    void LeaveQueue(qint64 logId, const QStringList &dropped);
    // No call of the batch went out: its number rows go, its queue rows are free again and its
    // numbers return to the pending SMS draftId. Inside the caller's transaction.
    void ReleaseRows(qint64 logId, qint64 after, qint64 draftId, const QStringList &numbers);
    // The row becomes the sent log of the send. Inside the caller's transaction.
    void FinishRow(qint64 logId, const QString &content, const QString &note, int segments, int recipients,
                   const QDateTime &sentAt);
    // The log row with its SendLogNumbers rows. Inside the caller's transaction.
    void DeleteRows(qint64 logId);
    // The running row of a send that ended without finishing it becomes a sent log of exactly the
    // numbers it wrote ahead, its note marked as interrupted; an empty one is deleted.
    void CompleteInterrupted(qint64 logId);
    // The SMS runs as recovery finishes them.
    static SendRunKind RunKind();

    // The log table, as the run markers name it.
    static inline const QString TableName = QStringLiteral("smssendlog");
    // smssendlog.说明 holds 50 characters.
    static constexpr int NoteChars = 50;
    static QString NoteText(const QString &logNote, bool push, const QString &schTime);

private:
    void LeaveQueueRows(qint64 logId, const QStringList &dropped);

    TCommon &common_;
    QString userId_;
};
