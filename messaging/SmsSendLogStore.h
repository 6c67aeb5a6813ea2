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
    // One sent batch in one transaction: a row per typed number, the queue rows' name, number,
    // unit and owner copied into SendLogNumbers, and those queue rows deleted. Throws SqlError
    // and writes nothing when a statement fails.
    void LogBatch(qint64 logId, const QStringList &typedNumbers, const QList<qint64> &queueIds,
                  const QString &clientSeqList);
    // The same rows written from the recipients as the send holds them, for a batch whose queue
    // rows may be gone already; the queue rows still there are deleted.
    void LogRecipients(qint64 logId, const QList<SmsRecipient> &recipients, const QString &clientSeqList);
    void DeleteQueueRows(const QList<qint64> &queueIds);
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
    TCommon &common_;
    QString userId_;
};
