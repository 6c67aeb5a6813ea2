#pragma once
// The MMS log as the composer writes it: one mmssendlog row per MMS (State 1 sent, 0 pending),
// its frames in MMSSendLogContents (FrameNo 1..n) and its recipients in MMSSendLogNumbers.
// A logged MMS keeps copies of its frame files in MmsStoreFolder(id), so it can be sent again
// after the user's own files moved. Every write is one transaction; SQL and copy failures throw
// SqlError and leave neither rows nor copies behind.

#include "core/SendRun.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/MmsPackage.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class TCommon;

namespace MmsLogState {
constexpr int Pending = 0;
constexpr int Sent = 1;
constexpr int Running = 3; // a send run's row until the run ends: listed by neither window
} // namespace MmsLogState

// The MMS log's table, as run markers and queue marks name it.
inline const QString MmsLogTable = QStringLiteral("mmssendlog");

namespace MmsLogLimit {
constexpr int TitleChars = 50; // mmssendlog.标题
}

// The title as the log holds it; the same text goes to the service.
QString MmsLogTitle(const QString &title);

class MmsSendStore
{
public:
    MmsSendStore(TCommon &common, QString userId);
    ~MmsSendStore();
    MmsSendStore(const MmsSendStore &) = delete;
    MmsSendStore &operator=(const MmsSendStore &) = delete;

    // Copies the frame files aside and checks every copy; the next write files them under the
    // MMS's id. Throws SqlError naming the file that could not be copied.
    void StageFrames(const QList<MmsFrame> &frames);

    // The run's row, written inside the run's first write-ahead (ahead) with that batch's numbers
    // in flight: a pendingId whose row exists becomes it (its frames and numbers replaced),
    // otherwise a new row; the run begins on it (its marker, and runNumbers: the typed numbers
    // that die with the window). The batch's queue rows are marked as carried by the run; going
    // gets the recipients that go (the typed ones and those whose queue row the run could mark).
    // Stages the frames itself when StageFrames did not run. Returns the row's ID.
    // For a pending MMS sent again, in the same transaction the recipients after the batch (rest)
    // become a new pending MMS of their own, so that a run that never ends loses none of them and
    // none stands twice. restId gets that row; -1 when rest is empty or the pending MMS no longer
    // stood (the run's row is a new one then).
    // The frame copies move into place at once: Committed or RolledBack tells the store how the
    // write-ahead ended.
    qint64 WriteRunningRows(SendRun::Ahead &ahead, qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                            const QDateTime &sentAt, const QList<MediaRecipient> &batch, QList<MediaRecipient> &going,
                            const QList<MediaRecipient> &rest, qint64 &restId, const QStringList &runNumbers = {});
    void Committed();
    void RolledBack();
    // A later batch's numbers in flight, written inside its write-ahead as WriteRunningRows does,
    // and taken from the pending MMS of the recipients not yet sent (restId; -1 for none). Returns
    // those that go.
    QList<MediaRecipient> WriteAheadRows(qint64 logId, const QList<MediaRecipient> &batch, qint64 restId);
    // A refused call, or one given up: the number rows after the given one go, the queue rows are
    // free again, and the pending MMS of the rest has the numbers again. Inside the caller's
    // transaction.
    void WithdrawRows(qint64 logId, qint64 lastKeptNumberRow, const QList<MediaRecipient> &going, qint64 restId);
    // The queue rows the run marked are free again.
    void ReleaseQueue(qint64 logId);
    // The call was accepted: the queue rows the run marked leave the queue.
    void LeaveQueue(qint64 logId);
    // The newest number row of the MMS; 0 when it has none.
    qint64 LastNumberRow(qint64 logId);
    // The run's row becomes the sent MMS. Inside the caller's transaction.
    void CompleteRow(qint64 logId);
    // A run that sent nothing leaves no trace, inside the caller's transaction: a pending MMS it
    // ran on is pending again with all its recipients (its frames are the run's copies of the same
    // files), a new row goes (DropCopiesOf takes its files once that is committed).
    void RestorePendingRows(qint64 pendingId, const QList<MediaRecipient> &recipients);
    void DeleteRows(qint64 logId);
    static void DropCopiesOf(qint64 logId);
    // The MMS with its frames and copies.
    void DeleteMessage(qint64 logId);
    // MMS runs as recovery finishes those cut short.
    static SendRunKind RunKind();
    // The MMS as pending with its recipients (typed ones have queueId 0 and keep name and unit
    // empty). Stages the frames itself when StageFrames did not run.
    qint64 WritePending(qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                        const QList<MediaRecipient> &recipients);

    // The frames of the last write as logged: their files are the copies in the MMS's folder.
    const QList<MmsFrame> &LoggedFrames() const { return loggedFrames_; }

private:
    // Copies of frame files made aside, and the frames naming them.
    struct Staging
    {
        QString folder;
        QList<MmsFrame> frames;
    };
    static Staging StageCopies(const QList<MmsFrame> &frames);
    static void DropCopies(Staging &staging);

    // One transaction: the MMS's rows with the staged copies. Returns the ID.
    qint64 WriteMessage(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt,
                        const std::function<void(qint64 id)> &writeNumbers);
    // The rows of one MMS inside the caller's transaction; its copies move into its folder
    // (RollBackCopies takes them back). logged gets the frames as written; rewrotePending_ tells
    // whether the row pendingId stood and was rewritten.
    qint64 WriteRows(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt, Staging &staging,
                     const std::function<void(qint64 id)> &writeNumbers, QList<MmsFrame> &logged);
    void RollBackCopies();
    // Marks the recipients' queue rows for the run of logId and writes the rows of those that go.
    QList<MediaRecipient> ClaimAndInsert(qint64 logId, const QList<MediaRecipient> &recipients);
    void InsertPendingNumbers(qint64 id, const QList<MediaRecipient> &recipients);
    void DropStaging();

    TCommon &common_;
    QString userId_;
    bool staged_ = false;
    Staging staging_; // the copies made by StageFrames
    // The copies the transaction being written moved in: the row's ID and the folder they replaced.
    QList<QPair<qint64, QString>> installed_;
    bool rewrotePending_ = false;
    QList<MmsFrame> loggedFrames_;
};
