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

MailSendLogStore::MailSendLogStore(TCommon &common, qint64 pendingId, SendHolds::Answer held, EarlierSend mail)
    : common_(common),
      statements_(std::make_unique<StatementCache>(common)),
      marks_(common, common.CurrentUserId, SendQueueMarks::EmailQueue()),
      logId_(pendingId),
      pending_(pendingId != -1),
      run_(common, SendRun::Setup{common.CurrentUserId, TableName, QString(), std::move(mail), std::move(held)})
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
    // A pending mail's addresses stay in a pending mail until they go.
    const QStringList typed = pending_ ? QStringList() : PlaceTyped(recipients);
    try {
        run_.Begin(
            [&] {
                if (!pending_)
                    WriteRow(subject, html, attachments);
                return logId_;
            },
            typed);
    } catch (const SqlError &) {
        // Nothing of the run stands.
        if (!pending_)
            logId_ = -1;
        typedPlaces_.clear();
        typedAddresses_.clear();
        throw;
    }
}

QStringList MailSendLogStore::PlaceTyped(const QList<MailRecipient> &recipients)
{
    QStringList typed;
    for (const MailRecipient &recipient : recipients) {
        if (recipient.queueId != 0)
            continue;
        typedPlaces_[recipient.address.toLower()] << int(typed.size());
        typed << recipient.address;
    }
    typedAddresses_ = typed;
    return typed;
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

void MailSendLogStore::WriteAhead(QList<AheadBatch> &batches)
{
    // On the disk before the first of them goes: a power cut must not take back who may receive them.
    SendRun::Ahead transaction(run_, statements_.get());
    const bool settles = deliveryDue_;
    if (settles)
        WriteDelivered();
    // The places of the typed addresses that go, taken from the free ones only once committed.
    QHash<QString, QList<int>> freePlaces = typedPlaces_;
    QList<AheadRows> written;
    QList<QList<MailRecipient>> going;
    bool anyGoing = false;
    for (const AheadBatch &batch : std::as_const(batches)) {
        QList<qint64> queueIds;
        for (const MailRecipient &recipient : batch.recipients)
            if (recipient.queueId != 0)
                queueIds << recipient.queueId;
        const QList<qint64> claimed = marks_.Claim(queueIds, Mark());
        AheadRows rows;
        QList<MailRecipient> goes;
        for (const MailRecipient &recipient : batch.recipients) {
            if (recipient.queueId != 0 && !claimed.contains(recipient.queueId))
                continue;
            goes << recipient;
            rows.addresses << recipient.address;
            if (recipient.queueId != 0) {
                rows.queueIds << recipient.queueId;
                rows.queued << recipient.address;
            }
            const auto free = recipient.queueId == 0 ? freePlaces.find(recipient.address.toLower()) : freePlaces.end();
            if (free != freePlaces.end() && !free->isEmpty())
                rows.places << free->takeFirst();
            else
                rows.unplaced << recipient.address;
        }
        anyGoing = anyGoing || !goes.isEmpty();
        written << rows;
        going << goes;
    }
    const bool split = pending_ && anyGoing;
    const qint64 rest = split ? SplitPending() : restId_;
    for (qsizetype i = 0; i < going.size(); ++i) {
        AheadRows &rows = written[i];
        for (const MailRecipient &recipient : std::as_const(going.at(i))) {
            const qint64 row = statements_->Insert(kInsertAddress, RowValues(common_, logId_, AsLogged(recipient)));
            if (rows.firstRow == 0)
                rows.firstRow = row > 0 ? row : NewestRow();
            rows.lastRow = row > 0 ? row : rows.firstRow;
        }
        // Without the driver's IDs: the run's rows follow each other, and only it adds any.
        if (going.at(i).size() > 1 && rows.lastRow == rows.firstRow)
            rows.lastRow = NewestRow();
    }
    if (rest != -1)
        TakeFromPending(rest, written);
    transaction.Commit();
    // Only now: a write that failed left everything as it was.
    if (settles)
        DeliveryWritten();
    if (split) {
        pending_ = false;
        contentDue_ = true;
        restId_ = rest;
        split_ = true;
    }
    typedPlaces_ = freePlaces;
    for (qsizetype i = 0; i < batches.size(); ++i) {
        batches[i].recipients = going.at(i);
        if (!going.at(i).isEmpty())
            ahead_.insert(batches.at(i).batch, written.at(i));
    }
}

void MailSendLogStore::TakeFromPending(qint64 rest, QList<AheadRows> &batches)
{
    QStringList addresses;
    for (const AheadRows &batch : std::as_const(batches))
        addresses << batch.addresses;
    if (addresses.isEmpty())
        return;
    QSqlQuery listed = common_.ExecSql(
        QStringLiteral("select ID, 姓名, 单位, Email from EmailSendLogAddr where 邮件编号=? and UserId=? and Email in (%1) order by ID")
            .arg(SqlLiteral::TextList(addresses)),
        {rest, common_.CurrentUserId});
    QHash<QString, QList<std::pair<qint64, LoggedAddress>>> rows;
    while (listed.next())
        rows[listed.value(3).toString().toLower()].append(
            {listed.value(0).toLongLong(),
             LoggedAddress{listed.value(1).toString(), listed.value(2).toString(), listed.value(3).toString()}});
    listed.finish();
    QList<qint64> taken;
    for (AheadRows &batch : batches) {
        for (const QString &address : std::as_const(batch.addresses)) {
            const auto found = rows.find(address.toLower());
            if (found == rows.end() || found->isEmpty())
                continue;
            const auto row = found->takeFirst();
            taken << row.first;
            batch.movedOut << row.second;
        }
    }
    if (!taken.isEmpty())
        common_.ExecSql(QStringLiteral("delete from EmailSendLogAddr where ID in (%1)").arg(SqlLiteral::NumberList(taken)));
}

void MailSendLogStore::HandOver(int batch)
{
    const auto found = ahead_.find(batch);
    if (found == ahead_.end())
        return;
    const bool settles = deliveryDue_;
    if (settles || !run_.Held().Confirmed().isEmpty()) {
        // Not synced: what it writes only tells more than the write-ahead on the disk does (a
        // hold lost to a power cut is asked about once more).
        SqlTransaction transaction(common_, SqlTransaction::Write, *statements_);
        if (settles)
            WriteDelivered();
        run_.Going(found->addresses);
        transaction.Commit();
        if (settles)
            DeliveryWritten();
    }
    current_ = ahead_.take(batch);
}

QList<MailRecipient> MailSendLogStore::WriteAhead(const QList<MailRecipient> &batch)
{
    const int place = ahead_.isEmpty() ? 0 : ahead_.lastKey() + 1;
    QList<AheadBatch> one{AheadBatch{place, batch}};
    WriteAhead(one);
    if (!one.first().recipients.isEmpty())
        HandOver(place);
    return one.first().recipients;
}

void MailSendLogStore::Delivered()
{
    if (!current_)
        return;
    // The batch is done: nothing of it goes back.
    deliveryDue_ = true;
    dueQueueIds_ << current_->queueIds;
    dueAddresses_ << current_->queued;
    duePlaces_ << current_->places;
    dueUnplaced_ << current_->unplaced;
    split_ = false;
    current_.reset();
}

void MailSendLogStore::WriteDelivered()
{
    if (contentDue_)
        WriteRow(subject_, html_, attachments_);
    // Only the delivered rows: those of batches written ahead stay marked.
    marks_.RemoveRows(Mark(), dueQueueIds_);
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
    dueQueueIds_.clear();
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
        // The server answered for them: the marker says so where the log could not.
        if (run_.Begun())
            RunMarker::NoteAnswered(TableName, run_.RunId(), dueAddresses_);
        throw;
    }
    DeliveryWritten();
}

void MailSendLogStore::ReleaseRows(const AheadRows &rows)
{
    common_.ExecSql(QStringLiteral("delete from EmailSendLogAddr where 邮件编号=? and ID between ? and ? and UserId=?"),
                    {logId_, rows.firstRow, rows.lastRow, common_.CurrentUserId});
    for (const LoggedAddress &row : rows.movedOut)
        InsertRow(common_, restId_, row);
    marks_.ReleaseRows(Mark(), rows.queueIds);
}

void MailSendLogStore::RestorePending()
{
    common_.ExecSql(QStringLiteral("update EmailSendLogAddr set 邮件编号=? where 邮件编号=? and UserId=?"),
                    {logId_, restId_, common_.CurrentUserId});
    common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"), {restId_, common_.CurrentUserId});
    common_.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 发送时间=null where ID=? and UserId=?"),
                    {Pending, logId_, common_.CurrentUserId});
}

void MailSendLogStore::PendingRestored()
{
    pending_ = true;
    contentDue_ = false;
    restId_ = -1;
    split_ = false;
}

void MailSendLogStore::FreePlaces(const AheadRows &rows)
{
    // Free for the batch's next attempt.
    for (int place : rows.places)
        typedPlaces_[typedAddresses_.value(place).toLower()] << place;
}

void MailSendLogStore::ReleaseBatches(const QList<AheadRows> &batches, bool whole, const std::function<void()> &first,
                                      const QStringList &held)
{
    try {
        run_.Withdraw(
            [&] {
                if (first)
                    first();
                for (const AheadRows &rows : batches)
                    ReleaseRows(rows);
                if (whole)
                    RestorePending();
            },
            held, !held.isEmpty(), nullptr, HeldState::Unconfirmed);
    } catch (const SqlError &) {
        marksLeft_ = true;
        undeliveredLeft_ = true;
        throw;
    }
    if (held.isEmpty())
        for (const AheadRows &rows : batches)
            FreePlaces(rows);
    if (whole)
        PendingRestored();
}

void MailSendLogStore::Release(bool unconfirmed)
{
    if (!current_)
        return;
    const AheadRows &rows = *current_;
    qint64 noticeId = 0;
    // Named by a notice of their own and held: never mailed again unasked.
    const auto unconfirmedNamed = [&] {
        SendNotice notice;
        notice.caption = Caption;
        // One a batch: its first row is gone with it, and no other batch has it.
        notice.logTable = SendNotice::UnconfirmedTable(TableName);
        notice.logId = rows.firstRow;
        notice.mayHaveGone = rows.addresses;
        notice.created = QDateTime::currentDateTime();
        noticeId = SendRecovery::RecordNotice(common_, common_.CurrentUserId, notice);
        DropTyped(rows.places);
    };
    // Nothing else of the run logged: a pending mail it split is whole again.
    ReleaseBatches({rows}, split_ && ahead_.isEmpty(), unconfirmed ? std::function<void()>(unconfirmedNamed) : nullptr,
                   unconfirmed ? rows.addresses : QStringList());
    if (noticeId != 0)
        unconfirmedNotices_ << noticeId;
    current_.reset();
}

void MailSendLogStore::ReleaseAhead()
{
    if (ahead_.isEmpty())
        return;
    ReleaseBatches(ahead_.values(), split_ && !current_, nullptr);
    ahead_.clear();
}

bool MailSendLogStore::End(bool discardUndelivered, bool ranToEnd, QString *error)
{
    // A batch still written ahead (its release failed, or never came) may have gone: the row
    // stays running and the recovery names it.
    if (!ahead_.isEmpty() || current_)
        undeliveredLeft_ = marksLeft_ = true;
    const auto complete = [this] {
        common_.ExecSql(QStringLiteral("update EmailSendLog set 状态=? where ID=? and 状态=? and UserId=?"),
                        {Sent, logId_, Running, common_.CurrentUserId});
    };
    if (marksLeft_) {
        // Rows left marked by a failed queue delete are of deliveries logged and told as
        // delivered: the mail is sent all the same, and the recovery only takes those rows out
        // of the queue.
        if (!undeliveredLeft_ && !pending_) {
            try {
                complete();
            } catch (const SqlError &) {
                // It stays running: the recovery completes it with the recipients it holds.
            }
        }
        run_.EndCutShort(false);
        return true;
    }
    // A pending mail stays pending.
    const bool discard = discardUndelivered && !pending_;
    const bool ended = run_.End(
        [&] {
            if (discard)
                common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"),
                                {logId_, common_.CurrentUserId});
            else if (!pending_)
                complete();
        },
        ranToEnd, error);
    if (ended && discard && run_.Begun())
        logId_ = -1;
    return ended;
}
