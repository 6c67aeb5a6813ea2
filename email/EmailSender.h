#pragma once
// One enabled mailbox during one send run: sends the run's shared message to one batch of
// recipients at a time, keeps the mailbox's pacing and counts its failures. Send is called on
// the main thread; the deliveries run on the sender's one worker thread over one kept server
// connection while the caller's events keep flowing, so a cancel button can call AbortSend. A
// connection that needs the user's word (a password in clear, a certificate) asks him through
// DecideTrust and, when he agrees, tries again.

#include "email/EmailMessage.h"
#include "email/SmtpTransport.h"
#include "email/WorkerRun.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The monotonic clock and the pause of the pacing wait; tests put in their own.
struct SenderClock
{
    std::function<qint64()> NowMs;
    // Waits half a second while the user interface keeps working.
    std::function<void()> WaitHalfSecond;

    static SenderClock System();
};

class EmailSender
{
public:
    static constexpr int Delivered = 0;
    static constexpr int ConnectFailed = -1;
    static constexpr int SendFailed = -3;
    static constexpr int GivenUp = -10;

    EmailSender(const QString &host, int port, const QString &userName, const QString &password,
                const QString &fromAddress, const QString &replyAddress, bool bccMode, int sendInterval,
                std::unique_ptr<SmtpTransport> transport = nullptr, SenderClock clock = SenderClock::System());
    // Ends the kept connection (QUIT) on the worker.
    ~EmailSender();

    // The user's earlier answers for this mailbox's SMTP server.
    void SetTrust(const ServerTrust &trust) { server_.trust = trust; }
    // Asks the user, keeps his answer in trust (and with the mailbox); true: connect again.
    TrustDecider DecideTrust;
    // The connection's states, reported on the worker thread.
    void SetEvents(CurlSession::Events events) { transport_->SetEvents(std::move(events)); }

    void SetMessage(EmailMessage *message) { Message = message; }
    // 0, -1, -3 or -10; LastError tells why.
    int Send(const QStringList &addresses, const QStringList &names);
    void AbortSend();
    bool IsConnected() const { return busy_.load(); }

    EmailMessage *Message = nullptr;
    int SendInterval = 0;
    qint64 LastSendTick = 0;
    bool BccMode = false;
    int FailureCount = 0;
    QString LastError;
    QString FromAddress;
    QString ReplyToAddress;

private:
    void AddressMessage(const QStringList &addresses, const QStringList &names);
    void WaitForInterval();
    // Writes and delivers the message on a worker thread.
    SmtpOutcome DeliverOnWorker();

    SmtpServer server_;
    std::unique_ptr<SmtpTransport> transport_;
    WorkerThread worker_;
    SenderClock clock_;
    std::atomic_bool abort_ = false;
    std::atomic_bool busy_ = false;
};
