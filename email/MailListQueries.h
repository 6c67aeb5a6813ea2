#pragma once
// The SQL of the inbox (EmailReceive) and the mail send log (EmailSendLog) lists: where clauses
// from the view, search and user filters, tick marks, deletion. User values arrive as SQL
// literals already (the filters) or as numbers; nothing typed is pasted here. No widgets.

#include <QList>
#include <QString>
#include <QVariantList>

class SqlDialect;
class TCommon;

namespace InboxQueries {

// " userId='bob'"; empty for every user's mail (the administrator's "所有用户").
QString UserFilter(const QString &userId);
// " where  ( search )  and  ( user ) ", the present parts only; empty with none.
QString WhereClause(const QString &searchCondition, const QString &userFilter);
QString LoadSql(const QString &where);
// The where clause narrowed to the ticked rows.
QString Ticked(const QString &where);
QString SetTicksSql(const QString &where, bool ticked);
QString InvertTicksSql(const SqlDialect &dialect, const QString &where);
// Ticks or clears the listed mails (the range commands on the selected rows).
QString SetRowTicksSql(const QList<qint64> &ids, bool ticked);
QString DeleteTickedSql(const QString &where);
QString MarkTickedReadSql(const QString &where);
QString TickedAddressesSql(const QString &where);

} // namespace InboxQueries

namespace MailSendLogQueries {

// "[状态]=1" (sent) or "[状态]=2" (pending).
QString StateFilter(int state);
// The present parts of view, search and user filters, each bracketed, joined by " and ".
QString WhereClause(const QString &stateFilter, const QString &searchCondition, const QString &userFilter);
QString LoadSql(const QString &where);
// The two statements that delete the mails and their recipients.
QList<QString> DeleteSql(const QList<qint64> &ids);
// "Email转存到新分组": the recipients of one mail as contacts of the user in a group; bound values
// (user id, group, mail ID) from RecipientsToGroupValues.
QString RecipientsToGroupSql();
QVariantList RecipientsToGroupValues(qint64 mailId, const QString &userId, int groupId);
// The mails and their recipients, both or neither. Throws SqlError.
void DeleteMails(TCommon &common, const QList<qint64> &ids);

} // namespace MailSendLogQueries
