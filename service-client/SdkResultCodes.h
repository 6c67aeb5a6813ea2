#pragma once
// Local result codes: negative, given without asking the service or when the exchange failed.
// The service's own codes are zero (success) or positive.

namespace SdkResult {

constexpr int NoReply = -100;
constexpr int RejectedSetting = -101;
constexpr int MissingAccount = -103;
constexpr int MissingCard = -106;
constexpr int BadRecipients = -107;
constexpr int BadForwardList = -108;
constexpr int DroppedNumbers = -109;
constexpr int BadContent = -110;
constexpr int BadWapUrl = -111;
constexpr int MissingPassword = -113;
constexpr int NoMachineFlag = -114;
constexpr int FileNotOpened = -115;
constexpr int FileTooLarge = -116;
constexpr int BadVoiceText = -117;

} // namespace SdkResult
