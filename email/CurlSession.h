#pragma once
// What the mail protocols share over a libcurl easy handle: one global initialisation, a server
// URL, and the conversation watched through the debug callback, so that a failure is told by the
// server's own reply and placed before or after the login.

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <atomic>

namespace CurlSession {

void InitialiseGlobal();
// "scheme://host:port/"; an IPv6 host is bracketed.
QByteArray ServerUrl(const QString &scheme, const QString &host, int port);

// The replies and commands of one transfer.
struct Conversation
{
    // Set once the client sent one of these commands (the login or the transaction began).
    const char *const *stageCommands = nullptr;
    bool stageReached = false;
    // The refusal that answered the client's last command, else empty.
    QByteArray lastRefusal;
    // Tells whether a reply line is a refusal.
    bool (*isRefusal)(const QByteArray &line) = nullptr;
};

// Installs the debug callback that fills the conversation, and the progress callback that ends
// the transfer once abort is set.
void Watch(CURL *curl, Conversation &conversation, const std::atomic_bool &abort);

// An SMTP or FTP reply that refuses: its code starts with 4 or 5.
bool IsNumericRefusal(const QByteArray &line);

// The bytes a transfer uploads, read from memory.
struct UploadBuffer
{
    const QByteArray &bytes;
    qsizetype position = 0;
};
void AttachUpload(CURL *curl, UploadBuffer &buffer);

// The options every mail transfer takes: no signals, a connect time-out, and the login when
// there is a user.
void ConfigureConnection(CURL *curl, const QByteArray &user, const QByteArray &password);

// The reason of a failed transfer: the server's refusal when there was one, else libcurl's text.
QString FailureText(CURLcode code, const char *errorBuffer, const Conversation &conversation);

} // namespace CurlSession
