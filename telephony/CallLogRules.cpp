/*
 * Pure functions that decide whether a call may be played, derive file names and sizes for its
 * recording, turn codes into words and build filter conditions.
 */
#include "telephony/CallLogRules.h"

#include "core/SqlLiteral.h"

#include <QDir>

namespace CallLogRules {

bool IsPlayable(const QString &recFile, bool showRec, bool isAdmin)
{
    return !recFile.isEmpty() && (isAdmin || showRec);
}

QString RecordingFileName(const QString &recFile)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name is returned whole. For
    // "D:\rec\a.wav" the last separator is at 6 and mid(7) gives "a.wav".
    const qsizetype slash = qMax(recFile.lastIndexOf(u'\\'), recFile.lastIndexOf(u'/'));
    return recFile.mid(slash + 1);
}

bool IsSafeCallLogId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        // isLetterOrNumber also accepts letters beyond ASCII, hence the range test. Dots and
        // separators fail, so an id cannot lead out of the folder.
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

std::optional<QString> RecordingCachePath(const QString &tempFolder, const QString &id)
{
    if (!IsSafeCallLogId(id))
        return std::nullopt;
    return QDir(tempFolder).filePath(id + QStringLiteral(".wav"));
}

qint64 ExpectedRecordingBytes(int seconds)
{
    // Multiplied as qint64, since 300000 seconds already exceed an int; negative lengths count as
    // 0.
    return qMax(0, seconds) * qint64(8000);
}

QVariant CallTypeText(const QVariant &value)
{
    switch (value.toInt()) {
    case 1: return QStringLiteral("呼入");
    case 2: return QStringLiteral("呼出");
    default: return value;
    }
}

QVariant CallStateText(const QVariant &value)
{
    // Tested first because toInt turns null into 0, which would read as 未接.
    if (value.isNull())
        return value;
    switch (value.toInt()) {
    case 0: return QStringLiteral("未接");
    case 1: return QStringLiteral("接通");
    case 2: return QStringLiteral("拒接");
    default: return QString();
    }
}

QString SameCompanyCondition(const QString &corpName)
{
    return QStringLiteral("CorpName=") + SqlLiteral::Text(corpName);
}

QString SameNumberCondition(const QString &number)
{
    return QStringLiteral("CallId=") + SqlLiteral::Text(number);
}

} // namespace CallLogRules
