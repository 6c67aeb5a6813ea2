/*
 * Builds the SQL text of a message log from the names in MessageLogTables, so that one window
 * class can serve several logs; table and column names are inserted as they stand, while ids and
 * owners go in through SqlLiteral or as bound values.
 */
#include "media-messages/MessageLogQueries.h"

#include "core/SqlLiteral.h"

namespace MessageLogQueries {

QString ViewCondition(bool sentView)
{
    return sentView ? QStringLiteral("[状态]=1") : QStringLiteral("[状态]=2");
}

QString BaseSelect(const MessageLogTables &tables)
{
    return QStringLiteral("select %1.*, (select UserName from userInfo where userInfo.UserId=%1.UserId) as UserName "
                          "from %1")
        .arg(tables.log);
}

QString NumbersSql(const MessageLogTables &tables, qint64 messageId, const QString &ownerId)
{
    const QString numbers = QStringLiteral("select * from %1 where ID=%2").arg(tables.numbers, SqlLiteral::Number(messageId));
    if (!tables.numbersOfOwner)
        return numbers;
    return numbers + QStringLiteral("\n and userid=") + SqlLiteral::Text(ownerId);
}

QString RecipientCondition(const MessageLogTables &tables, const QString &condition)
{
    return QStringLiteral("ID in(select ID from %1 where").arg(tables.numbers) + condition + QStringLiteral(")");
}

QString NumbersToGroupSql(const MessageLogTables &tables)
{
    return QStringLiteral("insert into addrbook (姓名,单位,%1,userid,分组编号) select 姓名,单位,%2,?,? from %3 where ID=?")
        .arg(tables.contactColumn, tables.numberColumn, tables.numbers);
}

// The order matches the placeholders of NumbersToGroupSql: the first two fill userid and 分组编号 of
// each new contact, the third picks the message.
QVariantList NumbersToGroupValues(qint64 messageId, const QString &userId, int groupId)
{
    return {userId, groupId, messageId};
}

} // namespace MessageLogQueries
