/*
 * Gives the command tests a client wired to an in-process server and a stopped clock, so that a
 * whole request body can be compared as text. Head builds the start common to the commands from
 * the same flag and moment that the fixture hands to the client.
 */
#pragma once
// A client bound to a fake service on loopback, framing at a fixed moment.

#include "FakeHttpServer.h"
#include "service-client/SdkClient.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

inline std::tm MomentOf(int day, int hour, int minute, int second)
{
    std::tm moment{};
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_sec = second;
    moment.tm_mon = 0;
    // tm_year counts from 1900 and tm_mon from 0, so this is January 2026.
    moment.tm_year = 126;
    return moment;
}

inline const std::string TestFlag = "0123456789abcdef0123456789abcdef";

// The frame head of a request framed at 05 12:30:45 with the given counter.
inline std::string Head(const std::string &commandId, const std::string &counter = "01",
                        const std::string &serial = "SN1", const std::string &pwd = "pw")
{
    return "CommandId=" + commandId + "\r\nSeqNum=05123045" + counter + "\r\n\r\nSerialCode=" + serial
        + "\r\nFlag=" + TestFlag + "\r\nPwd=" + pwd + "\r\n";
}

class SdkClientTest : public ::testing::Test
{
protected:
    SdkClientTest() : Client(TestFlag)
    {
        Client.SetIP("127.0.0.1", Service.Port());
        Client.SetClock([] { return MomentOf(5, 12, 30, 45); });
    }

    std::string LastBody() const
    {
        const auto request = Service.LastRequest();
        return request ? request->Body : std::string("<nothing sent>");
    }

    // Declared before Client: it is listening when the constructor asks for its port, and it
    // outlives Client.
    CFakeHttpServer Service;
    CSdkClient Client;
    std::string Price;
    std::uint32_t ClientSeq = 7;
};
