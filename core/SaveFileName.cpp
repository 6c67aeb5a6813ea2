/*
 * Compares the chosen and the written name as absolute paths to word the replace question, and
 * adds the suffix that may make the two differ.
 */
#include "core/SaveFileName.h"

#include <QFileInfo>

namespace SaveFileName {

QString ReplaceQuestion(const QString &chosen, const QString &written)
{
    if (QFileInfo(written).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath() || !QFileInfo::exists(written))
        return QString();
    return QFileInfo(written).fileName() + QStringLiteral(" 已存在。\r\n要替换它吗？");
}

QString WithSuffix(const QString &chosen, const QString &suffix)
{
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}

} // namespace SaveFileName
