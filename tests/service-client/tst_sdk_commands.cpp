// Every command's exact body and every local result code, against the fake service.
#include "SdkTestSupport.h"

#include "service-client/SandrelGbk.h"
#include "service-client/SdkResultCodes.h"

#include <vector>

namespace {

// A view only: the bytes stay in the caller's string. In a call that takes Bytes("foobar") the
// temporary string lasts to the end of the full expression, which covers the send; a span kept
// longer would dangle.
std::span<const std::uint8_t> Bytes(const std::string &text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// Distinct 11-digit numbers joined by commas, with none at the end: Numbers(2) is
// 13800000000,13800000001 and Numbers(0) is empty. LL is needed because the values do not fit 32
// bits.
std::string Numbers(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::to_string(13800000000LL + i);
    return list;
}

TEST_F(SdkClientTest, BalanceQueryBodyAndValue)
{
    Service.Script("<Result>12.5</Result>");
    EXPECT_DOUBLE_EQ(Client.QueryBalance("SN1", "pw"), 12.5);
    EXPECT_EQ(LastBody(), Head("0x02"));
}

TEST_F(SdkClientTest, BalanceQueryWithoutABalanceIsNoReply)
{
    // An empty account is 0.0; a failed exchange or a Result that is no number must not look like one.
    for (const HttpResponse &reply : {HttpResponse{500, "<Result>99</Result>", {}}, HttpResponse{200, "<Result>nan</Result>", {}},
                                      HttpResponse{200, "<Result>inf</Result>", {}}, HttpResponse{200, "<Result></Result>", {}}}) {
        Service.Script(reply);
        // The first reply holds a readable 99, so the HTTP status alone must discard it. C number
        // parsing accepts nan and inf as spellings of a double, and an empty Result must not turn
        // into zero.
        EXPECT_DOUBLE_EQ(Client.QueryBalance("SN1", "pw"), double(SdkResult::NoReply)) << reply.Body;
    }
    Service.Script("<Result>0</Result>");
    EXPECT_DOUBLE_EQ(Client.QueryBalance("SN1", "pw"), 0.0);
}

TEST_F(SdkClientTest, RechargeBody)
{
    // Empty card fields are sent on, while an absent one is refused with -106 in the cases below.
    // With nothing scripted the server gives its default Result of 0.
    EXPECT_EQ(Client.ChargeBalance("SN1", "pw", "", ""), 0);
    EXPECT_EQ(LastBody(), Head("0x03") + "\r\nCardCode=\r\nCardPwd=\r\n");
    Service.Script("<Result>31</Result>");
    EXPECT_EQ(Client.ChargeBalance("SN1", "pw", "C1", "P1"), 31);
    // The second request of one client within the same second takes counter 02.
    EXPECT_EQ(LastBody(), Head("0x03", "02") + "\r\nCardCode=C1\r\nCardPwd=P1\r\n");
}

TEST_F(SdkClientTest, PasswordChangeBody)
{
    EXPECT_EQ(Client.ModifyPassword("SN1", "pw", "new"), 0);
    EXPECT_EQ(LastBody(), Head("0x05") + "\r\nPwdNew=new\r\n");
}

TEST_F(SdkClientTest, ServiceCodeBodyAndText)
{
    Service.Script("<Result>1065</Result>");
    // The Result is handed back as text here, not as a number, so there is no room for a local
    // code and a failure has to be std::nullopt.
    EXPECT_EQ(Client.GetServiceCode("SN1", "pw", "2"), std::optional<std::string>("1065"));
    EXPECT_EQ(LastBody(), Head("0x06") + "\r\nBSType=2\r\n");
    EXPECT_EQ(Client.GetServiceCode("SN1", "pw", std::nullopt), std::optional<std::string>("0"));
    EXPECT_EQ(LastBody(), Head("0x06", "02") + "\r\nBSType=\r\n");
}

TEST_F(SdkClientTest, ServiceCodeWithoutReplyIsAbsent)
{
    Service.Script(HttpResponse{404, "", {}});
    EXPECT_EQ(Client.GetServiceCode("SN1", "pw", "2"), std::nullopt);
    // Both failures look alike to the caller: a 404 and an absent serial number give std::nullopt.
    EXPECT_EQ(Client.GetServiceCode(std::nullopt, "pw", "2"), std::nullopt);
}

TEST_F(SdkClientTest, ForwardingOfOneNumberFillsSlotZero)
{
    EXPECT_EQ(Client.MOTransfer("SN1", "pw", "13800000001"), 0);
    std::string expected = Head("0x104") + "\r\nMobile=13800000001\r\n";
    // The request has ten slots, Mobile and Mobile1 to Mobile9; the unused ones are sent empty.
    for (int slot = 1; slot <= 9; ++slot)
        expected += "Mobile" + std::to_string(slot) + "=\r\n";
    EXPECT_EQ(LastBody(), expected);
}

TEST_F(SdkClientTest, ForwardingOfTenNumbersAndCutTo20)
{
    // Of these 25 digits the first 20 are sent and the rest dropped without an error; the nine
    // other numbers have 11 digits and go whole.
    std::string list = "1234567890123456789012345";
    for (int i = 1; i < 10; ++i)
        list += "," + std::to_string(13800000000LL + i);
    EXPECT_EQ(Client.MOTransfer("SN1", "pw", list), 0);
    std::string expected = Head("0x104") + "\r\nMobile=12345678901234567890\r\n";
    for (int i = 1; i < 10; ++i)
        expected += "Mobile" + std::to_string(i) + "=" + std::to_string(13800000000LL + i) + "\r\n";
    EXPECT_EQ(LastBody(), expected);
}

TEST_F(SdkClientTest, ForwardingOffSendsOnlyTheHead)
{
    EXPECT_EQ(Client.CancelMOTransfer("SN1", "pw"), 0);
    EXPECT_EQ(LastBody(), Head("0x105"));
}

TEST_F(SdkClientTest, SmsBody)
{
    Service.Script("<Result>0</Result><Reserve>0.08</Reserve>");
    // The recipient list is filtered: abc and the empty item after the last comma are dropped, and
    // Count=2 gives what is left. The CRLF inside the text is removed and no space takes its
    // place. The argument 5 goes out as IsSameBlock=1.
    const int result = Client.SendSMS("SN1", "pw", "line one\r\nline two", "20260105123000",
                                      "13800000001,abc,13800000002,", "01", 5, Price, ClientSeq);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Price, "0.08");
    // SeqNum 0512304501 read as a number loses its leading zero.
    EXPECT_EQ(ClientSeq, 512304501u);
    EXPECT_EQ(LastBody(), Head("0x102")
                              + "\r\nAddiSerial=01\r\nContent=line oneline two\r\nIsSameBlock=1\r\n"
                                "SchTime=20260105123000\r\nCount=2\r\nMobile=13800000001,13800000002\r\n");
}

TEST_F(SdkClientTest, ClientSeqAbove2To31StaysExact)
{
    // The last second of a 31-day month. The loop takes counters 01 to 98, so the send gets 99 and
    // SeqNum 3123595999, above the signed 32-bit limit of 2147483647 and below the unsigned one of
    // 4294967295.
    Client.SetClock([] { return MomentOf(31, 23, 59, 59); });
    for (int i = 0; i < 98; ++i)
        Client.MakeSeqNum();
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), 0);
    EXPECT_NE(LastBody().find("\r\nSeqNum=3123595999\r\n"), std::string::npos);
    EXPECT_EQ(ClientSeq, 3123595999u);
}

TEST_F(SdkClientTest, SmsAbsentOptionalFieldsAreSentEmpty)
{
    // Empty content is allowed; only absent content is refused. The argument -1 goes out as
    // IsSameBlock=0 where 5 gave 1, so the flag is not a plain test for non-zero.
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "", std::nullopt, "13800000001", std::nullopt, -1, Price, ClientSeq), 0);
    EXPECT_EQ(LastBody(), Head("0x102")
                              + "\r\nAddiSerial=\r\nContent=\r\nIsSameBlock=0\r\nSchTime=\r\nCount=1\r\n"
                                "Mobile=13800000001\r\n");
}

TEST_F(SdkClientTest, SmsServiceErrorStillGivesPriceAndClientSeq)
{
    // 17 is an answer of the service and not a missing reply, so ClientSeq is written and leaves
    // its initial 7. Price is empty because no Reserve came.
    Service.Script("<Result>17</Result>");
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), 17);
    EXPECT_EQ(Price, "");
    EXPECT_EQ(ClientSeq, 512304501u);
}

TEST_F(SdkClientTest, SmsLengthCountsBytesBeforeCrLfRemoval)
{
    EXPECT_EQ(Client.SendSMS("SN1", "pw", std::string(140, 'a'), "", "13800000001", "", 0, Price, ClientSeq), 0);
    // 139 letters and CRLF make 141 bytes, one over the limit of 140, although only 139 would be
    // left once the line break is removed.
    EXPECT_EQ(Client.SendSMS("SN1", "pw", std::string(139, 'a') + "\r\n", "", "13800000001", "", 0, Price,
                             ClientSeq),
              SdkResult::BadContent);
}

TEST_F(SdkClientTest, ChineseTextGoesAsGbkBytesAndCountsBytes)
{
    // The limit is 140 bytes of GBK, two for each of these characters: 70 make exactly 140, and a
    // 71st makes 142. In UTF-8 the 70 would already be 210.
    std::string seventy;
    for (int i = 0; i < 70; ++i)
        seventy += SandrelGbk::FromUtf8("短");
    EXPECT_EQ(Client.SendSMS("SN1", "pw", seventy, "", "13800000001", "", 0, Price, ClientSeq), 0);
    EXPECT_NE(LastBody().find("\r\nContent=" + seventy + "\r\n"), std::string::npos);
    EXPECT_EQ(Client.SendSMS("SN1", "pw", seventy + SandrelGbk::FromUtf8("信"), "", "13800000001", "", 0, Price,
                             ClientSeq),
              SdkResult::BadContent);
}

TEST_F(SdkClientTest, LineBreaksNeverAddFields)
{
    // A lone CR or LF in a value would start a new line of the request.
    Client.SendPush("SN1", "pw", "http://x\r\nCount=9", "a\rb\nc", "", "13800000001", "A\nB", 0, Price, ClientSeq);
    // The text after a removed break stays, but inside its value: WapURL ends in Count=9 while the
    // real Count field is still 1.
    EXPECT_EQ(LastBody(), Head("0x101")
                              + "\r\nAddiSerial=AB\r\nWapURL=http://xCount=9\r\nContent=abc\r\nIsSameBlock=0\r\n"
                                "SchTime=\r\nCount=1\r\nMobile=13800000001\r\n");
}

TEST_F(SdkClientTest, PushBody)
{
    Service.Script("<Result>0</Result><Reserve>0.1</Reserve>");
    EXPECT_EQ(Client.SendPush("SN1", "pw", "http://wap.example/a", "hi", "", "13800000001", "", 0, Price,
                              ClientSeq),
              0);
    EXPECT_EQ(Price, "0.1");
    EXPECT_EQ(LastBody(), Head("0x101")
                              + "\r\nAddiSerial=\r\nWapURL=http://wap.example/a\r\nContent=hi\r\nIsSameBlock=0\r\n"
                                "SchTime=\r\nCount=1\r\nMobile=13800000001\r\n");
}

TEST_F(SdkClientTest, FaxBodyCarriesTypeAndBase64Document)
{
    Service.Script("<Result>0</Result><Reserve>1.5</Reserve>");
    EXPECT_EQ(Client.SendFax("SN1", "pw", Bytes("foobar"), "Li", "Wang", "Offer", "Hello\r\nthere", "",
                             "010-1234567", "7", "doc  ", 1, Price, ClientSeq),
              0);
    // The five-character type is put before the text, whose line break is removed. IsSameBlock
    // comes last, then an empty line, then the document in Base64: the six bytes of foobar become
    // eight characters, with no padding and no line end after them.
    EXPECT_EQ(LastBody(), Head("0x202")
                              + "\r\nAddiSerial=7\r\nSendMan=Li\r\nRecvMan=Wang\r\nTitle=Offer\r\n"
                                "Content=doc  Hellothere\r\nSchTime=\r\nCount=1\r\nMobile=010-1234567\r\n"
                                "IsSameBlock=1\r\n\r\nZm9vYmFy");
}

TEST_F(SdkClientTest, FaxOfEmptyDocumentEndsWithTheEmptyLine)
{
    Client.SendFax("SN1", "pw", {}, "", "", "", "", "", "13800000001", "", "tif  ", 0, Price, ClientSeq);
    const std::string body = LastBody();
    // The 17 characters are IsSameBlock=0 (13) and two CRLF (4); an empty document leaves nothing
    // after the empty line.
    EXPECT_EQ(body.substr(body.size() - 17), "IsSameBlock=0\r\n\r\n");
}

TEST_F(SdkClientTest, MmsBody)
{
    // 100 recipients still pass; 101 are refused below with -107. The two bytes of fo give Zm8=
    // with one padding character.
    EXPECT_EQ(Client.SendMMS("SN1", "pw", Bytes("fo"), "", Numbers(100), "", "Subject", "R", 0, Price, ClientSeq),
              0);
    EXPECT_EQ(LastBody(), Head("0x301") + "\r\nAddiSerial=\r\nSchTime=\r\nContent=Subject\r\nReserve=R\r\nCount=100\r\n"
                              + "Mobile=" + Numbers(100) + "\r\nIsSameBlock=0\r\n\r\nZm8=");
}

TEST_F(SdkClientTest, SpokenVoiceBody)
{
    // 300 bytes is the most that passes. The text itself travels as the Base64 body: each fff
    // becomes ZmZm, and 300 / 3 gives 100 groups.
    EXPECT_EQ(Client.SendContentVoice("SN1", "pw", std::string(300, 'f'), "", "13800000001", "", 0, Price,
                                      ClientSeq),
              0);
    std::string base64;
    for (int i = 0; i < 100; ++i)
        base64 += "ZmZm";
    EXPECT_EQ(LastBody(), Head("0x201") + "\r\nAddiSerial=\r\nSchTime=\r\nReserve=0\r\nCount=1\r\nMobile=13800000001\r\n"
                              + "IsSameBlock=0\r\n\r\n" + base64);
}

TEST_F(SdkClientTest, SoundVoiceBody)
{
    // The message is at its limit of 80 bytes and stands in Reserve behind the 1 and the
    // five-character format, while the body carries the sound.
    EXPECT_EQ(Client.SendVoice("SN1", "pw", Bytes("foo"), "", "13800000001", "", std::string(80, 'm'), "wav  ", 0,
                               Price, ClientSeq),
              0);
    EXPECT_EQ(LastBody(), Head("0x201") + "\r\nAddiSerial=\r\nSchTime=\r\nReserve=1wav  " + std::string(80, 'm')
                              + "\r\nCount=1\r\nMobile=13800000001\r\nIsSameBlock=0\r\n\r\nZm9v");
}

TEST_F(SdkClientTest, NoReplyLeavesPriceAndClientSeq)
{
    // Unlike the service error 17 above, this exchange brings no Result, so both outputs stay as
    // the caller had them, ClientSeq at the fixture's 7.
    Price = "keep";
    Service.Script("OK"); // a 2xx page without a Result: a proxy's or portal's, not the service
    EXPECT_EQ(Client.SendSMS("SN1", "pw", "x", "", "13800000001", "", 0, Price, ClientSeq), SdkResult::NoReply);
    EXPECT_EQ(Price, "keep");
    EXPECT_EQ(ClientSeq, 7u);
}

// Every local code with the input that causes it; nothing is sent for a refused input.
struct LocalCodeCase
{
    // Becomes the end of the gtest name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *Name;
    // Receives the fixture's client, Price and ClientSeq, so the test can see afterwards whether a
    // refused call touched ClientSeq or the counter.
    std::function<int(CSdkClient &, std::string &, std::uint32_t &)> Call;
    int Expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LocalCodeCase; without it a failure would print the struct's raw bytes.
void PrintTo(const LocalCodeCase &c, std::ostream *out)
{
    *out << c.Name;
}

// Each case gets a fixture of its own, with a new server, client and counter, so no case depends
// on another.
class LocalCodeTest : public SdkClientTest, public ::testing::WithParamInterface<LocalCodeCase>
{
};

TEST_P(LocalCodeTest, RefusesWithoutSending)
{
    const int before = static_cast<int>(Service.RequestCount());
    EXPECT_EQ(GetParam().Call(Client, Price, ClientSeq), GetParam().Expected);
    EXPECT_EQ(static_cast<int>(Service.RequestCount()), before);
    EXPECT_EQ(ClientSeq, 7u);
    // A refused call that had taken a number would make this 0512304502.
    EXPECT_EQ(Client.MakeSeqNum(), "0512304501"); // no SeqNum was taken
}

const std::nullopt_t None = std::nullopt;

// Some cases fix the order of checks: ChargeNoAccount lacks everything and still gives -103, and
// PushContent121BeforeUrl breaks both limits but reports the content, -110. The forwarding list is
// strict, so ten numbers and a trailing comma count as eleven items and give -108, while SendSMS
// drops bad items and gives -107 when none is left or there are too many. The int casts bring the
// double balance to the common return type, and the last lambda names each case.
INSTANTIATE_TEST_SUITE_P(
    Codes, LocalCodeTest,
    ::testing::Values(
        LocalCodeCase{"BalanceNoAccount", [](auto &c, auto &, auto &) { return int(c.QueryBalance(None, "p")); }, -103},
        LocalCodeCase{"BalanceNoPassword", [](auto &c, auto &, auto &) { return int(c.QueryBalance("s", None)); }, -113},
        LocalCodeCase{"ChargeNoCard", [](auto &c, auto &, auto &) { return c.ChargeBalance("s", "p", "1", None); }, -106},
        LocalCodeCase{"ChargeNoAccount", [](auto &c, auto &, auto &) { return c.ChargeBalance(None, None, None, None); }, -103},
        LocalCodeCase{"NewPasswordAbsent", [](auto &c, auto &, auto &) { return c.ModifyPassword("s", "p", None); }, -113},
        LocalCodeCase{"ForwardNoList", [](auto &c, auto &, auto &) { return c.MOTransfer("s", "p", None); }, -103},
        LocalCodeCase{"ForwardTrailingCommaMakes11", [](auto &c, auto &, auto &) { return c.MOTransfer("s", "p", Numbers(10) + ","); }, -108},
        LocalCodeCase{"ForwardEleven", [](auto &c, auto &, auto &) { return c.MOTransfer("s", "p", Numbers(11)); }, -108},
        LocalCodeCase{"ForwardDoubleComma", [](auto &c, auto &, auto &) { return c.MOTransfer("s", "p", "1,,2"); }, -108},
        LocalCodeCase{"ForwardSpace", [](auto &c, auto &, auto &) { return c.MOTransfer("s", "p", "138 1"); }, -108},
        LocalCodeCase{"ForwardPlus", [](auto &c, auto &, auto &) { return c.MOTransfer("s", "p", "1,+862"); }, -108},
        LocalCodeCase{"CancelNoPassword", [](auto &c, auto &, auto &) { return c.CancelMOTransfer("s", None); }, -113},
        LocalCodeCase{"SmsNoAccount", [](auto &c, auto &p, auto &q) { return c.SendSMS(None, "p", "x", "", "1", "", 0, p, q); }, -103},
        LocalCodeCase{"SmsNoContent", [](auto &c, auto &p, auto &q) { return c.SendSMS("s", "p", None, "", "1", "", 0, p, q); }, -110},
        LocalCodeCase{"Sms141Bytes", [](auto &c, auto &p, auto &q) { return c.SendSMS("s", "p", std::string(141, 'a'), "", "1", "", 0, p, q); }, -110},
        LocalCodeCase{"SmsNoRecipients", [](auto &c, auto &p, auto &q) { return c.SendSMS("s", "p", "x", "", "", "", 0, p, q); }, -107},
        LocalCodeCase{"SmsOnlyInvalid", [](auto &c, auto &p, auto &q) { return c.SendSMS("s", "p", "x", "", "1a", "", 0, p, q); }, -107},
        LocalCodeCase{"Sms501", [](auto &c, auto &p, auto &q) { return c.SendSMS("s", "p", "x", "", Numbers(501), "", 0, p, q); }, -107},
        LocalCodeCase{"PushContent121BeforeUrl", [](auto &c, auto &p, auto &q) { return c.SendPush("s", "p", std::string(128, 'u'), std::string(121, 'a'), "", "1", "", 0, p, q); }, -110},
        LocalCodeCase{"PushUrl128", [](auto &c, auto &p, auto &q) { return c.SendPush("s", "p", std::string(128, 'u'), "x", "", "1", "", 0, p, q); }, -111},
        LocalCodeCase{"PushNoUrl", [](auto &c, auto &p, auto &q) { return c.SendPush("s", "p", None, "x", "", "1", "", 0, p, q); }, -111},
        LocalCodeCase{"MmsNoPassword", [](auto &c, auto &p, auto &q) { return c.SendMMS("s", None, {}, "", "1", "", "", "", 0, p, q); }, -113},
        LocalCodeCase{"Mms101", [](auto &c, auto &p, auto &q) { return c.SendMMS("s", "p", {}, "", Numbers(101), "", "", "", 0, p, q); }, -107},
        LocalCodeCase{"Fax101", [](auto &c, auto &p, auto &q) { return c.SendFax("s", "p", {}, "", "", "", "", "", Numbers(101), "", "", 0, p, q); }, -107},
        LocalCodeCase{"Spoken301", [](auto &c, auto &p, auto &q) { return c.SendContentVoice("s", "p", std::string(301, 'a'), "", "1", "", 0, p, q); }, -117},
        LocalCodeCase{"SpokenAbsent", [](auto &c, auto &p, auto &q) { return c.SendContentVoice("s", "p", None, "", "1", "", 0, p, q); }, -117},
        LocalCodeCase{"VoiceMessage81", [](auto &c, auto &p, auto &q) { return c.SendVoice("s", "p", {}, "", "1", "", std::string(81, 'a'), "", 0, p, q); }, -117},
        LocalCodeCase{"VoiceNoRecipients", [](auto &c, auto &p, auto &q) { return c.SendVoice("s", "p", {}, "", None, "", "m", "", 0, p, q); }, -107}),
    [](const auto &info) { return std::string(info.param.Name); });

// Without a machine flag every command answers -114 and sends nothing.
TEST(MachineFlagAbsent, EveryCommandAnswers114)
{
    CFakeHttpServer service;
    CSdkClient client(std::nullopt);
    client.SetIP("127.0.0.1", service.Port());
    std::string price;
    std::uint32_t seq = 0;
    // count starts at 5 to show that RecvMO clears it even when it refuses.
    int count = 5, result = 0;
    EXPECT_FALSE(client.HasMachineFlag());
    // No argument is absent here or below, so -114 cannot be mixed up with the codes for missing
    // input.
    EXPECT_DOUBLE_EQ(client.QueryBalance("s", "p"), -114.0);
    EXPECT_EQ(client.ChargeBalance("s", "p", "c", "c"), -114);
    EXPECT_EQ(client.ModifyPassword("s", "p", "n"), -114);
    // std::nullopt carries no code, so here the caller can learn the reason only from
    // HasMachineFlag.
    EXPECT_EQ(client.GetServiceCode("s", "p", "1"), std::nullopt);
    EXPECT_EQ(client.MOTransfer("s", "p", "1"), -114);
    EXPECT_EQ(client.CancelMOTransfer("s", "p"), -114);
    EXPECT_EQ(client.SendSMS("s", "p", "x", "", "1", "", 0, price, seq), -114);
    EXPECT_EQ(client.SendPush("s", "p", "u", "x", "", "1", "", 0, price, seq), -114);
    EXPECT_EQ(client.SendFax("s", "p", {}, "", "", "", "", "", "1", "", "", 0, price, seq), -114);
    EXPECT_EQ(client.SendMMS("s", "p", {}, "", "1", "", "", "", 0, price, seq), -114);
    EXPECT_EQ(client.SendContentVoice("s", "p", "x", "", "1", "", 0, price, seq), -114);
    EXPECT_EQ(client.SendVoice("s", "p", {}, "", "1", "", "m", "", 0, price, seq), -114);
    EXPECT_EQ(client.RecvMO("s", "p", count, result), std::nullopt);
    EXPECT_EQ(result, -114);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(service.RequestCount(), 0u);
}

TEST_F(SdkClientTest, NoReplyCodes)
{
    // The body holds a Result of 0 under status 503, so a client that read the body without
    // looking at the status would report success.
    Service.SetDefault(HttpResponse{503, "<Result>0</Result>", {}});
    int count = 0, result = 0;
    EXPECT_EQ(Client.ChargeBalance("s", "p", "c", "c"), SdkResult::NoReply);
    EXPECT_EQ(Client.ModifyPassword("s", "p", "n"), SdkResult::NoReply);
    EXPECT_EQ(Client.MOTransfer("s", "p", "1"), SdkResult::NoReply);
    EXPECT_EQ(Client.CancelMOTransfer("s", "p"), SdkResult::NoReply);
    EXPECT_EQ(Client.SendMMS("s", "p", {}, "", "1", "", "", "", 0, Price, ClientSeq), SdkResult::NoReply);
    // The list is absent as for any failure; the reason comes through result.
    EXPECT_EQ(Client.RecvStatusReport("s", "p", count, result), std::nullopt);
    EXPECT_EQ(result, SdkResult::NoReply);
}

} // namespace
