/*
 * Decides how a call's recording gets to the player. Play checks the right to hear it, then uses a
 * file already in the temporary folder, or else lets Fetch find the line's PC and start download_.
 * Fetched later turns the outcome into a player or a message. Everything the user sees goes
 * through the hooks and signals.
 */
#include "telephony/RecordingPlayback.h"

#include "core/CommonSqlError.h"

#include <QDir>
#include <QFileInfo>

RecordingPlayback::RecordingPlayback(QString tempFolder, bool isAdmin, quint16 port, Hooks hooks, QObject *parent)
    : QObject(parent)
    , tempFolder_(std::move(tempFolder))
    , isAdmin_(isAdmin)
    , port_(port)
    , hooks_(std::move(hooks))
{
    connect(&download_, &RecordingDownload::Progress, this, &RecordingPlayback::DownloadProgress);
    connect(&download_, &RecordingDownload::Finished, this, &RecordingPlayback::Fetched);
}

void RecordingPlayback::Play(const CallRecording &call)
{
    // pendingPath_ and pendingNumber_ hold one call, so a request during a download is ignored
    // without a message.
    if (download_.IsRunning())
        return;
    if (!CallLogRules::IsPlayable(call.recFile, call.showRec, isAdmin_)) {
        hooks_.inform(CallLogRules::NoRecording);
        return;
    }
    const std::optional<QString> path = CallLogRules::RecordingCachePath(tempFolder_, call.id);
    if (!path) {
        hooks_.inform(CallLogRules::ReadFailedReason + QStringLiteral("通话记录编号无效：") + call.id);
        return;
    }
    const QFileInfo cached(*path);
    // A file of 0 bytes does not count as fetched; it is removed below and downloaded again.
    if (cached.isFile() && cached.size() > 0) {
        hooks_.play(*path, call.callId);
        return;
    }
    QFile::remove(*path);
    Fetch(call, *path);
}

void RecordingPlayback::Fetch(const CallRecording &call, const QString &path)
{
    // Also succeeds when the folder exists; the download needs it for its partial file.
    if (!QDir().mkpath(tempFolder_)) {
        hooks_.inform(CallLogRules::ReadFailedReason + QStringLiteral("临时目录无法创建 ") + tempFolder_);
        return;
    }
    QString host;
    try {
        host = hooks_.lineHost(call.userId);
    } catch (const SqlError &error) {
        hooks_.inform(CallLogRules::ReadFailedReason + error.Text());
        return;
    }
    if (host.trimmed().isEmpty()) {
        hooks_.inform(CallLogRules::ReadFailedReason + QStringLiteral("该通话的所属用户没有分配电话线路"));
        return;
    }
    // Kept because Fetched runs after this call has returned and gets only the result.
    pendingPath_ = path;
    pendingNumber_ = call.callId;
    download_.Start({host.trimmed(), port_, call.recFile, path, timeoutMs_});
    // Progress from the worker is queued to this object's thread, so it cannot arrive before this
    // signal.
    emit DownloadStarted(CallLogRules::ExpectedRecordingBytes(call.timeLen));
}

void RecordingPlayback::Cancel()
{
    download_.Cancel();
}

void RecordingPlayback::Fetched(RecordingDownload::Result result, const QString &error)
{
    // Sent for every result and before the hooks, so the progress display can end before a player
    // or message opens. A cancel adds no message.
    emit DownloadEnded();
    switch (result) {
    case RecordingDownload::Result::Done: hooks_.play(pendingPath_, pendingNumber_); break;
    case RecordingDownload::Result::Empty: hooks_.inform(CallLogRules::ReadFailed); break;
    case RecordingDownload::Result::Failed: hooks_.inform(CallLogRules::ReadFailedReason + error); break;
    case RecordingDownload::Result::Cancelled: break;
    }
}
