/*
 * Runs each mailbox command as one libcurl transfer and turns its result into a failure kind, an
 * error text and flags that hold until the next command. The public calls pick the path, command
 * and body handling, pass through Perform and parse what it brought. Perform prepares the shared
 * connection, lets CollectBody feed a BoundedBody that lives for that one transfer, then sorts the
 * outcome. ListSizes adds no entries, so the listings must be filled before it is called.
 */
#include "email/Pop3Client.h"

#include "email/CurlSessionFailure.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace {

constexpr int Pop3sPort = 995;
// Commands that follow the login: the mailbox was reached.
const char *const kPop3MailboxCommands[] = {"UIDL", "RETR", "DELE", "STAT", "LIST", nullptr};

bool IsPop3Refusal(const QByteArray &line)
{
    return line.startsWith("-ERR");
}

// What a command brought, within its bounds: beyond them only its first bytes are kept, the rest
// is counted and dropped, and past the bound of bytes read the transfer is cut off.
struct BoundedBody
{
    qint64 keptBound = 0;
    qint64 lineBound = 0;
    qint64 readBound = 0;
    QByteArray kept;
    qint64 read = 0;
    // Length so far of the line being received, carried from one chunk to the next.
    qint64 line = 0;
    bool exceeded = false;

    // The bytes kept of a message beyond the bounds: its header, to name it.
    static constexpr qsizetype kBeginningKept = 64 * 1024;

    // A line may span chunks: with a bound of 1024 KiB, 600 KiB in one chunk and 500 KiB in the
    // next make 1100 KiB and exceed it. The count leaves out the newline but includes a carriage
    // return.
    bool LineExceeded(const char *data, size_t size)
    {
        const char *end = data + size;
        for (const char *at = data; at < end;) {
            const char *newline = static_cast<const char *>(memchr(at, '\n', size_t(end - at)));
            line += (newline ? newline : end) - at;
            if (line > lineBound)
                return true;
            if (!newline)
                break;
            line = 0;
            at = newline + 1;
        }
        return false;
    }

    size_t Take(const char *data, size_t size)
    {
        read += qint64(size);
        // Counted before the check for exceeded, so dropped bytes move towards this bound too.
        if (read > readBound)
            return CURL_WRITEFUNC_ERROR;
        // Claiming the dropped bytes as taken keeps libcurl reading; any other count would end the
        // transfer with a write error.
        if (exceeded)
            return size;
        if (LineExceeded(data, size) || kept.size() + qint64(size) > keptBound) {
            exceeded = true;
            // With 60 KiB kept and a 16 KiB chunk, 4 KiB are added. With 40 MiB kept the room is
            // negative, so nothing is added, truncate cuts back to 64 KiB and squeeze gives the
            // memory back.
            kept.append(data, qsizetype(std::min<qint64>(qint64(size), std::max<qint64>(0, kBeginningKept - kept.size()))));
            kept.truncate(kBeginningKept);
            kept.squeeze();
            return size;
        }
        kept.append(data, qsizetype(size));
        return size;
    }
};

size_t CollectBody(char *data, size_t size, size_t count, void *user)
{
    return static_cast<BoundedBody *>(user)->Take(data, size * count);
}

} // namespace

Pop3Client::Pop3Client(Pop3Server server, CurlSession::Events events)
    : server_(std::move(server)),
      connection_(std::make_unique<CurlSession::Connection>(IsPop3Refusal, kPop3MailboxCommands, std::move(events)))
{
}

Pop3Client::~Pop3Client() = default;

bool Pop3Client::Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body, Bounds bounds)
{
    const bool implicitTls = server_.port == Pop3sPort;
    const CurlSession::Endpoint endpoint{implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3"),
                                         server_.host, server_.port, implicitTls, server_.user.toUtf8(),
                                         server_.password.toUtf8(), server_.trust};
    // Reset for each command, so an Abort that ended one does not end the next.
    abort_ = false;
    cut_ = false;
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
    // Filled by position: the order must match the first three fields of BoundedBody.
    BoundedBody received{bounds.kept, bounds.line, bounds.read};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    const CURLcode code = connection_->Perform();
    question_ = connection_->Question(code);
    const auto tooLarge = [&] {
        failure_ = Failure::TooLarge;
        error_ = QStringLiteral("邮件超过%1 MB").arg(LargestMessage / (1024 * 1024));
        // The beginning is handed over despite the failure, so the caller can still name the
        // message.
        if (body)
            *body = received.kept;
        return false;
    };
    if (code != CURLE_OK) {
        // Past the login, or on a connection already kept to its session, the failure belongs to
        // the command and not to connecting.
        failure_ = connection_->KeptToSession() || connection_->StageReached() ? Failure::Command : Failure::Connecting;
        error_ = connection_->FailureText(code);
        refused_ = connection_->Refused();
        // A write error alone does not prove the size was the cause; the byte count must have
        // passed the bound as well.
        cut_ = code == CURLE_WRITE_ERROR && received.read > received.readBound;
        return cut_ ? tooLarge() : false;
    }
    refused_ = false;
    // The numbers the list gave hold in this session only.
    connection_->KeepToSession();
    // The transfer ended normally here, so the session was kept first and later commands can go on
    // using its message numbers.
    if (received.exceeded)
        return tooLarge();
    failure_ = Failure::None;
    if (body)
        *body = received.kept;
    return true;
}

bool Pop3Client::Perform(const QByteArray &path, const char *command, bool noBody, QByteArray *body)
{
    return Perform(path, command, noBody, body, Bounds{});
}

bool Pop3Client::List(QList<Listing> &messages)
{
    QByteArray body;
    if (!Perform(QByteArray(), "UIDL", false, &body))
        return false;
    messages.clear();
    // Trimming drops the carriage return: "3 ab12\r" gives number 3 and id "ab12". Lines without a
    // leading number, such as the empty last piece, are skipped.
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

bool Pop3Client::Header(int number, QByteArray &header)
{
    // The number stands in the command and the path stays empty, since libcurl would append a
    // path's number to it.
    const QByteArray command = "TOP " + QByteArray::number(number) + " 0";
    return Perform(QByteArray(), command.constData(), false, &header, {LargestHeader, LongestLine, MostRead});
}

bool Pop3Client::Delete(int number)
{
    // DELE is answered by a single line; without noBody libcurl would wait for a body.
    return Perform(QByteArray::number(number), "DELE", true, nullptr);
}

bool Pop3Client::Count(int &count)
{
    if (!Perform(QByteArray(), "STAT", true, nullptr))
        return false;
    // "+OK count size"
    const QList<QByteArray> fields = connection_->LastReply().simplified().split(' ');
    // "+OK 3 4096" gives 3. Perform has already reported success, so an unreadable reply must set
    // the failure again.
    bool ok = false;
    count = fields.value(1).toInt(&ok);
    if (!ok || count < 0 || fields.value(0) != "+OK") {
        failure_ = Failure::Command;
        error_ = QString::fromLatin1(connection_->LastReply());
        return false;
    }
    return true;
}

bool Pop3Client::ListSizes(QList<Listing> &messages)
{
    // Without a command the URL of the mailbox itself asks for LIST.
    QByteArray body;
    if (!Perform(QByteArray(), nullptr, false, &body))
        return false;
    QHash<int, qint64> sizes;
    for (const QByteArray &line : body.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool numberOk = false;
        bool sizeOk = false;
        const int number = fields.value(0).toInt(&numberOk);
        const qint64 size = fields.value(1).toLongLong(&sizeOk);
        if (numberOk && sizeOk && size >= 0)
            sizes.insert(number, size);
    }
    // Matched by number, whatever the order of the reply; a listing it does not mention goes back
    // to -1, even if it had a size.
    for (Listing &listing : messages)
        listing.size = sizes.value(listing.number, -1);
    return true;
}
