// Sending: SMS, WAP push, fax, MMS and voice messages.
#include "service-client/SdkClient.h"

#include "service-client/SdkBase64.h"
#include "service-client/SdkFrame.h"
#include "service-client/SdkReply.h"
#include "service-client/SdkResultCodes.h"

namespace {

// The byte limits apply to the text as passed in, before CR LF pairs are removed: 139 characters
// and one CR LF make 141 bytes and are refused as an SMS, although only 139 would be sent.
constexpr size_t MaxSmsBytes = 140;
constexpr size_t MaxPushBytes = 120;
constexpr size_t MaxWapUrlBytes = 127;
constexpr size_t MaxSpokenTextBytes = 300;
constexpr size_t MaxVoiceMessageBytes = 80;
// Requests without an attachment may name 500 recipients, those with one 100.
constexpr int MaxTextRecipients = 500;
constexpr int MaxFileRecipients = 100;

std::string WithoutCrLfPairs(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        // Both characters of a pair go and nothing replaces them, so two lines run together: "a",
        // CR LF, "b" becomes "ab". A CR or LF standing alone is kept.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        else
            result.push_back(text[at]);
    }
    return result;
}

// An absent text counts as too long, so a caller that gets past this check may dereference it. A
// text that is present but empty passes.
bool TooLong(SdkText text, size_t maxBytes)
{
    return !text || text->size() > maxBytes;
}

std::string_view SameBlockFlag(int isSameBlock)
{
    return isSameBlock > 0 ? "1" : "0";
}

// The span points at the text's own bytes without copying them, so the text must outlive it.
std::span<const std::uint8_t> BytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// Fax, MMS and voice requests end alike: the recipients, then the attachment after an empty line.
void AddRecipientsAndAttachment(CRequestFields &fields, const std::string &count,
                                const std::string &numbers, int isSameBlock,
                                std::span<const std::uint8_t> attachment)
{
    fields.Add("Count", count)
        .Add("Mobile", numbers)
        .Add("IsSameBlock", SameBlockFlag(isSameBlock))
        .Attach(Base64Encode(attachment));
}

// The fields of an SMS, or of a WAP push when it has an address.
auto TextFields(SdkText addiSerial, std::optional<SdkText> wapUrl, std::string content, int isSameBlock,
                SdkText schTime)
{
    // Captured by value because the lambda is returned: references to the parameters would dangle
    // as soon as this function ends.
    return [=](const std::string &count, const std::string &numbers) {
        CRequestFields fields;
        fields.Add("AddiSerial", addiSerial);
        // The outer optional decides whether the field exists at all; the inner one is the address
        // as the caller gave it.
        if (wapUrl)
            fields.Add("WapURL", *wapUrl);
        fields.Add("Content", content)
            .Add("IsSameBlock", SameBlockFlag(isSameBlock))
            .Add("SchTime", schTime)
            .Add("Count", count)
            .Add("Mobile", numbers);
        return fields;
    };
}

// The account checks, then the message text: absent or longer than maxBytes gives tooLong.
int CheckAccountAndText(SdkText serialId, SdkText pwd, SdkText text, size_t maxBytes, int tooLong)
{
    // When both the account and the text are wrong, the account's code is the one returned.
    if (const int failure = CSdkClient::CheckAccount(serialId, pwd))
        return failure;
    return TooLong(text, maxBytes) ? tooLong : 0;
}

} // namespace

// Has CheckMobileList clean the list, then returns 0 if the resulting count lies between 1 and
// limit, otherwise BadRecipients. The limit applies to the count after cleaning. On failure
// cleaned and count may already have been changed.
int CSdkClient::CheckRecipients(SdkText mobile, int limit, std::string &cleaned, int &count)
{
    if (!mobile || mobile->empty())
        return SdkResult::BadRecipients;
    count = 0;
    const int check = CheckMobileList(cleaned, mobile, count);
    // DroppedNumbers is accepted like 1 and is not passed on: if enough numbers are left, the
    // caller gets 0 and the sending goes ahead with the cleaned list.
    if (check != 1 && check != SdkResult::DroppedNumbers)
        return SdkResult::BadRecipients;
    return count >= 1 && count <= limit ? 0 : SdkResult::BadRecipients;
}

// The common path of every send in this file. The request fields need the cleaned list and its
// count, which are known only here, so the caller passes fieldsOf to build them; it is called
// once, before this function returns. price and clientSeq are written only when the reply has a
// result field; after an earlier failure they keep the caller's values. It takes no lock itself
// and relies on the calling Send function to hold Lock.
int CSdkClient::SendToRecipients(std::string_view commandId, SdkText serialId, SdkText pwd, SdkText mobile,
                                 int limit, const FieldsOfRecipients &fieldsOf, std::string &price,
                                 std::uint32_t &clientSeq)
{
    if (!HasMachineFlag())
        return SdkResult::NoMachineFlag;
    std::string numbers;
    int count = 0;
    if (const int failure = CheckRecipients(mobile, limit, numbers, count))
        return failure;
    std::string seqNum;
    const std::optional<std::string> reply =
        Exchange(commandId, serialId, pwd, fieldsOf(std::to_string(count), numbers), &seqNum);
    if (!reply)
        return SdkResult::NoReply;
    std::string reserve;
    // One call yields two values: the result code, and through reserve the text that is handed out
    // as the price.
    const std::optional<std::string> result = GetResultField(*reply, &reserve);
    if (!result)
        return SdkResult::NoReply;
    price = reserve;
    clientSeq = ClientSeqOf(seqNum);
    // This is the service's own code, while the failures above return negative local ones, so the
    // sign tells the caller where the code came from. The price is set even if the service reports
    // an error.
    return ReadInteger(*result);
}

int CSdkClient::SendSMS(SdkText serialId, SdkText pwd, SdkText content, SdkText schTime, SdkText mobile,
                        SdkText addiSerial, int isSameBlock, std::string &price, std::uint32_t &clientSeq)
{
    // Held until the reply has been evaluated, so sends that share this Lock run one after
    // another. SendToRecipients and SendVoiceRequest count on it.
    std::lock_guard guard(Lock);
    // Has to come before content is dereferenced below: passing the check proves that it is
    // present.
    if (const int failure = CheckAccountAndText(serialId, pwd, content, MaxSmsBytes, SdkResult::BadContent))
        return failure;
    const auto fieldsOf = TextFields(addiSerial, std::nullopt, WithoutCrLfPairs(*content), isSameBlock, schTime);
    return SendToRecipients("CommandId=0x102", serialId, pwd, mobile, MaxTextRecipients, fieldsOf, price, clientSeq);
}

int CSdkClient::SendPush(SdkText serialId, SdkText pwd, SdkText wapUrl, SdkText content, SdkText schTime,
                         SdkText mobile, SdkText addiSerial, int isSameBlock, std::string &price,
                         std::uint32_t &clientSeq)
{
    std::lock_guard guard(Lock);
    if (const int failure = CheckAccountAndText(serialId, pwd, content, MaxPushBytes, SdkResult::BadContent))
        return failure;
    // The address is checked after the account and the content. An absent one is refused here, an
    // empty one is not.
    if (TooLong(wapUrl, MaxWapUrlBytes))
        return SdkResult::BadWapUrl;
    // Passing wapUrl fills the outer optional of TextFields, which is what adds the WapURL field
    // and makes this a push instead of an SMS.
    const auto fieldsOf = TextFields(addiSerial, wapUrl, WithoutCrLfPairs(*content), isSameBlock, schTime);
    return SendToRecipients("CommandId=0x101", serialId, pwd, mobile, MaxTextRecipients, fieldsOf, price, clientSeq);
}

int CSdkClient::SendFax(SdkText serialId, SdkText pwd, std::span<const std::uint8_t> document, SdkText sendMan,
                        SdkText recvMan, SdkText title, SdkText content, SdkText schTime, SdkText mobile,
                        SdkText addiSerial, SdkText documentType, int isSameBlock, std::string &price,
                        std::uint32_t &clientSeq)
{
    std::lock_guard guard(Lock);
    if (const int failure = CheckAccount(serialId, pwd))
        return failure;
    // Capturing by reference is enough here, unlike in TextFields: the lambda is used only inside
    // the SendToRecipients call below, while the parameters and locals still exist.
    auto fieldsOf = [&](const std::string &count, const std::string &numbers) {
        CRequestFields fields;
        fields.Add("AddiSerial", addiSerial)
            .Add("SendMan", sendMan)
            .Add("RecvMan", recvMan)
            .Add("Title", title)
            .Add("Content", std::string(documentType.value_or("")) + std::string(content.value_or("")))
            .Add("SchTime", schTime);
        AddRecipientsAndAttachment(fields, count, numbers, isSameBlock, document);
        return fields;
    };
    return SendToRecipients("CommandId=0x202", serialId, pwd, mobile, MaxFileRecipients, fieldsOf, price, clientSeq);
}

int CSdkClient::SendMMS(SdkText serialId, SdkText pwd, std::span<const std::uint8_t> package, SdkText schTime,
                        SdkText mobile, SdkText addiSerial, SdkText title, SdkText reserve, int isSameBlock,
                        std::string &price, std::uint32_t &clientSeq)
{
    std::lock_guard guard(Lock);
    // Only the account is checked before the recipients; title, reserve and the package size go
    // through unchecked.
    if (const int failure = CheckAccount(serialId, pwd))
        return failure;
    auto fieldsOf = [&](const std::string &count, const std::string &numbers) {
        CRequestFields fields;
        fields.Add("AddiSerial", addiSerial)
            .Add("SchTime", schTime)
            .Add("Content", title)
            .Add("Reserve", reserve);
        AddRecipientsAndAttachment(fields, count, numbers, isSameBlock, package);
        return fields;
    };
    return SendToRecipients("CommandId=0x301", serialId, pwd, mobile, MaxFileRecipients, fieldsOf, price, clientSeq);
}

int CSdkClient::SendContentVoice(SdkText serialId, SdkText pwd, SdkText spokenText, SdkText schTime,
                                 SdkText mobile, SdkText addiSerial, int isSameBlock, std::string &price,
                                 std::uint32_t &clientSeq)
{
    std::lock_guard guard(Lock);
    if (const int failure = CheckAccountAndText(serialId, pwd, spokenText, MaxSpokenTextBytes, SdkResult::BadVoiceText))
        return failure;
    // The text to be spoken takes the place of the sound as the attachment, and the reserve field
    // is just "0". SendVoice starts that field with "1".
    return SendVoiceRequest(serialId, pwd, "0", BytesOf(*spokenText), schTime, mobile, addiSerial, isSameBlock,
                            price, clientSeq);
}

int CSdkClient::SendVoice(SdkText serialId, SdkText pwd, std::span<const std::uint8_t> sound, SdkText schTime,
                          SdkText mobile, SdkText addiSerial, SdkText messageText, SdkText formatField,
                          int isSameBlock, std::string &price, std::uint32_t &clientSeq)
{
    std::lock_guard guard(Lock);
    // The 80 bytes limit messageText alone, not formatField or the sound. The check also
    // guarantees that messageText is present for the dereference below.
    if (const int failure = CheckAccountAndText(serialId, pwd, messageText, MaxVoiceMessageBytes, SdkResult::BadVoiceText))
        return failure;
    // The parts are joined without separators: formatField "3" and the message "hi" give "13hi".
    const std::string reserve = "1" + std::string(formatField.value_or("")) + std::string(*messageText);
    return SendVoiceRequest(serialId, pwd, reserve, sound, schTime, mobile, addiSerial, isSameBlock, price,
                            clientSeq);
}

// The shared end of both voice sends. It expects the account and text to be checked and Lock to be
// held already, and must not lock again. reserve and attachment are views, so the caller's data
// has to stay alive until it returns.
int CSdkClient::SendVoiceRequest(SdkText serialId, SdkText pwd, std::string_view reserve,
                                 std::span<const std::uint8_t> attachment, SdkText schTime, SdkText mobile,
                                 SdkText addiSerial, int isSameBlock, std::string &price, std::uint32_t &clientSeq)
{
    auto fieldsOf = [&](const std::string &count, const std::string &numbers) {
        CRequestFields fields;
        fields.Add("AddiSerial", addiSerial)
            .Add("SchTime", schTime)
            .Add("Reserve", reserve);
        AddRecipientsAndAttachment(fields, count, numbers, isSameBlock, attachment);
        return fields;
    };
    return SendToRecipients("CommandId=0x201", serialId, pwd, mobile, MaxFileRecipients, fieldsOf, price, clientSeq);
}
