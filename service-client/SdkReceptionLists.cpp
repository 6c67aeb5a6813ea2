// Reception lists: received SMS and status reports rebuilt as "<loops>" of "<loop>" items.
#include "service-client/SdkClient.h"

#include "service-client/SdkFrame.h"
#include "service-client/SdkReply.h"
#include "service-client/SdkResultCodes.h"

#include <array>
#include <string>

namespace {

struct ListField
{
    std::string_view ReplyTag;
    std::string_view ListTag;
};

constexpr std::array<ListField, 7> StatusReportFields{{{"BSType", "BSType"},
                                                       {"Mobile", "Sender"},
                                                       {"ErrorCode", "ErrorCode"},
                                                       {"Desc", "Desc"},
                                                       {"AddiCode", "AddiCode"},
                                                       {"ClientSeq", "ClientSeq"},
                                                       {"RecvDate", "Time"}}};

constexpr std::array<ListField, 5> ReceivedSmsFields{{{"Sender", "Sender"},
                                                      {"SenderAddiCode", "SenderAddiCode"},
                                                      {"RecvAddiCode", "RecvAddiCode"},
                                                      {"SMSContent", "Content"},
                                                      {"SMSTime", "Time"}}};

// Values are character data for the program's list reader: "<" and "&" must not spoil the
// rest of the batch, and every control byte (ESC, CR ...) goes as a character reference,
// which the reader takes back, so that each text arrives as the service sent it. In GBK a
// byte below 0x20 is always a character of its own, never part of a double-byte one.
void AppendEscaped(std::string &list, std::string_view value)
{
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&')
            list.append("&amp;");
        else if (c == '<')
            list.append("&lt;");
        else if (c == '>')
            list.append("&gt;");
        else if (byte < 0x20)
            list.append("&#" + std::to_string(byte) + ";");
        else
            list.push_back(c);
    }
}

void AppendElement(std::string &list, std::string_view tag, std::string_view value)
{
    list.push_back('<');
    list.append(tag);
    list.push_back('>');
    AppendEscaped(list, value);
    list.append("</");
    list.append(tag);
    list.push_back('>');
}

} // namespace

std::string CSdkClient::ReceptionListOf(std::string_view reply, bool statusReports, int &count, int &result)
{
    count = ReadInteger(TagValue(reply, "Count"));
    result = 0;
    if (count < 1)
        return std::string();
    std::string_view remaining = AfterClosingTag(reply, "Count");
    std::string list;
    const std::span<const ListField> fields = statusReports ? std::span<const ListField>(StatusReportFields)
                                                            : std::span<const ListField>(ReceivedSmsFields);
    while (remaining.find("<loop>") != std::string_view::npos) {
        if (list.empty())
            list.append("<loops>");
        list.append("<loop>");
        // Each field is searched from the start of the remaining text, not bounded by the item.
        for (const ListField &field : fields)
            AppendElement(list, field.ListTag, TagValue(remaining, field.ReplyTag));
        list.append("</loop>");
        // An item without "</loop>" ends the walk.
        remaining = AfterClosingTag(remaining, "loop");
    }
    if (!list.empty())
        list.append("</loops>");
    result = ReadInteger(TagValue(remaining, "HaveNext")) != 0 ? 1 : 0;
    return list;
}

std::optional<std::string> CSdkClient::ReceiveList(std::string_view commandId, bool statusReports,
                                                   SdkText serialId, SdkText pwd, int &count, int &result)
{
    std::lock_guard guard(Lock);
    count = 0;
    result = CheckAccount(serialId, pwd);
    if (result == 0 && !HasMachineFlag())
        result = SdkResult::NoMachineFlag;
    if (result != 0)
        return std::nullopt;
    const std::optional<std::string> reply = Exchange(commandId, serialId, pwd, CRequestFields());
    if (!reply) {
        result = SdkResult::NoReply;
        return std::nullopt;
    }
    std::string list = ReceptionListOf(*reply, statusReports, count, result);
    if (count < 1)
        return std::nullopt;
    return list;
}

std::optional<std::string> CSdkClient::RecvStatusReport(SdkText serialId, SdkText pwd, int &count, int &result)
{
    return ReceiveList("CommandId=0x07", true, serialId, pwd, count, result);
}

std::optional<std::string> CSdkClient::RecvMO(SdkText serialId, SdkText pwd, int &count, int &result)
{
    return ReceiveList("CommandId=0x103", false, serialId, pwd, count, result);
}
