/*
 * Builds the SQL text for the sent-message log and runs its total and its deletion. The text
 * builders touch no database; Total and DeleteMessage execute through the TCommon they are given.
 */
#include "messaging/SendLogQueries.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/SqlLiteral.h"

namespace SendLogQueries {

QString WhereClause(const QString &searchCondition, const QString &userCondition)
{
    return BuildWhereClause({searchCondition, userCondition});
}

QString MessagesSql(const QString &searchCondition, const QString &userCondition)
{
    return QStringLiteral("select * from SmsSendLog") + WhereClause(searchCondition, userCondition)
        + QStringLiteral(" order by 编号 DESC");
}

QString NumbersSql(qint64 messageId)
{
    return QStringLiteral("select * from SendLogNumbers where 短信编号=") + SqlLiteral::Number(messageId);
}

QString RecipientSearch(const QString &condition)
{
    // Nothing separates "where" from the condition, so the condition must begin with a blank or a
    // bracket.
    return QStringLiteral("编号 in(select 短信编号 from SendLogNumbers where") + condition + QLatin1Char(')');
}

qint64 Total(TCommon &common, const QString &searchCondition, const QString &userCondition)
{
    // A running row holds -1 in place of its count: it is no part of what was sent.
    QSqlQuery query = common.ExecSql(
        QStringLiteral("select Sum([接收号码个数]*[内容条数]) as 总条数 from smssendlog")
        + BuildWhereClause({searchCondition, userCondition, QStringLiteral("[接收号码个数]>=0")}));
    // Two messages, 10 recipients at 2 segments and 5 at 1, give 25.
    return query.next() ? query.value(0).toLongLong() : 0;
}

QString TotalLabel(qint64 total)
{
    return QStringLiteral("共发送%1条短信").arg(total);
}

void DeleteMessage(TCommon &common, qint64 messageId)
{
    // Both deletions lie between this line and Commit, so an exception from either leaves the
    // scope before anything is committed.
    SqlTransaction transaction(common);
    common.ExecSql(QStringLiteral("delete from SendLogNumbers where 短信编号=") + SqlLiteral::Number(messageId));
    common.ExecSql(QStringLiteral("delete from smssendlog where 编号=") + SqlLiteral::Number(messageId));
    transaction.Commit();
}

} // namespace SendLogQueries
