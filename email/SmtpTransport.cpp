#include "email/SmtpTransport.h"

#include "email/CurlSession.h"

#include <memory>

namespace {

constexpr int SmtpsPort = 465;
// Commands that end the connecting stage: the login or the transaction itself.
const char *const kSmtpTransactionCommands[] = {"AUTH", "MAIL", nullptr};

QByteArray Angled(const QString &address)
{
    return (u'<' + address.trimmed() + u'>').toUtf8();
}

} // namespace

SmtpOutcome CurlSmtpTransport::Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                                       const QByteArray &message, const std::atomic_bool &abort)
{
    CurlSession::InitialiseGlobal();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return {SmtpOutcome::Stage::Connecting, QStringLiteral("libcurl could not start a transfer")};
    CURL *handle = curl.get();

    const bool implicitTls = server.port == SmtpsPort;
    const QByteArray url = CurlSession::ServerUrl(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                                  server.host, server.port);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Whenever the server offers STARTTLS the password and the mail cross encrypted.
    if (!implicitTls)
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // A server that stops answering ends the attempt instead of holding the run.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 120L);
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    CurlSession::ConfigureConnection(handle, user, password);
    const QByteArray sender = Angled(from);
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(nullptr, curl_slist_free_all);
    for (const QString &recipient : recipients)
        recipientList.reset(curl_slist_append(recipientList.release(), Angled(recipient).constData()));
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipientList.get());
    CurlSession::UploadBuffer source{message};
    CurlSession::AttachUpload(handle, source);

    CurlSession::Conversation conversation;
    conversation.stageCommands = kSmtpTransactionCommands;
    conversation.isRefusal = CurlSession::IsNumericRefusal;
    CurlSession::Watch(handle, conversation, abort);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return {};
    return {conversation.stageReached ? SmtpOutcome::Stage::Transaction : SmtpOutcome::Stage::Connecting,
            CurlSession::FailureText(code, errorBuffer, conversation)};
}
