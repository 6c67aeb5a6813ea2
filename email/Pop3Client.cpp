#include "email/Pop3Client.h"

#include "email/CurlSessionFailure.h"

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

Pop3Client::Pop3Client(Pop3Server server, CurlSession::Events events)
    : server_(std::move(server)),
      connection_(std::make_unique<CurlSession::Connection>(IsPop3Refusal, kPop3MailboxCommands, std::move(events)))
{
}

Pop3Client::~Pop3Client() = default;

bool Pop3Client::Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body)
{
    const bool implicitTls = server_.port == Pop3sPort;
    const CurlSession::Endpoint endpoint{implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3"),
                                         server_.host, server_.port, implicitTls, server_.user.toUtf8(),
                                         server_.password.toUtf8(), server_.trust};
    abort_ = false;
    CURL *curl = connection_->Prepare(endpoint, path, abort_);
    if (!curl) {
        failure_ = Failure::Connecting;
        error_ = CurlSession::NotStartedReason();
        return false;
    }
    if (command)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
    if (noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    QByteArray received;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    const CURLcode code = connection_->Perform();
    question_ = connection_->Question(code);
    if (code != CURLE_OK) {
        failure_ = connection_->KeptToSession() || connection_->StageReached() ? Failure::Command : Failure::Connecting;
        error_ = connection_->FailureText(code);
        refused_ = connection_->Refused();
        return false;
    }
    failure_ = Failure::None;
    refused_ = false;
    // The numbers the list gave hold in this session only.
    connection_->KeepToSession();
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

bool Pop3Client::Count(int &count)
{
    if (!Perform(QByteArray(), "STAT", true, nullptr))
        return false;
    // "+OK count size"
    const QList<QByteArray> fields = connection_->LastReply().simplified().split(' ');
    bool ok = false;
    count = fields.value(1).toInt(&ok);
    if (!ok || count < 0 || fields.value(0) != "+OK") {
        failure_ = Failure::Command;
        error_ = QString::fromLatin1(connection_->LastReply());
        return false;
    }
    return true;
}

bool Pop3Client::ListSizes()
{
    // Without a command the URL of the mailbox itself asks for LIST.
    return Perform(QByteArray(), nullptr, false, nullptr);
}
