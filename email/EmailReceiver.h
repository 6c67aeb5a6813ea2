#pragma once
// One mailbox of a receive run: every message retrieved, stored in the inbox and only then
// deleted on the server. The unique ids of stored messages are kept per mailbox, so a message
// whose deletion did not happen (a broken connection) is deleted, not stored again, next time.
// A server without UIDL (it is optional) has its messages numbered from STAT; there each
// message is retrieved and known by a digest of its text.
// A message that cannot be stored, or is too large to be received, is counted and left on the
// server. The POP3 commands run on a
// worker thread; storing runs on the calling (main) thread.

#include "email/MailSettings.h"
#include "email/Pop3Client.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TCommon;

class EmailReceiver
{
public:
    static constexpr int ConnectFailed = -1;
    static constexpr int ListFailed = -2;
    static constexpr int SizeFailed = -3;
    static constexpr int ReceiveFailed = -4;

    struct Hooks
    {
        // "正在接收邮件 i/count" before each message.
        std::function<void(int index, int count)> Progress;
        // A message refused by the server (notice text).
        std::function<void(const QString &text)> Notice;
        // After every stored message (the inbox reloads its list).
        std::function<void()> Stored;
        // The server needs the user's word (a password in clear, a certificate).
        TrustDecider DecideTrust;
    };

    // events: the connection's states, reported on the worker thread.
    EmailReceiver(TCommon &common, const MailboxRow &mailbox, CurlSession::Events events = {});
    ~EmailReceiver();

    // The number of messages the server reported, or -1 connecting or login failed, -2 the list
    // was not obtained, -3 (a server without UIDL) the mailbox's size was not obtained, -4 the
    // connection failed while retrieving or deleting (LastError says why).
    int ReceiveAll(const Hooks &hooks = {});
    void AbortReceive();

    QString LastError;
    // Messages stored by this run.
    int Stored = 0;
    // Messages left on the server because the database refused them (the reason of the last
    // one), stored by a later run.
    int NotStored = 0;
    QString NotStoredReason;
    // Messages the MIME parser refused, by sender and subject where readable.
    QStringList Unreadable;
    // Messages beyond Pop3Client's bounds, left on the server: by sender, subject and size.
    QStringList TooLarge;

    // The stored form of a unique id (POP3 allows 70 characters: 140 digits).
    static QString UidlKey(const QString &uidl);
    // The stored form of a message from a server without UIDL: "sum:" and a digest of its text
    // without the status lines some servers add to a message they keep, never the hexadecimal
    // digits of a unique id.
    static QString MessageKey(const QByteArray &text);

private:
    // On the worker thread: the messages by unique id, or by number when the server refuses
    // UIDL; 0 or the failure's result.
    int ListMessages(QList<Pop3Client::Listing> &messages);
    // What becomes of a message on the server: Delete once it is stored (now or before), Keep
    // while it is not, Failed when the connection broke.
    enum class Outcome { Delete, Keep, Failed };
    // Delete when the message of key (UidlKey or MessageKey) was stored before, Keep when that
    // cannot be read, nothing when it is new.
    std::optional<Outcome> Known(const QString &key);
    // Retrieves and stores the message at the position (from 1) of the list unless it is known.
    Outcome Take(const Pop3Client::Listing &listing, int position, const Hooks &hooks);
    // Names a message beyond the bounds in TooLarge: by its first bytes when it was retrieved,
    // else (too large by the list) by its header and size. Keep, or Failed when its transfer was
    // cut off or the connection broke.
    Outcome LeaveTooLarge(const Pop3Client::Listing &listing, const QByteArray *beginning);
    // Parses and stores the message with its key in one transaction; false when it cannot.
    bool StoreMessage(const QByteArray &text, const QString &key);

    TCommon &common_;
    qint64 mailboxId_;
    std::unique_ptr<Pop3Client> client_;
};
