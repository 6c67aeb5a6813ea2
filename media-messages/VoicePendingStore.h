#pragma once
// Saving a voice message as pending: its own copy of the voice in the VoiceAwait folder, the
// VoiceSendLog row with its numbers, and the copy of the message it replaces removed.

#include "media-messages/MediaSendLog.h"

struct PendingVoiceMessage
{
    qint64 pendingId = -1; // the pending row being replaced; -1 for a new one
    QString title;
    QString text;
    QString voiceFile; // empty: a spoken text without a voice
    QList<MediaRecipient> recipients;
};

struct PendingVoiceResult
{
    qint64 id = -1;
    bool copyFailed = false; // nothing was stored: "语音文件保存失败"
};

// Throws SqlError (the new copy is removed then, and the database is as before).
PendingVoiceResult SavePendingVoice(TCommon &common, const QString &userId, const QString &awaitFolder,
                                    const PendingVoiceMessage &message);
