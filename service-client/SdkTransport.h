#pragma once
// One HTTP exchange with the messaging service through libcurl: POST of a body to "/sdk.cgi",
// direct or through a proxy, on one kept-alive connection.

#include <optional>
#include <string>
#include <string_view>

struct CurlHandle;

struct HttpRequestOptions
{
    std::string Host;
    int Port = 80;
    // Proxy mode: the form header, the proxy's credentials, redirects followed. Otherwise the
    // GBK text header and a 3xx counts as a failure.
    bool ProxyMode = false;
    std::optional<std::string> ProxyUser;
    std::optional<std::string> ProxyPassword;
};

class CHttpTransport
{
public:
    CHttpTransport();
    ~CHttpTransport();
    CHttpTransport(const CHttpTransport &) = delete;
    CHttpTransport &operator=(const CHttpTransport &) = delete;

    // Opens a session; proxyName "host:port" routes every request of the session through it,
    // empty means direct access. Replaces any open session.
    bool OpenSession(const std::string &proxyName);
    bool HasSession() const;
    // Closes the kept-alive connection; the session and its proxy stay.
    void CloseConnection();
    // Closes the kept-alive connection and the session.
    void Close();

    // The reply's lines trimmed, the empty ones dropped, the rest joined; absent when the
    // exchange failed or the status is outside 200 to 299. The body goes out at most once:
    // a connection that dies after it was sent gives absent, never a second post. neverSent
    // (when given) tells whether the request surely never reached the server: no connection
    // could be made (refused, no such host or proxy) before any byte of the body was read.
    std::optional<std::string> Post(const HttpRequestOptions &options, std::string_view body,
                                    bool *neverSent = nullptr);

private:
    CurlHandle *Handle = nullptr;
    std::string ProxyName;
};
