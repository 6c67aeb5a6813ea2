#pragma once
// The messaging gateway operations the fax and voice composers call. The program's gateway
// object satisfies it through a thin adapter; tests use a fake. Each send returns 0 for success
// or the last attempt's result code, the gateway's own retries already done.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class MediaGateway
{
public:
    virtual ~MediaGateway() = default;
    virtual int SendFaxBatch(const QStringList &numbers, const QString &senderName, const QString &receiverName,
                             const QString &title, const QString &content, const QString &scheduleTime,
                             const QString &documentPath, bool sameBlock, quint32 &clientSeq) = 0;
    // An empty sound path has the service speak the content.
    virtual int SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &scheduleTime,
                               const QString &soundPath, quint32 &clientSeq) = 0;
    virtual QString ErrorText(int code) = 0;
};

// The gateway over the global NetCommon.
class NetCommonMediaGateway : public MediaGateway
{
public:
    int SendFaxBatch(const QStringList &numbers, const QString &senderName, const QString &receiverName,
                     const QString &title, const QString &content, const QString &scheduleTime,
                     const QString &documentPath, bool sameBlock, quint32 &clientSeq) override;
    int SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &scheduleTime,
                       const QString &soundPath, quint32 &clientSeq) override;
    QString ErrorText(int code) override;
};
