/*
 * Holds the server and proxy settings, numbers and posts requests, and checks replies and
 * recipient lists. Exchange takes a sequence number, frames the command with the machine flag and
 * hands the body to SendRequest, which adds the current address and proxy settings and posts it.
 * Counter, clock, settings and transport share one lock. It is recursive because locked methods
 * call one another on the same thread.
 */
#include "service-client/SdkClient.h"

#include "service-client/MachineFlag.h"
#include "service-client/SdkFrame.h"
#include "service-client/SdkReply.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr size_t MaxAddressLength = 127;
constexpr size_t MaxPriceLength = 9;
constexpr size_t MaxNumberLength = 20;
constexpr std::string_view ProxyProbe = "CommandId=0x1101";

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so threads do not share a static buffer.
    localtime_r(&now, &local);
    return local;
}

// A host name or an IP address, nothing that could change the request's URL.
bool IsPlainHost(std::string_view host)
{
    if (host.empty() || host.size() > MaxAddressLength)
        return false;
    for (char c : host) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || c == '.' || c == '-' || c == '_' || c == ':';
        if (!allowed)
            return false;
    }
    return true;
}

bool IsPort(int port)
{
    return port > 0 && port <= 65535;
}

std::string UrlHost(const std::string &host)
{
    // A colon marks an IPv6 address, which needs brackets in a URL: "::1" becomes "[::1]", so its
    // colons are not mixed up with the one before the port.
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

} // namespace

CSdkClient::CSdkClient() : CSdkClient(ComputeMachineFlag()) {}

CSdkClient::CSdkClient(std::optional<std::string> machineFlag)
    : MachineFlag(std::move(machineFlag)), Clock(LocalNow)
{
}

CSdkClient::~CSdkClient()
{
    CloseConnection();
}

void CSdkClient::SetClock(SdkClock clock)
{
    std::lock_guard guard(Lock);
    // An empty function is replaced by the local clock, because MakeSeqNum calls Clock without
    // testing it.
    Clock = clock ? std::move(clock) : SdkClock(LocalNow);
}

std::string CSdkClient::MakeSeqNum()
{
    std::lock_guard guard(Lock);
    const std::tm now = Clock();
    // Stepped before use: the first number ends in 01, and 00 follows 99.
    SeqCounter = SeqCounter + 1 > 99 ? 0 : SeqCounter + 1;
    char text[32];
    // Day, hour, minute, second and counter, two digits each: the first call on the 5th at
    // 14:03:09 gives "0514030901".
    const int length = std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", now.tm_mday, now.tm_hour,
                                     now.tm_min, now.tm_sec, SeqCounter);
    // A clock value that breaks the two-digit layout gives an empty SeqNum, which ClientSeqOf
    // turns into 0.
    if (length != 10)
        return std::string();
    return text;
}

std::uint32_t CSdkClient::ClientSeqOf(std::string_view seqNum)
{
    // Stays 0 when nothing can be parsed. The largest regular SeqNum, 3123595999, still fits in 32
    // unsigned bits.
    std::uint32_t value = 0;
    std::from_chars(seqNum.data(), seqNum.data() + seqNum.size(), value);
    return value;
}

namespace {

// Each thread's own: its caller asks right after its command, whatever other threads send.
thread_local bool LastRequestUnsent = false;

} // namespace

bool CSdkClient::LastRequestNeverSent()
{
    return LastRequestUnsent;
}

std::optional<std::string> CSdkClient::SendRequest(std::string_view body)
{
    std::lock_guard guard(Lock);
    // Cleared first, so that the thread's previous request cannot answer for this one.
    LastRequestUnsent = false;
    HttpRequestOptions options;
    options.Host = UrlHost(ServerAddress);
    options.Port = ServerPort;
    options.ProxyMode = ProxyEnabled;
    if (ProxyEnabled) {
        options.ProxyUser = ProxyUser;
        options.ProxyPassword = ProxyPassword;
    }
    return Transport.Post(options, body, &LastRequestUnsent);
}

std::optional<std::string> CSdkClient::GetResultField(std::string_view reply, std::string *price)
{
    // A page without a Result (a proxy's or a portal's) is no reply, never a success.
    if (!HasClosingTag(reply, "Result"))
        return std::nullopt;
    // Reached only when the reply has a Result; otherwise price keeps the caller's value.
    if (price)
        *price = std::string(TagValue(reply, "Reserve").substr(0, MaxPriceLength));
    return std::string(TagValue(reply, "Result"));
}

bool CSdkClient::IsMobileNumber(SdkText text)
{
    // Empty text is no number, which is what makes empty parts of a list fail.
    if (!text || text->empty())
        return false;
    for (char c : *text) {
        if ((c < '0' || c > '9') && c != '-')
            return false;
    }
    return true;
}

int CSdkClient::CheckMobileList(std::string &buffer, SdkText list, int &count)
{
    // Returning 0 leaves count as it was, so callers may read it only after 1 or -109.
    if (!list)
        return 0;
    buffer.clear();
    if (list->find(',') == std::string_view::npos) {
        if (!IsMobileNumber(list))
            return 0;
        buffer = list->substr(0, MaxNumberLength);
        count = 1;
        return 1;
    }
    int valid = 0;
    bool dropped = false;
    std::string_view rest = *list;
    for (;;) {
        const size_t comma = rest.find(',');
        const bool last = comma == std::string_view::npos;
        const std::string_view part = rest.substr(0, last ? rest.size() : comma);
        if (last && part.empty())
            break; // a trailing comma
        const std::string_view number = part.substr(0, MaxNumberLength);
        if (IsMobileNumber(number)) {
            // The separator depends on the numbers kept, not on the position, so dropped parts
            // leave no gap: "138,x,139," gives "138,139", count 2 and -109.
            if (valid > 0)
                buffer.push_back(',');
            buffer.append(number);
            ++valid;
        } else {
            dropped = true;
        }
        if (last)
            break;
        rest.remove_prefix(comma + 1);
    }
    // May be 0 together with -109, when every part was dropped.
    count = valid;
    return dropped ? -109 : 1;
}

bool CSdkClient::SetProxy(SdkText host, int port, SdkText user, SdkText password)
{
    std::lock_guard guard(Lock);
    // An absent or empty host or a port below 1 is the way to switch the proxy off, and it also
    // returns false.
    if (!host || host->empty() || port <= 0) {
        // The open session is kept: requests go on through it in direct mode.
        ProxyEnabled = false;
        return false;
    }
    if (!IsPlainHost(*host) || !IsPort(port))
        return false;
    // An absent user or password keeps the stored one; an empty one replaces it.
    if (user)
        ProxyUser = std::string(*user);
    if (password)
        ProxyPassword = std::string(*password);
    ProxyHost = std::string(*host);
    ProxyPort = port;
    CloseConnection();
    if (!Transport.OpenSession(UrlHost(*ProxyHost) + ":" + std::to_string(ProxyPort)))
        return false;
    // Set before the probe, so that SendRequest already uses proxy mode. The probe's reply is
    // ignored: true means only that the session was opened.
    ProxyEnabled = true;
    SendRequest(ProxyProbe);
    return true;
}

bool CSdkClient::SetIP(SdkText address, int port)
{
    std::lock_guard guard(Lock);
    if (!address || !IsPlainHost(*address) || !IsPort(port))
        return false;
    // Stored without brackets; SendRequest adds them through UrlHost for each request.
    ServerAddress = std::string(*address);
    ServerPort = port;
    // The next request connects anew; the session (and a proxy) stays.
    Transport.CloseConnection();
    return true;
}

void CSdkClient::CloseConnection()
{
    std::lock_guard guard(Lock);
    Transport.Close();
}

bool CSdkClient::HasMachineFlag() const
{
    return MachineFlag.has_value();
}

std::optional<std::string> CSdkClient::Exchange(std::string_view commandId, SdkText serialId, SdkText pwd,
                                                const CRequestFields &fields, std::string *seqNum)
{
    // Held from numbering to reply, so requests go out in the order of their sequence numbers.
    std::lock_guard guard(Lock);
    const std::string seq = MakeSeqNum();
    // Written before posting, so the caller has the number even when no reply comes.
    if (seqNum)
        *seqNum = seq;
    // The head holds only views, so this copy and seq must live until FrameRequest has built the
    // body.
    const std::string flag = MachineFlag.value_or(std::string());
    const RequestHead head{commandId, seq, serialId, flag, pwd};
    return SendRequest(FrameRequest(head, fields));
}
