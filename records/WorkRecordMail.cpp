#include "records/WorkRecordMail.h"

#include "records/SafeMarkup.h"

#include "core/AtomicFileWrite.h"
#include "core/AttachedFiles.h"
#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/TempFileName.h"
#include "records/WorkRecordStore.h"

#include <QSqlQuery>

namespace WorkRecordMail {

bool HasEnabledMailbox(TCommon &common, const QString &userId)
{
    QSqlQuery query =
        common.ExecSql(QStringLiteral("select count(*) from EMailBoxSet where enabled=1 and userId=?"), {userId});
    return query.next() && query.value(0).toInt() > 0;
}

QStringList WriteStoredFiles(TCommon &common, const QString &recordId, QString *error)
{
    const AttachedFiles files(common, WorkRecordFileTable());
    const QList<AttachedFile> stored = files.List(recordId);
    if (stored.isEmpty())
        return {};
    // Not the temporary folder, which goes at every exit: the mail log keeps these paths, and
    // a mail saved for later is sent from them. A folder of its own per mail keeps the stored
    // names, which the receiver sees.
    const QString base = DataFolder::FilePath(MailFilesFolder);
    const QString folder = FreeFileName(base, recordId);
    if (!DataFolder::MakeOwnerOnlyFolder(base) || !DataFolder::MakeOwnerOnlyFolder(folder)) {
        if (error)
            *error = QStringLiteral("文件创建失败：") + folder;
        return {};
    }
    QStringList paths;
    for (const AttachedFile &file : stored) {
        const QString path = FreeFileName(folder, file.fileName);
        const QByteArray data = files.Data(file.id);
        const QString failure = WriteFileAtomically(path, data);
        if (!failure.isEmpty()) {
            if (error)
                *error = QStringLiteral("文件创建失败：") + failure;
            continue;
        }
        paths << path;
    }
    return paths;
}

QVariantMap ComposerArguments(const QString &question, const QString &answer, const QStringList &attachments,
                              OutgoingPictures::Others others)
{
    return {{QStringLiteral("Subject"), question},
            {QStringLiteral("Html"), SafeMarkup(answer, OutgoingPictures::MailPictures(others))},
            {QStringLiteral("Attachments"), attachments}};
}

} // namespace WorkRecordMail
