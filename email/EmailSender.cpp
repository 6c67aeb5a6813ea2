#include "email/EmailSender.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

namespace {

const QString kConnectFailedText = QStringLiteral("服务器连接失败。\r\n原因:");
const QString kSendFailedText = QStringLiteral("邮件发送失败。\r\n原因:");
const QString kGivenUpText = QStringLiteral("邮件发送失败。该邮箱已经发送失败超过3次，不再进行发送");
constexpr int kMaxFailures = 3;

// "a@x.cn; b@y.cn" or "a@x.cn,b@y.cn" as entries without names.
QList<MailAddress> ParseAddressList(const QString &text)
{
    QList<MailAddress> list;
    for (const QString &entry : text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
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
    worker_.Run([this] { transport_->Close(); });
}

void EmailSender::AddressMessage(const QStringList &addresses, const QStringList &names)
{
    Message->ReplyTo = ParseAddressList(ReplyToAddress);
    Message->FromAddress = FromAddress;
    QList<MailAddress> &list = BccMode ? Message->Bcc : Message->To;
    list.clear();
    for (qsizetype i = 0; i < addresses.size(); ++i)
        list << MailAddress{i < names.size() ? names[i] : QString(), addresses[i]};
}

void EmailSender::WaitForInterval()
{
    if (LastSendTick == 0)
        return;
    while ((clock_.NowMs() - LastSendTick) / 1000 < SendInterval)
        clock_.WaitHalfSecond();
}

SmtpOutcome EmailSender::DeliverOnWorker()
{
    const EmailMessage message = *Message;
    SmtpOutcome outcome;
    abort_ = false;
    busy_ = true;
    // The message is written once, on the worker, with its first attempt.
    QString error;
    QByteArray mime;
    outcome = WithUserTrust<SmtpOutcome>(server_.trust, DecideTrust, [&] {
        SmtpOutcome attempt;
        worker_.Run([&] {
            if (mime.isEmpty())
                mime = message.ToMime(&error);
            if (mime.isEmpty())
                attempt = {SmtpOutcome::Stage::Transaction, error, {}};
            else
                attempt = transport_->Deliver(server_, message.FromAddress, message.EnvelopeRecipients(), mime, abort_);
        });
        return attempt;
    });
    busy_ = false;
    return outcome;
}

int EmailSender::Send(const QStringList &addresses, const QStringList &names)
{
    if (FailureCount >= kMaxFailures) {
        LastError = kGivenUpText;
        return GivenUp;
    }
    if (!Message) {
        LastError = kSendFailedText;
        ++FailureCount;
        return SendFailed;
    }
    AddressMessage(addresses, names);
    WaitForInterval();
    const SmtpOutcome outcome = DeliverOnWorker();
    switch (outcome.stage) {
    case SmtpOutcome::Stage::Delivered:
        LastError.clear();
        LastSendTick = clock_.NowMs();
        return Delivered;
    case SmtpOutcome::Stage::Connecting:
        LastError = kConnectFailedText + outcome.message;
        ++FailureCount;
        return ConnectFailed;
    case SmtpOutcome::Stage::Transaction:
        break;
    }
    LastError = kSendFailedText + outcome.message;
    ++FailureCount;
    return SendFailed;
}

void EmailSender::AbortSend()
{
    abort_ = true;
}
