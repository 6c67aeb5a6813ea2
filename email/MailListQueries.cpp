/*
 * Builds the SQL text for the inbox and send log lists and deletes sent or pending mails. Filters
 * are joined into one where clause, which the load statements and the inbox's tick statements then
 * reuse, so a command reaches the same rows as the list it was built for. Apart from DeleteMails,
 * the functions only return text or values and run nothing.
 */
#include "email/MailListQueries.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "email/PendingMailFiles.h"

#include <QStringList>

namespace {

QString WhereOfParts(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        // The brackets keep an "or" inside one filter from widening the others: "a=1 or b=2" with
        // a user filter still matches that user's rows only.
        if (!part.trimmed().isEmpty())
            present << QStringLiteral(" ( ") + part + QStringLiteral(" ) ");
    }
    return present.isEmpty() ? QString() : QStringLiteral(" where ") + present.join(QStringLiteral(" and "));
}

QString WithOrder(const QString &select, const QString &where, const QString &order)
{
    QString sql = select + u'\n' + where;
    // The default order is added only when the text has no "order by" in any letter case, so a
    // statement never gets two.
    if (!sql.toLower().contains(QLatin1String("order by")))
        sql += u'\n' + order;
    return sql;
}

} // namespace

namespace InboxQueries {

QString UserFilter(const QString &userId)
{
    return userId.isEmpty() ? QString() : QStringLiteral(" userId=") + SqlLiteral::Text(userId);
}

QString WhereClause(const QString &searchCondition, const QString &userFilter)
{
    return WhereOfParts({searchCondition, userFilter});
}

QString LoadSql(const QString &where)
{
    return WithOrder(QStringLiteral("select EmailReceive.* from EmailReceive"), where, QStringLiteral("order by 编号 DESC"));
}

QString Ticked(const QString &where)
{
    // Expects a complete clause from WhereClause or an empty one. As each part there is bracketed,
    // the added "and" narrows the whole clause.
    return where.isEmpty() ? QStringLiteral(" where 选择=1") : where + QStringLiteral(" and 选择=1");
}

QString SetTicksSql(const QString &where, bool ticked)
{
    // An empty where updates the ticks of every row in the table, whoever owns it.
    return QStringLiteral("Update EmailReceive Set 选择 = ") + (ticked ? u'1' : u'0') + where;
}

// Ids 3 and 8 end the statement with "in(3,8)". The list needs at least one id, or the brackets
// stay empty.
QString SetRowTicksSql(const QList<qint64> &ids, bool ticked)
{
    QStringList numbers;
    for (qint64 id : ids)
        numbers << QString::number(id);
    return QStringLiteral("Update EmailReceive Set 选择 = ") + (ticked ? u'1' : u'0') + QStringLiteral(" where 编号 in(")
           + numbers.join(u',') + u')';
}

QString InvertTicksSql(const SqlDialect &dialect, const QString &where)
{
    return QStringLiteral("Update EmailReceive Set 选择 = ") + dialect.ToggleBit(QStringLiteral("选择")) + u' ' + where;
}

QString DeleteTickedSql(const QString &where)
{
    // Without a where clause this still deletes ticked rows only, because Ticked supplies its own.
    return QStringLiteral("delete from EmailReceive") + Ticked(where);
}

QString MarkTickedReadSql(const QString &where)
{
    return QStringLiteral("Update EmailReceive set 状态=2") + Ticked(where);
}

QString TickedAddressesSql(const QString &where)
{
    return QStringLiteral("select Email from EmailReceive ") + Ticked(where);
}

} // namespace InboxQueries

namespace MailSendLogQueries {

QString RecipientsToGroupSql()
{
    return QStringLiteral("insert into addrbook (姓名,单位,电子邮件地址,userid,分组编号) "
                          "select 姓名,单位,Email,?,? from EmailSendLogAddr where 邮件编号=?");
}

QVariantList RecipientsToGroupValues(qint64 mailId, const QString &userId, int groupId)
{
    // The order follows the placeholders: user and group fill the last two inserted columns, and
    // the mail id selects the recipients.
    return {userId, groupId, mailId};
}

QString StateFilter(int state)
{
    return QStringLiteral("[状态]=") + QString::number(state);
}

QString WhereClause(const QString &stateFilter, const QString &searchCondition, const QString &userFilter)
{
    return WhereOfParts({stateFilter, searchCondition, userFilter});
}

QString LoadSql(const QString &where)
{
    return WithOrder(QStringLiteral("select EmailSendLog.* from EmailSendLog"), where, QStringLiteral("order by ID DESC"));
}

QList<QString> DeleteSql(const QList<qint64> &ids)
{
    QStringList numbers;
    for (qint64 id : ids)
        numbers << QString::number(id);
    const QString list = numbers.join(u',');
    return {QStringLiteral("delete from EmailSendLogAddr where 邮件编号 in(") + list + u')',
            QStringLiteral("delete from EmailSendLog where [ID] in(") + list + QStringLiteral(") ")};
}

void DeleteMails(TCommon &common, const QList<qint64> &ids)
{
    // Stops before an empty "in()" could be built.
    if (ids.isEmpty())
        return;
    SqlTransaction transaction(common);
    for (const QString &sql : DeleteSql(ids))
        common.ExecSql(sql);
    transaction.Commit();
    // The files go only after the commit, since removing them cannot be rolled back; if a
    // statement throws, they are still there for the mails that remain.
    PendingMailFiles::Delete(ids);
}

} // namespace MailSendLogQueries
