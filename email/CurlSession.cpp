#include "email/CurlSession.h"

#include "email/CurlSessionFailure.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QHostAddress>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace CurlSession {

namespace {

// How long a cancel waits for the server's answer to an upload it holds whole.
constexpr qint64 kUploadAnswerWaitMs = 5000;
// How often a wait of our own exchange looks for a cancel.
constexpr int kCancelLookMs = 250;
// A reply longer than this is no reply: a server that streams lines without end is given up.
constexpr qsizetype kReplyLimit = 1 << 20;

// Bytes written into the socket that the peer has not acknowledged yet; -1 when unknown.
int UnacknowledgedBytes(curl_socket_t socket)
{
    int pending = 0;
    if (socket == CURL_SOCKET_BAD || ::ioctl(socket, SIOCOUTQ, &pending) != 0)
        return -1;
    return pending;
}

} // namespace

struct Connection::Watch
{
    static void Report(Connection &connection, Status status, const QString &detail)
    {
        // The same state again (the next message on a kept connection) tells the user nothing new.
        if (connection.reported_ && connection.reportedStatus_ == status && connection.reportedDetail_ == detail)
            return;
        connection.reported_ = true;
        connection.reportedStatus_ = status;
        connection.reportedDetail_ = detail;
        if (connection.events_.status)
            connection.events_.status(status, detail);
    }

    static int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
    {
        auto &connection = *static_cast<Connection *>(user);
        // libcurl tells a failure (and the close that follows it) before it writes anything
        // more, such as a TLS farewell: what the server acknowledged then is what it has.
        // (Our own exchange reads it itself: libcurl's words there are its calls' own.)
        if (type == CURLINFO_TEXT && connection.uploading_ && !connection.exchanging_)
            connection.unacknowledged_ = UnacknowledgedBytes(connection.socket_);
        // Only the commands and replies tell anything; the message's own bytes pass unread.
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
            return 0;
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        if (type == CURLINFO_HEADER_IN && connection.collectOpening_)
            connection.openingLines_ << line;
        if (type == CURLINFO_HEADER_IN && !line.isEmpty()) {
            connection.lastReply_ = line;
            if (connection.isRefusal_ && connection.isRefusal_(line))
                connection.lastRefusal_ = line;
            if (connection.uploading_ && line.front() == '2')
                connection.uploadTaken_ = true;
        } else if (type == CURLINFO_HEADER_OUT) {
            // A refusal explains the failure until the client moves on; leaving is not moving on.
            if (line.startsWith("QUIT"))
                Report(connection, Status::Disconnecting, connection.host_);
            else
                connection.lastRefusal_.clear();
            for (const char *const *command = connection.stageCommands_; command && *command; ++command) {
                if (line.startsWith(*command))
                    connection.stageReached_ = true;
            }
            for (const char *transfer : {"DATA", "RETR", "STOR"}) {
                if (line.startsWith(transfer))
                    Report(connection, Status::Working, QString::fromLatin1(line));
            }
            if (line.startsWith("DATA") || line.startsWith("STOR"))
                connection.uploading_ = true;
        }
        return 0;
    }

    static int OnProgress(void *user, curl_off_t, curl_off_t received, curl_off_t toSend, curl_off_t sent)
    {
        auto &connection = *static_cast<Connection *>(user);
        if (connection.events_.work && (received > 0 || sent > 0))
            connection.events_.work(qint64(received + sent));
        if (connection.uploading_ && toSend > 0 && sent >= toSend && !connection.uploadSent_.isValid())
            connection.uploadSent_.start();
        if (!connection.abort_ || !connection.abort_->load())
            return 0;
        // The server holds the whole upload: its answer tells whether it took it, unless it keeps
        // silent too long.
        if (connection.uploadSent_.isValid() && !connection.uploadSent_.hasExpired(kUploadAnswerWaitMs))
            return 0;
        return 1;
    }

    static int OnResolverStart(void *, void *, void *user)
    {
        auto &connection = *static_cast<Connection *>(user);
        Report(connection, Status::Resolving, connection.host_);
        return 0;
    }

    static curl_socket_t OnOpenSocket(void *user, curlsocktype, struct curl_sockaddr *address)
    {
        auto &connection = *static_cast<Connection *>(user);
        if (connection.keepToSession_)
            return CURL_SOCKET_BAD;
        const QHostAddress peer(&address->addr);
        Report(connection, Status::Connecting, peer.toString());
        connection.newConnection_ = true;
        connection.abandoned_ = false;
        connection.socket_ = ::socket(address->family, address->socktype, address->protocol);
        return connection.socket_;
    }

    static int OnPrereq(void *user, char *primaryIp, char *, int primaryPort, int)
    {
        auto &connection = *static_cast<Connection *>(user);
        if (connection.newConnection_) {
            connection.newConnection_ = false;
            connection.connected_ = true;
            Report(connection, Status::Connected,
                   QString::fromLatin1(primaryIp) + u':' + QString::number(primaryPort));
        }
        return CURL_PREREQFUNC_OK;
    }

    static int OnCloseSocket(void *user, curl_socket_t socket)
    {
        auto &connection = *static_cast<Connection *>(user);
        if (socket == connection.socket_) {
            if (connection.uploading_ && connection.unacknowledged_ < 0)
                connection.unacknowledged_ = UnacknowledgedBytes(socket);
            connection.socket_ = CURL_SOCKET_BAD;
        }
        ::close(socket);
        // A failed attempt of several addresses was never a connection.
        if (connection.connected_) {
            connection.connected_ = false;
            Report(connection, Status::Disconnected, connection.host_);
        }
        return 0;
    }

    // The chain is checked as usual; the certificate the user trusts for this server passes too.
    // libcurl reads the outcome afterwards (SSL_get_verify_result), so the error left here decides.
    static int VerifyChain(X509_STORE_CTX *context, void *user)
    {
        auto &connection = *static_cast<Connection *>(user);
        X509 *leaf = X509_STORE_CTX_get0_cert(context);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (leaf && X509_digest(leaf, EVP_sha256(), digest, &length) == 1)
            connection.peerCertificate_ = QString::fromLatin1(QByteArray(reinterpret_cast<char *>(digest), int(length)).toHex());
        const bool chainValid = X509_verify_cert(context) == 1;
        if (!connection.certificateRequired_.isEmpty()) {
            if (connection.peerCertificate_ == connection.certificateRequired_) {
                X509_STORE_CTX_set_error(context, X509_V_OK);
                return 1;
            }
            // With a trusted certificate libcurl leaves the name to us: another certificate
            // still has to name this server.
            if (chainValid && leaf && !NamesHost(leaf, connection.host_)) {
                X509_STORE_CTX_set_error(context, X509_V_ERR_HOSTNAME_MISMATCH);
                return 0;
            }
        }
        return chainValid ? 1 : 0;
    }

    static bool NamesHost(X509 *certificate, const QString &host)
    {
        const QByteArray name = host.toUtf8();
        if (!QHostAddress(host).isNull())
            return X509_check_ip_asc(certificate, name.constData(), 0) == 1;
        return X509_check_host(certificate, name.constData(), size_t(name.size()), 0, nullptr) == 1;
    }

    static CURLcode OnSslContext(CURL *, void *context, void *user)
    {
        SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX *>(context), VerifyChain, user);
        return CURLE_OK;
    }
};

namespace {

size_t ReadUploadBuffer(char *buffer, size_t size, size_t count, void *user)
{
    auto &source = *static_cast<UploadBuffer *>(user);
    const size_t taken = std::min(size * count, size_t(source.bytes.size() - source.position));
    std::memcpy(buffer, source.bytes.constData() + source.position, taken);
    source.position += qsizetype(taken);
    return taken;
}

} // namespace

bool IsNumericRefusal(const QByteArray &line)
{
    return !line.isEmpty() && (line.front() == '4' || line.front() == '5');
}

void AttachUpload(CURL *curl, UploadBuffer &buffer)
{
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUploadBuffer);
    curl_easy_setopt(curl, CURLOPT_READDATA, &buffer);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(buffer.bytes.size()));
}

void InitialiseGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray ServerUrl(const QString &scheme, const QString &host, int port)
{
    const QString bracketed = host.contains(u':') ? u'[' + host + u']' : host;
    return (scheme + QStringLiteral("://") + bracketed + u':' + QString::number(port) + u'/').toUtf8();
}

Connection::Connection(RefusalTest isRefusal, const char *const *stageCommands, Events events)
    : events_(std::move(events)), isRefusal_(isRefusal), stageCommands_(stageCommands)
{
}

Connection::~Connection()
{
    if (curl_) {
        // Closing sends QUIT through libcurl's own handle, which tells our watch nothing.
        if (connected_ && !abandoned_)
            Watch::Report(*this, Status::Disconnecting, host_);
        curl_easy_cleanup(curl_);
    }
}

CURL *Connection::Prepare(const Endpoint &endpoint, const QByteArray &path, const std::atomic_bool &abort)
{
    InitialiseGlobal();
    if (!curl_)
        curl_ = curl_easy_init();
    if (!curl_)
        return nullptr;
    // Options stay on the handle between transfers; each transfer sets all of its own.
    curl_easy_reset(curl_);
    exchanging_ = false;
    Begin(abort);
    peerCertificate_.clear();
    host_ = endpoint.host;
    stallSeconds_ = endpoint.stallSeconds;
    const QByteArray url = ServerUrl(endpoint.scheme, endpoint.host, endpoint.port) + path;
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the transfer instead of holding the run.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(endpoint.stallSeconds));
    const bool login = !endpoint.user.isEmpty();
    if (login) {
        curl_easy_setopt(curl_, CURLOPT_USERNAME, endpoint.user.constData());
        curl_easy_setopt(curl_, CURLOPT_PASSWORD, endpoint.password.constData());
    }
    // Encrypted whenever the server offers it; a password never crosses in clear without the
    // user's word.
    plainRequired_ = false;
    if (!endpoint.implicitTls) {
        plainRequired_ = login && endpoint.trust.plainLogin != true;
        curl_easy_setopt(curl_, CURLOPT_USE_SSL, long(plainRequired_ ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    }
    certificateRequired_ = endpoint.trust.certificateSha256;
    if (!certificateRequired_.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, Watch::OnSslContext);
    curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, this);

    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, Watch::OnDebug);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, Watch::OnProgress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl_, CURLOPT_RESOLVER_START_FUNCTION, Watch::OnResolverStart);
    curl_easy_setopt(curl_, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(curl_, CURLOPT_OPENSOCKETFUNCTION, Watch::OnOpenSocket);
    curl_easy_setopt(curl_, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETFUNCTION, Watch::OnCloseSocket);
    curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(curl_, CURLOPT_PREREQFUNCTION, Watch::OnPrereq);
    curl_easy_setopt(curl_, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    return curl_;
}

void Connection::Begin(const std::atomic_bool &abort)
{
    stageReached_ = false;
    uploadSent_.invalidate();
    uploading_ = false;
    uploadTaken_ = false;
    unacknowledged_ = -1;
    lastRefusal_.clear();
    lastReply_.clear();
    errorBuffer_[0] = 0;
    abort_ = &abort;
}

CURLcode Connection::Perform()
{
    return curl_easy_perform(curl_);
}

CURLcode Connection::Open()
{
    curl_easy_setopt(curl_, CURLOPT_CONNECT_ONLY, 1L);
    openingLines_.clear();
    replyBuffer_.clear();
    collectOpening_ = true;
    const CURLcode code = curl_easy_perform(curl_);
    collectOpening_ = false;
    if (code != CURLE_OK)
        return code;
    curl_tlssessioninfo *tls = nullptr;
    encrypted_ = curl_easy_getinfo(curl_, CURLINFO_TLS_SSL_PTR, &tls) == CURLE_OK && tls && tls->internals;
    exchanging_ = true;
    return CURLE_OK;
}

bool Connection::StillOpen()
{
    if (socket_ == CURL_SOCKET_BAD || abandoned_ || !replyBuffer_.isEmpty())
        return false;
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, 0) == 0)
        return true;
    // Readable: TLS's own records (a session ticket) carry no data and leave it open; an end,
    // an error or words nobody asked for do not.
    char byte = 0;
    size_t got = 0;
    return curl_easy_recv(curl_, &byte, 1, &got) == CURLE_AGAIN;
}

CURLcode Connection::Await(short events)
{
    QElapsedTimer idle;
    idle.start();
    for (;;) {
        // The server holds the whole upload: its answer tells whether it took it, unless it
        // keeps silent too long.
        if (abort_ && abort_->load() && !(uploadSent_.isValid() && !uploadSent_.hasExpired(kUploadAnswerWaitMs)))
            return CURLE_ABORTED_BY_CALLBACK;
        const qint64 left = qint64(stallSeconds_) * 1000 - idle.elapsed();
        if (left <= 0)
            return CURLE_OPERATION_TIMEDOUT;
        pollfd ready{socket_, events, 0};
        const int count = ::poll(&ready, 1, int(std::min<qint64>(left, kCancelLookMs)));
        if (count > 0)
            return CURLE_OK;
        if (count < 0 && errno != EINTR)
            return events & POLLOUT ? CURLE_SEND_ERROR : CURLE_RECV_ERROR;
    }
}

CURLcode Connection::SendAll(const QByteArray &bytes)
{
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        size_t sent = 0;
        const CURLcode code = curl_easy_send(curl_, bytes.constData() + offset, size_t(bytes.size() - offset), &sent);
        if (code == CURLE_AGAIN) {
            if (const CURLcode waited = Await(POLLOUT))
                return waited;
            continue;
        }
        if (code != CURLE_OK)
            return CURLE_SEND_ERROR;
        offset += qsizetype(sent);
    }
    return CURLE_OK;
}

CURLcode Connection::Command(const QByteArray &command)
{
    QByteArray line = command + "\r\n";
    Watch::OnDebug(curl_, CURLINFO_HEADER_OUT, line.data(), size_t(line.size()), this);
    if (const CURLcode code = SendAll(line))
        return code;
    return ReadReply();
}

CURLcode Connection::Upload(const QByteArray &bytes)
{
    const CURLcode code = SendAll(bytes);
    if (code == CURLE_OK) {
        uploadSent_.start();
        if (events_.work)
            events_.work(bytes.size());
    }
    return code;
}

CURLcode Connection::ReadReply()
{
    qsizetype read = 0;
    for (;;) {
        qsizetype end;
        while ((end = replyBuffer_.indexOf('\n')) >= 0) {
            QByteArray line = replyBuffer_.left(end + 1);
            replyBuffer_.remove(0, end + 1);
            Watch::OnDebug(curl_, CURLINFO_HEADER_IN, line.data(), size_t(line.size()), this);
            // "250-" goes on, "250 " ends the reply.
            if (line.size() < 4 || line.at(3) != '-')
                return CURLE_OK;
        }
        if (read > kReplyLimit)
            return CURLE_WEIRD_SERVER_REPLY;
        // Without TLS the socket shows every byte not read yet: wait before reading.
        if (!encrypted_) {
            if (const CURLcode waited = Await(POLLIN))
                return waited;
        }
        char chunk[16384];
        size_t got = 0;
        const CURLcode code = curl_easy_recv(curl_, chunk, sizeof chunk, &got);
        if (code == CURLE_AGAIN) {
            if (encrypted_) {
                if (const CURLcode waited = Await(POLLIN))
                    return waited;
            }
            continue;
        }
        // An end before the reply is a broken connection.
        if (code != CURLE_OK || got == 0)
            return CURLE_RECV_ERROR;
        replyBuffer_.append(chunk, qsizetype(got));
        read += qsizetype(got);
    }
}

void Connection::Leave(const QByteArray &farewell, int waitSeconds)
{
    // A farewell is never cancelled, and never waited for long.
    static const std::atomic_bool never = false;
    abort_ = &never;
    stallSeconds_ = std::min(stallSeconds_, waitSeconds);
    Command(farewell);
}

void Connection::Abandon()
{
    abandoned_ = true;
    // libcurl finds the connection dead when it next looks and closes it without a word.
    if (socket_ != CURL_SOCKET_BAD)
        ::shutdown(socket_, SHUT_RDWR);
}

bool Connection::SentAcknowledged() const
{
    const int unacknowledged = socket_ != CURL_SOCKET_BAD ? UnacknowledgedBytes(socket_) : unacknowledged_;
    return unacknowledged == 0;
}

QString Connection::FailureText(CURLcode code) const
{
    const TrustQuestion question = Question(code);
    if (question.IsAsked())
        return ServerTrust::RefusalText(question);
    if (!lastRefusal_.isEmpty())
        return QString::fromUtf8(lastRefusal_);
    if (keepToSession_ && code == CURLE_COULDNT_CONNECT)
        return ConnectionLostReason();
    return FailureReason(code, QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code)));
}

TrustQuestion Connection::Question(CURLcode code) const
{
    if (code == CURLE_USE_SSL_FAILED && plainRequired_)
        return {TrustQuestion::Kind::PlainLogin, host_, QString()};
    if (code == CURLE_PEER_FAILED_VERIFICATION && !peerCertificate_.isEmpty())
        return {TrustQuestion::Kind::Certificate, host_, peerCertificate_, certificateRequired_};
    return {};
}

} // namespace CurlSession
