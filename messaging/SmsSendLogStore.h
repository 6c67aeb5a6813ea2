#pragma once
// The records one SMS send writes: the smssendlog row (a placeholder while the send runs),
// its SendLogNumbers rows, and the removal of sent rows from the user's sendqueue.

#include <QDateTime>
#include <QList>
#include <QString>

class TCommon;

class SmsSendLogStore
{
public:
    SmsSendLogStore(TCommon &common, QString userId);

    // Appends the placeholder row and returns its 编号.
    qint64 InsertPlaceholder();
    // One sent batch in one transaction: a row per typed number, the queue rows' name, number,
    // unit and owner copied into SendLogNumbers, and those queue rows deleted. Throws SqlError
    // and writes nothing when a statement fails.
    void LogBatch(qint64 logId, const QStringList &typedNumbers, const QList<qint64> &queueIds,
                  const QString &clientSeqList);
    void DeleteQueueRows(const QList<qint64> &queueIds);
    void Finish(qint64 logId, const QString &content, const QString &note, int segments, int recipients,
                const QDateTime &sentAt);
    // The log row with its SendLogNumbers rows.
    void DeleteRow(qint64 logId);
    // Also removes placeholders an interrupted send of the same user left behind.
    void DeletePlaceholders();

    // smssendlog.说明 holds 50 characters.
    static constexpr int NoteChars = 50;
    static QString NoteText(const QString &logNote, bool push, const QString &schTime);

private:
    TCommon &common_;
    QString userId_;
};
