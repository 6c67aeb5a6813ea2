/*
 * Stores a file on an FTP server and keeps the endpoint's trust answers in the settings file.
 * Upload checks host and name, then lets WithUserTrust repeat UploadNow on a worker for as long as
 * new answers allow another attempt. It works on its own copy of the endpoint, so an answer
 * outlasts the call only when the decider saves it, for which WriteTrust uses the keys
 * ReadEndpoint reads.
 */
#include "email/TemplateUpload.h"

#include "core/IniFileRM.h"
#include "core/Stringex.h"
#include "email/CurlSession.h"
#include "email/CurlSessionFailure.h"
#include "email/WorkerRun.h"

#include <QUrl>

#include <memory>

namespace {

const QString kServerSection = QStringLiteral("Server");
const QString kPlainLoginKey = QStringLiteral("TemplateFtpPlainLogin");
const QString kCertificateKey = QStringLiteral("TemplateFtpCertSha256");

// An empty error means the file was stored; a question that is asked makes WithUserTrust consider
// another attempt.
struct UploadAttempt
{
    QString error;
    TrustQuestion question;
};

UploadAttempt UploadNow(const FtpEndpoint &endpoint, const QString &name, const QByteArray &bytes)
{
    CurlSession::Connection connection(CurlSession::IsNumericRefusal, nullptr);
    // Prepare wants an abort flag; this one stays false, so an upload cannot be cancelled from
    // outside.
    const std::atomic_bool neverAborted = false;
    // The name becomes part of a URL: "a b#.htm" goes as "a%20b%23.htm", since a bare # would cut
    // it off there.
    CURL *handle = connection.Prepare({QStringLiteral("ftp"), endpoint.host, endpoint.port, false, endpoint.user.toUtf8(),
                                       endpoint.password.toUtf8(), endpoint.trust},
                                      QUrl::toPercentEncoding(name), neverAborted);
    if (!handle)
        return {CurlSession::NotStartedReason(), {}};
    // Must stay in scope until Perform returns, because the transfer reads from it.
    CurlSession::UploadBuffer source{bytes};
    CurlSession::AttachUpload(handle, source);
    const CURLcode code = connection.Perform();
    if (code == CURLE_OK)
        return {};
    return {connection.FailureText(code), connection.Question(code)};
}

} // namespace

namespace TemplateUpload {

FtpEndpoint ReadEndpoint(const QString &settingsFile)
{
    const TIniFileRM ini(settingsFile);
    const QString &section = kServerSection;
    FtpEndpoint endpoint;
    endpoint.host = ini.ReadString(section, QStringLiteral("TemplateFtpHost"), QString()).trimmed();
    endpoint.user = ini.ReadString(section, QStringLiteral("TemplateFtpUser"), QString());
    endpoint.password = ini.ReadString(section, QStringLiteral("TemplateFtpPassWord"), QString());
    // Three states: no entry leaves plainLogin unset, so the user is asked; "1" allows the login;
    // other text refuses it.
    const QString plain = ini.ReadString(section, kPlainLoginKey, QString());
    if (!plain.isEmpty())
        endpoint.trust.plainLogin = plain == QLatin1String("1");
    endpoint.trust.certificateSha256 = ini.ReadString(section, kCertificateKey, QString());
    return endpoint;
}

void WriteTrust(const QString &settingsFile, const ServerTrust &trust)
{
    TIniFileRM ini(settingsFile);
    // An unset answer leaves the stored entry as it is, whereas the certificate is written even
    // when empty, which clears an old one. The refused certificate is not written.
    if (trust.plainLogin)
        ini.WriteString(kServerSection, kPlainLoginKey, *trust.plainLogin ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(kServerSection, kCertificateKey, trust.certificateSha256);
}

bool IsUploadName(const QString &name)
{
    return !name.isEmpty() && IsValidFileName(name) && !name.contains(u'\\') && name != QLatin1String(".")
           && name != QLatin1String("..");
}

QString Upload(FtpEndpoint endpoint, const QString &name, const QByteArray &bytes, const TrustDecider &decide)
{
    if (endpoint.host.isEmpty())
        return NoServerText;
    if (!IsUploadName(name))
        return InvalidNameText;
    // The lambda refers to the same endpoint whose trust decide changes, so the next attempt
    // connects with the new answer. Without a decider the first attempt's error is returned.
    return WithUserTrust<UploadAttempt>(endpoint.trust, decide, [&] {
               UploadAttempt attempt;
               RunOnWorker([&] { attempt = UploadNow(endpoint, name, bytes); });
               return attempt;
           })
        .error;
}

} // namespace TemplateUpload
