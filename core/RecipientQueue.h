#pragma once
// The SQL of the per-user recipient queues of the send windows: sendqueue (SMS, fax and voice
// messages) and EmailSendQueue. Filling inserts the chosen contacts' numbers, drops the numbers
// a sender cannot use and keeps only the newest row of each number; TCommon runs the statements.

#include <QString>
#include <QStringList>

#include <optional>

class SqlDialect;

enum class RecipientQueueKind { Sms, Fax, Voice, Email };

namespace RecipientQueue {

// The contact condition (a where clause on addrbook, or empty) with the terms added by "and".
// The caller's clause is put in brackets so that an "or" in it cannot widen the added terms.
QString NarrowCondition(const QString &condition, const QStringList &terms);
// The condition narrowed to the contacts marked in the contact list.
QString MarkedOnly(const QString &condition);
// The addrbook column of a voice number field: 1 移动电话1, 2 移动电话2, 3 固定电话1,
// 4 固定电话2; nothing for any other field.
std::optional<QString> VoiceNumberColumn(int numberField);

// Who fills the queue: his id and whether he may take every user's contacts.
struct QueueOwner
{
    QString userId;
    bool isAdmin = false;
};

// The statements of one fill, in order: one insert per source column (SMS: 移动电话1 then
// 移动电话2; fax: 传真; mail: 电子邮件地址; voice: sourceColumn), the removal of fax and voice
// numbers shorter than 11 or longer than 18 characters, and the removal of duplicates (a row a
// run carries is never removed: the new unmarked row of its number is).
QStringList FillStatements(const SqlDialect &dialect, RecipientQueueKind kind, const QString &condition,
                           const QueueOwner &owner, const QString &sourceColumn = QString());
// Of the user's rows of one number, the newest unmarked one stays, and none when a run carries a
// row of the number; a marked row is never removed.
QString DuplicateRemovalSql(const SqlDialect &dialect, RecipientQueueKind kind, const QString &userId);
// The select the send window's queue query shows: the user's rows not in flight.
QString SelectSql(RecipientQueueKind kind, const QString &userId);
// Empties the user's queue but for the rows a run carries.
QString ClearSql(RecipientQueueKind kind, const QString &userId);

} // namespace RecipientQueue
