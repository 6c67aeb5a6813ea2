// The HTTP exchange: headers of each mode, one kept-alive connection, at most one post of a
// request, redirects, the proxy.
#include "SdkTestSupport.h"

#include "service-client/SdkResultCodes.h"

#include <set>
#include <thread>

namespace {

// Fixes what is sent without proxy mode: a path-only target, the GBK content type and a length
// equal to the body's byte count. Accept and Expect, which HTTP libraries may add on their own,
// must be absent.
TEST_F(SdkClientTest, DirectModeHeaders)
{
    Client.CancelMOTransfer("SN1", "pw");
    const HttpRequest request = *Service.LastRequest();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/sdk.cgi");
    EXPECT_EQ(request.Header("content-type"), "text/html; charset=gbk");
    EXPECT_EQ(request.Header("user-agent"), "libsandrel");
    EXPECT_EQ(request.Header("content-length"), std::to_string(request.Body.size()));
    EXPECT_EQ(request.Headers.count("accept"), 0u);
    EXPECT_EQ(request.Headers.count("expect"), 0u);
}

// Connection numbers start at 1, so five requests that all carry 1 prove that the connection was
// kept and reused.
TEST_F(SdkClientTest, OneConnectionCarriesEveryRequest)
{
    for (int i = 0; i < 5; ++i)
        Client.CancelMOTransfer("SN1", "pw");
    const auto requests = Service.Requests();
    ASSERT_EQ(requests.size(), 5u);
    for (const HttpRequest &request : requests)
        EXPECT_EQ(request.ConnectionId, 1);
}

// An Expect header would ask the server for permission before the body is sent, which costs a wait
// or a failure with servers that do not answer it. The 300000 bytes make the body large enough for
// such a handshake to matter.
TEST_F(SdkClientTest, LargeBodyIsSentWithoutWaitingForContinue)
{
    const std::string document(300000, 'x');
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(document.data()), document.size());
    EXPECT_EQ(Client.SendFax("SN1", "pw", bytes, "", "", "", "", "", "13800000001", "", "tif  ", 0, Price, ClientSeq),
              0);
    EXPECT_EQ(Service.LastRequest()->Headers.count("expect"), 0u);
    EXPECT_EQ(Service.LastRequest()->Body.size(), LastBody().size());
}

TEST_F(SdkClientTest, RedirectInDirectModeIsNoReply)
{
    // The body holds a Result of 0 on purpose: the status of 302 alone must keep it from being
    // read as success.
    Service.Script(HttpResponse{302, "<Result>0</Result>", {"Location: http://127.0.0.1:1/sdk.cgi"}});
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), SdkResult::NoReply);
    EXPECT_EQ(Service.RequestCount(), 1u);
}

TEST_F(SdkClientTest, ReplyLinesAreTrimmedAndJoined)
{
    // After trimming and joining, this reads <Result>0</Result><Reserve>0.1</Reserve>. Without
    // that step the result would be surrounded by line breaks and blanks.
    Service.Script("  <Result>\r\n  0 \r\n\r\n</Result>\n\t<Reserve>0.1</Reserve>  \n");
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), 0);
    EXPECT_EQ(Price, "0.1");
}

TEST_F(SdkClientTest, ServerGoneIsNoReply)
{
    ASSERT_TRUE(Client.SetIP("127.0.0.1", 1)); // nothing listens on port 1
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), SdkResult::NoReply);
}

// A request that found nothing listening never left this computer, and the calling thread is
// told so; one the server read (and then hung up on, or answered) is not.
TEST_F(SdkClientTest, OnlyARequestWithoutConnectionIsNeverSent)
{
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), 0);
    EXPECT_FALSE(CSdkClient::LastRequestNeverSent());
    // Both ways of hanging up end in NoReply, just like a failed connection. Only
    // LastRequestNeverSent tells them apart: here the server had the request and may have acted on
    // it, so the flag must stay false.
    for (const HttpHangup hangup : {HttpHangup::Close, HttpHangup::Reset}) {
        Service.Script(HttpResponse{200, "<Result>0</Result>", {}, hangup});
        EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), SdkResult::NoReply);
        EXPECT_FALSE(CSdkClient::LastRequestNeverSent());
    }
    ASSERT_TRUE(Client.SetIP("127.0.0.1", 1)); // nothing listens on port 1
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), SdkResult::NoReply);
    EXPECT_TRUE(CSdkClient::LastRequestNeverSent());
    // Another thread's request tells nothing about this one's.
    bool otherThread = true;
    // The variable starts as true so that the false below must come from the call. The new thread
    // has made no request of its own, although the last one on this thread was never sent.
    std::thread([&otherThread] { otherThread = CSdkClient::LastRequestNeverSent(); }).join();
    EXPECT_FALSE(otherThread);
}

// Covers an empty and an absent host, ports outside 1 to 65535, a host containing URL characters
// and one of 128 characters. The final request must reach the original service, so a refused call
// may not change anything.
TEST_F(SdkClientTest, RejectedServerSettingKeepsTheOldServer)
{
    EXPECT_FALSE(Client.SetIP("", 80));
    EXPECT_FALSE(Client.SetIP(std::nullopt, 80));
    EXPECT_FALSE(Client.SetIP("127.0.0.1", 0));
    EXPECT_FALSE(Client.SetIP("127.0.0.1", 70000));
    EXPECT_FALSE(Client.SetIP("evil.example/x?", 80));
    EXPECT_FALSE(Client.SetIP(std::string(128, 'a'), 80));
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), 0);
    EXPECT_EQ(Service.RequestCount(), 1u);
}

// The scripted 5 can only come from the second server, and the count of 0 on the first shows that
// it got nothing.
TEST_F(SdkClientTest, SetIpMovesToTheNewServer)
{
    CFakeHttpServer other;
    other.Script("<Result>5</Result>");
    ASSERT_TRUE(Client.SetIP("127.0.0.1", other.Port()));
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), 5);
    EXPECT_EQ(other.RequestCount(), 1u);
    EXPECT_EQ(Service.RequestCount(), 0u);
}

TEST_F(SdkClientTest, SetIpClosesTheKeptAliveConnection)
{
    Client.CancelMOTransfer("SN1", "pw");
    // The address is the same as before, yet the connection is still dropped: the requests arrive
    // on connections 1, 2 and 2.
    ASSERT_TRUE(Client.SetIP("127.0.0.1", Service.Port()));
    Client.CancelMOTransfer("SN1", "pw");
    Client.CancelMOTransfer("SN1", "pw");
    const auto requests = Service.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].ConnectionId, 1);
    EXPECT_EQ(requests[1].ConnectionId, 2);
    EXPECT_EQ(requests[2].ConnectionId, 2);
}

// The service takes a request on a reused connection, then hangs up before the first byte of
// its reply. The service may have acted on it, so the call ends with no reply: the request is
// never posted again on a new connection.
class HangupTest : public SdkClientTest, public ::testing::WithParamInterface<HttpHangup>
{
protected:
    // One ordinary call opens the kept-alive connection; the next request on it is hung up on.
    void HangUpOnTheNextRequest()
    {
        // This call must succeed, so that the scripted hangup meets a connection already in use
        // and not a fresh one. A client that reposts on a new connection after losing a reused one
        // would be caught here.
        Service.Script("<Result>0</Result>");
        ASSERT_EQ(Client.CancelMOTransfer("SN1", "pw"), 0);
        Service.Script(HttpResponse{200, "<Result>0</Result>", {}, GetParam()});
        // Cleared last, so a RequestCount of 1 in the test stands for the hung-up request alone
        // and any repeat would make it 2.
        Service.ClearRequests();
    }
};

TEST_P(HangupTest, ChargedRequestGoesOutOnce)
{
    HangUpOnTheNextRequest();
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), SdkResult::NoReply);
    EXPECT_EQ(Service.RequestCount(), 1u);
    // A generated number contains the day and so is never as small as 7; the failed send has not
    // written one.
    EXPECT_EQ(ClientSeq, 7u);

    HangUpOnTheNextRequest();
    EXPECT_EQ(Client.ChargeBalance("SN1", "pw", "card", "secret"), SdkResult::NoReply);
    EXPECT_EQ(Service.RequestCount(), 1u);

    HangUpOnTheNextRequest();
    // The balance and the error codes share one double as return value, so NoReply arrives here as
    // a number.
    EXPECT_DOUBLE_EQ(Client.QueryBalance("SN1", "pw"), double(SdkResult::NoReply));
    EXPECT_EQ(Service.RequestCount(), 1u);

    // The next call goes out on a new connection.
    Service.ClearRequests();
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), 0);
    EXPECT_EQ(Service.RequestCount(), 1u);
}

// Close ends the connection with a FIN and Reset with an RST. A client sees these as different
// socket errors, and both must lead to a single post.
INSTANTIATE_TEST_SUITE_P(Hangups, HangupTest, ::testing::Values(HttpHangup::Close, HttpHangup::Reset),
                         [](const auto &info) { return info.param == HttpHangup::Close ? "Fin" : "Rst"; });

TEST_F(SdkClientTest, ThreadsShareOneClientWithoutInterleaving)
{
    // Every request of every thread gets its own counter value and its own reply.
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is never resized, so no lock is
    // needed. It is read only after all threads are joined.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        // Price and sequence are locals of each call, since the fixture's own would be shared.
        threads.emplace_back([this, t, &failures] {
            for (int i = 0; i < 20; ++i) {
                std::string price;
                std::uint32_t seq = 0;
                if (Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, price, seq) != 0)
                    ++failures[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    std::set<std::string> seqNums;
    for (const HttpRequest &request : Service.Requests()) {
        // SeqNum= is 7 characters long, and the 10 digits after it are the number. The counter has
        // 100 values, so 80 requests stay distinct even when all fall in the same second.
        const size_t at = request.Body.find("SeqNum=");
        seqNums.insert(request.Body.substr(at + 7, 10));
    }
    EXPECT_EQ(seqNums.size(), 80u);
}

// The page arrives with status 200, so only the missing Result shows that it did not come from the
// service. Each call reports this in its own form: a code as a double, a code as an integer, or
// nullopt.
TEST_F(SdkClientTest, PortalPageIsNotABalanceNorASuccess)
{
    Service.SetDefault(HttpResponse{200, "<html><body>Please log in</body></html>", {}});
    EXPECT_DOUBLE_EQ(Client.QueryBalance("SN1", "pw"), double(SdkResult::NoReply));
    EXPECT_EQ(Client.ChargeBalance("SN1", "pw", "c", "p"), SdkResult::NoReply);
    EXPECT_EQ(Client.GetServiceCode("SN1", "pw", "1"), std::nullopt);
}

class ProxyTest : public SdkClientTest
{
protected:
    // The colon in the password checks that only the first colon separates user and password; the
    // client must send puser:p:ss encoded as it is.
    CFakeHttpServer Proxy{ProxyHandler("puser", "p:ss")};
};

TEST_F(ProxyTest, ProxyWithCredentialsProbesThenCarriesRequests)
{
    // SetProxy sends the probe itself, through the proxy to the service, before any ordinary call.
    ASSERT_TRUE(Client.SetProxy("127.0.0.1", Proxy.Port(), "puser", "p:ss"));
    // The probe: these 16 bytes alone.
    ASSERT_EQ(Service.RequestCount(), 1u);
    EXPECT_EQ(Service.LastRequest()->Body, "CommandId=0x1101");

    Service.Script("<Result>0</Result><Reserve>0.05</Reserve>");
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), 0);
    EXPECT_EQ(Price, "0.05");
    const HttpRequest viaProxy = *Proxy.LastRequest();
    // A proxy needs the full address in the request line, where direct mode sends only the path.
    EXPECT_EQ(viaProxy.Target, "http://127.0.0.1:" + std::to_string(Service.Port()) + "/sdk.cgi");
    EXPECT_EQ(viaProxy.Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(viaProxy.Header("proxy-authorization"), "Basic cHVzZXI6cDpzcw==");
    EXPECT_EQ(Service.LastRequest()->Body, LastBody());
    // The probe and the SMS make two, so neither went around the proxy.
    EXPECT_EQ(Proxy.RequestCount(), 2u);
}

TEST_F(ProxyTest, WrongProxyPasswordIsNoReply)
{
    // SetProxy returns true even though the proxy rejects the probe, so its return value does not
    // prove that the proxy can be used. The wrong password shows only in the next call.
    ASSERT_TRUE(Client.SetProxy("127.0.0.1", Proxy.Port(), "puser", "wrong"));
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), SdkResult::NoReply);
    EXPECT_EQ(Service.RequestCount(), 0u);
}

TEST_F(ProxyTest, EmptyHostSwitchesProxyModeOffButKeepsTheSession)
{
    ASSERT_TRUE(Client.SetProxy("127.0.0.1", Proxy.Port(), "puser", "p:ss"));
    // Returns false although it does change the state: proxy mode ends, but the session opened
    // through the proxy remains. A caller must not take false here to mean that nothing happened.
    EXPECT_FALSE(Client.SetProxy("", 8080, std::nullopt, std::nullopt));
    Client.CancelMOTransfer("SN1", "pw");
    // Still through the proxy, now in direct mode: the text header and no credentials.
    const HttpRequest request = *Proxy.LastRequest();
    EXPECT_EQ(request.Header("content-type"), "text/html; charset=gbk");
    EXPECT_EQ(request.Header("proxy-authorization"), "");
}

TEST_F(ProxyTest, ProxyWithoutCredentials)
{
    // The fixture's own proxy demands credentials, so this test needs a second one without them.
    // An empty user and an absent password must lead to no authorization header at all.
    CFakeHttpServer open{ProxyHandler("", "")};
    ASSERT_TRUE(Client.SetProxy("127.0.0.1", open.Port(), "", std::nullopt));
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), 0);
    EXPECT_EQ(open.LastRequest()->Header("proxy-authorization"), "");
    EXPECT_EQ(open.RequestCount(), 2u);
}

// The port is checked before the probe, so the proxy sees no request.
TEST_F(ProxyTest, ProxyRefusesPortZero)
{
    EXPECT_FALSE(Client.SetProxy("127.0.0.1", 0, "u", "p"));
    EXPECT_EQ(Proxy.RequestCount(), 0u);
}

} // namespace
