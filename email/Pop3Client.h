#pragma once
// One POP3 mailbox over libcurl: the unique ids of its messages, retrieving and deleting one
// message. The commands share one connection, which ends with QUIT (committing the deletions)
// when the client goes. STLS whenever the server offers it, TLS from the start on port 995.
// Every call blocks: callers run it on a worker thread.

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

    explicit Pop3Client(Pop3Server server);
    ~Pop3Client();

    // UIDL: every message with its unique id.
    bool List(QList<Listing> &messages);
    bool Retrieve(int number, QByteArray &message);
    bool Delete(int number);
    // Ends the command in progress; any thread.
    void Abort() { abort_ = true; }

    Failure LastFailure() const { return failure_; }
    // The server's refusal or the network's reason of the last failure.
    const QString &LastError() const { return error_; }
    // Whether the server refused the last command (the connection still stands).
    bool LastWasRefusal() const { return refused_; }

private:
    // Runs one command on the connection; body receives what the server sent for it.
    bool Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body);

    Pop3Server server_;
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::atomic_bool abort_ = false;
    bool loggedIn_ = false;
    bool refused_ = false;
    Failure failure_ = Failure::None;
    QString error_;
};
