/*
 * Writes an MMS to the log tables together with its own copies of the frame files. Frames are
 * first copied to a staging folder, then WriteRows writes the rows and, as its last step, installs
 * that folder under the row's ID. Until the database commits, installed_ remembers the folder each
 * install replaced. Committed then deletes the replaced folders, while RollBackCopies puts them
 * back. WriteMessage does all this in its own transaction; WriteRunningRows leaves the commit, and
 * the call of Committed or RolledBack, to its caller.
 */
#include "media-messages/MmsSendStore.h"

#include "core/Common.h"
#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/FileCopy.h"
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

// Unit logged for a typed number in a run's rows; pending rows store an empty unit for it instead.
const QString MmsTypedUnit = QStringLiteral("新号码");

// An empty name stays empty, so a frame without picture or sound does not get the bare folder as
// its file.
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

// MmsSendRun sends this same cut title to the gateway, so the log and the message agree.
QString MmsLogTitle(const QString &title)
{
    return title.left(MmsLogLimit::TitleChars);
}

MmsSendStore::MmsSendStore(TCommon &common, QString userId) : common_(common), userId_(std::move(userId)) {}

// Only copies still in staging go; installed ones are out of reach because WriteRows clears the
// folder name.
MmsSendStore::~MmsSendStore()
{
    DropStaging();
}

// The reset makes a second call harmless, which the scope guards rely on after an install or an
// earlier drop.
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

// Copies every frame file before any row is written. The returned frames hold bare file names,
// since the row ID is not known yet; StoredPath adds the folder later. A failed copy removes the
// whole staging folder and throws SqlError, the type MmsSendRun::Run catches as a preparation
// error.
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
    // Dropping first also clears staged_, so a failed copy leaves the store unstaged rather than
    // holding the former frames.
    DropStaging();
    staging_ = StageCopies(frames);
    staged_ = true;
}

// Undoes the installs newest first: with run row 7 and then rest row 8 installed, 8 is undone
// before 7.
void MmsSendStore::RollBackCopies()
{
    for (auto it = installed_.crbegin(); it != installed_.crend(); ++it)
        StagedFolder::Restore(MmsStoreFolder(int(it->first)), it->second, true);
    installed_.clear();
}

// Writes one MMS inside the caller's transaction and returns its ID. An existing pending row is
// rewritten in place; if pendingId is -1 or its row is gone, a new row is inserted. The caller
// must settle installed_ afterwards, by Committed or RollBackCopies.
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
    // Set anew by each call, so WriteRunningRows has to read it before it writes the rest's row.
    rewrotePending_ = id != -1;
    // A pending MMS has no send time yet, so null is stored.
    const QVariant sent = state == MmsLogState::Pending ? QVariant() : QVariant(sentAt);
    const QVariantList values{MmsLogTitle(title), sent, 1, int(staging.frames.size()), userId_, state};
    if (id == -1) {
        QSqlQuery insert = common_.ExecSql(
            QStringLiteral("insert into mmssendlog (标题,发送时间,发送接口,帧数,UserId,State) values (?,?,?,?,?,?)"), values);
        const QVariant inserted = insert.lastInsertId();
        if (inserted.isValid()) {
            id = inserted.toLongLong();
        } else {
            // For drivers that report no insert ID: the user's highest ID, read in the same
            // transaction, is taken as the new row.
            QSqlQuery newest = common_.ExecSql(QStringLiteral("select max(ID) from mmssendlog where UserId=?"), {userId_});
            id = newest.next() ? newest.value(0).toLongLong() : 0;
        }
    } else {
        common_.ExecSql(QStringLiteral("update mmssendlog set 标题=?,发送时间=?,发送接口=?,帧数=?,UserId=?,State=? where ID=?"),
                        QVariantList(values) << id);
        // A rewritten row keeps only its ID; its frames and numbers are written afresh below.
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
        // Negative play times are stored as 0.
        frame.addBindValue(std::max(0, MmsFrameSeconds(staged.seconds)));
        frame.addBindValue(userId_);
        TCommon::ExecPrepared(frame);
    }
    // The numbers come before the files, so an SQL error here leaves the installed folder of the
    // MMS untouched.
    writeNumbers(id);
    const QString replaced = StagedFolder::Install(staging.folder, MmsStoreFolder(int(id)));
    // The folder now belongs to the row; with the name kept, the scope guards would still try to
    // delete it.
    staging.folder.clear();
    installed_.append({id, replaced});
    return id;
}

qint64 MmsSendStore::WriteMessage(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt,
                                  const std::function<void(qint64 id)> &writeNumbers)
{
    // StageFrames must have succeeded first, and each staging serves a single write.
    if (!staged_)
        throw SqlError(QStringLiteral("彩信内容未准备好"));
    // A failed write leaves no copies: the transaction takes the rows back, this the files.
    const auto drop = qScopeGuard([this] { DropStaging(); });
    QList<MmsFrame> logged;
    qint64 id = -1;
    try {
        SqlTransaction transaction(common_, SqlTransaction::ReadThenWrite);
        id = WriteRows(pendingId, title, state, sentAt, staging_, writeNumbers, logged);
        transaction.Commit();
    } catch (...) {
        // The transaction object is already gone here, so the rows are taken back before the
        // files.
        RollBackCopies();
        throw;
    }
    Committed();
    loggedFrames_ = logged;
    return id;
}

// Replaced folders are deleted only after the commit, because until then a rollback needs them.
void MmsSendStore::Committed()
{
    for (const auto &install : std::as_const(installed_)) {
        if (!install.second.isEmpty())
            DeleteOwnFolderTree(install.second);
    }
    installed_.clear();
}

// For a caller that owns the transaction, as MmsSendRun::WriteAhead does. With the staging dropped
// too, a later write copies the frames again.
void MmsSendStore::RolledBack()
{
    RollBackCopies();
    DropStaging();
}

namespace {
// Claiming, releasing and removing queue rows must use this same mark, or a run would not find its
// own rows.
QString MmsQueueMark(qint64 logId)
{
    return SendQueueMarks::RunMark(MmsLogTable, logId);
}
} // namespace

// Logs only the recipients that ClaimBatch returns: if it gives back 98 of 100, 98 rows are
// written and the caller must send to just those 98. A queueId of 0 means a typed number, logged
// without a name.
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

// Writes the run's first batch and splits off the recipients after it. Resending a pending MMS to
// 250 numbers puts the first 100 under the run's row and the other 150 into a new pending MMS,
// whose ID comes back in restId; -1 means there was no split.
qint64 MmsSendStore::WriteRunningRows(SendRun::Ahead &ahead, qint64 pendingId, const QString &title,
                                      const QList<MmsFrame> &frames, const QDateTime &sentAt,
                                      const QList<MediaRecipient> &batch, QList<MediaRecipient> &going,
                                      const QList<MediaRecipient> &rest, qint64 &restId, const QStringList &runNumbers)
{
    if (!staged_)
        StageFrames(frames);
    // The rest's own copies are made before anything is written.
    Staging restCopies;
    if (pendingId != -1 && !rest.isEmpty())
        restCopies = StageCopies(frames);
    const auto dropRest = qScopeGuard([&restCopies] { DropCopies(restCopies); });
    // Staged copies serve one write, whatever becomes of it.
    const auto drop = qScopeGuard([this] { DropStaging(); });
    restId = -1;
    QList<MmsFrame> logged;
    // The marker needs the row's ID, which a new row has only after its insert, hence the
    // callback.
    const qint64 id = WriteRows(pendingId, title, MmsLogState::Running, sentAt, staging_,
                                [&](qint64 logId) {
                                    // The run's marker is on the disk before anything of it can go.
                                    ahead.Begin(logId, runNumbers);
                                    going = ClaimAndInsert(logId, batch);
                                },
                                logged);
    // Only a pending MMS that still stands is split; a new row stands alone.
    if (rewrotePending_ && !restCopies.folder.isEmpty()) {
        QList<MmsFrame> unused;
        // Passing -1 forces a new row, with its own folder, so deleting either MMS leaves the
        // other's files alone.
        restId = WriteRows(-1, title, MmsLogState::Pending, QDateTime(), restCopies,
                           [this, &rest](qint64 restRow) { InsertPendingNumbers(restRow, rest); }, unused);
    }
    loggedFrames_ = logged;
    return id;
}

// Adds a later batch to the run's row and takes its numbers out of the rest in the caller's
// transaction, so no number stands in both. The delete goes by number, so duplicates of it in the
// rest go too.
QList<MediaRecipient> MmsSendStore::WriteAheadRows(qint64 logId, const QList<MediaRecipient> &batch, qint64 restId)
{
    const QList<MediaRecipient> going = ClaimAndInsert(logId, batch);
    if (restId != -1) {
        for (const MediaRecipient &recipient : going)
            common_.ExecSql(QStringLiteral("delete from MMSSendLogNumbers where ID=? and 电话号码=?"),
                            {restId, recipient.number});
    }
    return going;
}

// Takes back one batch that was written ahead. If the last row before it was 40 and the batch
// wrote 41 to 140, only rows above 40 go; for the first batch the limit is 0 and all go. Its
// recipients return to the rest, if there is one.
void MmsSendStore::WithdrawRows(qint64 logId, qint64 lastKeptNumberRow, const QList<MediaRecipient> &going,
                                qint64 restId)
{
    common_.ExecSql(QStringLiteral("delete from MMSSendLogNumbers where ID=? and 编号>?"), {logId, lastKeptNumberRow});
    ReleaseQueue(logId);
    if (restId != -1)
        InsertPendingNumbers(restId, going);
}

void MmsSendStore::ReleaseQueue(qint64 logId)
{
    SendQueueMarks(common_, userId_).Release(MmsQueueMark(logId));
}

void MmsSendStore::LeaveQueue(qint64 logId)
{
    SendQueueMarks(common_, userId_).Remove(MmsQueueMark(logId));
}

// For an MMS without numbers max() yields a null, read as 0; MmsSendRun::Finish takes that 0 as an
// empty rest.
qint64 MmsSendStore::LastNumberRow(qint64 logId)
{
    QSqlQuery last = common_.ExecSql(QStringLiteral("select max(编号) from MMSSendLogNumbers where ID=?"), {logId});
    return last.next() ? last.value(0).toLongLong() : 0;
}

void MmsSendStore::CompleteRow(qint64 logId)
{
    // The state condition leaves a row that is no longer running as it is.
    common_.ExecSql(QStringLiteral("update mmssendlog set State=? where ID=? and State=?"),
                    {MmsLogState::Sent, logId, MmsLogState::Running});
}

// Puts back the full recipient list, including those split off into the rest, so the caller has to
// delete the rest as well. Frames and copies stay as the run rewrote them.
void MmsSendStore::RestorePendingRows(qint64 pendingId, const QList<MediaRecipient> &recipients)
{
    common_.ExecSql(QStringLiteral("update mmssendlog set State=?,发送时间=null where ID=?"), {MmsLogState::Pending, pendingId});
    common_.ExecSql(QStringLiteral("delete from MMSSendLogNumbers where ID=?"), {pendingId});
    InsertPendingNumbers(pendingId, recipients);
}

void MmsSendStore::DeleteRows(qint64 logId)
{
    DeleteMmsRows(common_, logId);
}

// Kept apart from DeleteRows because a rollback cannot bring files back: MmsSendRun::Finish calls
// it only once the run's end has succeeded.
void MmsSendStore::DropCopiesOf(qint64 logId)
{
    DeleteMmsCopies(logId);
}

void MmsSendStore::DeleteMessage(qint64 logId)
{
    SqlTransaction transaction(common_);
    DeleteMmsRows(common_, logId);
    transaction.Commit();
    // After the commit, so a failed delete does not leave rows naming missing files.
    DeleteMmsCopies(logId);
}

// Describes the MMS log tables and states to the shared run recovery, with the callback that
// removes a run's row and its copies.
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
    // The MMS call hands out no ClientSeq: the run's entries tell an answered batch apart.
    kind.answered = SendRunKind::NumbersOfRow(SendRunNumbers::AnsweredSql(MmsLogTable));
    return kind;
}

qint64 MmsSendStore::WritePending(qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                                  const QList<MediaRecipient> &recipients)
{
    // The frames may name files in the very folder this write replaces, so they are copied before
    // the install.
    if (!staged_)
        StageFrames(frames);
    return WriteMessage(pendingId, title, MmsLogState::Pending, QDateTime(), [this, &recipients](qint64 id) {
        // A pending MMS is no run: what a run on its row that sent nothing kept goes.
        SendRunNumbers::Remove(common_, MmsLogTable, id);
        InsertPendingNumbers(id, recipients);
    });
}

// Also used to return recipients to a pending MMS after a withdrawn batch or a run that sent
// nothing; it adds rows and clears none.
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
