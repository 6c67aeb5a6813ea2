/*
 * Builds a folder aside and swaps it in by renaming, with a way back. The caller fills the folder
 * from MakeStaging, hands it to Install, and gives the path Install returns to Restore if its
 * later work fails.
 */
#include "core/StagedFolder.h"

#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/Utils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace StagedFolder {

QString MakeStaging(const QString &root)
{
    if (!QFileInfo::exists(root) && !DataFolder::MakeOwnerOnlyFolder(root))
        throw SqlError(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(root)));
    QTemporaryDir staging(root + QStringLiteral("/staging-XXXXXX"));
    if (!staging.isValid())
        throw SqlError(QStringLiteral("无法建立文件夹 %1\r\n原因：%2").arg(QDir::toNativeSeparators(root), staging.errorString()));
    // Otherwise the folder would be deleted as soon as this function returns.
    staging.setAutoRemove(false);
    return staging.path();
}

QString Install(const QString &staging, const QString &target)
{
    QString replaced;
    if (QFileInfo::exists(target)) {
        replaced = staging + QStringLiteral("-replaced");
        if (!QDir().rename(target, replaced))
            throw SqlError(QStringLiteral("无法替换文件夹 %1").arg(QDir::toNativeSeparators(target)));
    }
    if (!QDir().rename(staging, target)) {
        // Staging never reached target, so movedIn is false and only the former folder moves back.
        Restore(target, replaced, false);
        throw SqlError(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(target)));
    }
    return replaced;
}

void Restore(const QString &target, const QString &replaced, bool movedIn)
{
    // The copies go first: the name must be free before the former folder can take it again.
    if (movedIn)
        DeleteOwnFolderTree(target);
    if (!replaced.isEmpty())
        QDir().rename(replaced, target);
}

} // namespace StagedFolder
