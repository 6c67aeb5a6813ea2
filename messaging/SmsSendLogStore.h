#pragma once
// The records one SMS send writes: the smssendlog row (marked as running by 接收号码个数 -1
// while the send goes on), its SendLogNumbers rows, and the removal of sent rows from the
// user's sendqueue.

#include <QDateTime>
#include <QList>
#include <QString>

class TCommon;
struct SmsRecipient;

class SmsSendLogStore
{
public:
    SmsSendLogStore(TCommon &common, QString userId);

    // Appends the running row with the send's text, note, segment count and start time, so that
    // a send the program never finished can still be completed; returns its 编号.
    qint64 InsertRunning(const QString &content, const QString &note, int segments, const QDateTime &startedAt);
    // Before a batch's first call, in one transaction: marks the batch's queue rows as carried by
    // the run (only rows no other run carries may go) and writes a number row without ClientSeq
    // for every recipient that goes, so that a kill, or a write that fails after the call,
    // leaves them logged as may-have-gone instead of queued for sending again; the typed numbers
    // that go leave the pending SMS draftId (when not -1) for the same reason. Throws SqlError;
    // the batch must not go out then.
    struct Ahead
    {
        qint64 after = 0;   // the log's last number row before the batch's
        QList<int> going;   // indices into the recipients given
    };
    Ahead WriteAhead(qint64 logId, const QList<SmsRecipient> &recipients, qint64 draftId = -1);
    // A call of the batch was accepted: its number rows get the ClientSeq list, those of the
    // numbers the gateway dropped go (their queue rows are free again), and the batch's queue
    // rows leave the queue, in one transaction.
    void LogAccepted(qint64 logId, qint64 after, const QString &clientSeqList, const QStringList &dropped);
    // The fallback when that failed: the accepted rows leave the queue on their own.
    void LeaveQueue(qint64 logId, const QStringList &dropped);
    // No call of the batch went out: its number rows go, its queue rows are free again and its
    // typed numbers return to the pending SMS draftId.
    void ReleaseBatch(qint64 logId, qint64 after, qint64 draftId = -1, const QStringList &typedNumbers = {});
    // Queue rows of the user left marked by sends that ended (killed, or their log failed): they
    // may have gone out and been charged, and their number rows are written already. They leave
    // the queue without being sent again; returns their numbers.
    QStringList TakeLeftBehind();
    void Finish(qint64 logId, const QString &content, const QString &note, int segments, int recipients,
                const QDateTime &sentAt);
    // The log row with its SendLogNumbers rows.
    void DeleteRow(qint64 logId);
    // Running rows of the user left by sends that ended without finishing them: a row with
    // recipients becomes a sent log of the numbers it holds, its note marked as interrupted; an
    // empty one is deleted.
    void CompleteInterrupted();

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
