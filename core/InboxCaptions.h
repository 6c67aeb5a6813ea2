#pragma once
// The unread counters in the main window's navigation captions: the SMS and mail groups and
// their inbox items.

#include <QString>

enum class InboxKind { Sms, Mail };

struct InboxCaptions
{
    QString group; // "短信" / "短信(3)"
    QString item;  // "收信箱" / "收信箱[3]"
};

InboxCaptions UnreadCaptions(InboxKind kind, int unread);
// The count of the user's unread rows, in the field [__总数].
QString UnreadCountSql(InboxKind kind, const QString &userId);
