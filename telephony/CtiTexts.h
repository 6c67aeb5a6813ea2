#pragma once
// The texts of the CTI link: result codes, the telephone panel of the status bar, and the
// "number|id" texts of the call notifications and the dial request.

#include <QString>

// Result code meaning no reply came; set by the client, never sent by the server.
constexpr int CtiNoReply = -1;
constexpr int CtiSuccess = 1;

// The message of a reply's result code; empty for success and unknown codes.
QString CtiResultText(int code);
// Status-bar panel 3: the state of the link after a login reply.
QString CtiStatusText(bool connected);

struct CtiCallText
{
    QString Number;
    QString CallLogId;
};

// Incoming call: "number|id"; a text beginning with "|" or without one has no number.
CtiCallText ParseIncomingCallText(const QString &text);
// Outgoing call: "id|number"; a text beginning with "|" or without one has no id.
CtiCallText ParseOutgoingCallText(const QString &text);
// The text of a dial request: the prefix as stored, "|" and the number; the number alone
// without a prefix.
QString DialText(const QString &prefix, const QString &number);
// The number of an outgoing-call report without the dial prefix (its pauses "," left out)
// when it begins with it.
QString StripDialPrefix(const QString &prefix, const QString &number);
