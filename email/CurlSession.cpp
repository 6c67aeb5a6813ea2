#include "email/CurlSession.h"

#include <cstring>
#include <mutex>

namespace CurlSession {

namespace {

int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto &conversation = *static_cast<Conversation *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_IN && !line.isEmpty()) {
        if (conversation.isRefusal && conversation.isRefusal(line))
            conversation.lastRefusal = line;
    } else if (type == CURLINFO_HEADER_OUT) {
        // A refusal explains the failure until the client moves on; leaving is not moving on.
        if (!line.startsWith("QUIT"))
            conversation.lastRefusal.clear();
        for (const char *const *command = conversation.stageCommands; command && *command; ++command) {
            if (line.startsWith(*command))
                conversation.stageReached = true;
        }
    }
    return 0;
}

int OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool *>(user)->load() ? 1 : 0;
}

size_t ReadUploadBuffer(char *buffer, size_t size, size_t count, void *user)
{
    auto &source = *static_cast<UploadBuffer *>(user);
    const size_t taken = std::min(size * count, size_t(source.bytes.size() - source.position));
    std::memcpy(buffer, source.bytes.constData() + source.position, taken);
    source.position += qsizetype(taken);
    return taken;
}

} // namespace

bool IsNumericRefusal(const QByteArray &line)
{
    return !line.isEmpty() && (line.front() == '4' || line.front() == '5');
}

void AttachUpload(CURL *curl, UploadBuffer &buffer)
{
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUploadBuffer);
    curl_easy_setopt(curl, CURLOPT_READDATA, &buffer);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(buffer.bytes.size()));
}

void ConfigureConnection(CURL *curl, const QByteArray &user, const QByteArray &password)
{
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
}

void InitialiseGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray ServerUrl(const QString &scheme, const QString &host, int port)
{
    const QString bracketed = host.contains(u':') ? u'[' + host + u']' : host;
    return (scheme + QStringLiteral("://") + bracketed + u':' + QString::number(port) + u'/').toUtf8();
}

void Watch(CURL *curl, Conversation &conversation, const std::atomic_bool &abort)
{
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &conversation);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(&abort));
}

QString FailureText(CURLcode code, const char *errorBuffer, const Conversation &conversation)
{
    if (!conversation.lastRefusal.isEmpty())
        return QString::fromUtf8(conversation.lastRefusal);
    if (errorBuffer && *errorBuffer)
        return QString::fromUtf8(errorBuffer);
    return QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace CurlSession
