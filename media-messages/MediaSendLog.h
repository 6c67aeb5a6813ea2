#pragma once
// The log of fax and voice messages: one message row (FaxSendLog / VoiceSendLog) with its
// number rows (FaxSendLogNumbers / VoiceSendLogNumbers). A send run's row stands in state 3
// until the run ends; sent messages are state 1, pending ones state 2. Every method runs its
// statements through TCommon and throws SqlError; the multi-statement ones write all or nothing.

#include "core/SendRecovery.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TCommon;

enum class MediaKind { Fax, Voice };

namespace MediaLogState {
constexpr int Sent = 1;
constexpr int Pending = 2;
constexpr int Running = 3;
} // namespace MediaLogState

struct MediaLogTables
{
    QString log;          // FaxSendLog
    QString numbers;      // FaxSendLogNumbers
    QString numberColumn; // 传真号码
    QString typedUnit;    // 单位 of a number typed by the user: "新传真号码"
};
const MediaLogTables &LogTablesOf(MediaKind kind);

// One recipient of a send or of a pending message.
struct MediaRecipient
{
    QString number;
    QString name;
    QString unit;
    qint64 queueId = 0; // the sendqueue row; 0 for a typed number
};

// The numbers of the recipients without a queue row (typed), in order: what dies with the window.
QStringList TypedNumbers(const QList<MediaRecipient> &recipients);
// The recipients' numbers, in order.
QStringList RecipientNumbers(const QList<MediaRecipient> &recipients);

// Columns of the message row and their values, from the composer's own fixed list.
using MediaLogFields = QList<QPair<QString, QVariant>>;

// A message log table with its running rows, as the recovery of runs cut short sees it.
struct RunningLogTable
{
    QString log;          // FaxSendLog
    QString numbers;      // FaxSendLogNumbers (joined by ID)
    QString numberColumn; // 传真号码
    QString titleColumn;  // 标题
    QString stateColumn; // 状态
    int running = 0;
    int sent = 0;
    int titleChars = 0;  // the title column's width
};
// The send kind of the table for recovery: a running row with number rows becomes a sent message
// with the interrupted mark after its title (its numbers written ahead may have gone); an empty
// one goes through deleteEmpty (inside recovery's transaction). caption: "传真", "语音", "彩信".
SendRunKind RunKindOf(const RunningLogTable &table, const QString &caption,
                      const std::function<void(TCommon &, qint64 id)> &deleteEmpty);

// Marks the queue rows of the batch with the run's mark and returns the recipients that go: the
// typed ones and those whose queue row the run could mark (not one gone or carried by another
// run). Throws SqlError.
QList<MediaRecipient> ClaimBatch(TCommon &common, const QString &userId, const QList<MediaRecipient> &batch,
                                 const QString &mark);

class MediaSendLog
{
public:
    MediaSendLog(TCommon &common, MediaKind kind, QString userId);

    const MediaLogTables &Tables() const { return tables_; }
    TCommon &Common() const { return common_; }
    const QString &UserId() const { return userId_; }
    // The kind's runs as recovery finishes those cut short.
    static SendRunKind RunKind(MediaKind kind);

    // The run's own row, state 3, with the message's fields and the start time, so that a run
    // the program never finished can still be completed; returns its ID. Inside the run's
    // transaction that starts it.
    qint64 InsertRunningRow(const MediaLogFields &fields, const QDateTime &startedAt);
    // Before a batch's call, inside the run's write-ahead: its queue rows marked as carried by
    // this run, its number rows written under the run's row without a sequence number (in
    // flight), and its numbers taken from the pending message being sent again, so that neither a
    // killed run nor a failed write offers them for sending again. Returns the recipients that go:
    // the typed ones and those whose queue row this run could mark (not one gone or carried by
    // another run).
    QList<MediaRecipient> WriteAheadRows(qint64 logId, const QList<MediaRecipient> &batch, qint64 pendingId);
    // The call did not go (or the user gave up on it): the rows in flight go, the queue rows are
    // free again, and the pending message has the numbers again. Inside the caller's transaction.
    void WithdrawRows(qint64 logId, const QList<MediaRecipient> &going, qint64 pendingId);
    // The call was accepted: the rows in flight get the batch's sequence number.
    void SetClientSeq(qint64 logId, quint32 clientSeq);
    // The call was accepted: the queue rows this run marked leave the queue.
    void LeaveQueue(qint64 logId);
    // The row becomes sent with the fields and the time. Inside the caller's transaction.
    void CompleteRow(qint64 logId, const MediaLogFields &fields, const QDateTime &sentAt);
    // The message row and its number rows, inside the caller's transaction.
    void DeleteRows(qint64 logId);
    // The message row and its number rows.
    void DeleteMessage(qint64 logId);
    // Stores a pending message with its recipients. pendingId -1, or a pending row that no
    // longer exists, gives a new row; otherwise that row is rewritten and its numbers replaced.
    // Returns the row's ID.
    qint64 SavePending(qint64 pendingId, const MediaLogFields &fields, const QList<MediaRecipient> &recipients);

private:
    qint64 InsertRow(int state, const MediaLogFields &fields);
    bool IsPending(qint64 id);
    QString QueueMark(qint64 logId) const;
    void InsertPendingRows(qint64 id, const QList<MediaRecipient> &recipients);
    void InsertNumberRows(qint64 logId, const QList<MediaRecipient> &recipients, const QVariant &clientSeq);
    qint64 NewestRow(int state);

    TCommon &common_;
    const MediaLogTables &tables_;
    QString userId_;
};
