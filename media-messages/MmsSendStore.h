#pragma once
// The MMS log as the composer writes it: one mmssendlog row per MMS (State 1 sent, 0 pending),
// its frames in MMSSendLogContents (FrameNo 1..n) and its recipients in MMSSendLogNumbers.
// A logged MMS keeps copies of its frame files in MmsStoreFolder(id), so it can be sent again
// after the user's own files moved. Every write is one transaction; SQL and copy failures throw
// SqlError and leave neither rows nor copies behind.

#include "media-messages/MediaSendLog.h"
#include "media-messages/MmsPackage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TCommon;

namespace MmsLogState {
constexpr int Pending = 0;
constexpr int Sent = 1;
} // namespace MmsLogState

namespace MmsLogLimit {
constexpr int TitleChars = 50; // mmssendlog.标题
}

// The title as the log holds it; the same text goes to the service.
QString MmsLogTitle(const QString &title);

// The recipients of one accepted batch (typed ones have queueId 0). From the queue: the queue
// rows' name, number, unit and owner are copied, then the rows removed. Otherwise every row is
// written from the recipients as given and the queue rows still there removed.
struct MmsBatchNumbers
{
    QList<MediaRecipient> recipients;
    bool fromQueue = true;
};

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

    // The MMS as sent with its first accepted batch. A pendingId whose row exists is rewritten
    // (its frames and numbers replaced); otherwise a new row. Returns the row's ID.
    qint64 WriteSent(qint64 pendingId, const QString &title, const QDateTime &sentAt, const MmsBatchNumbers &batch);
    // A later accepted batch of the same run.
    void LogBatch(qint64 logId, const MmsBatchNumbers &batch);
    void DeleteQueueRows(const QList<qint64> &queueIds);
    // The MMS as pending with its recipients (typed ones have queueId 0 and keep name and unit
    // empty). Stages the frames itself when StageFrames did not run.
    qint64 WritePending(qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                        const QList<MediaRecipient> &recipients);

    // The frames of the last write as logged: their files are the copies in the MMS's folder.
    const QList<MmsFrame> &LoggedFrames() const { return loggedFrames_; }

private:
    qint64 WriteMessage(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt,
                        const std::function<void(qint64 id)> &writeNumbers);
    void InsertNumbers(qint64 logId, const MmsBatchNumbers &batch);
    void InstallCopies(qint64 id);
    void RestoreCopies(qint64 id);
    void DropStaging();

    TCommon &common_;
    QString userId_;
    bool staged_ = false;
    QString staging_;            // the copies made by StageFrames
    QList<MmsFrame> stagedFrames_; // the frames with the copies' file names
    QString replaced_;           // the folder an install moved aside until the commit
    QList<MmsFrame> loggedFrames_;
};
