/*
 * Files cannot be rolled back with the database, so the steps run in an order that can be undone:
 * copy the new voice, read the replaced message's file name, write the row, and only then delete
 * the old file.
 */
#include "media-messages/VoicePendingStore.h"

#include "core/Common.h"
#include "media-messages/VoiceComposition.h"

#include <QFile>

PendingVoiceResult SavePendingVoice(TCommon &common, const QString &userId, const QString &awaitFolder,
                                    const PendingVoiceMessage &message)
{
    PendingVoiceResult result;
    QString copy;
    if (!message.voiceFile.isEmpty()) {
        copy = StorePendingVoice(message.voiceFile, awaitFolder);
        if (copy.isEmpty()) {
            result.copyFailed = true;
            return result;
        }
    }
    QString previous;
    try {
        if (message.pendingId != -1) {
            // Read before SavePending replaces the message; a row no longer pending gives no name,
            // so its file stays.
            QSqlQuery row = common.ExecSql(QStringLiteral("select 语音文件 from VoiceSendLog where ID=? and [状态]=?"),
                                           {message.pendingId, MediaLogState::Pending});
            if (row.next())
                previous = row.value(0).toString();
        }
        MediaSendLog log(common, MediaKind::Voice, userId);
        result.id = log.SavePending(message.pendingId,
                                    {{QStringLiteral("语音标题"), message.title},
                                     {QStringLiteral("语音文件"), copy},
                                     {QStringLiteral("文本内容"), message.text}},
                                    message.recipients);
    } catch (const SqlError &) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        throw;
    }
    // With equal paths the row just saved still names this file.
    if (!previous.isEmpty() && previous != copy)
        QFile::remove(previous);
    return result;
}
