/*
 * Empties one POP3 mailbox into the inbox. ReceiveAll lists the messages and passes each to Take,
 * which looks up its key, retrieves it and has StoreMessage save it; the Outcome then decides
 * whether the server's copy is deleted, kept or the run ends. After a failed command the code asks
 * client_ whether the server refused it, which spares the connection, or the connection broke.
 * That state belongs to the latest command, so it must be read before the next one is sent.
 */
#include "email/EmailReceiver.h"

#include "core/Common.h"
#include "email/ReceivedMailStore.h"
#include "email/WorkerRun.h"

#include <QCryptographicHash>
#include <QDebug>

#include <algorithm>
#include <iterator>

namespace {

const QString kReceiveConnectFailed = QStringLiteral("服务器连接失败。\r\n原因:");
const QString kListFailedText = QStringLiteral("获取邮件列表失败");
const QString kSizeFailedText = QStringLiteral("读取邮件总大小失败");
const QString kReceiveFailedText = QStringLiteral("邮件接收失败。\r\n原因:");

// Fields a server writes into a message it keeps (the read marks and counts of mbox mailboxes):
// the same message carries other values in each session, while they say nothing of its content.
bool IsServerMark(const QByteArray &name)
{
    // Written in lower case because HeaderFields lowers the names it returns.
    static const QByteArray marks[] = {"status",           "x-status",          "x-uid",
                                       "x-uidl",           "x-keywords",        "x-mozilla-status",
                                       "x-mozilla-status2", "x-mozilla-keys",   "content-length",
                                       "lines"};
    return name.startsWith("x-imap") || std::find(std::begin(marks), std::end(marks), name) != std::end(marks);
}

QString Digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A header field: its lower-case name and its lines, folding included.
struct HeaderField
{
    QByteArray name;
    QByteArray lines;
};

// The header fields of a message and the offset where its body starts.
QList<HeaderField> HeaderFields(const QByteArray &text, qsizetype &bodyStart)
{
    QList<HeaderField> fields;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        // The end lies just past the newline; a last line without one ends with the text.
        end = end < 0 ? text.size() : end + 1;
        const QByteArray line = text.mid(at, end - at);
        // Trimming makes a bare "\r\n" count as the blank line that ends the header. Without such
        // a line the whole text is header and the body is empty.
        if (line.trimmed().isEmpty()) {
            at = end;
            break;
        }
        // A folded line joins the field above it, so MessageKey keeps or drops a field with all
        // its lines.
        if ((line.front() == ' ' || line.front() == '\t') && !fields.isEmpty())
            fields.last().lines += line;
        else
            fields << HeaderField{line.left(line.indexOf(':')).trimmed().toLower(), line};
        at = end;
    }
    bodyStart = at;
    return fields;
}

} // namespace

EmailReceiver::EmailReceiver(TCommon &common, const MailboxRow &mailbox, CurlSession::Events events)
    : common_(common), mailboxId_(mailbox.id),
      client_(std::make_unique<Pop3Client>(
          Pop3Server{mailbox.pop3Addr, mailbox.pop3Port, mailbox.pop3User, mailbox.pop3Password, mailbox.pop3Trust},
          std::move(events)))
{
}

EmailReceiver::~EmailReceiver()
{
    // Closing sends QUIT and waits for the server; never on the window's thread.
    RunOnWorker([this] { client_.reset(); });
}

void EmailReceiver::AbortReceive()
{
    client_->Abort();
}

// For example "aB" becomes "6142" and "ab" becomes "6162", which differ whatever the column's case
// rules.
QString EmailReceiver::UidlKey(const QString &uidl)
{
    // Ids are case-sensitive; their hexadecimal digits survive a case-insensitive column.
    return QString::fromLatin1(uidl.toUtf8().toHex());
}

QString EmailReceiver::MessageKey(const QByteArray &text)
{
    // The whole text: devices send one Message-ID with every message, so the id tells nothing.
    qsizetype bodyStart = 0;
    QByteArray kept;
    // HeaderFields also sets bodyStart, which the digest below needs. A message that gains a
    // "Status: RO" line between two sessions keeps its key, since that field is skipped.
    for (const HeaderField &field : HeaderFields(text, bodyStart)) {
        if (!IsServerMark(field.name))
            kept += field.lines;
    }
    return QStringLiteral("sum:") + Digest(kept + text.mid(bodyStart));
}

int EmailReceiver::ListMessages(QList<Pop3Client::Listing> &messages)
{
    // A refused size list is accepted here because the unique ids are enough to go on; a failure
    // of another kind is not.
    if (client_->List(messages)) {
        // The sizes bound what is retrieved; without them the bytes read still do.
        if (client_->ListSizes(messages) || client_->LastWasRefusal())
            return 0;
        return ListFailed;
    }
    if (client_->LastFailure() == Pop3Client::Failure::Connecting)
        return ConnectFailed;
    // Only a refusal of UIDL leads to numbering; after a broken connection there is nothing to
    // ask.
    if (!client_->LastWasRefusal())
        return ListFailed;
    int count = 0;
    if (!client_->Count(count))
        return client_->LastFailure() == Pop3Client::Failure::Connecting ? ConnectFailed : ListFailed;
    // Drops what the failed listing may have left. A count of 3 then gives the numbers 1 to 3 with
    // empty ids, by which Take knows that the key must come from the text.
    messages.clear();
    for (int number = 1; number <= count; ++number)
        messages << Pop3Client::Listing{number, QString()};
    if (!client_->ListSizes(messages))
        return client_->LastFailure() == Pop3Client::Failure::Connecting ? ConnectFailed : SizeFailed;
    return 0;
}

std::optional<EmailReceiver::Outcome> EmailReceiver::Known(const QString &key)
{
    try {
        QSqlQuery query = common_.ExecSql(
            QStringLiteral("select count(*) from EmailReceiveUidl where MailboxId=? and Uidl=? and UserId=?"),
            {mailboxId_, key, common_.CurrentUserId});
        if (query.next() && query.value(0).toInt() > 0)
            return Outcome::Delete;
        return std::nullopt;
    } catch (const SqlError &error) {
        qWarning("mailbox %lld: stored messages not read: %s", mailboxId_, qPrintable(error.Text()));
        // When the lookup fails it is unknown whether the message was stored, so it is neither
        // deleted nor stored a second time.
        return Outcome::Keep;
    }
}

EmailReceiver::Outcome EmailReceiver::Take(const Pop3Client::Listing &listing, int position, const Hooks &hooks)
{
    // A message known by number only is recognised by its text, so it is retrieved first.
    QString key = listing.uidl.isEmpty() ? QString() : UidlKey(listing.uidl);
    if (!key.isEmpty()) {
        if (const std::optional<Outcome> known = Known(key))
            return *known;
    }
    // Checked after the lookup, so a message stored before can still be deleted, and before the
    // transfer, which is saved.
    if (listing.size > Pop3Client::LargestMessage)
        return LeaveTooLarge(listing, nullptr);
    QByteArray text;
    bool retrieved = false;
    RunOnWorker([&] { retrieved = client_->Retrieve(listing.number, text); });
    if (!retrieved) {
        // Here text holds the beginning that arrived before the bound was reached, enough to
        // describe the message.
        if (client_->LastFailure() == Pop3Client::Failure::TooLarge)
            return LeaveTooLarge(listing, &text);
        if (!client_->LastWasRefusal())
            return Outcome::Failed;
        if (hooks.Notice)
            hooks.Notice(QStringLiteral("第%1封邮件接收失败").arg(position));
        return Outcome::Keep;
    }
    if (key.isEmpty()) {
        // The second lookup keeps a message without a unique id from being stored again in each
        // run.
        key = MessageKey(text);
        if (const std::optional<Outcome> known = Known(key))
            return *known;
    }
    if (!StoreMessage(text, key))
        return Outcome::Keep;
    // Counted before the hook runs, so the hook sees the new number.
    ++Stored;
    if (hooks.Stored)
        hooks.Stored();
    return Outcome::Delete;
}

EmailReceiver::Outcome EmailReceiver::LeaveTooLarge(const Pop3Client::Listing &listing, const QByteArray *beginning)
{
    if (beginning) {
        TooLarge << ReceivedMail::Describe(*beginning);
        // The message is named in either case, but a transfer cut off midway ends the run.
        return client_->LastTransferCut() ? Outcome::Failed : Outcome::Keep;
    }
    // Left for the size the list gave: named by its header where the server gives it.
    QByteArray header;
    bool read = false;
    RunOnWorker([&] { read = client_->Header(listing.number, header); });
    // A refused header, or one that ran past the bound without a cut, still lets the run go on
    // with whatever was read.
    if (!read && !client_->LastWasRefusal()
        && (client_->LastFailure() != Pop3Client::Failure::TooLarge || client_->LastTransferCut()))
        return Outcome::Failed;
    // The size is in bytes: 31457280 / (1024 * 1024) is shown as 30.0 MB.
    TooLarge << ReceivedMail::Describe(header)
                    + QStringLiteral("（%1 MB）").arg(double(listing.size) / (1024 * 1024), 0, 'f', 1);
    return Outcome::Keep;
}

bool EmailReceiver::StoreMessage(const QByteArray &text, const QString &key)
{
    const std::optional<ReceivedMail> mail = ReceivedMail::Parse(text);
    if (!mail) {
        Unreadable << ReceivedMail::Describe(text);
        return false;
    }
    try {
        // The mail and its key are committed together. A key without its mail would make Known
        // answer Delete for a message that was not stored; a mail without its key would be stored
        // twice.
        SqlTransaction transaction(common_, SqlTransaction::Write);
        ReceivedMailStore::Store(common_, *mail);
        common_.ExecSql(QStringLiteral("insert into EmailReceiveUidl (MailboxId, Uidl, UserId) values (?, ?, ?)"),
                        {mailboxId_, key, common_.CurrentUserId});
        transaction.Commit();
    } catch (const SqlError &error) {
        ++NotStored;
        NotStoredReason = error.Text();
        return false;
    }
    return true;
}

int EmailReceiver::ReceiveAll(const Hooks &hooks)
{
    // The results describe one run, so they are reset before the list is asked for.
    Stored = NotStored = 0;
    NotStoredReason.clear();
    Unreadable.clear();
    TooLarge.clear();
    QList<Pop3Client::Listing> messages;
    struct ListAttempt
    {
        int result = 0;
        TrustQuestion question;
    };
    // Each attempt returns its result together with the trust question the client raised, so
    // WithUserTrust has both, along with the hook that asks the user.
    const int listed = WithUserTrust<ListAttempt>(client_->Trust(), hooks.DecideTrust, [&] {
                           ListAttempt attempt;
                           RunOnWorker([&] { attempt.result = ListMessages(messages); });
                           attempt.question = client_->LastQuestion();
                           return attempt;
                       }).result;
    switch (listed) {
    case 0:
        break;
    case ConnectFailed:
        LastError = kReceiveConnectFailed + client_->LastError();
        return ConnectFailed;
    case SizeFailed:
        LastError = kSizeFailedText;
        return SizeFailed;
    default:
        LastError = kListFailedText;
        return ListFailed;
    }
    // Takes the client's error text at the moment of the call, so it must run before another
    // command.
    const auto broken = [this] {
        LastError = kReceiveFailedText + client_->LastError();
        return ReceiveFailed;
    };
    const int count = int(messages.size());
    for (int i = 0; i < count; ++i) {
        const Pop3Client::Listing &listing = messages[i];
        if (hooks.Progress)
            hooks.Progress(i + 1, count);
        const Outcome outcome = Take(listing, i + 1, hooks);
        // Ends the run at once; messages handled earlier stay stored.
        if (outcome == Outcome::Failed)
            return broken();
        if (outcome == Outcome::Keep)
            continue;
        // POP3 removes messages marked by DELE when the session ends with QUIT. If the connection
        // breaks first, the stored key makes the next run delete the message without storing it
        // again.
        bool deleted = false;
        RunOnWorker([&] { deleted = client_->Delete(listing.number); });
        if (!deleted) {
            // A refused deletion is only reported, and the next message follows.
            if (!client_->LastWasRefusal())
                return broken();
            if (hooks.Notice)
                hooks.Notice(QStringLiteral("第%1封邮件从服务器上删除失败").arg(i + 1));
        }
    }
    // Counts the listed messages, not the stored ones: 5 listed with 1 too large returns 5, while
    // Stored is at most 4.
    return count;
}
