#include "email/SmtpTransport.h"

#include "core/NumberCheck.h"
#include "email/CurlSessionFailure.h"

namespace {

constexpr int SmtpsPort = 465;
// Commands that end the connecting stage: the login or the transaction itself.
const char *const kSmtpTransactionCommands[] = {"AUTH", "MAIL", nullptr};

QByteArray Angled(const QString &address)
{
    return (u'<' + address.trimmed() + u'>').toUtf8();
}

} // namespace

CurlSmtpTransport::CurlSmtpTransport(int stallSeconds) : stallSeconds_(stallSeconds) {}

CurlSmtpTransport::~CurlSmtpTransport() = default;

bool CurlSmtpTransport::IsUnsafeAddress(const QString &address)
{
    return address.trimmed().isEmpty() || HasControlCharacter(address) || address.contains(u'<')
           || address.contains(u'>');
}

void CurlSmtpTransport::SetEvents(CurlSession::Events events)
{
    events_ = std::move(events);
    connection_.reset();
}

void CurlSmtpTransport::Close()
{
    connection_.reset();
}

CurlSession::Endpoint CurlSmtpTransport::EndpointOf(const SmtpServer &server) const
{
    const bool implicitTls = server.port == SmtpsPort;
    return {implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host, server.port, implicitTls,
            server.user.toUtf8(), server.password.toUtf8(), server.trust, stallSeconds_};
}

SmtpOutcome CurlSmtpTransport::Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                                       const QByteArray &message, const std::atomic_bool &abort)
{
    const QStringList envelope = QStringList(recipients) << from;
    for (const QString &address : envelope) {
        if (IsUnsafeAddress(address))
            return {SmtpOutcome::Stage::Transaction, QStringLiteral("地址无效（含有换行等控制字符）：") + address.simplified(), {}};
    }
    if (!connection_)
        connection_ = std::make_unique<CurlSession::Connection>(CurlSession::IsNumericRefusal, kSmtpTransactionCommands, events_);
    const CurlSession::Endpoint endpoint = EndpointOf(server);

    CURL *curl = connection_->Prepare(endpoint, QByteArray(), abort);
    if (!curl)
        return {SmtpOutcome::Stage::Connecting, CurlSession::NotStartedReason(), {}};
    const QByteArray sender = Angled(from);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(nullptr, curl_slist_free_all);
    for (const QString &recipient : recipients)
        recipientList.reset(curl_slist_append(recipientList.release(), Angled(recipient).constData()));
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipientList.get());
    CurlSession::UploadBuffer source{message};
    CurlSession::AttachUpload(curl, source);

    const CURLcode code = connection_->Perform();
    // A cancel that comes after the server took the message does not unsend it.
    if (code == CURLE_OK || connection_->UploadTaken())
        return {};
    // Every byte of the message went out, the server's side acknowledged all of them through the
    // final dot and no refusal came back: the server may hold it, and sending it again could
    // mail the recipients twice. Bytes written into the socket alone prove nothing: a cut
    // connection drops what it had not delivered, and a send that failed (the body's or the
    // final dot's) left the message unfinished.
    curl_off_t uploaded = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    const bool unanswered = !message.isEmpty() && uploaded >= curl_off_t(message.size()) && code != CURLE_SEND_ERROR
                            && !connection_->Refused() && connection_->SentAcknowledged();
    // libcurl keeps a connection whose answer timed out; the next message opens a new one.
    connection_->Abandon();
    if (unanswered)
        return {SmtpOutcome::Stage::Unanswered, connection_->FailureText(code), {}};
    return {connection_->StageReached() ? SmtpOutcome::Stage::Transaction : SmtpOutcome::Stage::Connecting,
            connection_->FailureText(code), connection_->Question(code)};
}
