#pragma once
// The messaging gateway operations the fax, voice and MMS composers call. The program's gateway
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
    virtual int SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath,
                             int frameCount, bool sameBlock) = 0;
    // The account's balance, also stored in its account row; -1 when the query failed.
    virtual double RefreshBalance(const QString &accountId, const QString &password) = 0;
    virtual QString ErrorText(int code) = 0;
    // Waits for what is left of the pace after the last send call; a run waits for it before its
    // progress step, so that a cancel clicked meanwhile is seen before the next call.
    virtual void AwaitSendPace() {}
    // The last send failed before its request left (no connection could be made): whatever its
    // code, nothing went and nothing was charged.
    virtual bool LastSendSurelyNotSent() { return false; }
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
    int SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath, int frameCount,
                     bool sameBlock) override;
    double RefreshBalance(const QString &accountId, const QString &password) override;
    QString ErrorText(int code) override;
    void AwaitSendPace() override;
    bool LastSendSurelyNotSent() override;
};
