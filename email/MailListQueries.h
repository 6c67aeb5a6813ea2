#pragma once
// The SQL of the inbox (EmailReceive) and the mail send log (EmailSendLog) lists: where clauses
// from the view, search and user filters, tick marks, deletion. User values arrive as SQL
// literals already (the filters) or as numbers; nothing typed is pasted here. No widgets.

#include <QList>
#include <QString>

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
// The mails and their recipients, both or neither. Throws SqlError.
void DeleteMails(TCommon &common, const QList<qint64> &ids);

} // namespace MailSendLogQueries
