#include "media-messages/VoiceComposition.h"

#include <QDir>
#include <QFile>
#include <QUuid>

QString VoiceSendRefusal(int recipients, VoiceTab tab, bool voiceLoaded, const QString &text)
{
    if (recipients == 0)
        return VoiceMessage::EmptyList;
    if (tab == VoiceTab::VoiceMessage && !voiceLoaded)
        return VoiceMessage::NoVoice;
    if (text.isEmpty())
        return VoiceMessage::EmptyText;
    if (tab == VoiceTab::SpokenText && text.size() > VoiceText::SpokenTextChars)
        return VoiceMessage::SpokenTextTooLong;
    if (tab == VoiceTab::VoiceMessage && text.size() > VoiceText::VoiceMessageChars)
        return VoiceMessage::VoiceTextTooLong;
    return QString();
}

QString VoiceTimedSendRefusal(int recipients, VoiceTab tab, bool voiceLoaded, const QString &text)
{
    if (recipients == 0)
        return VoiceMessage::EmptyList;
    if (tab == VoiceTab::SpokenText)
        return VoiceSendRefusal(recipients, tab, voiceLoaded, text);
    return voiceLoaded ? QString() : VoiceMessage::NoVoiceToSchedule;
}

QString VoiceSendingStatus(int position, int maximum)
{
    return QStringLiteral("语音正在发送....(%1/%2)").arg(position).arg(maximum);
}

QString StorePendingVoice(const QString &voiceFile, const QString &folder)
{
    QFile source(voiceFile);
    if (!QDir().mkpath(folder) || !source.open(QIODevice::ReadOnly))
        return QString();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = QDir(folder).filePath(QStringLiteral("Wav")
                                                   + QUuid::createUuid().toString(QUuid::Id128).left(12)
                                                   + QStringLiteral(".wav"));
        QFile copy(path);
        // NewOnly: a name another message took meanwhile is never opened over.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        const QByteArray bytes = source.readAll();
        if (copy.write(bytes) == bytes.size() && copy.flush()) {
            copy.close();
            return path;
        }
        copy.close();
        copy.remove();
        return QString();
    }
    return QString();
}
