#pragma once
// The fax composer's rules without the window: its texts, the document check and what becomes
// of a pending fax once it was sent again.

#include <QString>

namespace FaxMessage {
inline const QString EmptyList = QStringLiteral("发送列表为空，无法发送");
inline const QString NoDocument = QStringLiteral("传真文档 不能为空");
inline const QString NoRecipient = QStringLiteral("发送列表为空。请先添加要发送的传真号码，再进行发送");
inline const QString OneDocumentOnly = QStringLiteral("一次最多只能发送1份文档文件");
inline const QString DocumentTooLarge = QStringLiteral("选择的传真文档大小不能超过500K,请重新选择");
inline const QString MissingSuffix = QStringLiteral(" 文件不存在");
inline const QString InvalidNumberSuffix = QStringLiteral("\r\n无效的传真号码");
inline const QString NothingToSave = QStringLiteral("传真号码列表和传真内容都为空，无法保存");
inline const QString Sent = QStringLiteral("传真发送成功");
inline const QString SendEnded = QStringLiteral("传真发送结束");
inline const QString SendFailed = QStringLiteral("传真发送失败");
inline const QString Stopped = QStringLiteral("传真发送被终止\r\n");
inline const QString EndedWithFailures = QStringLiteral("传真发送结束\r\n");
inline const QString LeftNumbers = QStringLiteral(
    "列表里剩余的号码为发送失败或未发送的号码，您可以立即再次进行发送或是保存到待发传真箱里下次发送");
inline const QString LogFailed = QStringLiteral("传真已发出，但发送记录保存失败，原因：");
inline const QString TypedUnit = QStringLiteral("新传真号码");
inline const QString DocumentCopyFailed = QStringLiteral("无法保存传真文档的副本，传真未保存：");
} // namespace FaxMessage

namespace FaxDocument {
constexpr qint64 MaxBytes = 512000;
}

// Why the file cannot be the fax's document; empty when it can. documentsListed: the documents
// the composer holds already (one is the most a fax carries).
QString FaxDocumentRefusal(const QString &path, int documentsListed);

// "传真正在发送....(2/3)"
QString FaxSendingStatus(int position, int maximum);

enum class PendingAfterSend {
    None,    // a new fax: no pending row
    Delete,  // every recipient went out: the sent row replaces the pending one
    Rewrite, // recipients are left: the pending row keeps them
};
// What becomes of the pending fax being resent. cleanRun: no refusal and no stop;
// recipientsLeft: the ticked recipients still listed.
PendingAfterSend PendingAfterFaxSend(qint64 pendingId, bool cleanRun, int recipientsLeft);
