#include "email/TemplateUpload.h"

#include "core/IniFileRM.h"
#include "core/Stringex.h"
#include "email/CurlSession.h"
#include "email/WorkerRun.h"

#include <QUrl>

#include <memory>

namespace {

QString UploadNow(const FtpEndpoint &endpoint, const QString &name, const QByteArray &bytes)
{
    CurlSession::InitialiseGlobal();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return QStringLiteral("libcurl could not start a transfer");
    CURL *handle = curl.get();
    const QByteArray url = CurlSession::ServerUrl(QStringLiteral("ftp"), endpoint.host, endpoint.port)
                           + QUrl::toPercentEncoding(name);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // The login and the template cross encrypted whenever the server offers TLS.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    const QByteArray user = endpoint.user.toUtf8();
    const QByteArray password = endpoint.password.toUtf8();
    CurlSession::ConfigureConnection(handle, user, password);
    CurlSession::UploadBuffer source{bytes};
    CurlSession::AttachUpload(handle, source);
    CurlSession::Conversation conversation;
    conversation.isRefusal = CurlSession::IsNumericRefusal;
    const std::atomic_bool neverAborted = false;
    CurlSession::Watch(handle, conversation, neverAborted);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(handle);
    return code == CURLE_OK ? QString() : CurlSession::FailureText(code, errorBuffer, conversation);
}

} // namespace

namespace TemplateUpload {

FtpEndpoint ReadEndpoint(const QString &settingsFile)
{
    const TIniFileRM ini(settingsFile);
    const QString section = QStringLiteral("Server");
    FtpEndpoint endpoint;
    endpoint.host = ini.ReadString(section, QStringLiteral("TemplateFtpHost"), QString()).trimmed();
    endpoint.user = ini.ReadString(section, QStringLiteral("TemplateFtpUser"), QString());
    endpoint.password = ini.ReadString(section, QStringLiteral("TemplateFtpPassWord"), QString());
    return endpoint;
}

bool IsUploadName(const QString &name)
{
    return !name.isEmpty() && IsValidFileName(name) && !name.contains(u'\\') && name != QLatin1String(".")
           && name != QLatin1String("..");
}

QString Upload(const FtpEndpoint &endpoint, const QString &name, const QByteArray &bytes)
{
    if (endpoint.host.isEmpty())
        return NoServerText;
    if (!IsUploadName(name))
        return InvalidNameText;
    QString error;
    RunOnWorker([&] { error = UploadNow(endpoint, name, bytes); });
    return error;
}

} // namespace TemplateUpload
