#pragma once
// The sent-SMS log's statements: the message list with its search and user conditions, the
// recipients of one message, the grand total of charged message units and deletion.

#include <QString>

class TCommon;

namespace SendLogQueries {
QString WhereClause(const QString &searchCondition, const QString &userCondition);
QString MessagesSql(const QString &searchCondition, const QString &userCondition);
QString NumbersSql(qint64 messageId);
// The recipient search wrapped so that it finds messages.
QString RecipientSearch(const QString &condition);
// Recipients times segments, summed over the listed messages; a null sum reads 0.
qint64 Total(TCommon &common, const QString &searchCondition, const QString &userCondition);
QString TotalLabel(qint64 total);
// The message and its recipients, both or neither.
void DeleteMessage(TCommon &common, qint64 messageId);
} // namespace SendLogQueries
