// Reception lists: received SMS and status reports.
#include "SdkTestSupport.h"

#include "service-client/SdkResultCodes.h"

namespace {

// Builds an item as the service sends it, with the phone number under Mobile and the time under
// RecvDate. ListedReport puts the same values under Sender and Time, so feeding one and expecting
// the other checks that both tags are renamed.
std::string Report(const std::string &mobile, const std::string &seq)
{
    return "<loop><BSType>1</BSType><Mobile>" + mobile + "</Mobile><ErrorCode>0</ErrorCode><Desc>DELIVRD</Desc>"
        "<AddiCode>01</AddiCode><ClientSeq>" + seq + "</ClientSeq><RecvDate>2026-01-05 12:31:00</RecvDate></loop>";
}

// The fixed values here must match those in Report, or every comparison of a fed item with a
// listed one fails.
std::string ListedReport(const std::string &mobile, const std::string &seq)
{
    return "<loop><BSType>1</BSType><Sender>" + mobile + "</Sender><ErrorCode>0</ErrorCode><Desc>DELIVRD</Desc>"
        "<AddiCode>01</AddiCode><ClientSeq>" + seq + "</ClientSeq><Time>2026-01-05 12:31:00</Time></loop>";
}

class ReceptionTest : public SdkClientTest
{
protected:
    // Scripts the reply before calling, then hands back the list. Count and Result are filled
    // through references, so a test reads them from the fixture afterwards.
    std::optional<std::string> Reports(const std::string &reply)
    {
        Service.Script(reply);
        return Client.RecvStatusReport("SN1", "pw", Count, Result);
    }
    std::optional<std::string> Received(const std::string &reply)
    {
        Service.Script(reply);
        return Client.RecvMO("SN1", "pw", Count, Result);
    }
    // Several tests expect 0 here, so both start at -5 to show that the call really wrote them.
    int Count = -5;
    int Result = -5;
};

TEST_F(ReceptionTest, StatusReportsInTheFixedOrder)
{
    const auto list = Reports("<Result>0</Result><Count>2</Count>" + Report("13800000001", "512304501")
                              + Report("13800000002", "2523595942") + "<HaveNext>0</HaveNext>");
    EXPECT_EQ(list, "<loops>" + ListedReport("13800000001", "512304501") + ListedReport("13800000002", "2523595942")
                        + "</loops>");
    EXPECT_EQ(Count, 2);
    EXPECT_EQ(Result, 0);
    EXPECT_EQ(LastBody(), Head("0x07"));
}

TEST_F(ReceptionTest, ReceivedSmsRebuiltInTheFixedOrder)
{
    // The item's fields arrive in the reverse of the listed order, and SMSContent and SMSTime are
    // renamed to Content and Time. There is no Result element, so the 1 expected in Result comes
    // from HaveNext.
    const auto list = Received("<Count>1</Count><loop><SMSTime>2026-01-05 08:00:00</SMSTime><SMSContent>hi</SMSContent>"
                               "<RecvAddiCode>7</RecvAddiCode><SenderAddiCode>3</SenderAddiCode><Sender>13900000000</Sender>"
                               "</loop><HaveNext>1</HaveNext>");
    EXPECT_EQ(list, "<loops><loop><Sender>13900000000</Sender><SenderAddiCode>3</SenderAddiCode>"
                    "<RecvAddiCode>7</RecvAddiCode><Content>hi</Content><Time>2026-01-05 08:00:00</Time></loop></loops>");
    EXPECT_EQ(Result, 1);
    EXPECT_EQ(LastBody(), Head("0x103"));
}

TEST_F(ReceptionTest, ValuesAreEscapedAsCharacterData)
{
    // The raw < and & make this reply invalid XML, so the content has to be cut out between its
    // tags. The list itself is escaped: a<b & c>d becomes a&lt;b &amp; c&gt;d.
    const auto list = Received("<Count>1</Count><loop><Sender>1</Sender><SMSContent>a<b & c>d</SMSContent></loop>");
    EXPECT_EQ(list, "<loops><loop><Sender>1</Sender><SenderAddiCode></SenderAddiCode><RecvAddiCode></RecvAddiCode>"
                    "<Content>a&lt;b &amp; c&gt;d</Content><Time></Time></loop></loops>");
}

TEST_F(ReceptionTest, ControlCharactersGoAsCharacterReferences)
{
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the a would become part of it. Tab and carriage return are written as references too,
    // while 0x7f passes through unchanged.
    const auto list = Received("<Count>1</Count><loop><Sender>1</Sender><SMSContent>\x1b[1m\x01" "a\tb\rc\x7f</SMSContent></loop>");
    EXPECT_NE(list->find("<Content>&#27;[1m&#1;a&#9;b&#13;c\x7f</Content>"), std::string::npos) << *list;
    const auto reports = Reports("<Count>1</Count><loop><Desc>ok\x1b</Desc></loop>");
    EXPECT_NE(reports->find("<Desc>ok&#27;</Desc>"), std::string::npos) << *reports;
}

TEST_F(ReceptionTest, MissingFieldIsTakenFromALaterItemOrLeftEmpty)
{
    // The first item has no SMSTime, so the search runs on past its closing tag and finds T2 in
    // the second item; both then show T2. A field that no later item has, such as Content, is left
    // empty.
    const auto list = Received("<Count>2</Count><loop><Sender>1</Sender></loop>"
                               "<loop><Sender>2</Sender><SMSTime>T2</SMSTime></loop>");
    EXPECT_EQ(list, "<loops><loop><Sender>1</Sender><SenderAddiCode></SenderAddiCode><RecvAddiCode></RecvAddiCode>"
                    "<Content></Content><Time>T2</Time></loop>"
                    "<loop><Sender>2</Sender><SenderAddiCode></SenderAddiCode><RecvAddiCode></RecvAddiCode>"
                    "<Content></Content><Time>T2</Time></loop></loops>");
}

TEST_F(ReceptionTest, CountZeroGivesNoList)
{
    // HaveNext is 1 here, yet Result is 0: a count of zero settles the outcome whatever HaveNext
    // says.
    EXPECT_EQ(Reports("<Count>0</Count><HaveNext>1</HaveNext>"), std::nullopt);
    EXPECT_EQ(Count, 0);
    EXPECT_EQ(Result, 0);
}

TEST_F(ReceptionTest, ServiceErrorWithoutCountReadsAsNothingWaiting)
{
    // The service's code 10 does not reach the caller, who sees the same values as for an empty
    // queue.
    EXPECT_EQ(Reports("<Result>10</Result>"), std::nullopt);
    EXPECT_EQ(Count, 0);
    EXPECT_EQ(Result, 0);
}

TEST_F(ReceptionTest, CountAboveItemsKeepsTheServicesCount)
{
    const auto list = Reports("<Count>3</Count>" + Report("1", "2"));
    EXPECT_EQ(list, "<loops>" + ListedReport("1", "2") + "</loops>");
    EXPECT_EQ(Count, 3);
}

TEST_F(ReceptionTest, AnnouncedButNoItemGivesEmptyText)
{
    // An announced item that is not there gives empty text, not nullopt, so a caller must tell the
    // two apart. Result still follows HaveNext.
    EXPECT_EQ(Reports("<Count>1</Count><HaveNext>1</HaveNext>"), std::optional<std::string>(""));
    EXPECT_EQ(Count, 1);
    EXPECT_EQ(Result, 1);
}

TEST_F(ReceptionTest, ItemWithoutClosingLoopEndsTheWalk)
{
    // The unclosed item is still listed with the fields it has. Without a HaveNext element Result
    // is 0.
    const auto list = Received("<Count>1</Count><loop><Sender>1</Sender>");
    EXPECT_EQ(list, "<loops><loop><Sender>1</Sender><SenderAddiCode></SenderAddiCode><RecvAddiCode></RecvAddiCode>"
                    "<Content></Content><Time></Time></loop></loops>");
    EXPECT_EQ(Result, 0);
}

TEST_F(ReceptionTest, MultiLineContentArrivesJoined)
{
    // Each line is trimmed and the lines are joined with nothing between them, so the blanks
    // around the break are lost as well.
    const auto list = Received("<Count>1</Count><loop><Sender>1</Sender><SMSContent>first \r\n  second</SMSContent></loop>");
    EXPECT_NE(list->find("<Content>firstsecond</Content>"), std::string::npos);
}

TEST_F(ReceptionTest, RefusedInputsAndNoReply)
{
    // Both refusals happen before anything is sent, as the request count of 0 below confirms, and
    // Count is reset from -5 to 0.
    EXPECT_EQ(Client.RecvMO(std::nullopt, "pw", Count, Result), std::nullopt);
    EXPECT_EQ(Result, SdkResult::MissingAccount);
    EXPECT_EQ(Count, 0);
    EXPECT_EQ(Client.RecvStatusReport("SN1", std::nullopt, Count, Result), std::nullopt);
    EXPECT_EQ(Result, SdkResult::MissingPassword);
    EXPECT_EQ(Service.RequestCount(), 0u);
    // A status of 500 makes the body irrelevant: its Count of 1 is not taken over.
    Service.Script(HttpResponse{500, "<Count>1</Count>", {}});
    EXPECT_EQ(Client.RecvMO("SN1", "pw", Count, Result), std::nullopt);
    EXPECT_EQ(Result, SdkResult::NoReply);
    EXPECT_EQ(Count, 0);
}

} // namespace
