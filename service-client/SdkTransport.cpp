#include "service-client/SdkTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr long TimeoutSeconds = 120;
// The library's file name without its extension, as the agent name.
constexpr const char *AgentName = "libsandrel";
constexpr const char *DirectContentType = "Content-Type: text/html; charset=gbk";
constexpr const char *ProxyContentType = "Content-Type: application/x-www-form-urlencoded";

size_t AppendReply(char *data, size_t size, size_t count, void *target)
{
    static_cast<std::string *>(target)->append(data, size * count);
    return size * count;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Lines trimmed, empty ones dropped, the rest joined without separators.
std::string JoinTrimmedLines(std::string_view body)
{
    std::string joined;
    joined.reserve(body.size());
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view line = body.substr(start, end - start);
        while (!line.empty() && IsWhiteSpace(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && IsWhiteSpace(line.back()))
            line.remove_suffix(1);
        joined.append(line);
        start = end + 1;
    }
    return joined;
}

// The request body as libcurl reads it. When a reused connection closes before the reply
// begins, libcurl rewinds the body and posts it again on a new connection; but the service may
// have taken the first one (an SMS sent twice, a card credited twice). So a rewind is refused
// unless the server has answered (a redirect or an authentication round asks for the body again).
struct BodySource
{
    std::string_view Body;
    size_t Offset = 0;
    bool Answered = false;
};

size_t ReadBody(char *buffer, size_t size, size_t count, void *source)
{
    auto *body = static_cast<BodySource *>(source);
    const size_t length = std::min(size * count, body->Body.size() - body->Offset);
    std::memcpy(buffer, body->Body.data() + body->Offset, length);
    body->Offset += length;
    return length;
}

int RewindBody(void *source, curl_off_t offset, int origin)
{
    auto *body = static_cast<BodySource *>(source);
    if (!body->Answered || origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > body->Body.size())
        return CURL_SEEKFUNC_FAIL;
    body->Offset = static_cast<size_t>(offset);
    body->Answered = false;
    return CURL_SEEKFUNC_OK;
}

size_t NoteReplyHeader(char *, size_t size, size_t count, void *source)
{
    static_cast<BodySource *>(source)->Answered = true;
    return size * count;
}

struct HeaderList
{
    curl_slist *List = nullptr;
    ~HeaderList() { curl_slist_free_all(List); }
    bool Add(const char *header)
    {
        curl_slist *grown = curl_slist_append(List, header);
        if (!grown)
            return false;
        List = grown;
        return true;
    }
};

} // namespace

struct CurlHandle
{
    CURL *Easy = nullptr;
};

CHttpTransport::CHttpTransport() = default;

CHttpTransport::~CHttpTransport()
{
    Close();
}

bool CHttpTransport::OpenSession(const std::string &proxyName)
{
    Close();
    CURL *easy = curl_easy_init();
    if (!easy)
        return false;
    Handle = new CurlHandle{easy};
    ProxyName = proxyName;
    return true;
}

bool CHttpTransport::HasSession() const
{
    return Handle != nullptr;
}

void CHttpTransport::CloseConnection()
{
    if (!Handle)
        return;
    // The connection cache belongs to the handle: a new handle starts without it.
    curl_easy_cleanup(Handle->Easy);
    Handle->Easy = curl_easy_init();
}

void CHttpTransport::Close()
{
    if (Handle) {
        curl_easy_cleanup(Handle->Easy);
        delete Handle;
        Handle = nullptr;
    }
    ProxyName.clear();
}

namespace {

// The failures of a transfer that made no connection, so that nothing of the request left.
bool MadeNoConnection(CURLcode code)
{
    return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY;
}

} // namespace

std::optional<std::string> CHttpTransport::Post(const HttpRequestOptions &options, std::string_view body,
                                                bool *neverSent)
{
    // Until the transfer says otherwise, nothing left.
    bool unsent = true;
    struct Report
    {
        bool &unsent;
        bool *target;
        ~Report()
        {
            if (target)
                *target = unsent;
        }
    } report{unsent, neverSent};
    if (!Handle && !OpenSession(std::string()))
        return std::nullopt;
    if (!Handle->Easy && !(Handle->Easy = curl_easy_init()))
        return std::nullopt;
    CURL *easy = Handle->Easy;
    // Options are set afresh for every request; the connection cache of the handle stays.
    curl_easy_reset(easy);

    HeaderList headers;
    // No accepted types and no "Expect: 100-continue" wait before a large body.
    if (!headers.Add(options.ProxyMode ? ProxyContentType : DirectContentType) || !headers.Add("Accept:")
        || !headers.Add("Expect:"))
        return std::nullopt;

    const std::string url = "http://" + options.Host + ":" + std::to_string(options.Port) + "/sdk.cgi";
    std::string reply;
    BodySource source{body};
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_USERAGENT, AgentName) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadBody) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_READDATA, &source) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, RewindBody) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_SEEKDATA, &source) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, NoteReplyHeader) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &source) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.List) == CURLE_OK
        // Send and receive time-outs: a transfer that moves nothing for 120 s fails.
        && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, TimeoutSeconds) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendReply) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply) == CURLE_OK
        // The system's proxy settings (environment) are never used: direct means direct.
        && curl_easy_setopt(easy, CURLOPT_PROXY, ProxyName.c_str()) == CURLE_OK;
    if (ok && options.ProxyMode) {
        ok = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
            && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK
            && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http") == CURLE_OK;
        if (ok && options.ProxyUser && !options.ProxyUser->empty())
            ok = curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, options.ProxyUser->c_str()) == CURLE_OK;
        if (ok && options.ProxyPassword && !options.ProxyPassword->empty())
            ok = curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, options.ProxyPassword->c_str()) == CURLE_OK;
    }
    if (!ok)
        return std::nullopt;
    const CURLcode performed = curl_easy_perform(easy);
    unsent = MadeNoConnection(performed) && source.Offset == 0;
    if (performed != CURLE_OK)
        return std::nullopt;

    long status = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 299)
        return std::nullopt;
    return JoinTrimmedLines(reply);
}
