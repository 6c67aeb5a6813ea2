/*
 * Builds the request body as text. FrameRequest writes the command and SeqNum, an empty line and
 * the account lines, then lets CRequestFields append the command's fields and attachment, each
 * after an empty line of its own.
 */
#include "service-client/SdkFrame.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendLine(std::string &body, std::string_view name, std::string_view value)
{
    body.append(name);
    body.push_back('=');
    body.append(value);
    body.append(LineEnd);
}

} // namespace

std::string SingleLineValue(SdkText value)
{
    std::string single;
    if (!value)
        return single;
    single.reserve(value->size());
    for (char c : *value) {
        if (c != '\r' && c != '\n')
            single.push_back(c);
    }
    return single;
}

CRequestFields &CRequestFields::Add(std::string_view name, SdkText value)
{
    // Cleaned on the way in, so AppendTo can write the stored values as they are. Fields keep the
    // order in which they were added.
    Lines.emplace_back(std::string(name), SingleLineValue(value));
    return *this;
}

CRequestFields &CRequestFields::Attach(std::string base64)
{
    Attachment = std::move(base64);
    return *this;
}

void CRequestFields::AppendTo(std::string &body) const
{
    // Without fields the separating empty line is left out too.
    if (!Lines.empty()) {
        body.append(LineEnd);
        for (const auto &[name, value] : Lines)
            AppendLine(body, name, value);
    }
    if (Attachment) {
        body.append(LineEnd);
        // The attachment ends the body, with no line end after it.
        body.append(*Attachment);
    }
}

std::string FrameRequest(const RequestHead &head, const CRequestFields &fields)
{
    std::string body;
    body.append(head.CommandId);
    body.append(LineEnd);
    AppendLine(body, "SeqNum", head.SeqNum);
    body.append(LineEnd);
    // The account and password come from the caller and are cleaned here; SeqNum and Flag are
    // written unchanged.
    AppendLine(body, "SerialCode", SingleLineValue(head.SerialId));
    AppendLine(body, "Flag", head.Flag);
    AppendLine(body, "Pwd", SingleLineValue(head.Pwd));
    fields.AppendTo(body);
    return body;
}
