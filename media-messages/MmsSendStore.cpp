#include "media-messages/MmsSendStore.h"

#include "core/Common.h"
#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/SqlLiteral.h"
#include "core/StagedFolder.h"
#include "core/Utils.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString MmsTypedUnit = QStringLiteral("新号码");

// Copies source into folder under name and reads the copy back; the error text when it fails.
QString CopyChecked(const QString &source, const QString &folder, const QString &name)
{
    const QString target = folder + QLatin1Char('/') + name;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件 %1\r\n原因：%2").arg(QDir::toNativeSeparators(source), input.errorString());
    const QByteArray bytes = input.readAll();
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.flush()) {
        return QStringLiteral("无法复制文件 %1\r\n原因：%2").arg(QDir::toNativeSeparators(source), output.errorString());
    }
    output.close();
    QFile copy(target);
    if (!copy.open(QIODevice::ReadOnly) || copy.readAll() != bytes)
        return QStringLiteral("无法复制文件 %1\r\n原因：副本与原文件不一致").arg(QDir::toNativeSeparators(source));
    return QString();
}

QString StoredPath(qint64 id, const QString &name)
{
    return name.isEmpty() ? QString() : MmsStoreFolder(int(id)) + QLatin1Char('/') + name;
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

void MmsSendStore::DropStaging()
{
    if (!staging_.isEmpty())
        DeleteOwnFolderTree(staging_);
    staging_.clear();
    stagedFrames_.clear();
    staged_ = false;
}

void MmsSendStore::StageFrames(const QList<MmsFrame> &frames)
{
    DropStaging();
    staging_ = StagedFolder::MakeStaging(DataFolder::FilePath(QStringLiteral("mms")));
    for (int i = 0; i < frames.size(); ++i) {
        MmsFrame copy = frames.at(i);
        const auto take = [&](QString &file, const QString &prefix) {
            if (file.isEmpty())
                return;
            const QString name = MmsFrameFileName(prefix, i + 1, file);
            const QString error = CopyChecked(file, staging_, name);
            if (!error.isEmpty()) {
                DropStaging();
                throw SqlError(error);
            }
            file = name;
        };
        take(copy.pictureFile, QStringLiteral("img-"));
        take(copy.soundFile, QStringLiteral("aud-"));
        stagedFrames_ << copy;
    }
    staged_ = true;
}

void MmsSendStore::InstallCopies(qint64 id)
{
    replaced_ = StagedFolder::Install(staging_, MmsStoreFolder(int(id)));
    staging_.clear();
}

void MmsSendStore::RestoreCopies(qint64 id)
{
    const bool movedIn = staging_.isEmpty();
    if (movedIn) {
        // The copies were moved in: they go, and need staging again.
        staged_ = false;
        stagedFrames_.clear();
    }
    StagedFolder::Restore(MmsStoreFolder(int(id)), replaced_, movedIn);
    replaced_.clear();
}

qint64 MmsSendStore::WriteMessage(qint64 pendingId, const QString &title, int state, const QDateTime &sentAt,
                                  const std::function<void(qint64 id)> &writeNumbers)
{
    if (!staged_)
        throw SqlError(QStringLiteral("彩信内容未准备好"));
    // A failed write leaves no copies: the transaction takes the rows back, this the files.
    const auto drop = qScopeGuard([this] { DropStaging(); });
    SqlTransaction transaction(common_);
    qint64 id = -1;
    if (pendingId != -1) {
        QSqlQuery found = common_.ExecSql(QStringLiteral("select ID from mmssendlog where ID=?"), {pendingId});
        if (found.next())
            id = pendingId;
    }
    const QVariant sent = state == MmsLogState::Sent ? QVariant(sentAt) : QVariant();
    const QVariantList values{MmsLogTitle(title), sent, 1, int(stagedFrames_.size()), userId_, state};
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
    QList<MmsFrame> logged;
    QSqlQuery frame = common_.PrepareSql(QStringLiteral(
        "insert into MMSSendLogContents (ID,FrameNo,ImgFile,AuxFile,[Text],IntTime,userId) values (?,?,?,?,?,?,?)"));
    for (int i = 0; i < stagedFrames_.size(); ++i) {
        const MmsFrame &staged = stagedFrames_.at(i);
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
    InstallCopies(id);
    try {
        transaction.Commit();
    } catch (const SqlError &) {
        RestoreCopies(id);
        throw;
    }
    if (!replaced_.isEmpty())
        DeleteOwnFolderTree(replaced_);
    replaced_.clear();
    loggedFrames_ = logged;
    return id;
}

void MmsSendStore::InsertNumbers(qint64 logId, const MmsBatchNumbers &batch)
{
    QList<qint64> queueIds;
    for (const MediaRecipient &recipient : batch.recipients) {
        const bool typed = recipient.queueId == 0;
        if (!typed)
            queueIds << recipient.queueId;
        if (typed || !batch.fromQueue)
            common_.ExecSql(QStringLiteral("insert into MMSSendLogNumbers (ID,姓名,电话号码,单位,UserId) values (?,?,?,?,?)"),
                            {logId, typed ? QStringLiteral("") : recipient.name, recipient.number,
                             typed ? MmsTypedUnit : recipient.unit, userId_});
    }
    if (queueIds.isEmpty())
        return;
    const QString ids = SqlLiteral::NumberList(queueIds);
    if (batch.fromQueue)
        common_.ExecSql(QStringLiteral("insert into MMSSendLogNumbers (ID,姓名,电话号码,单位,UserId) "
                                       "select ?,姓名,手机号码,单位,userId from sendqueue where ID in (%1) and userId=?")
                            .arg(ids),
                        {logId, userId_});
    DeleteQueueRows(queueIds);
}

void MmsSendStore::DeleteQueueRows(const QList<qint64> &queueIds)
{
    if (!queueIds.isEmpty())
        common_.ExecSql(QStringLiteral("delete from sendqueue where ID in (%1) and userId=?").arg(SqlLiteral::NumberList(queueIds)),
                        {userId_});
}

qint64 MmsSendStore::WriteSent(qint64 pendingId, const QString &title, const QDateTime &sentAt,
                               const MmsBatchNumbers &batch)
{
    return WriteMessage(pendingId, title, MmsLogState::Sent, sentAt,
                        [this, &batch](qint64 id) { InsertNumbers(id, batch); });
}

void MmsSendStore::LogBatch(qint64 logId, const MmsBatchNumbers &batch)
{
    SqlTransaction transaction(common_);
    InsertNumbers(logId, batch);
    transaction.Commit();
}

qint64 MmsSendStore::WritePending(qint64 pendingId, const QString &title, const QList<MmsFrame> &frames,
                                  const QList<MediaRecipient> &recipients)
{
    if (!staged_)
        StageFrames(frames);
    return WriteMessage(pendingId, title, MmsLogState::Pending, QDateTime(), [this, &recipients](qint64 id) {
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
    });
}
