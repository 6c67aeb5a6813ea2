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
    void LogTypedNumber(qint64 logId, const QString &number, const QString &clientSeqList);
    // Copies name, number, unit and owner of the queue rows into SendLogNumbers.
    void LogQueueRows(qint64 logId, const QList<qint64> &queueIds, const QString &clientSeqList);
    void DeleteQueueRows(const QList<qint64> &queueIds);
    void Finish(qint64 logId, const QString &content, const QString &note, int segments, int recipients,
                const QDateTime &sentAt);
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
