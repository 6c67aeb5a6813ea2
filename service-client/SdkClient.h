#pragma once
// The protocol client of the online messaging service: one per process (`SdkClient`), shared by
// every MobileSDK object and thread. Texts are GBK byte strings; an absent text (std::nullopt)
// is not the same as an empty one: absent arguments give the local result codes, empty ones are
// sent empty.

#include "service-client/SdkFrame.h"
#include "service-client/SdkTransport.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Local time source of SeqNum; replaceable so tests can frame at a chosen moment.
using SdkClock = std::function<std::tm()>;

class CSdkClient
{
public:
    // Computes the machine flag from the file system of the data folder.
    CSdkClient();
    // For tests: a given machine flag (absent makes every command answer -114).
    explicit CSdkClient(std::optional<std::string> machineFlag);
    virtual ~CSdkClient();

    CSdkClient(const CSdkClient &) = delete;
    CSdkClient &operator=(const CSdkClient &) = delete;

    void SetClock(SdkClock clock);

    // Session, transport and request frame.
    std::string MakeSeqNum();
    std::optional<std::string> SendRequest(std::string_view body);
    // Whether the calling thread's last request surely never reached the service (see
    // CHttpTransport::Post); false before its first.
    static bool LastRequestNeverSent();
    // The Result text, or absent when the reply holds no "</Result>" (treated as no reply).
    // The Reserve text (at most 9 bytes) goes into price when given.
    static std::optional<std::string> GetResultField(std::string_view reply, std::string *price = nullptr);
    // 1, 0 or -109; the valid numbers joined by "," in buffer and their count (see the list rules).
    static int CheckMobileList(std::string &buffer, SdkText list, int &count);
    static bool IsMobileNumber(SdkText text);
    bool SetProxy(SdkText host, int port, SdkText user, SdkText password);
    bool SetIP(SdkText address, int port);
    void CloseConnection();
    bool HasMachineFlag() const;

    // Account and forwarding commands.
    // The balance, or a local code as a double: -103, -113, -114, and -100 when no reply came
    // or its Result is not a finite decimal number.
    double QueryBalance(SdkText serialId, SdkText pwd);
    int ChargeBalance(SdkText serialId, SdkText pwd, SdkText cardCode, SdkText cardPwd);
    int ModifyPassword(SdkText serialId, SdkText pwd, SdkText newPwd);
    std::optional<std::string> GetServiceCode(SdkText serialId, SdkText pwd, SdkText bsType);
    int MOTransfer(SdkText serialId, SdkText pwd, SdkText mobileList);
    int CancelMOTransfer(SdkText serialId, SdkText pwd);

    // Sending. price receives the Reserve text and clientSeq the request's SeqNum as a number,
    // both only when the service replied; otherwise they keep the caller's values.
    int SendSMS(SdkText serialId, SdkText pwd, SdkText content, SdkText schTime, SdkText mobile,
                SdkText addiSerial, int isSameBlock, std::string &price, std::uint32_t &clientSeq);
    int SendPush(SdkText serialId, SdkText pwd, SdkText wapUrl, SdkText content, SdkText schTime,
                 SdkText mobile, SdkText addiSerial, int isSameBlock, std::string &price,
                 std::uint32_t &clientSeq);
    int SendFax(SdkText serialId, SdkText pwd, std::span<const std::uint8_t> document, SdkText sendMan,
                SdkText recvMan, SdkText title, SdkText content, SdkText schTime, SdkText mobile,
                SdkText addiSerial, SdkText documentType, int isSameBlock, std::string &price,
                std::uint32_t &clientSeq);
    int SendMMS(SdkText serialId, SdkText pwd, std::span<const std::uint8_t> package, SdkText schTime,
                SdkText mobile, SdkText addiSerial, SdkText title, SdkText reserve, int isSameBlock,
                std::string &price, std::uint32_t &clientSeq);
    int SendContentVoice(SdkText serialId, SdkText pwd, SdkText spokenText, SdkText schTime, SdkText mobile,
                         SdkText addiSerial, int isSameBlock, std::string &price, std::uint32_t &clientSeq);
    int SendVoice(SdkText serialId, SdkText pwd, std::span<const std::uint8_t> sound, SdkText schTime,
                  SdkText mobile, SdkText addiSerial, SdkText messageText, SdkText formatField,
                  int isSameBlock, std::string &price, std::uint32_t &clientSeq);

    // Reception lists: count receives the reply's Count, result 1 (more waiting), 0 or a local code.
    std::optional<std::string> RecvStatusReport(SdkText serialId, SdkText pwd, int &count, int &result);
    std::optional<std::string> RecvMO(SdkText serialId, SdkText pwd, int &count, int &result);

    // The first checks of every command: an absent account id gives -103, an absent password -113.
    static int CheckAccount(SdkText serialId, SdkText pwd);

    // The ClientSeq of a SeqNum: its ten digits as an unsigned number (0 for an empty SeqNum).
    static std::uint32_t ClientSeqOf(std::string_view seqNum);

private:
    static int CheckRecipients(SdkText mobile, int limit, std::string &cleaned, int &count);
    // Frames the command with the next SeqNum and posts it; the reply, or absent.
    std::optional<std::string> Exchange(std::string_view commandId, SdkText serialId, SdkText pwd,
                                        const CRequestFields &fields, std::string *seqNum = nullptr);
    // The Result of a reply as an integer; no reply or no Result gives -100.
    static int ResultCodeOf(const std::optional<std::string> &reply);
    using FieldsOfRecipients = std::function<CRequestFields(const std::string &count, const std::string &numbers)>;
    // After the command's own checks: the machine flag, the recipients, then the exchange;
    // price and clientSeq are written only when the service replied.
    int SendToRecipients(std::string_view commandId, SdkText serialId, SdkText pwd, SdkText mobile, int limit,
                         const FieldsOfRecipients &fieldsOf, std::string &price, std::uint32_t &clientSeq);
    int SendVoiceRequest(SdkText serialId, SdkText pwd, std::string_view reserve,
                         std::span<const std::uint8_t> attachment, SdkText schTime, SdkText mobile,
                         SdkText addiSerial, int isSameBlock, std::string &price, std::uint32_t &clientSeq);
    std::optional<std::string> ReceiveList(std::string_view commandId, bool statusReports, SdkText serialId,
                                           SdkText pwd, int &count, int &result);
    static std::string ReceptionListOf(std::string_view reply, bool statusReports, int &count, int &result);

    std::string ServerAddress = "127.0.0.1";
    int ServerPort = 80;
    std::optional<std::string> MachineFlag;
    int SeqCounter = 0;
    bool ProxyEnabled = false;
    std::optional<std::string> ProxyHost;
    std::optional<std::string> ProxyUser;
    std::optional<std::string> ProxyPassword;
    int ProxyPort = 0;
    CHttpTransport Transport;
    SdkClock Clock;
    // Serialises every command: the counter step and the shared connection must not interleave.
    mutable std::recursive_mutex Lock;
};

// The process-wide client (defined in the shared library).
extern CSdkClient SdkClient;
