#include "core/RecipientQueue.h"

#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"

#include <QRegularExpression>

namespace RecipientQueue {

namespace {

// Patterns in place of the backends' different length functions.
const QString ShorterThan11 = QStringLiteral("not like '___________%'");
const QString LongerThan18 = QStringLiteral("like '___________________%'");

bool IsEmail(RecipientQueueKind kind)
{
    return kind == RecipientQueueKind::Email;
}

QString QueueTable(RecipientQueueKind kind)
{
    return IsEmail(kind) ? QStringLiteral("EmailSendQueue") : QStringLiteral("sendqueue");
}

QString NumberColumn(RecipientQueueKind kind)
{
    return IsEmail(kind) ? QStringLiteral("EMail") : QStringLiteral("手机号码");
}

QStringList SourceColumns(RecipientQueueKind kind, const QString &sourceColumn)
{
    switch (kind) {
    case RecipientQueueKind::Sms:
        return {QStringLiteral("移动电话1"), QStringLiteral("移动电话2")};
    case RecipientQueueKind::Fax:
        return {QStringLiteral("传真")};
    case RecipientQueueKind::Email:
        return {QStringLiteral("电子邮件地址")};
    case RecipientQueueKind::Voice:
        break;
    }
    return {sourceColumn};
}

// The list's rows of the user: "userId='bob' and ListId=…", each column name after prefix.
QString InList(const QString &userId, qint64 listId, const QString &prefix = QString())
{
    return prefix + QStringLiteral("userId=") + SqlLiteral::Text(userId) + QStringLiteral(" and ") + prefix
        + QStringLiteral("ListId=") + SqlLiteral::Number(listId);
}

QString InsertSql(RecipientQueueKind kind, const QString &column, const QString &where, const QueueOwner &owner)
{
    const QString values = SqlLiteral::Text(owner.userId) + QStringLiteral(" as userId,")
                           + SqlLiteral::Number(owner.listId) + QStringLiteral(" as ListId from ");
    if (IsEmail(kind))
        return QStringLiteral("Insert into EmailSendQueue (编号,姓名,单位,EMail,userid,ListId) select AddrBook.编号,"
                              "AddrBook.姓名,AddrBook.单位,AddrBook.电子邮件地址 as Email ,")
            + values + QStringLiteral("AddrBook") + where;
    return QStringLiteral("Insert into sendqueue (编号,姓名,单位,手机号码,userid,ListId) select addrbook.编号,"
                          "addrbook.姓名,addrbook.单位,addrbook.")
        + column + QStringLiteral(" as 手机号码,") + values + QStringLiteral("addrbook") + where;
}

} // namespace

QString NarrowCondition(const QString &condition, const QStringList &terms)
{
    static const QRegularExpression leadingWhere(QStringLiteral("^\\s*where\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString added = terms.join(QStringLiteral(" and "));
    if (condition.trimmed().isEmpty())
        return QStringLiteral(" where ") + added;
    const QRegularExpressionMatch match = leadingWhere.match(condition);
    if (!match.hasMatch())
        return condition + QStringLiteral(" and ") + added;
    return QStringLiteral(" where (") + condition.mid(match.capturedEnd()).trimmed() + QStringLiteral(") and ")
        + added;
}

QString MarkedOnly(const QString &condition)
{
    return NarrowCondition(condition, {QStringLiteral("选择=1")});
}

std::optional<QString> VoiceNumberColumn(int numberField)
{
    static const char *const columns[] = {"移动电话1", "移动电话2", "固定电话1", "固定电话2"};
    if (numberField < 1 || numberField > 4)
        return std::nullopt;
    return QString::fromUtf8(columns[numberField - 1]);
}

QStringList FillStatements(const SqlDialect &dialect, RecipientQueueKind kind, const QString &condition,
                           const QueueOwner &owner, const QString &sourceColumn)
{
    const QString user = SqlLiteral::Text(owner.userId);
    QStringList statements;
    for (const QString &column : SourceColumns(kind, sourceColumn)) {
        QStringList terms{column + QStringLiteral("<>''")};
        // Other users' contacts stay out even when marked; shared ones (empty owner) come in.
        if (!owner.isAdmin)
            terms << QStringLiteral("(userId=") + user + QStringLiteral(" or userid='')");
        statements << InsertSql(kind, column, NarrowCondition(condition, terms), owner);
    }
    if (kind == RecipientQueueKind::Fax || kind == RecipientQueueKind::Voice)
        statements << QStringLiteral("delete from sendqueue where ") + InList(owner.userId, owner.listId)
                          + QStringLiteral(" and (手机号码 ") + ShorterThan11 + QStringLiteral(" or 手机号码 ")
                          + LongerThan18 + QLatin1Char(')');
    statements << DuplicateRemovalSql(dialect, kind, owner.userId, owner.listId);
    return statements;
}

QString DuplicateRemovalSql(const SqlDialect &dialect, RecipientQueueKind kind, const QString &userId,
                            qint64 listId)
{
    const QString table = QueueTable(kind);
    const QString number = NumberColumn(kind);
    // A row a run carries stays: the new unmarked row of its number goes, and of the unmarked rows
    // of a number the newest stays.
    const QString sameNumber = QStringLiteral(" b where a.") + number + QStringLiteral("=b.") + number
                               + QStringLiteral(" and ") + InList(userId, listId, QStringLiteral("b."));
    return dialect.DeleteJoined(table, QStringLiteral("a"), QString(),
                                InList(userId, listId, QStringLiteral("a.")) + QStringLiteral(" and a.InFlight is null and (")
                                    + QStringLiteral("exists (select 1 from ") + table + sameNumber
                                    + QStringLiteral(" and b.InFlight is not null) or a.id<>(select max(id) from ")
                                    + table + sameNumber + QStringLiteral(" and b.InFlight is null))"));
}

QString SelectSql(RecipientQueueKind kind, const QString &userId, qint64 listId)
{
    // A row in flight belongs to the run whose call carries it: it is no longer the window's to
    // show or send, even when that run ended without taking it out. The rows in the order they
    // came, which the list's index gives without a sort.
    const QString inList = InList(userId, listId) + QStringLiteral(" and InFlight is null order by ID");
    switch (kind) {
    case RecipientQueueKind::Sms:
        return QStringLiteral("select ID,编号,发送,姓名,手机号码,单位,userid from sendqueue\n where ") + inList;
    case RecipientQueueKind::Fax:
        return QStringLiteral("select ID,编号,发送,姓名,手机号码 as 传真号码,单位,userId from sendqueue where ") + inList;
    case RecipientQueueKind::Voice:
        return QStringLiteral("select [ID],编号,发送,姓名,手机号码 as 电话号码,单位,userId from sendqueue where ") + inList;
    case RecipientQueueKind::Email:
        break;
    }
    return QStringLiteral("select ID,编号,发送,姓名,Email,单位,userId from EmailSendQueue where ") + inList;
}

QString ClearSql(RecipientQueueKind kind, const QString &userId, qint64 listId)
{
    // Rows a run still carries are its own: the run (or the recovery after it) takes them out.
    return QStringLiteral("delete from %1 where %2 and InFlight is null").arg(QueueTable(kind), InList(userId, listId));
}

QString TakeUnlistedSql(RecipientQueueKind kind, const QString &userId, qint64 listId)
{
    return QStringLiteral("update %1 set ListId=%2 where userId=%3 and ListId is null and InFlight is null")
        .arg(QueueTable(kind), SqlLiteral::Number(listId), SqlLiteral::Text(userId));
}

QString TakeListsSql(RecipientQueueKind kind, const QString &userId, qint64 listId, qint64 first, qint64 last,
                     const QList<qint64> &live)
{
    // The program's lists of the kind are a range of ids: a seek in the list index.
    QString sql = QStringLiteral("update %1 set ListId=%2 where userId=%3 and ListId>=%4 and ListId<%5 "
                                 "and InFlight is null")
                      .arg(QueueTable(kind), SqlLiteral::Number(listId), SqlLiteral::Text(userId),
                           SqlLiteral::Number(first), SqlLiteral::Number(last));
    if (!live.isEmpty())
        sql += QStringLiteral(" and ListId not in (%1)").arg(SqlLiteral::NumberList(live));
    return sql;
}

} // namespace RecipientQueue
