#pragma once
// A mailbox of the loopback POP3 server (pop3_server.py: user "u", password "p"), which offers no
// encryption: the user allowed the password in clear. And a message placed in its folder.

#include "email/MailSettings.h"
#include "LoopbackServer.h"

#include <QtTest>

inline MailboxRow Pop3TestMailbox(int id, int port, const QString &host = QStringLiteral("127.0.0.1"))
{
    MailboxRow row;
    row.id = id;
    row.email = QStringLiteral("box%1@example.cn").arg(id);
    row.pop3Addr = host;
    row.pop3Port = port;
    row.pop3User = QStringLiteral("u");
    row.pop3Password = QStringLiteral("p");
    row.pop3Trust.plainLogin = true;
    return row;
}

// The message under the name (its UIDL) in the server's folder.
inline void PlacePop3Message(LoopbackServer &server, const QString &name, const QByteArray &text)
{
    QFile file(server.dir.filePath(name + QStringLiteral(".eml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
