#pragma once
// The rules of the call log that need no window: which calls may be played, what the grid
// shows of a call, where a fetched recording is kept and the call log's own filters.

#include <QString>
#include <QVariant>

#include <optional>

// A call row as playback and the record dialog read it.
struct CallRecording
{
    QString id;
    QString callId;
    QString recFile;
    QString userId;
    bool showRec = false;
    int timeLen = 0;
};

namespace CallLogRules {

// A recording exists and the administrator, or every user when the row allows it, may play it.
bool IsPlayable(const QString &recFile, bool showRec, bool isAdmin);
// The file name part of the line PC's path ("\" or "/" separated); empty for an empty path.
QString RecordingFileName(const QString &recFile);
// A call-log id names a file only when it is ASCII letters and digits.
bool IsSafeCallLogId(const QString &id);
// <tempFolder>/<id>.wav; nothing for an id that is not letters and digits.
std::optional<QString> RecordingCachePath(const QString &tempFolder, const QString &id);
// The bytes a recording of that many seconds holds at 8000 bytes per second.
qint64 ExpectedRecordingBytes(int seconds);

// "呼入"/"呼出", "未接"/"接通"/"拒接"; other values as stored.
QVariant CallTypeText(const QVariant &value);
QVariant CallStateText(const QVariant &value);

// "CorpName=" / "CallId=" and the quoted value.
QString SameCompanyCondition(const QString &corpName);
QString SameNumberCondition(const QString &number);

inline const QString Recorded = QStringLiteral("已录音");
inline const QString NotRecorded = QStringLiteral("未录音");
inline const QString NoRecording = QStringLiteral("该条记录无录音");
inline const QString ReadFailed = QStringLiteral("读取录音文件失败");
inline const QString ReadFailedReason = QStringLiteral("读取录音文件失败\r\n原因：");

} // namespace CallLogRules
