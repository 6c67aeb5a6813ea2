#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: records every request and
// answers through a handler (by default scripted replies of a fake messaging service). Keeps
// connections alive, so tests can see that one connection carries many requests.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct HttpRequest
{
    std::string Method;
    std::string Target;                        // "/sdk.cgi", or an absolute URL through a proxy
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Body;
    int ConnectionId = 0;                       // 1 for the first accepted connection, and so on

    std::string Header(const std::string &lowerName) const;
};

// How the server ends an exchange without a reply: after reading the request it closes the
// connection (FIN) or resets it (RST).
enum class HttpHangup { None, Close, Reset };

struct HttpResponse
{
    int Status = 200;
    std::string Body;
    std::vector<std::string> ExtraHeaders; // "Name: value"
    HttpHangup Hangup = HttpHangup::None;
};

class CFakeHttpServer
{
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    // Without a handler: answers the scripted replies in order, then the default reply.
    explicit CFakeHttpServer(Handler handler = nullptr);
    ~CFakeHttpServer();
    CFakeHttpServer(const CFakeHttpServer &) = delete;
    CFakeHttpServer &operator=(const CFakeHttpServer &) = delete;

    int Port() const { return ListenPort; }
    void Script(HttpResponse response);
    void Script(std::string body) { Script(HttpResponse{200, std::move(body), {}}); }
    void SetDefault(HttpResponse response);
    // Records are kept unless switched off (benchmarks).
    void SetRecording(bool on) { Recording = on; }

    std::vector<HttpRequest> Requests() const;
    std::optional<HttpRequest> LastRequest() const;
    size_t RequestCount() const;
    void ClearRequests();

private:
    void AcceptLoop();
    void Serve(int socket, int connectionId);
    HttpResponse Answer(const HttpRequest &request);

    Handler CustomHandler;
    int ListenSocket = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Recording{true};
    std::thread Acceptor;
    mutable std::mutex Mutex;
    std::vector<std::thread> Workers;
    std::vector<int> OpenSockets;
    std::vector<HttpRequest> Recorded;
    size_t Count = 0;
    std::deque<HttpResponse> Scripted;
    HttpResponse DefaultResponse{200, "<Result>0</Result>", {}};
};

// One HTTP exchange over a new connection (the test proxy forwards with it).
std::optional<HttpResponse> ForwardRequest(const std::string &host, int port, const HttpRequest &request,
                                           const std::string &target);

// A forwarding proxy that demands Basic credentials when user is not empty (407 otherwise).
CFakeHttpServer::Handler ProxyHandler(const std::string &user, const std::string &password);
