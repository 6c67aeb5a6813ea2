#pragma once
// Three lines of one device on this machine's line PC, logged in as the administrator, and a
// CTI server of the test's own that records what the client sends; windows whose messages are
// collected instead of shown.

#include "FakeCtiServer.h"

#include "core/CommonCtiReplies.h"
#include "telephony/CtiClient.h"
#include "telephony/SendMsgThr.h"
#include "tests/contacts/ContactTestDatabase.h"

template <class Window>
class InformCollector : public Window
{
public:
    using Window::Window;
    QStringList messages;

protected:
    void Inform(const QString &text) override { messages << text; }
};

struct LineTableFixture
{
    ContactTestDatabase db{false};
    CtiReplyList replies;
    CtiClient client{replies, [] { return QStringLiteral("admin"); }};
    CtiNotificationHandler handler{client};
    FakeCtiServer server{handler};

    LineTableFixture()
    {
        client.CtiHost = QStringLiteral("127.0.0.1");
        client.CtiPort = server.Port();
        for (int line = 1; line <= 3; ++line)
            db.Run(QStringLiteral("insert into Lines (cardId, iLineNo, PhoneNums, CallIdType, ClientIP) "
                                  "values ('CARD1', %1, '8888000%1', 0, '127.0.0.1')")
                       .arg(line));
        db.LogIn(QStringLiteral("admin"));
    }
    QList<qint8> ReceivedTypes() const
    {
        QList<qint8> types;
        for (const CtiDatagram &datagram : server.Received)
            types << datagram.Type;
        return types;
    }
    int ReceivedOfType(TCtiMessageType type) const { return int(ReceivedTypes().count(type)); }
    // Every request the client started has been sent (its thread is gone) and the server read it.
    bool EveryRequestRead() const { return client.findChildren<SendMsgThr *>().isEmpty() && !server.HasUnread(); }
};
