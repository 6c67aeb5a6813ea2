#pragma once
// What the mail protocols share over a libcurl easy handle: one global initialisation, a server
// URL, the conversation watched through the debug callback (so that a failure is told by the
// server's own reply and placed before or after the login), the connection's status and byte
// events, and the encryption the user's trust asks for. A Connection keeps its handle, and so its
// server connection, from one transfer to the next.

#include "email/ServerTrust.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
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

    // A connection whose commands are ours: after Prepare, Open has libcurl connect, encrypt and
    // log in, and leaves the connection to Command, Upload and ReadReply. Their failures are
    // libcurl's codes, the server's lines pass the same watch as libcurl's own, and a transfer
    // that moves no byte for the endpoint's stall time, or a cancel, ends them as a transfer.
    CURLcode Open();
    // The server's lines while the connection opened (its greeting and its capabilities).
    const QList<QByteArray> &OpeningLines() const { return openingLines_; }
    // Starts the next exchange on the open connection: the last one's state goes, and abort is
    // this one's cancel. Prepare starts every transfer with it.
    void Begin(const std::atomic_bool &abort);
    // Whether the open connection can take a command: the server neither closed it nor said
    // anything unasked (a time-out's 421 before it leaves).
    bool StillOpen();
    // Sends the command (without its line end) and reads the whole reply.
    CURLcode Command(const QByteArray &command);
    // Sends the bytes of an upload whole; a cancel from now on waits a while for the answer.
    CURLcode Upload(const QByteArray &bytes);
    // Reads the server's next reply whole: LastReply is its last line, Refused tells a refusal.
    CURLcode ReadReply();
    // Leaves with the farewell command, waiting at most waitSeconds for the answer.
    void Leave(const QByteArray &farewell, int waitSeconds);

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
    // Waits until the socket is ready for events, within the stall time and unless cancelled.
    CURLcode Await(short events);
    CURLcode SendAll(const QByteArray &bytes);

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
    int stallSeconds_ = 120;
    // Our own exchange: the lines kept while opening, the reply bytes read ahead of their line's
    // end, whether the connection is encrypted (TLS may hold bytes the socket no longer shows),
    // and whether it was abandoned (no farewell to report).
    bool collectOpening_ = false;
    QList<QByteArray> openingLines_;
    QByteArray replyBuffer_;
    bool encrypted_ = false;
    bool exchanging_ = false;
    bool abandoned_ = false;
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
