#include "media-messages/MmsSendStore.h"

#include "core/Common.h"
#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/FileCopy.h"
#include "core/RunMarker.h"
#include "core/SendQueueMarks.h"
#include "core/SendRunNumbers.h"
#include "core/SqlLiteral.h"
#include "core/StagedFolder.h"
#include "core/Utils.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString MmsTypedUnit = QStringLiteral("新号码");

QString StoredPath(qint64 id, const QString &name)
{
    return name.isEmpty() ? QString() : MmsStoreFolder(int(id)) + QLatin1Char('/') + name;
}

// The rows of one MMS, inside the caller's transaction.
void DeleteMmsRows(TCommon &common, qint64 logId)
{
    for (const QString &table :
         {QStringLiteral("MMSSendLogNumbers"), QStringLiteral("MMSSendLogContents"), QStringLiteral("mmssendlog")})
        common.ExecSql(QStringLiteral("delete from %1 where ID=?").arg(table), {logId});
    SendRunNumbers::Remove(common, MmsLogTable, logId);
}

void DeleteMmsCopies(qint64 logId)
{
    if (QFileInfo(MmsStoreFolder(int(logId))).isDir())
        DeleteOwnFolderTree(MmsStoreFolder(int(logId)));
}

} // namespace

QString MmsLogTitle(const QString &title)
{
    return title.left(MmsLogLimit::TitleChars);
}

MmsSendStore::MmsSendStore(TCommon &common, QString userId) : common_(common), userId_(std::move(userId)) {}

MmsSendStore::~MmsSendStore()
{
    DropStaging();
}

void MmsSendStore::DropCopies(Staging &staging)
{
    if (!staging.folder.isEmpty())
        DeleteOwnFolderTree(staging.folder);
    staging = Staging();
}

void MmsSendStore::DropStaging()
{
    DropCopies(staging_);
    staged_ = false;
}

MmsSendStore::Staging MmsSendStore::StageCopies(const QList<MmsFrame> &frames)
{
    Staging staging;
    staging.folder = StagedFolder::MakeStaging(DataFolder::FilePath(QStringLiteral("mms")));
    for (int i = 0; i < frames.size(); ++i) {
        MmsFrame copy = frames.at(i);
        const auto take = [&](QString &file, const QString &prefix) {
            if (file.isEmpty())
                return;
            const QString name = MmsFrameFileName(prefix, i + 1, file);
            const QString error = CopyFileChecked(file, staging.folder + QLatin1Char('/') + name);
            if (!error.isEmpty()) {
                DropCopies(staging);
                throw SqlError(error);
            }
            file = name;
        };
        take(copy.pictureFile, QStringLiteral("img-"));
        take(copy.soundFile, QStringLiteral("aud-"));
        staging.frames << copy;
    }
    return staging;
}

void MmsSendStore::StageFrames(const QList<MmsFrame> &frames)
{
    DropStaging();
    staging_ = StageCopies(frames);
    staged_ = true;
}

void MmsSendStore::RollBackCopies()
{
    for (auto it = installed_.crbegin(); it != installed_.crend(); ++it)
        StagedFolder::Restore(MmsStoreFolder(int(it->first)), it->second, true);
    installed_.clear();
}

qint64 MmsSendStore::WriteRows(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt,
                               Staging &staging, const std::function<void(qint64 id)> &writeNumbers,
                               QList<MmsFrame> &logged)
{
    qint64 id = -1;
    if (pendingId != -1) {
        QSqlQuery found = common_.ExecSql(QStringLiteral("select ID from mmssendlog where ID=?"), {pendingId});
        if (found.next())
            id = pendingId;
    }
    rewrotePending_ = id != -1;
    const QVariant sent = state == MmsLogState::Pending ? QVariant() : QVariant(sentAt);
    const QVariantList values{MmsLogTitle(title), sent, 1, int(staging.frames.size()), userId_, state};
    if (id == -1) {
        QSqlQuery insert = common_.ExecSql(
            QStringLiteral("insert into mmssendlog (标题,发送时间,发送接口,帧数,UserId,State) values (?,?,?,?,?,?)"), values);
        const QVariant inserted = insert.lastInsertId();
        if (inserted.isValid()) {
            id = inserted.toLongLong();
        } else {
            QSqlQuery newest = common_.ExecSql(QStringLiteral("select max(ID) from mmssendlog where UserId=?"), {userId_});
            id = newest.next() ? newest.value(0).toLongLong() : 0;
        }
    } else {
        common_.ExecSql(QStringLiteral("update mmssendlog set 标题=?,发送时间=?,发送接口=?,帧数=?,UserId=?,State=? where ID=?"),
                        QVariantList(values) << id);
        common_.ExecSql(QStringLiteral("delete from MMSSendLogContents where ID=?"), {id});
        common_.ExecSql(QStringLiteral("delete from MMSSendLogNumbers where ID=?"), {id});
    }
    logged.clear();
    QSqlQuery frame = common_.PrepareSql(QStringLiteral(
        "insert into MMSSendLogContents (ID,FrameNo,ImgFile,AuxFile,[Text],IntTime,userId) values (?,?,?,?,?,?,?)"));
    for (int i = 0; i < staging.frames.size(); ++i) {
        const MmsFrame &staged = staging.frames.at(i);
        logged << MmsFrame{StoredPath(id, staged.pictureFile), staged.text, StoredPath(id, staged.soundFile),
                           staged.seconds};
        frame.addBindValue(id);
        frame.addBindValue(i + 1);
        frame.addBindValue(logged.constLast().pictureFile);
        frame.addBindValue(logged.constLast().soundFile);
        frame.addBindValue(staged.text);
        frame.addBindValue(std::max(0, MmsFrameSeconds(staged.seconds)));
        frame.addBindValue(userId_);
        TCommon::ExecPrepared(frame);
    }
    writeNumbers(id);
    const QString replaced = StagedFolder::Install(staging.folder, MmsStoreFolder(int(id)));
    staging.folder.clear();
    installed_.append({id, replaced});
    return id;
}

qint64 MmsSendStore::WriteMessage(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt,
                                  const std::function<void(qint64 id)> &writeNumbers,
                                  const std::function<void(qint64 id, bool rewrotePending)> &alsoWrite,
                                  bool durable)
{
    if (!staged_)
        throw SqlError(QStringLiteral("彩信内容未准备好"));
    // A failed write leaves no copies: the transaction takes the rows back, this the files.
    const auto drop = qScopeGuard([this] { DropStaging(); });
    QList<MmsFrame> logged;
    qint64 id = -1;
    try {
        SqlTransaction transaction(common_, durable ? SqlTransaction::Durable : SqlTransaction::ReadThenWrite);
        id = WriteRows(pendingId, title, state, sentAt, staging_, writeNumbers, logged);
        if (alsoWrite)
            alsoWrite(id, rewrotePending_);
        transaction.Commit();
    } catch (...) {
        RollBackCopies();
        throw;
    }
    for (const auto &install : std::as_const(installed_)) {
        if (!install.second.isEmpty())
            DeleteOwnFolderTree(install.second);
    }
    installed_.clear();
    loggedFrames_ = logged;
    return id;
}

namespace {
QString MmsQueueMark(qint64 logId)
{
    return SendQueueMarks::RunMark(MmsLogTable, logId);
}
} // namespace

QList<MediaRecipient> MmsSendStore::ClaimAndInsert(qint64 logId, const QList<MediaRecipient> &recipients)
{
    const QList<MediaRecipient> going = ClaimBatch(common_, userId_, recipients, MmsQueueMark(logId));
    QSqlQuery insert = common_.PrepareSql(
        QStringLiteral("insert into MMSSendLogNumbers (ID,姓名,电话号码,单位,UserId) values (?,?,?,?,?)"));
    for (const MediaRecipient &recipient : going) {
        const bool typed = recipient.queueId == 0;
        insert.addBindValue(logId);
        insert.addBindValue(typed ? QStringLiteral("") : recipient.name);
        insert.addBindValue(recipient.number);
        insert.addBindValue(typed ? MmsTypedUnit : recipient.unit);
        insert.addBindValue(userId_);
        TCommon::ExecPrepared(insert);
    }
    return going;
}

qint64 MmsSendStore::WriteRunning(qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                                  const QDateTime &sentAt, const QList<MediaRecipient> &batch,
                                  QList<MediaRecipient> &going, const QList<MediaRecipient> &rest, qint64 &restId,
                                  const QStringList &runNumbers, const SendRunHolds &holds)
{
    if (!staged_)
        StageFrames(frames);
    // The rest's own copies are made before anything is written.
    Staging restCopies;
    if (pendingId != -1 && !rest.isEmpty())
        restCopies = StageCopies(frames);
    const auto dropRest = qScopeGuard([&restCopies] { DropCopies(restCopies); });
    restId = -1;
    qint64 newRestId = -1;
    const auto writeRest = [&](qint64, bool rewrotePending) {
        // Only a pending MMS that still stands is split; a new row stands alone.
        if (!rewrotePending || restCopies.folder.isEmpty())
            return;
        QList<MmsFrame> unused;
        newRestId = WriteRows(-1, title, MmsLogState::Pending, QDateTime(), restCopies,
                              [this, &rest](qint64 restRow) { InsertPendingNumbers(restRow, rest); }, unused);
    };
    qint64 marked = -1;
    const auto writeNumbers = [this, &batch, &going, &marked, &runNumbers, &holds](qint64 logId) {
        // The marker is on the disk before the write-ahead commits: no number stands in flight
        // without it.
        if (!RunMarker::Set(MmsLogTable, logId))
            throw SqlError(RunMarker::FailureText());
        marked = logId;
        if (!runNumbers.isEmpty())
            SendRunNumbers::Write(common_, userId_, MmsLogTable, logId, runNumbers);
        holds.Begin(common_, MmsLogTable, logId);
        going = ClaimAndInsert(logId, batch);
        holds.WrittenAhead(common_, userId_, MmsLogTable, RecipientNumbers(going));
    };
    try {
        const qint64 id =
            WriteMessage(pendingId, title, MmsLogState::Running, sentAt, writeNumbers, writeRest, true);
        restId = newRestId;
        return id;
    } catch (...) {
        if (marked != -1)
            RunMarker::Clear(MmsLogTable, marked);
        throw;
    }
}

QList<MediaRecipient> MmsSendStore::WriteAhead(qint64 logId, const QList<MediaRecipient> &batch, qint64 restId,
                                               const SendRunHolds &holds)
{
    SqlTransaction transaction(common_, SqlTransaction::Durable);
    const QList<MediaRecipient> going = ClaimAndInsert(logId, batch);
    holds.WrittenAhead(common_, userId_, MmsLogTable, RecipientNumbers(going));
    if (restId != -1) {
        for (const MediaRecipient &recipient : going)
            common_.ExecSql(QStringLiteral("delete from MMSSendLogNumbers where ID=? and 电话号码=?"),
                            {restId, recipient.number});
    }
    transaction.Commit();
    return going;
}

void MmsSendStore::Withdraw(qint64 logId, qint64 lastKeptNumberRow, const QList<MediaRecipient> &going, qint64 restId)
{
    SqlTransaction transaction(common_, SqlTransaction::Write);
    common_.ExecSql(QStringLiteral("delete from MMSSendLogNumbers where ID=? and 编号>?"), {logId, lastKeptNumberRow});
    ReleaseQueue(logId);
    if (restId != -1)
        InsertPendingNumbers(restId, going);
    transaction.Commit();
}

void MmsSendStore::ReleaseQueue(qint64 logId)
{
    SendQueueMarks(common_, userId_).Release(MmsQueueMark(logId));
}

void MmsSendStore::LeaveQueue(qint64 logId)
{
    SendQueueMarks(common_, userId_).Remove(MmsQueueMark(logId));
}

qint64 MmsSendStore::LastNumberRow(qint64 logId)
{
    QSqlQuery last = common_.ExecSql(QStringLiteral("select max(编号) from MMSSendLogNumbers where ID=?"), {logId});
    return last.next() ? last.value(0).toLongLong() : 0;
}

void MmsSendStore::CompleteSent(qint64 logId)
{
    SqlTransaction transaction(common_, SqlTransaction::Write);
    common_.ExecSql(QStringLiteral("update mmssendlog set State=? where ID=? and State=?"),
                    {MmsLogState::Sent, logId, MmsLogState::Running});
    SendRunNumbers::Remove(common_, MmsLogTable, logId);
    transaction.Commit();
    RunMarker::Clear(MmsLogTable, logId);
}

void MmsSendStore::DeleteMessage(qint64 logId)
{
    SqlTransaction transaction(common_);
    DeleteMmsRows(common_, logId);
    transaction.Commit();
    RunMarker::Clear(MmsLogTable, logId);
    DeleteMmsCopies(logId);
}

SendRunKind MmsSendStore::RunKind()
{
    const RunningLogTable table{MmsLogTable,           QStringLiteral("MMSSendLogNumbers"), QStringLiteral("电话号码"),
                                QStringLiteral("标题"), QStringLiteral("State"),             MmsLogState::Running,
                                MmsLogState::Sent,     MmsLogLimit::TitleChars};
    SendRunKind kind = RunKindOf(table, QStringLiteral("彩信"), [](TCommon &common, qint64 id) {
        DeleteMmsRows(common, id);
        // A run's row without numbers was never sent: its copies serve nothing.
        DeleteMmsCopies(id);
    });
    // The MMS call hands out no ClientSeq: its number rows do not tell an answered batch apart.
    kind.answered = nullptr;
    return kind;
}

qint64 MmsSendStore::WritePending(qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                                  const QList<MediaRecipient> &recipients)
{
    if (!staged_)
        StageFrames(frames);
    return WriteMessage(pendingId, title, MmsLogState::Pending, QDateTime(), [this, &recipients](qint64 id) {
        // A pending MMS is no run: what a run on its row that sent nothing kept goes.
        SendRunNumbers::Remove(common_, MmsLogTable, id);
        InsertPendingNumbers(id, recipients);
    });
}

void MmsSendStore::InsertPendingNumbers(qint64 id, const QList<MediaRecipient> &recipients)
{
    QSqlQuery insert = common_.PrepareSql(
        QStringLiteral("insert into MMSSendLogNumbers (ID,姓名,电话号码,单位,UserId) values (?,?,?,?,?)"));
    for (const MediaRecipient &recipient : recipients) {
        insert.addBindValue(id);
        insert.addBindValue(recipient.queueId == 0 ? QStringLiteral("") : recipient.name);
        insert.addBindValue(recipient.number);
        insert.addBindValue(recipient.queueId == 0 ? QStringLiteral("") : recipient.unit);
        insert.addBindValue(userId_);
        TCommon::ExecPrepared(insert);
    }
}
