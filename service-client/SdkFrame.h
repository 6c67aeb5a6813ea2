#pragma once
// The request frame: lines of a name, "=" and a value, each ended by CR LF, nothing encoded.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A GBK text that may be absent (a null COM string at the interface).
using SdkText = std::optional<std::string_view>;

// A field value as sent: absent is empty, and CR and LF are removed so that a value can never
// start a line of its own.
std::string SingleLineValue(SdkText value);

// The command's fields after the head, and an optional attachment after an empty line.
class CRequestFields
{
public:
    CRequestFields &Add(std::string_view name, SdkText value);
    // The base64 text that follows the fields after an empty line (none: no attachment).
    CRequestFields &Attach(std::string base64);

    bool IsEmpty() const { return Lines.empty(); }
    void AppendTo(std::string &body) const;

private:
    std::vector<std::pair<std::string, std::string>> Lines;
    std::optional<std::string> Attachment;
};

struct RequestHead
{
    std::string_view CommandId; // "CommandId=0x102"
    std::string_view SeqNum;
    SdkText SerialId;
    std::string_view Flag;
    SdkText Pwd;
};

std::string FrameRequest(const RequestHead &head, const CRequestFields &fields);
