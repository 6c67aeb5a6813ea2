#pragma once
// One enabled mailbox during one send run: sends the run's shared message to one batch of
// recipients at a time, keeps the mailbox's pacing and counts its failures. It is called on the
// main thread; the deliveries run on the sender's one worker thread over one kept server
// connection while the caller's events keep flowing, so a cancel button can call AbortSend. The
// next batch's message is written on a thread of its own while the current one is delivered. A
// connection that needs the user's word (a password in clear, a certificate) asks him through
// DecideTrust and, when he agrees, tries again.

#include "email/EmailMessage.h"
#include "email/SmtpTransport.h"
#include "email/WorkerRun.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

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
    // The whole message went to the server and its answer was lost: it may have been taken.
    static constexpr int Unanswered = -4;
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
    // 0, -1, -3, -4 or -10; LastError tells why.
    int Send(const QStringList &addresses, const QStringList &names);
    // Send in steps: Prepare addresses the message as it stands to the batch and starts writing
    // it, also while an earlier batch is on its way; Start delivers the prepared batch after the
    // pacing wait (not when AbortSend came during the wait); Finish waits for the delivery and
    // answers as Send.
    void Prepare(const QStringList &addresses, const QStringList &names);
    void Start();
    int Finish();
    // The pacing wait of Start ahead of it (AbortSend ends it); Start then waits no more.
    void AwaitPace();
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
    // A batch's message and its text, written on the worker ahead of its delivery.
    struct Written
    {
        QByteArray mime;
        QString error;
    };
    // One attempt on the worker.
    struct Attempt
    {
        SmtpOutcome outcome;
    };
    struct Batch
    {
        EmailMessage message;
        std::shared_future<Written> written;
        std::shared_ptr<Attempt> attempt;
        // The worker's ticket of the attempt.
        int ticket = 0;
    };

    void AddressMessage(const QStringList &addresses, const QStringList &names);
    void WaitForInterval();
    // Queues writing the batch's message on the worker: behind the batch on its way, ahead of
    // its own delivery.
    void Write(Batch &batch);
    // Delivers the batch's message once it is written; on the worker thread.
    SmtpOutcome Deliver(const Batch &batch);
    // Queues the batch's attempt on the worker.
    void Queue(Batch &batch);

    SmtpServer server_;
    std::unique_ptr<SmtpTransport> transport_;
    // The worker's: the parts every message of this mailbox shares are written once.
    std::shared_ptr<MimeBodyCache> bodies_ = std::make_shared<MimeBodyCache>();
    WorkerThread worker_;
    std::optional<Batch> prepared_;
    std::optional<Batch> current_;
    // The answer of a batch that was not started (given up, no message); 0 while one is on its way.
    int refused_ = 0;
    SenderClock clock_;
    std::atomic_bool abort_ = false;
    std::atomic_bool busy_ = false;
};
