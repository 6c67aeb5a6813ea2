#include "email/Pop3Client.h"

#include "email/CurlSession.h"

namespace {

constexpr int Pop3sPort = 995;
// Commands that follow the login: the mailbox was reached.
const char *const kPop3MailboxCommands[] = {"UIDL", "RETR", "DELE", "STAT", "LIST", nullptr};

bool IsPop3Refusal(const QByteArray &line)
{
    return line.startsWith("-ERR");
}

size_t CollectBody(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

struct Pop3Client::Handle
{
    CURL *curl = nullptr;
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

Pop3Client::Pop3Client(Pop3Server server) : server_(std::move(server)), handle_(std::make_unique<Handle>()) {}

Pop3Client::~Pop3Client() = default;

bool Pop3Client::Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body)
{
    CurlSession::InitialiseGlobal();
    if (!handle_->curl)
        handle_->curl = curl_easy_init();
    CURL *curl = handle_->curl;
    if (!curl) {
        failure_ = Failure::Connecting;
        error_ = QStringLiteral("libcurl could not start a transfer");
        return false;
    }
    // Options stay on the handle between commands; each command sets all of its own.
    curl_easy_reset(curl);
    const bool implicitTls = server_.port == Pop3sPort;
    const QByteArray url =
        CurlSession::ServerUrl(implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3"), server_.host, server_.port)
        + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (!implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    const QByteArray user = server_.user.toUtf8();
    const QByteArray password = server_.password.toUtf8();
    CurlSession::ConfigureConnection(curl, user, password);
    // A server that stops answering ends the command.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (command)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
    if (noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    QByteArray received;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    CurlSession::Conversation conversation;
    conversation.stageCommands = kPop3MailboxCommands;
    conversation.isRefusal = IsPop3Refusal;
    abort_ = false;
    CurlSession::Watch(curl, conversation, abort_);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, nullptr);
    if (code != CURLE_OK) {
        // A command on the kept connection shows no login; the mailbox was reached before.
        failure_ = loggedIn_ || conversation.stageReached ? Failure::Command : Failure::Connecting;
        error_ = CurlSession::FailureText(code, errorBuffer, conversation);
        refused_ = !conversation.lastRefusal.isEmpty();
        return false;
    }
    // libcurl opens a new connection when the old one died; message numbers belong to a session,
    // so the run must not go on in another one.
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    if (loggedIn_ && connects > 0) {
        failure_ = Failure::Command;
        refused_ = false;
        error_ = QStringLiteral("the connection to the server was lost");
        return false;
    }
    failure_ = Failure::None;
    refused_ = false;
    loggedIn_ = true;
    if (body)
        *body = received;
    return true;
}

bool Pop3Client::List(QList<Listing> &messages)
{
    QByteArray body;
    if (!Perform(QByteArray(), "UIDL", false, &body))
        return false;
    messages.clear();
    for (const QByteArray &line : body.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool ok = false;
        const int number = fields.value(0).toInt(&ok);
        if (ok && fields.size() >= 2)
            messages << Listing{number, QString::fromLatin1(fields[1])};
    }
    return true;
}

bool Pop3Client::Retrieve(int number, QByteArray &message)
{
    return Perform(QByteArray::number(number), nullptr, false, &message);
}

bool Pop3Client::Delete(int number)
{
    return Perform(QByteArray::number(number), "DELE", true, nullptr);
}
