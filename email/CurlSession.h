#pragma once
// What the mail protocols share over a libcurl easy handle: one global initialisation, a server
// URL, the conversation watched through the debug callback (so that a failure is told by the
// server's own reply and placed before or after the login), the connection's status and byte
// events, and the encryption the user's trust asks for. A Connection keeps its handle, and so its
// server connection, from one transfer to the next.

#include "email/ServerTrust.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <curl/curl.h>

#include <atomic>
#include <functional>

namespace CurlSession {

void InitialiseGlobal();
// "scheme://host:port/"; an IPv6 host is bracketed.
QByteArray ServerUrl(const QString &scheme, const QString &host, int port);

// The states a connection reports while it works.
enum class Status { Resolving, Connecting, Connected, Disconnecting, Disconnected, Working };

// Called on the thread that runs the transfer.
struct Events
{
    // The state and its detail (the server's address, the command).
    std::function<void(Status status, const QString &detail)> status;
    // Bytes sent or received so far by the current transfer.
    std::function<void(qint64 bytes)> work;
};

// Tells whether a reply line is a refusal.
using RefusalTest = bool (*)(const QByteArray &line);
// An SMTP or FTP reply that refuses: its code starts with 4 or 5.
bool IsNumericRefusal(const QByteArray &line);

// How one server is reached: its address, TLS from the start or by upgrade, and the user's trust.
struct Endpoint
{
    QString scheme;
    QString host;
    int port = 0;
    bool implicitTls = false;
    QByteArray user;
    QByteArray password;
    ServerTrust trust;
    // A transfer that moves no byte for this long is given up.
    int stallSeconds = 120;
};

class Connection
{
public:
    // stageCommands: the commands that show the login or the transaction began.
    Connection(RefusalTest isRefusal, const char *const *stageCommands, Events events = {});
    // Ends the open connection (QUIT); blocks while the server answers.
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Resets the handle for a new transfer to path on the endpoint: the URL, the login, the
    // encryption (required while a password would otherwise cross in clear without the user's
    // word), the certificate check, the watch and the abort. Null when libcurl cannot start.
    CURL *Prepare(const Endpoint &endpoint, const QByteArray &path, const std::atomic_bool &abort);
    CURLcode Perform();

    // From now on a transfer runs on the open connection or fails: commands that name messages
    // by number belong to one session.
    void KeepToSession() { keepToSession_ = true; }
    bool KeptToSession() const { return keepToSession_; }
    // Whether the last transfer got as far as the stage commands.
    bool StageReached() const { return stageReached_; }
    // Whether the server confirmed the end of the last transfer's upload: it holds the data even
    // when the transfer ended in an abort or a broken connection after that.
    bool UploadTaken() const { return uploadTaken_; }
    // Ends the open connection at once, without a farewell: after a failed transfer the
    // conversation may be out of step (an answer still owed), so neither the next transfer nor
    // QUIT may wait on it; the next transfer connects anew.
    void Abandon();
    // Whether the server's side acknowledged every byte the last transfer's connection sent:
    // the socket's unacknowledged send queue was empty when the transfer ended (read before
    // libcurl closes the connection, so that a TLS farewell does not count), or is empty now.
    bool SentAcknowledged() const;
    // Whether the server refused the last transfer's last command.
    bool Refused() const { return !lastRefusal_.isEmpty(); }
    // The last reply line the server sent in the last transfer (a one-line answer's value).
    const QByteArray &LastReply() const { return lastReply_; }
    // The reason of a failed transfer: the server's refusal when there was one, else our words
    // with libcurl's text as their detail.
    QString FailureText(CURLcode code) const;
    // The user's word the failed transfer needed; Kind::None when it failed for another reason.
    TrustQuestion Question(CURLcode code) const;

    // Callback state; public for the C callbacks only.
    struct Watch;

private:
    CURL *curl_ = nullptr;
    Events events_;
    RefusalTest isRefusal_;
    const char *const *stageCommands_;
    bool keepToSession_ = false;
    bool stageReached_ = false;
    bool uploading_ = false;
    bool uploadTaken_ = false;
    // Started when the last byte of the upload went out.
    QElapsedTimer uploadSent_;
    // The open connection's socket, and its unacknowledged bytes when last read during the
    // upload (-1: not read).
    curl_socket_t socket_ = CURL_SOCKET_BAD;
    int unacknowledged_ = -1;
    bool newConnection_ = false;
    bool connected_ = false;
    QByteArray lastRefusal_;
    QByteArray lastReply_;
    // The state last reported, if any, and its detail.
    Status reportedStatus_ = Status::Disconnected;
    QString reportedDetail_;
    bool reported_ = false;
    QString host_;
    QString certificateRequired_;
    QString peerCertificate_;
    bool plainRequired_ = false;
    const std::atomic_bool *abort_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    friend struct Watch;
};

// The bytes a transfer uploads, read from memory.
struct UploadBuffer
{
    const QByteArray &bytes;
    qsizetype position = 0;
};
void AttachUpload(CURL *curl, UploadBuffer &buffer);

} // namespace CurlSession
