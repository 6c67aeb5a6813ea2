/*
 * Runs a small HTTP/1.1 server on a loopback port, and offers a handler that makes it act as a
 * proxy. The constructor opens the port and starts an acceptor thread, which gives each connection
 * a worker of its own. A worker reads a message, asks Answer for the response and sends it, until
 * the peer closes, sending fails or the response asks for a hangup. Mutex guards the queue, the
 * records and the socket list, which workers and test share. The destructor wakes the threads and
 * joins them.
 */
#include "FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for the negative values that a
    // signed char above 127 would give.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool SendAll(int socket, const std::string &data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take just a part of the data, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a closed peer into an error return instead of a signal that would end the process.
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads one message (head and Content-Length body) from socket; buffer keeps what follows.
bool ReadMessage(int socket, std::string &buffer, std::string &head, std::string &body)
{
    char chunk[65536];
    size_t headEnd;
    // The whole buffer is searched each time, so a separator split between two reads is still
    // found. If the buffer already holds the next head, nothing is read.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    head = buffer.substr(0, headEnd);
    size_t length = 0;
    const std::string lowerHead = Lower(head);
    // 17 is the length of the search text, line break included; the line break prevents a match
    // inside a longer header name. Lower-casing keeps the length, so the position also holds for
    // head. Without this header the body is empty.
    if (const size_t at = lowerHead.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::stoul(head.substr(at + 17));
    const size_t total = headEnd + 4 + length;
    while (buffer.size() < total) {
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    body = buffer.substr(headEnd + 4, length);
    // What stays in the buffer is the start of the next message on the same connection.
    buffer.erase(0, total);
    return true;
}

// Splits a head into its first line and a map of headers under lower-case names. A repeated header
// keeps its last value, and lines without a colon are skipped.
std::map<std::string, std::string> ParseHeaders(const std::string &head, std::string &firstLine)
{
    std::map<std::string, std::string> headers;
    size_t start = 0;
    bool first = true;
    while (start <= head.size()) {
        size_t end = head.find("\r\n", start);
        // ReadMessage cuts the head off before its last line break, so the final line runs to the
        // end of the text; start then passes the size and the loop ends.
        if (end == std::string::npos)
            end = head.size();
        const std::string line = head.substr(start, end - start);
        if (first) {
            firstLine = line;
            first = false;
        } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
            size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ')
                ++valueStart;
            headers[Lower(line.substr(0, colon))] = line.substr(valueStart);
        }
        start = end + 2;
    }
    return headers;
}

std::string ResponseText(const HttpResponse &response)
{
    // The connection stays open after a response, so Content-Length is what tells the client where
    // the body ends.
    std::string text = "HTTP/1.1 " + std::to_string(response.Status) + " Fake\r\nContent-Length: "
        + std::to_string(response.Body.size()) + "\r\n";
    for (const std::string &header : response.ExtraHeaders)
        text += header + "\r\n";
    return text + "\r\n" + response.Body;
}

std::string Base64(const std::string &text)
{
    static const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Three bytes become four characters, and the 0, 1 or 2 bytes left over are padded below: "a:"
    // gives "YTo=". The casts keep bytes above 127 from being sign-extended over their neighbours.
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += {alphabet[v >> 18 & 63], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63], alphabet[v & 63]};
    }
    if (text.size() - i == 1) {
        const unsigned v = (unsigned char)text[i] << 16;
        out += {alphabet[v >> 18 & 63], alphabet[v >> 12 & 63], '=', '='};
    } else if (text.size() - i == 2) {
        const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
        out += {alphabet[v >> 18 & 63], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63], '='};
    }
    return out;
}

} // namespace

// The name must be given in lower case, as the map is keyed that way. A missing header and an
// empty one both give an empty string.
std::string HttpRequest::Header(const std::string &lowerName) const
{
    const auto at = Headers.find(lowerName);
    return at == Headers.end() ? std::string() : at->second;
}

CFakeHttpServer::CFakeHttpServer(Handler handler) : CustomHandler(std::move(handler))
{
    ListenSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(ListenSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so several
    // servers can run side by side.
    address.sin_port = 0;
    ::bind(ListenSocket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(ListenSocket, 64);
    socklen_t length = sizeof address;
    ::getsockname(ListenSocket, reinterpret_cast<sockaddr *>(&address), &length);
    ListenPort = ntohs(address.sin_port);
    Acceptor = std::thread([this] { AcceptLoop(); });
}

CFakeHttpServer::~CFakeHttpServer()
{
    // The order counts: the flag is set before accept is woken, and the acceptor is joined before
    // the lists are read, so no worker can be added behind the loops below.
    Stopping = true;
    ::shutdown(ListenSocket, SHUT_RDWR);
    ::close(ListenSocket);
    Acceptor.join();
    {
        // shutdown wakes workers that wait in recv. The lock ends before the joins, because each
        // worker needs it to take its socket off the list; joining under it would hang.
        std::lock_guard guard(Mutex);
        for (int socket : OpenSockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    for (std::thread &worker : Workers)
        worker.join();
}

void CFakeHttpServer::AcceptLoop()
{
    int connections = 0;
    while (!Stopping) {
        const int socket = ::accept(ListenSocket, nullptr, nullptr);
        if (socket < 0)
            break;
        std::lock_guard guard(Mutex);
        // The server may have begun to stop while accept was returning; such a connection is
        // closed without a worker.
        if (Stopping) {
            ::close(socket);
            break;
        }
        OpenSockets.push_back(socket);
        // The number is taken here in the acceptor thread, starting at 1. It goes into each
        // request, so a test can tell whether a client reused its connection.
        Workers.emplace_back([this, socket, id = ++connections] { Serve(socket, id); });
    }
}

void CFakeHttpServer::Serve(int socket, int connectionId)
{
    std::string buffer, head, body;
    while (ReadMessage(socket, buffer, head, body)) {
        HttpRequest request;
        std::string firstLine;
        request.Headers = ParseHeaders(head, firstLine);
        const size_t space = firstLine.find(' ');
        request.Method = firstLine.substr(0, space);
        // For "GET /a HTTP/1.1" the blanks are at 3 and 6, so this takes 6 - 3 - 1 = 2 characters
        // from position 4: "/a".
        request.Target = firstLine.substr(space + 1, firstLine.rfind(' ') - space - 1);
        request.Body = body;
        request.ConnectionId = connectionId;
        const HttpResponse response = Answer(request);
        if (response.Hangup == HttpHangup::Reset) {
            // Lingering with a time of zero makes close reset the connection instead of ending it
            // in order.
            const linger abort{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        if (response.Hangup != HttpHangup::None || !SendAll(socket, ResponseText(response)))
            break;
    }
    // The socket leaves the list and is closed under one lock; otherwise the destructor could shut
    // down a number that the system had already given to something else.
    std::lock_guard guard(Mutex);
    OpenSockets.erase(std::remove(OpenSockets.begin(), OpenSockets.end(), socket), OpenSockets.end());
    ::close(socket);
}

HttpResponse CFakeHttpServer::Answer(const HttpRequest &request)
{
    {
        std::lock_guard guard(Mutex);
        ++Count;
        if (Recording)
            Recorded.push_back(request);
        // With a custom handler the script and the default are not used. Otherwise each scripted
        // response serves one request, in order, and the default answers once the script is used
        // up.
        if (!CustomHandler) {
            if (Scripted.empty())
                return DefaultResponse;
            HttpResponse next = Scripted.front();
            Scripted.pop_front();
            return next;
        }
    }
    // Called outside the lock, so a slow handler, such as one that forwards, does not hold up
    // other connections. Several workers may be in it at once, so it must cope with that.
    return CustomHandler(request);
}

void CFakeHttpServer::Script(HttpResponse response)
{
    std::lock_guard guard(Mutex);
    Scripted.push_back(std::move(response));
}

void CFakeHttpServer::SetDefault(HttpResponse response)
{
    std::lock_guard guard(Mutex);
    DefaultResponse = std::move(response);
}

// Returns a copy made under the lock, so a test can read it while workers go on recording.
std::vector<HttpRequest> CFakeHttpServer::Requests() const
{
    std::lock_guard guard(Mutex);
    return Recorded;
}

std::optional<HttpRequest> CFakeHttpServer::LastRequest() const
{
    std::lock_guard guard(Mutex);
    if (Recorded.empty())
        return std::nullopt;
    return Recorded.back();
}

size_t CFakeHttpServer::RequestCount() const
{
    std::lock_guard guard(Mutex);
    return Count;
}

// Resets the records and the count together; scripted responses still waiting and the default
// stay.
void CFakeHttpServer::ClearRequests()
{
    std::lock_guard guard(Mutex);
    Recorded.clear();
    Count = 0;
}

// Passes a request on over a new connection and returns the answer, or nothing if connecting,
// sending or reading fails. Of the request's headers just Content-Type goes along. The host must
// be a numeric IPv4 address, because inet_pton resolves no names.
std::optional<HttpResponse> ForwardRequest(const std::string &host, int port, const HttpRequest &request,
                                           const std::string &target)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return std::nullopt;
    }
    std::string text = request.Method + " " + target + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port)
        + "\r\nContent-Type: " + request.Header("content-type") + "\r\nContent-Length: "
        + std::to_string(request.Body.size()) + "\r\nConnection: close\r\n\r\n" + request.Body;
    std::string buffer, head, body;
    std::optional<HttpResponse> response;
    if (SendAll(socket, text) && ReadMessage(socket, buffer, head, body)) {
        std::string statusLine;
        ParseHeaders(head, statusLine);
        // In "HTTP/1.1 200 OK" the text after the first blank is "200 OK", and stoi stops at the
        // next blank. The answer's headers are not handed on.
        response = HttpResponse{std::stoi(statusLine.substr(statusLine.find(' ') + 1)), body, {}};
    }
    ::close(socket);
    return response;
}

CFakeHttpServer::Handler ProxyHandler(const std::string &user, const std::string &password)
{
    // An empty user turns the login check off; otherwise the header must equal this text exactly.
    const std::string expected = user.empty() ? std::string() : "Basic " + Base64(user + ":" + password);
    return [expected](const HttpRequest &request) {
        if (!expected.empty() && request.Header("proxy-authorization") != expected)
            return HttpResponse{407, "proxy login", {"Proxy-Authenticate: Basic realm=\"test\""}};
        // Absolute form: http://host:port/path
        const std::string url = request.Target;
        const size_t hostStart = url.find("//") + 2;
        const size_t pathStart = url.find('/', hostStart);
        const std::string authority = url.substr(hostStart, pathStart - hostStart);
        const size_t colon = authority.rfind(':');
        const std::optional<HttpResponse> answer = ForwardRequest(
            authority.substr(0, colon), std::stoi(authority.substr(colon + 1)), request, url.substr(pathStart));
        return answer ? *answer : HttpResponse{502, "bad gateway", {}};
    };
}
