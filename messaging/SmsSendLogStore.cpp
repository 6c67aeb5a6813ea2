#include "messaging/SmsSendLogStore.h"

#include "core/Common.h"
#include "core/SqlLiteral.h"

#include <QSqlQuery>

namespace {
const QString Placeholder = QStringLiteral("SMSContent");
const QString TypedNumberUnit = QStringLiteral("新号码");
} // namespace

SmsSendLogStore::SmsSendLogStore(TCommon &common, QString userId) : common_(common), userId_(std::move(userId))
{
}

qint64 SmsSendLogStore::InsertPlaceholder()
{
    QSqlQuery insert = common_.ExecSql(
        QStringLiteral("insert into smssendlog (短信内容,内容条数,接收号码个数,UserId) values (?,-1,-1,?)"),
        {Placeholder, userId_});
    const QVariant id = insert.lastInsertId();
    if (id.isValid())
        return id.toLongLong();
    // Drivers without the inserted id: the user's newest placeholder is this one.
    QSqlQuery newest = common_.ExecSql(
        QStringLiteral("select max(编号) from smssendlog where 短信内容=? and 内容条数=-1 and UserId=?"),
        {Placeholder, userId_});
    return newest.next() ? newest.value(0).toLongLong() : 0;
}

void SmsSendLogStore::LogBatch(qint64 logId, const QStringList &typedNumbers, const QList<qint64> &queueIds,
                               const QString &clientSeqList)
{
    SqlTransaction transaction(common_);
    for (const QString &number : typedNumbers)
        common_.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                       "values (?,'',?,?,?,?)"),
                        {logId, number, TypedNumberUnit, clientSeqList, userId_});
    if (!queueIds.isEmpty())
        common_.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                       "select %1,姓名,手机号码,单位,%2,userId from sendqueue where ID in (%3)")
                            .arg(SqlLiteral::Number(logId), SqlLiteral::Text(clientSeqList), SqlLiteral::NumberList(queueIds)));
    DeleteQueueRows(queueIds);
    transaction.Commit();
}

void SmsSendLogStore::DeleteQueueRows(const QList<qint64> &queueIds)
{
    if (!queueIds.isEmpty())
        common_.ExecSql(QStringLiteral("delete from sendqueue where ID in (%1)").arg(SqlLiteral::NumberList(queueIds)));
}

void SmsSendLogStore::Finish(qint64 logId, const QString &content, const QString &note, int segments,
                             int recipients, const QDateTime &sentAt)
{
    common_.ExecSql(QStringLiteral("update smssendlog set 短信内容=?,发送时间=?,说明=?,内容条数=?,接收号码个数=? "
                                   "where 编号=?"),
                    {content, sentAt, note.left(NoteChars), segments, recipients, logId});
}

void SmsSendLogStore::DeleteRow(qint64 logId)
{
    SqlTransaction transaction(common_);
    common_.ExecSql(QStringLiteral("delete from SendLogNumbers where 短信编号=?"), {logId});
    common_.ExecSql(QStringLiteral("delete from smssendlog where 编号=?"), {logId});
    transaction.Commit();
}

void SmsSendLogStore::DeletePlaceholders()
{
    common_.ExecSql(QStringLiteral("delete from smssendlog where 短信内容='SMSContent' and 内容条数=-1 and "
                                   "接收号码个数 = -1 and userId=%1")
                        .arg(SqlLiteral::Text(userId_)));
}

QString SmsSendLogStore::NoteText(const QString &logNote, bool push, const QString &schTime)
{
    if (push)
        return QStringLiteral("WAPPush");
    if (schTime.isEmpty())
        return logNote;
    // The schedule mark is kept whole; a long note (a resend repeats an earlier note) gives way.
    const QString mark = QStringLiteral("(定时短信 ") + schTime + QLatin1Char(')');
    return logNote.left(NoteChars - int(mark.size())) + mark;
}
