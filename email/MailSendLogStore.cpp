#include "email/MailSendLogStore.h"

#include "core/AcceptedBatches.h"
#include "core/Common.h"
#include "core/PathList.h"
#include "core/RunMarker.h"
#include "core/SendQueueMarks.h"
#include "core/SendRunNumbers.h"
#include "core/SqlLiteral.h"
#include "core/StatementCache.h"
#include "email/PendingMailFiles.h"

#include <QDateTime>
#include <QSet>

namespace {

const QString kTypedAddressCompany = QStringLiteral("新Email地址");
// EmailSendLog.标题 holds this many characters.
constexpr int kSubjectChars = 255;
const QString kInsertAddress =
    QStringLiteral("insert into EmailSendLogAddr (邮件编号, 姓名, Email, 单位, UserId) values (?, ?, ?, ?, ?)");
// SendRunNumbers.ItemId of an address the server answered for: a typed one's own entry, or one
// added for the others (at no place of the typed list).
constexpr qint64 kAnswered = -1;
constexpr int kNoPlace = -1;

} // namespace

MailSendLogStore::MailSendLogStore(TCommon &common, qint64 pendingId)
    : common_(common),
      statements_(std::make_unique<StatementCache>(common)),
      marks_(common, common.CurrentUserId, SendQueueMarks::EmailQueue()),
      logId_(pendingId),
      pending_(pendingId != -1)
{
}

MailSendLogStore::~MailSendLogStore() = default;

void MailSendLogStore::WriteRow(const QString &subject, const QString &html, const QString &attachments)
{
    const QVariant now = common_.Dialect().BindValue(QDateTime::currentDateTime());
    if (logId_ == -1) {
        QSqlQuery insert = common_.ExecSql(
            QStringLiteral("insert into EmailSendLog (状态, 标题, 内容, 附件, 发送时间, UserId) values (?, ?, ?, ?, ?, ?)"),
            {Running, subject, html, attachments, now, common_.CurrentUserId});
        logId_ = insert.lastInsertId().toLongLong();
        return;
    }
    common_.ExecSql(QStringLiteral("update EmailSendLog set 标题=?, 内容=?, 附件=?, 发送时间=? where ID=? and UserId=?"),
                    {subject, html, attachments, now, logId_, common_.CurrentUserId});
}

void MailSendLogStore::Begin(const QString &subject, const QString &html, const QString &attachments,
                             const QList<MailRecipient> &recipients)
{
    subject_ = subject;
    html_ = html;
    attachments_ = attachments;
    if (!pending_)
        WriteRow(subject, html, attachments);
    // A run that could not say it is going on here would, killed, leave its rows in flight for ever.
    if (!RunMarker::Set(TableName, logId_)) {
        if (!pending_) {
            common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"), {logId_, common_.CurrentUserId});
            logId_ = -1;
        }
        throw SqlError(RunMarker::FailureText());
    }
    markerId_ = logId_;
    try {
        // A pending mail's addresses stay in a pending mail until they go.
        if (!pending_)
            WriteTyped(recipients);
    } catch (const SqlError &) {
        RunMarker::Clear(TableName, markerId_);
        markerId_ = -1;
        if (!pending_) {
            try {
                common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"),
                                {logId_, common_.CurrentUserId});
            } catch (const SqlError &) {
                // A running row without a marker holds no address: nothing of it goes out.
            }
            logId_ = -1;
        }
        throw;
    }
}

void MailSendLogStore::WriteTyped(const QList<MailRecipient> &recipients)
{
    QStringList typed;
    for (const MailRecipient &recipient : recipients) {
        if (recipient.queueId != 0)
            continue;
        typedPlaces_[recipient.address.toLower()] << int(typed.size());
        typed << recipient.address;
    }
    typedAddresses_ = typed;
    if (typed.isEmpty())
        return;
    SqlTransaction transaction(common_, SqlTransaction::Write);
    SendRunNumbers::Write(common_, common_.CurrentUserId, TableName, logId_, typed);
    transaction.Commit();
}

void MailSendLogStore::DropTyped(const QList<int> &places)
{
    if (places.isEmpty())
        return;
    QList<qint64> positions(places.cbegin(), places.cend());
    common_.ExecSql(QStringLiteral("delete from SendRunNumbers where LogTable=? and LogId=? and Position in (%1)")
                        .arg(SqlLiteral::NumberList(positions)),
                    {TableName, logId_});
}

qint64 MailSendLogStore::SavePending(TCommon &common, qint64 logId, const QString &subject, const QString &html,
                                     const QStringList &attachments, const QList<MailRecipient> &recipients)
{
    PendingMailFiles files;
    files.Stage(html, attachments);
    SqlTransaction transaction(common);
    if (logId == -1) {
        QSqlQuery insert = common.ExecSql(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (?, ?, ?)"),
                                          {Pending, subject, common.CurrentUserId});
        logId = insert.lastInsertId().toLongLong();
    } else {
        common.ExecSql(QStringLiteral("delete from EmailSendLogAddr where 邮件编号=? and UserId=?"),
                       {logId, common.CurrentUserId});
    }
    common.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 标题=?, 内容=?, 附件=? where ID=? and UserId=?"),
                   {Pending, subject, files.Html(logId), WritePathList(files.Attachments(logId)), logId,
                    common.CurrentUserId});
    // A queued address on its way, or left there by a run that ended, may have received the
    // mail: a pending mail never lists it to be mailed again.
    QSet<qint64> inFlight;
    QSqlQuery marked = common.ExecSql(QStringLiteral("select ID from EmailSendQueue where InFlight is not null and UserId=?"),
                                      {common.CurrentUserId});
    while (marked.next())
        inFlight.insert(marked.value(0).toLongLong());
    marked.finish();
    for (const MailRecipient &recipient : recipients)
        if (recipient.queueId == 0 || !inFlight.contains(recipient.queueId))
            InsertRow(common, logId, AsLogged(recipient));
    files.Install(logId);
    try {
        transaction.Commit();
    } catch (const SqlError &) {
        files.Restore(logId);
        throw;
    }
    files.Commit();
    return logId;
}

MailSendLogStore::LoggedAddress MailSendLogStore::AsLogged(const MailRecipient &recipient)
{
    const bool typed = recipient.queueId == 0;
    return {typed ? QString() : recipient.name, typed ? kTypedAddressCompany : recipient.company, recipient.address};
}

QVariantList MailSendLogStore::RowValues(TCommon &common, qint64 logId, const LoggedAddress &row)
{
    return {logId, row.name, row.address, row.company, common.CurrentUserId};
}

qint64 MailSendLogStore::InsertRow(TCommon &common, qint64 logId, const LoggedAddress &row)
{
    return common.ExecSql(kInsertAddress, RowValues(common, logId, row)).lastInsertId().toLongLong();
}

QString MailSendLogStore::Mark() const
{
    return SendQueueMarks::RunMark(TableName, logId_);
}

SendRunKind MailSendLogStore::RunKind()
{
    SendRunKind kind;
    kind.logTable = TableName;
    kind.caption = Caption;
    kind.queue = SendQueueMarks::EmailQueue();
    kind.runningUser = SendRunKind::UserOfRow(QStringLiteral("select UserId from EmailSendLog where ID=? and 状态=?"), {Running});
    kind.writtenAhead =
        SendRunKind::NumbersOfRow(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=? order by ID"));
    // Those the server answered for, as their delivery was written.
    kind.answered = SendRunKind::NumbersOfRow(
        QStringLiteral("select Number from SendRunNumbers where LogTable='%1' and LogId=? and ItemId=%2")
            .arg(TableName)
            .arg(kAnswered));
    // The write-ahead took every going address out of the pending mail already.
    kind.completeInterrupted = CompleteInterrupted;
    return kind;
}

void MailSendLogStore::CompleteInterrupted(TCommon &common, qint64 logId)
{
    QSqlQuery row = common.ExecSql(
        QStringLiteral("select 标题,(select count(*) from EmailSendLogAddr a where a.邮件编号=l.ID) from EmailSendLog l "
                       "where ID=? and 状态=?"),
        {logId, Running});
    if (!row.next())
        return;
    const QString subject = row.value(0).toString();
    const int recipients = row.value(1).toInt();
    row.finish();
    if (recipients == 0) {
        common.ExecSql(QStringLiteral("delete from EmailSendLog where ID=?"), {logId});
        return;
    }
    common.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 标题=? where ID=?"),
                   {Sent, subject.left(kSubjectChars - int(SendRunText::InterruptedMark.size())) + SendRunText::InterruptedMark,
                    logId});
}

qint64 MailSendLogStore::SplitPending()
{
    QSqlQuery saved = common_.ExecSql(QStringLiteral("select 标题, 内容, 附件 from EmailSendLog where ID=? and UserId=?"),
                                      {logId_, common_.CurrentUserId});
    QVariantList values{Pending};
    const bool found = saved.next();
    for (int column = 0; column < 3; ++column)
        values << (found ? saved.value(column) : QVariant());
    saved.finish();
    values << common_.CurrentUserId;
    // Until the run ends and rewrites it with its own copies, the new pending mail shows the
    // saved text and files of the one it came from.
    QSqlQuery insert = common_.ExecSql(
        QStringLiteral("insert into EmailSendLog (状态, 标题, 内容, 附件, UserId) values (?, ?, ?, ?, ?)"), values);
    const qint64 rest = insert.lastInsertId().toLongLong();
    common_.ExecSql(QStringLiteral("update EmailSendLogAddr set 邮件编号=? where 邮件编号=? and UserId=?"),
                    {rest, logId_, common_.CurrentUserId});
    // The sent record has its sending time from the first hand-over, whatever fails after it.
    common_.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 发送时间=? where ID=? and UserId=?"),
                    {Running, common_.Dialect().BindValue(QDateTime::currentDateTime()), logId_, common_.CurrentUserId});
    return rest;
}

qint64 MailSendLogStore::NewestRow()
{
    // Only this run adds recipients to its mail.
    QSqlQuery last = common_.ExecSql(QStringLiteral("select max(ID) from EmailSendLogAddr where 邮件编号=?"), {logId_});
    return last.next() ? last.value(0).toLongLong() : 0;
}

QList<MailRecipient> MailSendLogStore::WriteAhead(const QList<MailRecipient> &batch,
                                                  const std::function<void(const QStringList &addresses)> &alsoWritten)
{
    // On the disk before the batch goes: a power cut must not take back who may receive it.
    SqlTransaction transaction(common_, SqlTransaction::Durable, *statements_);
    const bool settles = deliveryDue_;
    if (settles)
        WriteDelivered();
    QList<qint64> queueIds;
    for (const MailRecipient &recipient : batch)
        if (recipient.queueId != 0)
            queueIds << recipient.queueId;
    const QList<qint64> claimed = marks_.Claim(queueIds, Mark());
    QList<MailRecipient> going;
    QStringList addresses;
    QStringList queued;
    for (const MailRecipient &recipient : batch) {
        if (recipient.queueId == 0 || claimed.contains(recipient.queueId)) {
            going << recipient;
            addresses << recipient.address;
            if (recipient.queueId != 0)
                queued << recipient.address;
        }
    }
    if (going.isEmpty()) {
        transaction.Commit();
        if (settles)
            DeliveryWritten();
        return going;
    }
    // The places of the typed addresses that go, taken from the free ones only once committed.
    QHash<QString, QList<int>> freePlaces = typedPlaces_;
    QList<int> places;
    QStringList unplaced;
    for (const MailRecipient &recipient : std::as_const(going)) {
        const auto free = recipient.queueId == 0 ? freePlaces.find(recipient.address.toLower()) : freePlaces.end();
        if (free != freePlaces.end() && !free->isEmpty())
            places << free->takeFirst();
        else
            unplaced << recipient.address;
    }
    const bool split = pending_;
    const qint64 rest = split ? SplitPending() : restId_;
    qint64 firstRow = 0;
    for (const MailRecipient &recipient : going) {
        const qint64 row = statements_->Insert(kInsertAddress, RowValues(common_, logId_, AsLogged(recipient)));
        if (firstRow == 0)
            firstRow = row > 0 ? row : NewestRow();
    }
    QList<LoggedAddress> movedOut;
    if (rest != -1) {
        const QString inBatch = QStringLiteral("邮件编号=? and UserId=? and Email in (%1)").arg(SqlLiteral::TextList(addresses));
        QSqlQuery taken = common_.ExecSql(QStringLiteral("select 姓名, 单位, Email from EmailSendLogAddr where ") + inBatch,
                                          {rest, common_.CurrentUserId});
        while (taken.next())
            movedOut << LoggedAddress{taken.value(0).toString(), taken.value(1).toString(), taken.value(2).toString()};
        taken.finish();
        common_.ExecSql(QStringLiteral("delete from EmailSendLogAddr where ") + inBatch, {rest, common_.CurrentUserId});
    }
    if (alsoWritten)
        alsoWritten(addresses);
    transaction.Commit();
    // Only now: a write that failed left everything as it was.
    if (settles)
        DeliveryWritten();
    if (split) {
        pending_ = false;
        contentDue_ = true;
        restId_ = rest;
    }
    split_ = split;
    firstRow_ = firstRow;
    aheadAddresses_ = addresses;
    aheadQueued_ = queued;
    aheadPlaces_ = places;
    aheadUnplaced_ = unplaced;
    typedPlaces_ = freePlaces;
    movedOut_ = movedOut;
    return going;
}

void MailSendLogStore::Delivered()
{
    // The batch is done: nothing of it goes back.
    deliveryDue_ = true;
    dueAddresses_ << aheadQueued_;
    aheadQueued_.clear();
    duePlaces_ << aheadPlaces_;
    aheadPlaces_.clear();
    dueUnplaced_ << aheadUnplaced_;
    aheadUnplaced_.clear();
    split_ = false;
    movedOut_.clear();
}

void MailSendLogStore::WriteDelivered()
{
    if (contentDue_)
        WriteRow(subject_, html_, attachments_);
    marks_.Remove(Mark());
    // What the server answered for, so that a run cut short tells it as sent.
    if (!duePlaces_.isEmpty()) {
        QList<qint64> positions(duePlaces_.cbegin(), duePlaces_.cend());
        common_.ExecSql(QStringLiteral("update SendRunNumbers set ItemId=? where LogTable=? and LogId=? and Position in (%1)")
                            .arg(SqlLiteral::NumberList(positions)),
                        {kAnswered, TableName, logId_});
    }
    for (const QString &address : std::as_const(dueUnplaced_))
        statements_->Exec(QStringLiteral("insert into SendRunNumbers (UserId,LogTable,LogId,Position,Number,ItemId) "
                                         "values (?,?,?,?,?,?)"),
                          {common_.CurrentUserId, TableName, logId_, kNoPlace, address, kAnswered});
}

void MailSendLogStore::DeliveryWritten()
{
    deliveryDue_ = false;
    contentDue_ = false;
    dueAddresses_.clear();
    duePlaces_.clear();
    dueUnplaced_.clear();
}

void MailSendLogStore::Settle()
{
    if (!deliveryDue_)
        return;
    try {
        SqlTransaction transaction(common_, SqlTransaction::Write, *statements_);
        WriteDelivered();
        transaction.Commit();
    } catch (const SqlError &) {
        marksLeft_ = true;
        throw;
    }
    DeliveryWritten();
}

void MailSendLogStore::Release(bool unconfirmed, const HoldAddresses &hold)
{
    qint64 noticeId = 0;
    try {
        SqlTransaction transaction(common_, SqlTransaction::Write);
        if (unconfirmed) {
            // Named by a notice of their own and held: never mailed again unasked.
            SendNotice notice;
            notice.caption = Caption;
            // One a batch: its first row is gone with it, and no other batch has it.
            notice.logTable = SendNotice::UnconfirmedTable(TableName);
            notice.logId = firstRow_;
            notice.mayHaveGone = aheadAddresses_;
            notice.created = QDateTime::currentDateTime();
            noticeId = SendRecovery::RecordNotice(common_, common_.CurrentUserId, notice);
            if (hold)
                hold(aheadAddresses_);
            DropTyped(aheadPlaces_);
        }
        common_.ExecSql(QStringLiteral("delete from EmailSendLogAddr where 邮件编号=? and ID>=? and UserId=?"),
                        {logId_, firstRow_, common_.CurrentUserId});
        for (const LoggedAddress &row : movedOut_)
            InsertRow(common_, restId_, row);
        marks_.Release(Mark(), aheadAddresses_);
        if (split_) {
            common_.ExecSql(QStringLiteral("update EmailSendLogAddr set 邮件编号=? where 邮件编号=? and UserId=?"),
                            {logId_, restId_, common_.CurrentUserId});
            common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"), {restId_, common_.CurrentUserId});
            common_.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 发送时间=null where ID=? and UserId=?"),
                            {Pending, logId_, common_.CurrentUserId});
        }
        transaction.Commit();
    } catch (const SqlError &) {
        marksLeft_ = true;
        undeliveredLeft_ = true;
        throw;
    }
    if (noticeId != 0)
        unconfirmedNotices_ << noticeId;
    if (split_) {
        pending_ = true;
        contentDue_ = false;
        restId_ = -1;
    }
    split_ = false;
    aheadQueued_.clear();
    if (!unconfirmed) {
        // Free for the batch's next attempt.
        for (int place : std::as_const(aheadPlaces_))
            typedPlaces_[typedAddresses_.value(place).toLower()] << place;
    }
    aheadPlaces_.clear();
    aheadUnplaced_.clear();
    movedOut_.clear();
}

void MailSendLogStore::End()
{
    if (markerId_ == -1)
        return;
    // Rows left marked by a failed queue delete are of deliveries logged and told as delivered:
    // the mail is sent all the same, and the recovery only takes those rows out of the queue.
    if (!undeliveredLeft_ && !pending_) {
        try {
            common_.ExecSql(QStringLiteral("update EmailSendLog set 状态=? where ID=? and 状态=? and UserId=?"),
                            {Sent, logId_, Running, common_.CurrentUserId});
        } catch (const SqlError &) {
            // It stays running: the recovery completes it with the recipients it holds.
            marksLeft_ = true;
        }
    }
    if (marksLeft_) {
        RunMarker::Release(TableName, markerId_);
        return;
    }
    try {
        SendRunNumbers::Remove(common_, TableName, markerId_);
    } catch (const SqlError &) {
        // Entries of a run that ended: nothing reads them any more.
    }
    RunMarker::Clear(TableName, markerId_);
}

void MailSendLogStore::DiscardUndelivered()
{
    // A row whose batch may have gone (its release failed) stays.
    if (pending_ || logId_ == -1 || marksLeft_)
        return;
    try {
        common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"), {logId_, common_.CurrentUserId});
    } catch (const SqlError &) {
        // It stays running: the recovery removes a row that holds no recipient.
        marksLeft_ = true;
        return;
    }
    logId_ = -1;
}
