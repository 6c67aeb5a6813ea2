#include "email/SmtpTransport.h"

#include "core/NumberCheck.h"
#include "email/CurlSessionFailure.h"
#include "email/SmtpEnvelope.h"

namespace {

constexpr int SmtpsPort = 465;
// How long the end of a run waits for the server's answer to QUIT.
constexpr int kFarewellSeconds = 5;
// Commands that end the connecting stage: the login or the transaction itself.
const char *const kSmtpTransactionCommands[] = {"AUTH", "MAIL", nullptr};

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
    if (connection_ && connection_->StillOpen())
        connection_->Leave(QByteArrayLiteral("QUIT"), kFarewellSeconds);
    connection_.reset();
}

CurlSession::Endpoint CurlSmtpTransport::EndpointOf(const SmtpServer &server) const
{
    const bool implicitTls = server.port == SmtpsPort;
    return {implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host, server.port, implicitTls,
            server.user.toUtf8(), server.password.toUtf8(), server.trust, stallSeconds_};
}

void CurlSmtpTransport::Drop()
{
    if (connection_)
        connection_->Abandon();
    connection_.reset();
}

SmtpOutcome CurlSmtpTransport::Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                                       const QByteArray &message, const std::atomic_bool &abort)
{
    const QStringList envelope = QStringList(recipients) << from;
    for (const QString &address : envelope) {
        if (IsUnsafeAddress(address))
            return {SmtpOutcome::Stage::Transaction, QStringLiteral("地址无效（含有换行等控制字符）：") + address.simplified(), {}};
    }
    // A connection the server closed while it was kept (its idle time-out) is opened anew.
    if (connection_ && !connection_->StillOpen())
        Drop();
    if (connection_) {
        connection_->Begin(abort);
    } else {
        connection_ = std::make_unique<CurlSession::Connection>(CurlSession::IsNumericRefusal, kSmtpTransactionCommands, events_);
        if (!connection_->Prepare(EndpointOf(server), QByteArray(), abort)) {
            connection_.reset();
            return {SmtpOutcome::Stage::Connecting, CurlSession::NotStartedReason(), {}};
        }
        const CURLcode code = connection_->Open();
        if (code != CURLE_OK) {
            SmtpOutcome failed{connection_->StageReached() ? SmtpOutcome::Stage::Transaction : SmtpOutcome::Stage::Connecting,
                               connection_->FailureText(code), connection_->Question(code)};
            Drop();
            return failed;
        }
        capabilities_ = SmtpCapabilities::Of(connection_->OpeningLines());
    }
    const SmtpOutcome outcome = Transaction(from, recipients, message);
    // After a failure the conversation may be out of step (an answer still owed): the next
    // message connects anew.
    if (outcome.stage != SmtpOutcome::Stage::Delivered)
        Drop();
    return outcome;
}

SmtpOutcome CurlSmtpTransport::Transaction(const QString &from, const QStringList &recipients, const QByteArray &message)
{
    CurlSession::Connection &connection = *connection_;
    // Each command's reply must begin with the digit its success has.
    const auto step = [&connection](const QByteArray &command, char success) {
        const CURLcode code = connection.Command(command);
        if (code != CURLE_OK || connection.Refused())
            return code;
        return connection.LastReply().startsWith(success) ? CURLE_OK : CURLE_WEIRD_SERVER_REPLY;
    };
    CURLcode code = step(SmtpEnvelope::MailFrom(from, recipients, message.size(), capabilities_), '2');
    for (qsizetype i = 0; i < recipients.size() && code == CURLE_OK && !connection.Refused(); ++i)
        code = step(SmtpEnvelope::RcptTo(recipients[i]), '2');
    if (code == CURLE_OK && !connection.Refused())
        code = step(QByteArrayLiteral("DATA"), '3');
    if (code != CURLE_OK || connection.Refused())
        return {SmtpOutcome::Stage::Transaction, connection.FailureText(code), {}};
    code = connection.Upload(SmtpEnvelope::DataOf(message));
    const bool sent = code == CURLE_OK;
    if (sent)
        code = connection.ReadReply();
    // A cancel that comes after the server took the message does not unsend it.
    if (code == CURLE_OK && connection.UploadTaken())
        return {};
    if (code == CURLE_OK)
        code = connection.Refused() ? CURLE_OK : CURLE_WEIRD_SERVER_REPLY;
    // Every byte of the message went out, the server's side acknowledged all of them through the
    // final dot and no answer came back: the server may hold it, and sending it again could mail
    // the recipients twice. Bytes written into the socket alone prove nothing: a cut connection
    // drops what it had not delivered.
    if (sent && code != CURLE_OK && code != CURLE_WEIRD_SERVER_REPLY && connection.SentAcknowledged())
        return {SmtpOutcome::Stage::Unanswered, connection.FailureText(code), {}};
    return {SmtpOutcome::Stage::Transaction, connection.FailureText(code), {}};
}
