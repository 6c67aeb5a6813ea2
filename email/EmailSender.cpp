/*
 * Sends one mailbox's mail batch by batch, with the transport's deliveries running on a worker
 * thread. Prepare addresses and copies the message, Start waits out the pause and queues the
 * delivery, and Finish waits for it and turns the outcome into a return code, LastError and the
 * counters. They run in that order for a batch, though the next Prepare may come before the
 * current Finish. Writing and delivery share the worker, so a batch's text has to be queued ahead
 * of its delivery.
 */
#include "email/EmailSender.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

namespace {

const QString kConnectFailedText = QStringLiteral("服务器连接失败。\r\n原因:");
const QString kSendFailedText = QStringLiteral("邮件发送失败。\r\n原因:");
const QString kCancelledText = QStringLiteral("发送已取消");
const QString kUnansweredText =
    QStringLiteral("服务器没有确认：邮件已经发出，但没有收到服务器的回答，收件人可能没有收到，本次不再发送。\r\n原因:");
const QString kGivenUpText = QStringLiteral("邮件发送失败。该邮箱已经发送失败超过3次，不再进行发送");
constexpr int kMaxFailures = 3;

// "a@x.cn; b@y.cn" or "a@x.cn,b@y.cn" as entries without names.
QList<MailAddress> ParseAddressList(const QString &text)
{
    QList<MailAddress> list;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        if (!entry.trimmed().isEmpty())
            list << MailAddress{QString(), entry.trimmed()};
    }
    return list;
}

} // namespace

SenderClock SenderClock::System()
{
    return {[] {
                QElapsedTimer timer;
                timer.start();
                return timer.msecsSinceReference();
            },
            [] {
                // The local event loop keeps clicks coming during the wait, which is how a cancel
                // button can reach AbortSend.
                QEventLoop loop;
                QTimer::singleShot(500, &loop, &QEventLoop::quit);
                loop.exec();
            }};
}

EmailSender::EmailSender(const QString &host, int port, const QString &userName, const QString &password,
                         const QString &fromAddress, const QString &replyAddress, bool bccMode, int sendInterval,
                         std::unique_ptr<SmtpTransport> transport, SenderClock clock)
    : SendInterval(sendInterval),
      BccMode(bccMode),
      FromAddress(fromAddress),
      ReplyToAddress(replyAddress),
      server_{host, port, userName, password, {}},
      transport_(transport ? std::move(transport) : std::make_unique<CurlSmtpTransport>()),
      clock_(std::move(clock))
{
}

EmailSender::~EmailSender()
{
    // Closed on the worker, the thread that also runs this transport's deliveries.
    worker_.Run([this] { transport_->Close(); });
}

void EmailSender::AddressMessage(const QStringList &addresses, const QStringList &names)
{
    Message->ReplyTo = ParseAddressList(ReplyToAddress);
    Message->FromAddress = FromAddress;
    QList<MailAddress> &list = BccMode ? Message->Bcc : Message->To;
    list.clear();
    // Names may be fewer than addresses: two addresses with one name give the second an empty
    // name.
    for (qsizetype i = 0; i < addresses.size(); ++i)
        list << MailAddress{i < names.size() ? names[i] : QString(), addresses[i]};
}

void EmailSender::WaitForInterval()
{
    if (LastSendTick == 0)
        return;
    // Whole seconds are compared: with an interval of 5, 4999 ms gives 4 and waits on, 5000 ms
    // gives 5 and ends. A LastSendTick of 0 means no earlier message to keep a distance from.
    while (!abort_ && (clock_.NowMs() - LastSendTick) / 1000 < SendInterval)
        clock_.WaitHalfSecond();
}

void EmailSender::AwaitPace()
{
    abort_ = false;
    WaitForInterval();
}

void EmailSender::Prepare(const QStringList &addresses, const QStringList &names)
{
    prepared_.reset();
    if (!Message)
        return;
    AddressMessage(addresses, names);
    // The batch holds its own copy, so the shared Message can be readdressed for the next batch
    // while this one is under way.
    prepared_ = Batch{*Message, {}, nullptr, 0};
    // With a pause between messages the text is written after it, so that its date is the
    // sending's.
    if (SendInterval <= 0)
        Write(*prepared_);
}

void EmailSender::Write(Batch &batch)
{
    auto promise = std::make_shared<std::promise<Written>>();
    batch.written = promise->get_future().share();
    // The task captures copies and shared pointers, not the batch itself, which Start may move to
    // current_ before the task runs.
    worker_.Post([message = batch.message, promise, bodies = bodies_] {
        Written written;
        written.mime = message.ToMime(&written.error, bodies.get());
        promise->set_value(std::move(written));
    });
}

SmtpOutcome EmailSender::Deliver(const Batch &batch)
{
    // Blocks until Write's task has run. Both use the one worker, so a delivery queued first would
    // wait for a text that could not be written.
    const Written &written = batch.written.get();
    if (written.mime.isEmpty())
        return {SmtpOutcome::Stage::Transaction, written.error, {}};
    return transport_->Deliver(server_, batch.message.FromAddress, batch.message.EnvelopeRecipients(), written.mime,
                               abort_);
}

void EmailSender::Start()
{
    current_ = std::exchange(prepared_, std::nullopt);
    refused_ = 0;
    abort_ = false;
    // Three failures are let through and the next start is refused; a delivery in between does not
    // reset the count.
    if (FailureCount >= kMaxFailures) {
        LastError = kGivenUpText;
        refused_ = GivenUp;
        return;
    }
    if (!current_) {
        LastError = kSendFailedText;
        ++FailureCount;
        refused_ = SendFailed;
        return;
    }
    WaitForInterval();
    // The user cancelled while the mailbox waited: the batch is not handed over.
    if (abort_) {
        LastError = kSendFailedText + kCancelledText;
        ++FailureCount;
        refused_ = SendFailed;
        return;
    }
    if (!current_->written.valid())
        Write(*current_);
    busy_ = true;
    Queue(*current_);
}

void EmailSender::Queue(Batch &batch)
{
    // Created before the lambda copies the batch, so both copies share one Attempt and Finish sees
    // the outcome.
    batch.attempt = std::make_shared<Attempt>();
    batch.ticket = worker_.Start([this, batch] { batch.attempt->outcome = Deliver(batch); });
}

int EmailSender::Finish()
{
    if (refused_ != 0)
        return refused_;
    worker_.Wait(current_->ticket);
    Attempt &attempt = *current_->attempt;
    // The first attempt is the one started; another follows each question the user agrees to.
    bool first = true;
    const SmtpOutcome outcome = WithUserTrust<SmtpOutcome>(server_.trust, DecideTrust, [&] {
        if (!std::exchange(first, false)) {
            worker_.Run([this, &attempt] { attempt.outcome = Deliver(*current_); });
        }
        return attempt.outcome;
    });
    busy_ = false;
    // The attempt reference points into what current_ holds, so the reset has to wait until
    // outcome has been copied out.
    current_.reset();
    switch (outcome.stage) {
    case SmtpOutcome::Stage::Delivered:
        LastError.clear();
        LastSendTick = clock_.NowMs();
        return Delivered;
    case SmtpOutcome::Stage::Connecting:
        LastError = kConnectFailedText + outcome.message;
        // LastSendTick stays as it is here, so a failed connection starts no new pause.
        ++FailureCount;
        return ConnectFailed;
    case SmtpOutcome::Stage::Transaction:
        break;
    case SmtpOutcome::Stage::Unanswered:
        // The mailbox's pause counts from a message that may have gone.
        LastError = kUnansweredText + outcome.message;
        LastSendTick = clock_.NowMs();
        ++FailureCount;
        return Unanswered;
    }
    LastError = kSendFailedText + outcome.message;
    ++FailureCount;
    return SendFailed;
}

int EmailSender::Send(const QStringList &addresses, const QStringList &names)
{
    Prepare(addresses, names);
    Start();
    return Finish();
}

void EmailSender::AbortSend()
{
    abort_ = true;
}
