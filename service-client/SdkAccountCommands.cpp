// Commands on the service account itself: balance, recharge, password, service code and the
// forwarding of received SMS.
#include "service-client/SdkClient.h"

#include "service-client/SdkFrame.h"
#include "service-client/SdkReply.h"
#include "service-client/SdkResultCodes.h"

#include <array>

namespace {

// Both the most parts a list may have and the number of Mobile fields MOTransfer sends.
constexpr size_t ForwardSlots = 10;
constexpr size_t MaxNumberLength = 20;

// Splits a forwarding list into its slots; false when it has more than ten parts or a part
// that is not a number (one bad number rejects the whole list).
bool FillForwardSlots(std::string_view list, std::array<std::string, ForwardSlots> &slots)
{
    size_t used = 0;
    auto take = [&](std::string_view part) {
        // The cut comes before the check, so characters past the twentieth are neither tested nor
        // sent.
        const std::string_view number = part.substr(0, MaxNumberLength);
        if (used >= ForwardSlots || !CSdkClient::IsMobileNumber(number))
            return false;
        slots[used++] = std::string(number);
        return true;
    };
    // A lone number needs no splitting. An empty list ends here too and fails, because
    // IsMobileNumber refuses empty text.
    if (list.find(',') == std::string_view::npos)
        return take(list);
    size_t commas = 0;
    for (char c : list)
        commas += c == ',';
    // Parts are counted by commas, so a trailing comma counts as one more: nine numbers and a
    // trailing comma pass, ten and a trailing comma do not.
    if (commas + 1 > ForwardSlots)
        return false;
    for (;;) {
        const size_t comma = list.find(',');
        // Nothing after the last comma is accepted, so "138," fills one slot, while the empty part
        // inside "138,,139" fails in take.
        if (comma == std::string_view::npos)
            return list.empty() || take(list);
        if (!take(list.substr(0, comma)))
            return false;
        list.remove_prefix(comma + 1);
    }
}

} // namespace

int CSdkClient::CheckAccount(SdkText serialId, SdkText pwd)
{
    // Only absent texts fail; empty ones pass and are sent empty. The account is tested first, so
    // its code wins when both are absent.
    if (!serialId)
        return SdkResult::MissingAccount;
    if (!pwd)
        return SdkResult::MissingPassword;
    return 0;
}

int CSdkClient::ResultCodeOf(const std::optional<std::string> &reply)
{
    if (!reply)
        return SdkResult::NoReply;
    const std::optional<std::string> result = GetResultField(*reply);
    return result ? ReadInteger(*result) : SdkResult::NoReply;
}

double CSdkClient::QueryBalance(SdkText serialId, SdkText pwd)
{
    // Any nonzero code enters the branch and is returned as a double, so callers find local
    // failures in the same value as the balance.
    if (const int failure = CheckAccount(serialId, pwd))
        return failure;
    // Checked before Exchange, which would otherwise send an empty Flag.
    if (!HasMachineFlag())
        return SdkResult::NoMachineFlag;
    const std::optional<std::string> reply = Exchange("CommandId=0x02", serialId, pwd, CRequestFields());
    const std::optional<std::string> result = reply ? GetResultField(*reply) : std::nullopt;
    // No reply, or a Result that is no balance, must not pass for an empty account.
    const std::optional<double> balance = result ? ReadDecimal(*result) : std::nullopt;
    return balance ? *balance : SdkResult::NoReply;
}

int CSdkClient::ChargeBalance(SdkText serialId, SdkText pwd, SdkText cardCode, SdkText cardPwd)
{
    if (const int failure = CheckAccount(serialId, pwd))
        return failure;
    // The order of the checks decides which code is reported when several things are missing:
    // account, password, card, then machine flag.
    if (!cardCode || !cardPwd)
        return SdkResult::MissingCard;
    if (!HasMachineFlag())
        return SdkResult::NoMachineFlag;
    CRequestFields fields;
    fields.Add("CardCode", cardCode).Add("CardPwd", cardPwd);
    return ResultCodeOf(Exchange("CommandId=0x03", serialId, pwd, fields));
}

int CSdkClient::ModifyPassword(SdkText serialId, SdkText pwd, SdkText newPwd)
{
    // An absent new password is passed on as an absent password, so both give MissingPassword. An
    // absent account still comes first.
    if (const int failure = CheckAccount(serialId, newPwd ? pwd : std::nullopt))
        return failure;
    if (!HasMachineFlag())
        return SdkResult::NoMachineFlag;
    CRequestFields fields;
    fields.Add("PwdNew", newPwd);
    return ResultCodeOf(Exchange("CommandId=0x05", serialId, pwd, fields));
}

std::optional<std::string> CSdkClient::GetServiceCode(SdkText serialId, SdkText pwd, SdkText bsType)
{
    // There is no result code to return here, so a missing argument, a missing flag and a missing
    // reply all look the same to the caller: absent.
    if (CheckAccount(serialId, pwd) != 0 || !HasMachineFlag())
        return std::nullopt;
    CRequestFields fields;
    fields.Add("BSType", bsType);
    const std::optional<std::string> reply = Exchange("CommandId=0x06", serialId, pwd, fields);
    return reply ? GetResultField(*reply) : std::nullopt;
}

int CSdkClient::MOTransfer(SdkText serialId, SdkText pwd, SdkText mobileList)
{
    // An absent list is reported as MissingAccount. Passing this check also guarantees that
    // mobileList can be dereferenced below.
    if (const int failure = CheckAccount(mobileList ? serialId : std::nullopt, pwd))
        return failure;
    if (!HasMachineFlag())
        return SdkResult::NoMachineFlag;
    std::array<std::string, ForwardSlots> slots;
    // The whole list is judged before anything is sent, so a bad number never leads to a partial
    // forwarding request.
    if (!FillForwardSlots(*mobileList, slots))
        return SdkResult::BadForwardList;
    CRequestFields fields;
    // All ten fields go out, the unused ones empty. For "138,139" that is Mobile=138, Mobile1=139
    // and Mobile2 to Mobile9 without a value.
    for (size_t slot = 0; slot < ForwardSlots; ++slot)
        fields.Add(slot == 0 ? std::string("Mobile") : "Mobile" + std::to_string(slot), slots[slot]);
    return ResultCodeOf(Exchange("CommandId=0x104", serialId, pwd, fields));
}

int CSdkClient::CancelMOTransfer(SdkText serialId, SdkText pwd)
{
    if (const int failure = CheckAccount(serialId, pwd))
        return failure;
    if (!HasMachineFlag())
        return SdkResult::NoMachineFlag;
    return ResultCodeOf(Exchange("CommandId=0x105", serialId, pwd, CRequestFields()));
}
