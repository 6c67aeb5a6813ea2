#include "email/EmailReceiver.h"

#include "core/Common.h"
#include "email/ReceivedMailStore.h"
#include "email/WorkerRun.h"

#include <QDebug>

namespace {

const QString kReceiveConnectFailed = QStringLiteral("服务器连接失败。\r\n原因:");
const QString kListFailedText = QStringLiteral("获取邮件列表失败");
const QString kSizeFailedText = QStringLiteral("读取邮件总大小失败");
const QString kReceiveFailedText = QStringLiteral("邮件接收失败。\r\n原因:");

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

QString EmailReceiver::UidlKey(const QString &uidl)
{
    // Ids are case-sensitive; their hexadecimal digits survive a case-insensitive column.
    return QString::fromLatin1(uidl.toUtf8().toHex());
}

int EmailReceiver::ListMessages(QList<Pop3Client::Listing> &messages)
{
    if (client_->List(messages))
        return 0;
    if (client_->LastFailure() == Pop3Client::Failure::Connecting)
        return ConnectFailed;
    if (!client_->LastWasRefusal())
        return ListFailed;
    int count = 0;
    if (!client_->Count(count))
        return client_->LastFailure() == Pop3Client::Failure::Connecting ? ConnectFailed : ListFailed;
    if (!client_->ListSizes())
        return client_->LastFailure() == Pop3Client::Failure::Connecting ? ConnectFailed : SizeFailed;
    messages.clear();
    for (int number = 1; number <= count; ++number)
        messages << Pop3Client::Listing{number, QString()};
    return 0;
}

bool EmailReceiver::IsStored(const QString &uidl)
{
    // A message known by number only was never kept by id.
    if (uidl.isEmpty())
        return false;
    QSqlQuery query = common_.ExecSql(
        QStringLiteral("select count(*) from EmailReceiveUidl where MailboxId=? and Uidl=? and UserId=?"),
        {mailboxId_, UidlKey(uidl), common_.CurrentUserId});
    return query.next() && query.value(0).toInt() > 0;
}

bool EmailReceiver::StoreMessage(const QByteArray &text, const QString &uidl)
{
    const std::optional<ReceivedMail> mail = ReceivedMail::Parse(text);
    if (!mail) {
        Unreadable << ReceivedMail::Describe(text);
        return false;
    }
    try {
        SqlTransaction transaction(common_, SqlTransaction::Write);
        ReceivedMailStore::Store(common_, *mail);
        if (!uidl.isEmpty())
            common_.ExecSql(QStringLiteral("insert into EmailReceiveUidl (MailboxId, Uidl, UserId) values (?, ?, ?)"),
                            {mailboxId_, UidlKey(uidl), common_.CurrentUserId});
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
    Stored = NotStored = 0;
    NotStoredReason.clear();
    Unreadable.clear();
    QList<Pop3Client::Listing> messages;
    struct ListAttempt
    {
        int result = 0;
        TrustQuestion question;
    };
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
    const int count = int(messages.size());
    for (int i = 0; i < count; ++i) {
        const Pop3Client::Listing &listing = messages[i];
        if (hooks.Progress)
            hooks.Progress(i + 1, count);
        const auto fail = [this] {
            LastError = kReceiveFailedText + client_->LastError();
            return ReceiveFailed;
        };
        bool stored = false;
        try {
            stored = IsStored(listing.uidl);
        } catch (const SqlError &error) {
            qWarning("mailbox %lld: stored messages not read: %s", mailboxId_, qPrintable(error.Text()));
            continue;
        }
        if (!stored) {
            QByteArray text;
            bool retrieved = false;
            RunOnWorker([&] { retrieved = client_->Retrieve(listing.number, text); });
            if (!retrieved) {
                if (!client_->LastWasRefusal())
                    return fail();
                if (hooks.Notice)
                    hooks.Notice(QStringLiteral("第%1封邮件接收失败").arg(i + 1));
                continue;
            }
            if (!StoreMessage(text, listing.uidl))
                continue;
            ++Stored;
            if (hooks.Stored)
                hooks.Stored();
        }
        bool deleted = false;
        RunOnWorker([&] { deleted = client_->Delete(listing.number); });
        if (!deleted) {
            if (!client_->LastWasRefusal())
                return fail();
            if (hooks.Notice)
                hooks.Notice(QStringLiteral("第%1封邮件从服务器上删除失败").arg(i + 1));
        }
    }
    return count;
}
