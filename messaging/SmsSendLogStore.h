#pragma once
// The records one SMS send writes: the smssendlog row (marked as running by 接收号码个数 -1
// while the send goes on), its SendLogNumbers rows, and the removal of sent rows from the
// user's sendqueue.

#include <QDateTime>
#include <QList>
#include <QString>

class SendRunHolds;
class TCommon;
struct SendRunKind;
struct SmsRecipient;

class SmsSendLogStore
{
public:
    SmsSendLogStore(TCommon &common, QString userId);

    // Appends the running row with the send's text, note, segment count and start time, so that
    // a send the program never finished can still be completed; returns its 编号.
    qint64 InsertRunning(const QString &content, const QString &note, int segments, const QDateTime &startedAt);
    // The typed numbers of the run, kept with it: killed, the run names those it never sent
    // (the typed box dies with the program); and its message, that what it leaves is held for.
    // Throws SqlError; the run must not start then.
    void WriteRunNumbers(qint64 logId, const QStringList &typedNumbers, const SendRunHolds &holds);
    // The same row without a run marker of its own: for a run that marks itself (a personalised
    // run logs each number in a row of its own). Inside the caller's transaction.
    qint64 InsertRunningRow(const QString &content, const QString &note, int segments, const QDateTime &startedAt);
    // Before a batch's first call, in one transaction: marks the batch's queue rows as carried by
    // the run (only rows no other run carries may go) and writes a number row without ClientSeq
    // for every recipient that goes, so that a kill, or a write that fails after the call,
    // leaves them logged as may-have-gone instead of queued for sending again; the numbers that
    // go (typed or of contacts) leave the pending SMS draftId (when not -1) for the same reason,
    // and those held that the user said yes for leave their holds (holds). Throws SqlError;
    // the batch must not go out then.
    struct Ahead
    {
        qint64 after = 0;   // the log's last number row before the batch's
        QList<int> going;   // indices into the recipients given
    };
    Ahead WriteAhead(qint64 logId, const QList<SmsRecipient> &recipients, qint64 draftId,
                     const SendRunHolds &holds);
    // The same inside the caller's transaction.
    Ahead WriteAheadRows(qint64 logId, const QList<SmsRecipient> &recipients, qint64 draftId,
                         const SendRunHolds &holds);
    // A call of the batch was accepted: its number rows get the ClientSeq list, those of the
    // numbers the gateway dropped go (their queue rows are free again), and the batch's queue
    // rows leave the queue, in one transaction.
    void LogAccepted(qint64 logId, qint64 after, const QString &clientSeqList, const QStringList &dropped);
    // The fallback when that failed: the accepted rows leave the queue on their own.
    void LeaveQueue(qint64 logId, const QStringList &dropped);
    // No call of the batch went out: its number rows go, its queue rows are free again and its
    // numbers return to the pending SMS draftId. resultUnknown: the batch's answer was lost, its
    // numbers are held for the run's message (holds) so that the next send of it asks first.
    void ReleaseBatch(qint64 logId, qint64 after, qint64 draftId, const QStringList &numbers, bool resultUnknown,
                      const SendRunHolds &holds);
    void Finish(qint64 logId, const QString &content, const QString &note, int segments, int recipients,
                const QDateTime &sentAt);
    // The log row with its SendLogNumbers rows.
    void DeleteRow(qint64 logId);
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
    // The message an SMS carries, as holds name it: its text (as typed, before the extras a send
    // adds, such as the time) and the WAP address of a push.
    static QString MessageKey(const QString &text, const QString &url = QString());

private:
    void LeaveQueueRows(qint64 logId, const QStringList &dropped);

    TCommon &common_;
    QString userId_;
};
