#include "core/SaveFileName.h"

#include <QFileInfo>

namespace SaveFileName {

QString ReplaceQuestion(const QString &chosen, const QString &written)
{
    if (QFileInfo(written).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath() || !QFileInfo::exists(written))
        return QString();
    return QFileInfo(written).fileName() + QStringLiteral(" 已存在。\r\n要替换它吗？");
}

} // namespace SaveFileName
