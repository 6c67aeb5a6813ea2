#pragma once
// The voice composer's rules without the window: its texts, the checks of the send and the
// timed send, and the pending message's own copy of its voice in the VoiceAwait folder.

#include <QString>

namespace VoiceMessage {
inline const QString EmptyList = QStringLiteral("发送列表为空，无法发送");
inline const QString NoVoice = QStringLiteral("当前无选择语音，请选择语音或自录语音再进行发送");
inline const QString EmptyText = QStringLiteral("文本内容为空，请输入文本内容");
inline const QString SpokenTextTooLong = QStringLiteral("文本内容不能超过150个字 (发送文本语音)");
inline const QString VoiceTextTooLong = QStringLiteral("文本内容不能超过40个字 (发送语音短信)");
inline const QString NoVoiceToSchedule = QStringLiteral("语音内容为空，请先选择语音或者进行录音");
inline const QString CopyFailed = QStringLiteral("语音文件保存失败");
inline const QString TypedUnitPending = QStringLiteral("新电话号码"); // typed numbers of a pending message
inline const QString TypedUnitSent = QStringLiteral("新号码");        // typed numbers of a sent one
inline const QString InvalidNumberSuffix = QStringLiteral("\r\n无效的电话号码");
inline const QString NoRecipient = QStringLiteral("发送列表为空。请先添加要发送的电话号码，再进行发送");
inline const QString NothingToSave = QStringLiteral("号码列表、语音和文本内容都为空，无法保存");
inline const QString RecordingMissing = QStringLiteral("找不到录制的语音文件");
inline const QString PickedMissing = QStringLiteral("找不到选择的语音文件");
inline const QString FileTooLarge = QStringLiteral("选择的语音文件大小不能超过500K,请重新选择");
inline const QString Sent = QStringLiteral("语音发送成功");
inline const QString SendEnded = QStringLiteral("语音发送结束");
inline const QString SendFailed = QStringLiteral("语音发送失败");
inline const QString Stopped = QStringLiteral("语音发送被终止\r\n");
inline const QString EndedWithFailures = QStringLiteral("语音发送结束\r\n");
inline const QString LeftNumbers = QStringLiteral(
    "列表里剩余的号码为发送失败或未发送的号码，您可以立即再次进行发送或是保存到待发语音箱里下次发送");
inline const QString LogFailed = QStringLiteral("语音已发出，但发送记录保存失败，原因：");
} // namespace VoiceMessage

enum class VoiceTab {
    VoiceMessage = 0, // "发送语音短信": a voice with a short text
    SpokenText = 1,   // "发送文本语音": the service speaks the text
};

namespace VoiceFile {
constexpr qint64 MaxBytes = 512000;
}

namespace VoiceText {
constexpr int VoiceMessageChars = 40;
constexpr int SpokenTextChars = 150;
} // namespace VoiceText

// Why "发送(&S)" refuses, in the composer's order; empty when it may send.
QString VoiceSendRefusal(int recipients, VoiceTab tab, bool voiceLoaded, const QString &text);
// Why "定时发送(&T)" refuses; empty when it may. A voice message needs its voice; a spoken text
// is scheduled like an immediate one.
QString VoiceTimedSendRefusal(int recipients, VoiceTab tab, bool voiceLoaded, const QString &text);

// "语音正在发送....(2/3)"
QString VoiceSendingStatus(int position, int maximum);

// Copies the voice into the folder under a new name of its own ("Wav….wav"), created there
// exclusively so that no two pending messages share a file; the copy's path, or empty when it
// could not be made whole (nothing is left behind then).
QString StorePendingVoice(const QString &voiceFile, const QString &folder);
