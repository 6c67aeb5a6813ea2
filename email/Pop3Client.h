#pragma once
// One POP3 mailbox over libcurl: the unique ids of its messages (or, from a server without
// UIDL, their count) and their sizes, retrieving (within a bound of size) and deleting one message. The commands share one connection, which ends with QUIT (committing the deletions)
// when the client goes; once the list was read no command runs in another session, since the
// message numbers are that session's. STLS whenever the server offers it (required before the
// password unless the user allowed it in clear), TLS from the start on port 995. Every call
// blocks: callers run it on a worker thread.

#include "email/CurlSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

struct Pop3Server
{
    QString host;
    int port = 110;
    QString user;
    QString password;
    ServerTrust trust;
};

class Pop3Client
{
public:
    struct Listing
    {
        int number = 0;
        QString uidl;
        // Octets as LIST gave them; -1 unknown.
        qint64 size = -1;
    };
    // TooLarge: the message exceeds LargestMessage or has a line beyond LongestLine; it was read
    // to its end and dropped (the connection stands) unless LastTransferCut.
    enum class Failure { None, Connecting, Command, TooLarge };

    // The largest message received: beyond what mail providers accept, within what the inbox
    // can hold and show. A longer line than LongestLine is no mail a mail server passes on.
    static constexpr qint64 LargestMessage = 50 * 1024 * 1024;
    static constexpr qint64 LongestLine = 1024 * 1024;
    // A message is read and dropped up to this; a server that sends more is cut off.
    static constexpr qint64 MostRead = 2 * LargestMessage;
    // The header TOP is asked for, to name a message too large to retrieve.
    static constexpr qint64 LargestHeader = 256 * 1024;

    explicit Pop3Client(Pop3Server server, CurlSession::Events events = {});
    ~Pop3Client();

    // UIDL: every message with its unique id.
    bool List(QList<Listing> &messages);
    // STAT: the number of messages (numbered 1 to count).
    bool Count(int &count);
    // LIST: the size of every message, set on the listings of the same number.
    bool ListSizes(QList<Listing> &messages);
    // RETR within the bounds above; a message beyond them fails with TooLarge, its first bytes
    // in message.
    bool Retrieve(int number, QByteArray &message);
    // TOP number 0: the message's header (within LargestHeader).
    bool Header(int number, QByteArray &header);
    bool Delete(int number);
    // Ends the command in progress; any thread.
    void Abort() { abort_ = true; }

    Failure LastFailure() const { return failure_; }
    // The server's refusal or the network's reason of the last failure.
    const QString &LastError() const { return error_; }
    // Whether the server refused the last command (the connection still stands).
    bool LastWasRefusal() const { return refused_; }
    // Whether the last transfer was cut off for its size (the connection is gone).
    bool LastTransferCut() const { return cut_; }
    // The user's word the last failed command needed.
    const TrustQuestion &LastQuestion() const { return question_; }
    // The user's answers in force for the server.
    ServerTrust &Trust() { return server_.trust; }

private:
    // What a command may bring: the bytes kept and read, and the longest line.
    struct Bounds
    {
        qint64 kept = LargestMessage;
        qint64 line = LongestLine;
        qint64 read = MostRead;
    };
    // Runs one command on the connection; body receives what the server sent for it, up to the
    // bounds (beyond them the command fails with TooLarge).
    bool Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body, Bounds bounds);
    // The same within a message's bounds.
    bool Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body);

    Pop3Server server_;
    std::unique_ptr<CurlSession::Connection> connection_;
    std::atomic_bool abort_ = false;
    bool refused_ = false;
    bool cut_ = false;
    TrustQuestion question_;
    Failure failure_ = Failure::None;
    QString error_;
};
