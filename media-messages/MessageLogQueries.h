#pragma once
// The statements of the fax, voice and MMS log windows, built from the log's own table names:
// the message list, a message's numbers, the recipient search and the copy of a message's
// numbers into a new contact group.

#include <QString>
#include <QStringList>
#include <QVariantList>

struct MessageLogTables
{
    QString log;            // FaxSendLog
    QString numbers;        // FaxSendLogNumbers
    QString numberColumn;   // 传真号码
    QString contactColumn;  // the addrbook column a copied number goes to: 传真
    QStringList details;    // further rows of a message, deleted with it after its numbers
    bool numbersOfOwner = true; // a message lists only the numbers its owner logged
};

namespace MessageLogQueries {

// "[状态]=1" for the sent view, "[状态]=2" for the pending one.
QString ViewCondition(bool sentView);
// The log rows with the owner's user name.
QString BaseSelect(const MessageLogTables &tables);
inline const QString DefaultOrder = QStringLiteral("order by ID DESC");
// The numbers of one message (as its owner logged them, when the log keeps numbers per owner); an
// administrator reading another user's message sees them too.
QString NumbersSql(const MessageLogTables &tables, qint64 messageId, const QString &ownerId);
// The messages with a recipient matching the query form's condition.
QString RecipientCondition(const MessageLogTables &tables, const QString &condition);
// One contact per number row of the message, in the group, owned by the user.
QString NumbersToGroupSql(const MessageLogTables &tables);
QVariantList NumbersToGroupValues(qint64 messageId, const QString &userId, int groupId);

} // namespace MessageLogQueries
