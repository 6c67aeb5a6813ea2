#pragma once
// One POP3 mailbox over libcurl: the unique ids of its messages (or, from a server without
// UIDL, their count and total size), retrieving and deleting one message. The commands share one connection, which ends with QUIT (committing the deletions)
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
    };
    enum class Failure { None, Connecting, Command };

    explicit Pop3Client(Pop3Server server, CurlSession::Events events = {});
    ~Pop3Client();

    // UIDL: every message with its unique id.
    bool List(QList<Listing> &messages);
    // STAT: the number of messages (numbered 1 to count).
    bool Count(int &count);
    // LIST: the size of the whole mailbox, which tells nothing the run needs but that the list
    // can be read.
    bool ListSizes();
    bool Retrieve(int number, QByteArray &message);
    bool Delete(int number);
    // Ends the command in progress; any thread.
    void Abort() { abort_ = true; }

    Failure LastFailure() const { return failure_; }
    // The server's refusal or the network's reason of the last failure.
    const QString &LastError() const { return error_; }
    // Whether the server refused the last command (the connection still stands).
    bool LastWasRefusal() const { return refused_; }
    // The user's word the last failed command needed.
    const TrustQuestion &LastQuestion() const { return question_; }
    // The user's answers in force for the server.
    ServerTrust &Trust() { return server_.trust; }

private:
    // Runs one command on the connection; body receives what the server sent for it.
    bool Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body);

    Pop3Server server_;
    std::unique_ptr<CurlSession::Connection> connection_;
    std::atomic_bool abort_ = false;
    bool refused_ = false;
    TrustQuestion question_;
    Failure failure_ = Failure::None;
    QString error_;
};
