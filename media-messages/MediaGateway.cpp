/*
 * Forwards the calls of the MediaGateway interface to the global NetCommon, which has to exist
 * before the first one. Arguments and results pass through unchanged and the adapter keeps no
 * state, so instances are interchangeable.
 */
#include "media-messages/MediaGateway.h"

#include "messaging/NetCommon.h"

int NetCommonMediaGateway::SendFaxBatch(const QStringList &numbers, const QString &senderName,
                                        const QString &receiverName, const QString &title, const QString &content,
                                        const QString &scheduleTime, const QString &documentPath, bool sameBlock,
                                        quint32 &clientSeq)
{
    // A local of the type that NetCommon fills by reference, copied out afterwards, so the
    // interface can keep quint32. clientSeq is written whatever the result code, and becomes 0 if
    // the call leaves seq untouched.
    std::uint32_t seq = 0;
    const int result = NetCommon->SendFaxBatch(numbers, senderName, receiverName, title, content, scheduleTime,
                                               documentPath, sameBlock, seq);
    clientSeq = seq;
    return result;
}

int NetCommonMediaGateway::SendVoiceBatch(const QStringList &numbers, const QString &content,
                                          const QString &scheduleTime, const QString &soundPath, quint32 &clientSeq)
{
    std::uint32_t seq = 0;
    const int result = NetCommon->SendVoiceBatch(numbers, content, scheduleTime, soundPath, seq);
    clientSeq = seq;
    return result;
}

int NetCommonMediaGateway::SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath,
                                        int frameCount, bool sameBlock)
{
    return NetCommon->SendMmsBatch(title, numbers, packagePath, frameCount, sameBlock);
}

double NetCommonMediaGateway::RefreshBalance(const QString &accountId, const QString &password)
{
    return NetCommon->RefreshBalance(accountId, password);
}

QString NetCommonMediaGateway::ErrorText(int code)
{
    return NetCommon->ErrorText(code);
}

// Replaces the interface's empty default, under which a gateway doesn't wait at all.
void NetCommonMediaGateway::AwaitSendPace()
{
    NetCommon->AwaitSendPace();
}

// Describes the latest send only, so it has to be asked before another one starts.
bool NetCommonMediaGateway::LastSendSurelyNotSent()
{
    return NetCommon->LastSendSurelyNotSent();
}
